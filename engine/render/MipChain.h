#pragma once
// The smaller levels of a texture's mipmap chain, made on the processor: a box
// filter that halves each side (three weighted taps across an odd side, so no
// column or row is dropped), colours weighted by alpha so transparent texels do
// not darken the edges of what is drawn. Level 0 stays with the texture.
#include <cstdint>
#include <vector>

#include "engine/render/Geometry.h"

namespace engine {

struct Color32;

class MipChain {
public:
    struct Level {
        int width = 0, height = 0;
        std::vector<Color32> texels;  // row by row from the bottom, like level 0
    };

    // Number of levels of a full chain for a w × h image, level 0 included.
    static int LevelCount(int width, int height);
    // Writes the area of dst (dw × dh, half of src rounded down, at least 1) from src.
    static void Downsample(const Color32* src, int sw, int sh, Color32* dst, int dw, int dh, const RectInt& area);
    // The texels of the next level that read any texel of area in a sw × sh level.
    static RectInt NextLevelArea(const RectInt& area, int sw, int sh);

    // Makes every level below a w × h level 0.
    void Build(const Color32* base, int width, int height);
    // Remakes what a change of level 0 inside changed reaches; changedAt[i] is the
    // area of Levels()[i] that was remade. Builds the whole chain when none is held
    // or level 0 changed size.
    void Update(const Color32* base, int width, int height, const RectInt& changed, std::vector<RectInt>& changedAt);
    const std::vector<Level>& Levels() const { return levels_; }
    bool Empty() const { return levels_.empty(); }
    void Clear();

private:
    int baseWidth_ = 0, baseHeight_ = 0;
    std::vector<Level> levels_;
};

}  // namespace engine
