#pragma once
// Bounding-volume hierarchy over a triangle list (binned surface-area split),
// for ray casts against meshes. Degenerate triangles are left out.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct TriangleHit {
    int triangle = -1;  // index of the triangle in the mesh's index list / 3
    float t = std::numeric_limits<float>::infinity();
    float u = 0, v = 0;  // barycentric weights of the second and third corners
};

class Bvh {
public:
    void Build(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices);
    bool Empty() const { return nodes_.empty(); }
    size_t TriangleCount() const { return tris_.size(); }
    // Nearest hit with 0 <= t <= maxT; back faces only when asked.
    bool Intersect(const Vec3& origin, const Vec3& dir, float maxT, bool backFaces, TriangleHit& hit) const;

    // The same query by testing every triangle, as a baseline.
    static bool IntersectBruteForce(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices,
                                    const Vec3& origin, const Vec3& dir, float maxT, bool backFaces, TriangleHit& hit);

private:
    struct Tri {
        Vec3 v0, e1, e2;
        int index;
    };
    struct Node {
        Vec3 mn, mx;
        uint32_t start = 0, count = 0;  // leaf when count > 0
        uint32_t left = 0;              // inner: children at left and left + 1
    };
    void Split(uint32_t node, std::vector<Vec3>& centroids, int depth);

    std::vector<Tri> tris_;
    std::vector<Node> nodes_;
};

// Möller–Trumbore; front faces are those whose corners run clockwise seen from the ray.
bool IntersectTriangle(const Vec3& origin, const Vec3& dir, const Vec3& v0, const Vec3& e1, const Vec3& e2,
                       bool backFaces, float& t, float& u, float& v);

}  // namespace engine
