#pragma once
// A sprite: a rectangle of a texture (usually a region of a generated atlas)
// with its size in pixels and a nine-slice border.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class Texture;
}

namespace engine::ui {

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;  // null draws plain white
    Vec4 uv{0, 0, 1, 1};                // u0, v0, u1, v1
    Vec2 size{1, 1};                    // pixels
    Vec4 border{0, 0, 0, 0};            // left, bottom, right, top, in pixels
    bool placeholder = false;           // stands in for a sprite that could not be found

    bool HasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

// Sprites by resource path "Atlas/Name" (an atlas made by the sprite generator,
// Sprites/Atlas.png with its index Sprites/Atlas.json) or "Textures/Name" for a
// whole texture. A missing sprite is logged once with its path and a visible
// placeholder is returned, so the screen still draws.
class Sprites {
public:
    static std::shared_ptr<Sprite> Get(std::string_view path);
    // Adds or replaces a sprite under a path (tests, generated content).
    static void Register(std::string path, std::shared_ptr<Sprite> sprite);
    static bool Has(std::string_view path);
    static void Clear();
};

}  // namespace engine::ui
