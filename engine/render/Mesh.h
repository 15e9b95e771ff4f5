#pragma once
// Triangle mesh on the processor side: positions, normals, texture coordinates,
// vertex colours and one index range per material slot. The renderer keeps the
// GPU copy in step through Version(); colliders rebuild their trees the same way.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Geometry.h"

namespace engine {

class Mesh {
public:
    struct SubMesh {
        uint32_t indexStart = 0;
        uint32_t indexCount = 0;
    };

    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}
    // A copy is a new mesh with its own GPU copy.
    std::shared_ptr<Mesh> Clone() const;

    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<Vec3>& Normals() const { return normals_; }
    const std::vector<Vec2>& UV() const { return uv_; }
    const std::vector<Color>& Colors() const { return colors_; }
    const std::vector<uint32_t>& Triangles() const { return triangles_; }
    const std::vector<SubMesh>& SubMeshes() const { return subMeshes_; }
    size_t VertexCount() const { return vertices_.size(); }
    size_t TriangleCount() const { return triangles_.size() / 3; }

    // Replaces the positions; bounds follow, normals too unless told otherwise.
    void SetVertices(std::vector<Vec3> v, bool recalculateNormals = true);
    void SetNormals(std::vector<Vec3> n);
    void SetUV(std::vector<Vec2> uv);
    void SetColors(std::vector<Color> c);
    // One material slot over all indices. Indices past the vertex count are dropped with an error.
    void SetTriangles(std::vector<uint32_t> indices);
    // Several material slots, one index list each.
    void SetSubMeshes(const std::vector<std::vector<uint32_t>>& slots);

    // Writable positions for in-place edits; call MarkVerticesChanged afterwards.
    std::vector<Vec3>& MutableVertices() { return vertices_; }
    // The same for the other streams, for meshes rebuilt every frame; keep them the vertices' length.
    std::vector<Vec3>& MutableNormals() { return normals_; }
    std::vector<Vec2>& MutableUV() { return uv_; }
    std::vector<Color>& MutableColors() { return colors_; }
    void MarkVerticesChanged(bool recalculateNormals = true);

    // Area-weighted smooth normals over shared vertices.
    void RecalculateNormals();
    void RecalculateBounds();
    const engine::Bounds& Bounds() const { return bounds_; }

    // Bumped on every change; the GPU copy and collider trees compare against it.
    uint64_t Version() const { return version_; }
    // Set by the renderer to the version it uploaded (-1 when never uploaded).
    struct GpuSlot {
        uint32_t vao = 0, vbo = 0, ibo = 0;
        uint32_t context = 0;  // the GL context the names belong to
        uint64_t version = ~0ull;
        size_t vertexCapacity = 0, indexCapacity = 0;
    };
    GpuSlot& Gpu() const { return gpu_; }
    ~Mesh();

    // A box with 12 triangles centred at the origin, shown in place of a mesh that could not load.
    static std::shared_ptr<Mesh> Placeholder();

private:
    void Touch() { ++version_; }

    std::string name_;
    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<uint32_t> triangles_;
    std::vector<SubMesh> subMeshes_;
    engine::Bounds bounds_;
    uint64_t version_ = 1;
    mutable GpuSlot gpu_;
};

// Frees GPU objects for meshes and textures; installed by the GL renderer so the
// processor-side classes need no GL themselves.
struct GpuReleaser {
    static void (*releaseMesh)(Mesh::GpuSlot&);
};

}  // namespace engine
