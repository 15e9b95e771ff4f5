#pragma once
// TrueType fonts rasterised on demand into one glyph atlas per font (white
// with coverage in alpha, so text and sprites share a shader). A code point
// the font lacks draws the font's replacement glyph.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Texture;
}

namespace engine::ui {

class Font {
public:
    struct Glyph {
        Vec2 size{0, 0};     // pixels
        Vec2 bearing{0, 0};  // left edge and top above the baseline, pixels
        float advance = 0;   // pixels
        Vec4 uv{0, 0, 0, 0};
        bool replaced = false;  // the font has no glyph for the code point
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // By name ("DejaVuSans", "DejaVuSans-Bold"): Fonts/<name>.ttf in the content,
    // then the system's fonts. A missing font is logged with its name and the
    // default font is used; when no font at all can be read, null.
    static std::shared_ptr<Font> Load(std::string_view name);
    static std::shared_ptr<Font> Default();
    // Parses font bytes; null with a message naming the source when they are not a font.
    static std::shared_ptr<Font> FromBytes(std::string bytes, const std::string& source, std::string* error);

    const std::string& Name() const { return name_; }
    bool HasGlyph(char32_t cp) const;
    const Glyph& GetGlyph(char32_t cp, int pixelSize);
    float Kerning(char32_t left, char32_t right, int pixelSize);
    float Ascender(int pixelSize);
    float LineHeight(int pixelSize);

    int AtlasWidth() const { return atlasW_; }
    int AtlasHeight() const { return atlasH_; }
    // Coverage per texel, row 0 at the bottom like textures.
    const std::vector<uint8_t>& AtlasCoverage() const { return coverage_; }
    // Bumped whenever glyphs are added or the atlas is rebuilt.
    uint64_t AtlasVersion() const { return version_; }
    // Changed texel rows since the texture was last brought up to date.
    int DirtyRowMin() const { return dirtyMin_; }
    int DirtyRowMax() const { return dirtyMax_; }
    // The atlas as a texture, brought up to date with the glyphs added so far.
    std::shared_ptr<Texture> AtlasTexture();
    size_t GlyphCount() const { return glyphs_.size(); }

private:
    Font() = default;
    void SetSize(int pixelSize);
    bool Place(int w, int h, int& x, int& y);
    void ResetAtlas(int height);

    std::string name_;
    std::string bytes_;
    void* library_ = nullptr;
    void* face_ = nullptr;
    int currentSize_ = -1;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    int atlasW_ = 1024, atlasH_ = 512;
    std::vector<uint8_t> coverage_;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    uint64_t version_ = 1;
    int dirtyMin_ = 0, dirtyMax_ = -1;
    std::shared_ptr<Texture> texture_;
    uint64_t textureVersion_ = 0;
    friend struct FontTextureSync;
};

// Decodes UTF-8; broken sequences become U+FFFD so bad text never breaks layout.
std::u32string DecodeUtf8(std::string_view s);

}  // namespace engine::ui
