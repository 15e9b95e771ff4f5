/*
 * Appends quads and triangles to a growing mesh. Each call adds its own vertices and offsets its
 * indices by the vertex count from before the insertion, so shapes share no vertices and earlier
 * indices stay valid.
 */
#include "engine/ui/UIMesh.h"

namespace engine::ui {

void UIMesh::AddQuad(const UIVertex& a, const UIVertex& b, const UIVertex& c, const UIVertex& d) {
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    // Two triangles share the a-c diagonal: base 4 gives 4, 5, 6 and 4, 6, 7.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UIMesh::AddRect(const Vec2& mn, const Vec2& mx, const Vec4& uv, const Color& color) {
    AddQuad({Vec3(mn.x, mn.y, 0), {uv.x, uv.y}, color}, {Vec3(mx.x, mn.y, 0), {uv.z, uv.y}, color},
            {Vec3(mx.x, mx.y, 0), {uv.z, uv.w}, color}, {Vec3(mn.x, mx.y, 0), {uv.x, uv.w}, color});
}

void UIMesh::AddTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c) {
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

}  // namespace engine::ui
