/*
 * Casts rays against a mesh through a cached triangle tree. Raycast picks the current mesh, gets
 * an up-to-date tree, searches it in local space, and converts the winning triangle into a
 * world-space hit. The tree is built on first use, not when the mesh is assigned.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/render/MeshRenderer.h"

namespace engine {

const Mesh* MeshCollider::CurrentMesh() const {
    if (sharedMesh) return sharedMesh.get();
    MeshFilter* f = gameObject() ? gameObject()->GetComponent<MeshFilter>() : nullptr;
    return f ? f->sharedMesh.get() : nullptr;
}

// The cache key is the mesh's address plus its version. Even a build that yields an empty tree is
// recorded, so it is not repeated on each cast. Raycast is const but may rebuild here through the
// mutable members.
const Bvh& MeshCollider::Tree(const Mesh& mesh) const {
    if (builtFor_ != &mesh || builtVersion_ != mesh.Version()) {
        bvh_.Build(mesh.Vertices(), mesh.Triangles());
        builtFor_ = &mesh;
        builtVersion_ = mesh.Version();
        ++builds_;
    }
    return bvh_;
}

bool MeshCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Mesh* mesh = CurrentMesh();
    if (!mesh) return false;
    const Bvh& tree = Tree(*mesh);
    if (tree.Empty()) return false;
    const Mat4& m = transform()->LocalToWorldMatrix();
    Mat4 inv = glm::inverse(m);
    Vec3 o = Vec3(inv * Vec4(ray.origin, 1.0f));
    // Not normalized, so the tree's t equals world distance for a unit ray direction.
    Vec3 d = Vec3(inv * Vec4(ray.direction, 0.0f));
    // Facing is the same in local and world space (normals map by the inverse transpose),
    // so a mirroring scale needs no special case.
    TriangleHit th;
    if (!tree.Intersect(o, d, maxDistance, hitBackFaces, th)) return false;
    const auto& idx = mesh->Triangles();
    // th.triangle counts triangles in the mesh's own list, including any the tree left out, so
    // these offsets fit; Build already checked the indices against the vertex count.
    uint32_t a = idx[th.triangle * 3], b = idx[th.triangle * 3 + 1], c = idx[th.triangle * 3 + 2];
    const auto& vs = mesh->Vertices();
    Vec3 nLocal = glm::cross(vs[b] - vs[a], vs[c] - vs[a]);
    Vec3 n = glm::normalize(glm::transpose(Mat3(inv)) * nLocal);
    hit = {};
    hit.collider = const_cast<MeshCollider*>(this);
    hit.distance = th.t;
    hit.point = ray.GetPoint(th.t);
    // Turns the normal of a back-face hit towards the ray's origin.
    hit.normal = glm::dot(n, ray.direction) > 0 ? -n : n;
    hit.triangleIndex = th.triangle;
    // For u 0.25 and v 0.5 the weights are (0.25, 0.25, 0.5), in corner order.
    hit.barycentricCoordinate = {1.0f - th.u - th.v, th.u, th.v};
    const auto& uv = mesh->UV();
    // Without one UV per vertex the coordinate stays (0, 0).
    if (uv.size() == vs.size()) hit.textureCoord = uv[a] * (1.0f - th.u - th.v) + uv[b] * th.u + uv[c] * th.v;
    return true;
}

Bounds MeshCollider::WorldBounds() const {
    const Mesh* mesh = CurrentMesh();
    if (!mesh) return Bounds(transform()->Position(), Vec3(0));
    return mesh->Bounds().Transformed(transform()->LocalToWorldMatrix());
}

}  // namespace engine
