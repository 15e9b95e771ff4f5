#pragma once
// Plain vertex arrays for UI geometry, and the draw list a canvas frame
// becomes: one batch per run of consecutive elements sharing texture and material.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Texture;
class Material;
}  // namespace engine

namespace engine::ui {

struct UIVertex {
    Vec3 position;  // element-local while built, screen pixels in a draw list
    Vec2 uv;
    Color color;
};

struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // Corners counter-clockwise from the bottom-left.
    void AddQuad(const UIVertex& a, const UIVertex& b, const UIVertex& c, const UIVertex& d);
    // Axis-aligned quad with a texture-coordinate rectangle (u0, v0, u1, v1).
    void AddRect(const Vec2& min, const Vec2& max, const Vec4& uv, const Color& color);
    void AddTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c);
};

struct UIBatch {
    const Texture* texture = nullptr;  // null: plain white
    const Material* material = nullptr;  // null: the default UI material
    std::shared_ptr<Texture> textureRef;  // keeps the texture alive until drawn
    std::shared_ptr<Material> materialRef;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct UIDrawList {
    int screenWidth = 0, screenHeight = 0;
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UIBatch> batches;
    int elementCount = 0;  // graphics that produced geometry

    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
        elementCount = 0;
    }
};

}  // namespace engine::ui
