/*
 * Stores the vertex streams and index ranges of a mesh and keeps bounds, normals and the version
 * number in step as they change. Positions go in before triangles, because SetSubMeshes checks
 * each index against the current vertex count. The stream setters, SetSubMeshes and
 * RecalculateNormals end in Touch, and the higher version marks copies made earlier as stale.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"
#include "engine/render/MeshPrimitives.h"

namespace engine {

void (*GpuReleaser::releaseMesh)(Mesh::GpuSlot&) = nullptr;

Mesh::~Mesh() {
    if (gpu_.vao && GpuReleaser::releaseMesh) GpuReleaser::releaseMesh(gpu_);
}

// gpu_ is not copied: if two meshes held the same GL names, both destructors would release them.
std::shared_ptr<Mesh> Mesh::Clone() const {
    auto m = std::make_shared<Mesh>(name_);
    m->vertices_ = vertices_;
    m->normals_ = normals_;
    m->uv_ = uv_;
    m->colors_ = colors_;
    m->triangles_ = triangles_;
    m->subMeshes_ = subMeshes_;
    m->bounds_ = bounds_;
    return m;
}

void Mesh::SetVertices(std::vector<Vec3> v, bool recalculateNormals) {
    vertices_ = std::move(v);
    MarkVerticesChanged(recalculateNormals);
}

void Mesh::MarkVerticesChanged(bool recalculateNormals) {
    RecalculateBounds();
    // Normals of the wrong length are rebuilt even when the caller passed false, so they match the
    // vertices one to one.
    if (recalculateNormals || normals_.size() != vertices_.size()) RecalculateNormals();
    Touch();
}

void Mesh::SetNormals(std::vector<Vec3> n) {
    normals_ = std::move(n);
    Touch();
}

void Mesh::SetUV(std::vector<Vec2> uv) {
    uv_ = std::move(uv);
    Touch();
}

void Mesh::SetColors(std::vector<Color> c) {
    colors_ = std::move(c);
    Touch();
}

void Mesh::SetTriangles(std::vector<uint32_t> indices) { SetSubMeshes({std::move(indices)}); }

void Mesh::SetSubMeshes(const std::vector<std::vector<uint32_t>>& slots) {
    triangles_.clear();
    subMeshes_.clear();
    size_t dropped = 0;
    // A slot whose triangles are all dropped still gets a range, with indexCount 0, so later slots
    // keep their numbers.
    for (const auto& slot : slots) {
        SubMesh sm;
        sm.indexStart = static_cast<uint32_t>(triangles_.size());
        for (size_t i = 0; i + 2 < slot.size(); i += 3) {
            if (slot[i] >= vertices_.size() || slot[i + 1] >= vertices_.size() || slot[i + 2] >= vertices_.size()) {
                ++dropped;
                continue;
            }
            triangles_.insert(triangles_.end(), {slot[i], slot[i + 1], slot[i + 2]});
        }
        // Seven indices give two triangles and a leftover that counts as one drop.
        if (slot.size() % 3 != 0) ++dropped;
        sm.indexCount = static_cast<uint32_t>(triangles_.size()) - sm.indexStart;
        subMeshes_.push_back(sm);
    }
    if (dropped)
        Log::Error("Mesh '{}': dropped {} triangle(s) with indices past its {} vertices or an incomplete index triple",
                   name_, dropped, vertices_.size());
    if (normals_.size() != vertices_.size()) RecalculateNormals();
    Touch();
}

void Mesh::RecalculateNormals() {
    std::vector<Vec3> n(vertices_.size(), Vec3(0));
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        uint32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // Left-handed, clockwise front faces: (b - a) x (c - a) points outward.
        Vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        // The cross product is twice the triangle's area long, so adding it unnormalised lets
        // larger faces weigh more.
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (auto& v : n) {
        float len = glm::length(v);
        // Vertices in no triangle, or whose faces cancel out, have no direction to normalise and
        // point up instead.
        v = len > 1e-12f ? v / len : Vec3(0, 1, 0);
    }
    normals_ = std::move(n);
    Touch();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 mn = vertices_[0], mx = vertices_[0];
    for (const auto& v : vertices_) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    bounds_ = engine::Bounds::FromMinMax(mn, mx);
}

std::shared_ptr<Mesh> Mesh::Placeholder() {
    auto m = MeshPrimitives::Box(Vec3(1.0f));
    m->SetName("Placeholder");
    return m;
}

}  // namespace engine
