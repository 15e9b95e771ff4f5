/*
 * Finds the nearest triangle of a mesh that a ray strikes without testing each one. Build turns
 * the index list into compact triangle records, then Split recursively cuts them into boxes,
 * reordering records and centroids together so that a node covers one contiguous range. Intersect
 * walks those boxes with an explicit stack, shrinking its distance limit at each accepted hit.
 * Build must run before Intersect, which reports no hit on an empty tree. The brute-force query
 * keeps no tree and applies the same triangle filters.
 */
#include "engine/physics/Bvh.h"

#include <algorithm>
#include <array>

#include "engine/render/Geometry.h"

namespace engine {

// Solves for distance and corner weights together. Example: v0 (0,0,0), e1 (1,0,0), e2 (0,1,0),
// origin (0.25,0.5,2), dir (0,0,-1) give det 1, u 0.25, v 0.5, t 2. The outputs may be partly
// written on a miss, so read them only after true. The caller applies the upper limit on t.
bool IntersectTriangle(const Vec3& origin, const Vec3& dir, const Vec3& v0, const Vec3& e1, const Vec3& e2,
                       bool backFaces, float& t, float& u, float& v) {
    Vec3 p = glm::cross(dir, e2);
    float det = glm::dot(e1, p);
    // Outward normal is cross(e1, e2); a front hit has the ray against it, which makes det positive.
    if (backFaces ? std::abs(det) < 1e-12f : det < 1e-12f) return false;
    float inv = 1.0f / det;
    Vec3 s = origin - v0;
    u = glm::dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f) return false;
    Vec3 q = glm::cross(s, e1);
    v = glm::dot(dir, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return false;
    t = glm::dot(e2, q) * inv;
    return t >= 0.0f;
}

void Bvh::Build(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices) {
    tris_.clear();
    nodes_.clear();
    std::vector<Vec3> centroids;
    // The bound drops an incomplete trailing triple: 7 indices yield two triangles.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        Vec3 v0 = positions[a], e1 = positions[b] - v0, e2 = positions[c] - v0;
        Vec3 n = glm::cross(e1, e2);
        if (!(glm::dot(n, n) > 1e-20f)) continue;  // degenerate (or NaN) triangles cannot be hit
        // The source index is stored because skipped triangles and Split's swaps break the link
        // between position in tris_ and position in the mesh.
        tris_.push_back({v0, e1, e2, static_cast<int>(i / 3)});
        centroids.push_back(v0 + (e1 + e2) / 3.0f);
    }
    if (tris_.empty()) return;
    // Each leaf holds at least one triangle, so a binary tree over n of them has at most 2n - 1
    // nodes and this reservation suffices.
    nodes_.reserve(tris_.size() * 2);
    nodes_.push_back({});
    nodes_[0].start = 0;
    nodes_[0].count = static_cast<uint32_t>(tris_.size());
    Split(0, centroids, 0);
}

// Fits the node's box, then looks for the cheapest of 11 planes per axis, costing each side as
// triangle count times box area. The node stays a leaf if it is small, too deep, or no plane beats
// leaving it whole.
void Bvh::Split(uint32_t ni, std::vector<Vec3>& centroids, int depth) {
    auto bounds = [&](uint32_t start, uint32_t count, Vec3& mn, Vec3& mx) {
        mn = Vec3(std::numeric_limits<float>::max());
        mx = Vec3(-std::numeric_limits<float>::max());
        for (uint32_t i = start; i < start + count; ++i) {
            const Tri& t = tris_[i];
            for (const Vec3& p : {t.v0, t.v0 + t.e1, t.v0 + t.e2}) {
                mn = glm::min(mn, p);
                mx = glm::max(mx, p);
            }
        }
    };
    // Works on a copy: the original count is still needed after nodes_[ni].count is zeroed, and
    // the copy does not depend on where nodes_ stores its elements.
    Node node = nodes_[ni];
    bounds(node.start, node.count, node.mn, node.mx);
    nodes_[ni] = node;
    // The depth limit also bounds Intersect's stack: the deepest nodes sit at depth 49, so at most
    // 50 entries wait at once, within its 64.
    if (node.count <= 4 || depth > 48) return;

    Vec3 cmn(std::numeric_limits<float>::max()), cmx(-std::numeric_limits<float>::max());
    for (uint32_t i = node.start; i < node.start + node.count; ++i) {
        cmn = glm::min(cmn, centroids[i]);
        cmx = glm::max(cmx, centroids[i]);
    }
    constexpr int kBins = 12;
    int bestAxis = -1;
    float bestSplit = 0, bestCost = std::numeric_limits<float>::max();
    auto area = [](const Vec3& mn, const Vec3& mx) {
        Vec3 d = glm::max(mx - mn, Vec3(0));
        return d.x * d.y + d.y * d.z + d.z * d.x;
    };
    for (int axis = 0; axis < 3; ++axis) {
        float lo = cmn[axis], hi = cmx[axis];
        // Centroids that coincide on this axis cannot be separated, and scale would blow up. If
        // that holds on all three axes, the node stays a leaf whatever its count.
        if (hi - lo < 1e-9f) continue;
        struct Bin {
            Vec3 mn{std::numeric_limits<float>::max()}, mx{-std::numeric_limits<float>::max()};
            uint32_t n = 0;
        };
        std::array<Bin, kBins> bins{};
        float scale = kBins / (hi - lo);
        for (uint32_t i = node.start; i < node.start + node.count; ++i) {
            // With lo 0 and hi 6, scale is 2: a centroid at 2.5 goes to bin 5, while one at 6
            // computes 12 and is clamped to 11.
            int b = std::min(kBins - 1, static_cast<int>((centroids[i][axis] - lo) * scale));
            const Tri& t = tris_[i];
            for (const Vec3& p : {t.v0, t.v0 + t.e1, t.v0 + t.e2}) {
                bins[b].mn = glm::min(bins[b].mn, p);
                bins[b].mx = glm::max(bins[b].mx, p);
            }
            ++bins[b].n;
        }
        for (int s = 1; s < kBins; ++s) {
            Bin l, r;
            for (int i = 0; i < s; ++i) {
                l.mn = glm::min(l.mn, bins[i].mn), l.mx = glm::max(l.mx, bins[i].mx), l.n += bins[i].n;
            }
            for (int i = s; i < kBins; ++i) {
                r.mn = glm::min(r.mn, bins[i].mn), r.mx = glm::max(r.mx, bins[i].mx), r.n += bins[i].n;
            }
            if (!l.n || !r.n) continue;
            float cost = l.n * area(l.mn, l.mx) + r.n * area(r.mn, r.mx);
            if (cost < bestCost) {
                bestCost = cost;
                bestAxis = axis;
                // Turns the bin boundary back into a coordinate: with lo 0 and scale 2, s = 5
                // gives 2.5.
                bestSplit = lo + s / scale;
            }
        }
    }
    // Half areas serve here because the factor of two cancels. A node of 8 triangles and area 10
    // costs 80, so children costing 4 * 4 + 4 * 5 = 36 justify a split.
    if (bestAxis < 0 || bestCost >= node.count * area(node.mn, node.mx)) return;
    // Partition triangles (and their centroids) around the split plane.
    uint32_t i = node.start, j = node.start + node.count;
    while (i < j) {
        if (centroids[i][bestAxis] < bestSplit) {
            ++i;
        } else {
            --j;
            // The element swapped into i has not been examined yet, so i stays put. Centroids must
            // move in step or later splits would read the wrong ones.
            std::swap(tris_[i], tris_[j]);
            std::swap(centroids[i], centroids[j]);
        }
    }
    uint32_t leftCount = i - node.start;
    // Rounding can put the plane on a different side of a centroid than its bin did; an empty
    // child would have count 0 and be taken for an inner node.
    if (leftCount == 0 || leftCount == node.count) return;
    uint32_t left = static_cast<uint32_t>(nodes_.size());
    nodes_.push_back({});
    nodes_.push_back({});
    nodes_[left].start = node.start;
    nodes_[left].count = leftCount;
    nodes_[left + 1].start = i;
    nodes_[left + 1].count = node.count - leftCount;
    nodes_[ni].left = left;
    // A zero count is what marks the node as inner for Intersect.
    nodes_[ni].count = 0;
    Split(left, centroids, depth + 1);
    Split(left + 1, centroids, depth + 1);
}

// dir need not be unit length; t is measured in multiples of it. hit is written only when a
// triangle is accepted.
bool Bvh::Intersect(const Vec3& origin, const Vec3& dir, float maxT, bool backFaces, TriangleHit& hit) const {
    if (nodes_.empty()) return false;
    Vec3 inv = 1.0f / dir;
    float best = maxT;
    bool found = false;
    uint32_t stack[64];
    int sp = 0;
    float tn;
    if (!IntersectRayBox(origin, inv, nodes_[0].mn, nodes_[0].mx, best, tn)) return false;
    stack[sp++] = 0;
    while (sp) {
        const Node& n = nodes_[stack[--sp]];
        if (n.count) {
            for (uint32_t i = n.start; i < n.start + n.count; ++i) {
                const Tri& tr = tris_[i];
                float t, u, v;
                if (IntersectTriangle(origin, dir, tr.v0, tr.e1, tr.e2, backFaces, t, u, v) && t <= best) {
                    // At equal t the lower source index wins, so the order of traversal does not
                    // decide between tested triangles.
                    if (t < best || !found || tr.index < hit.triangle) {
                        best = t;
                        hit = {tr.index, t, u, v};
                        found = true;
                    }
                }
            }
            continue;
        }
        float ta, tb;
        bool ha = IntersectRayBox(origin, inv, nodes_[n.left].mn, nodes_[n.left].mx, best, ta);
        bool hb = IntersectRayBox(origin, inv, nodes_[n.left + 1].mn, nodes_[n.left + 1].mx, best, tb);
        // Near child on top of the stack so far boxes get culled by the best hit.
        if (ha && hb) {
            if (ta <= tb) {
                stack[sp++] = n.left + 1;
                stack[sp++] = n.left;
            } else {
                stack[sp++] = n.left;
                stack[sp++] = n.left + 1;
            }
        } else if (ha) {
            stack[sp++] = n.left;
        } else if (hb) {
            stack[sp++] = n.left + 1;
        }
    }
    return found;
}

bool Bvh::IntersectBruteForce(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices,
                              const Vec3& origin, const Vec3& dir, float maxT, bool backFaces, TriangleHit& hit) {
    bool found = false;
    float best = maxT;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= positions.size() || indices[i + 1] >= positions.size() || indices[i + 2] >= positions.size())
            continue;
        Vec3 v0 = positions[indices[i]];
        Vec3 e1 = positions[indices[i + 1]] - v0, e2 = positions[indices[i + 2]] - v0;
        Vec3 n = glm::cross(e1, e2);
        if (!(glm::dot(n, n) > 1e-20f)) continue;
        float t, u, v;
        // Triangles are visited in index order, so the strict comparison keeps the lower index on
        // a tie.
        if (IntersectTriangle(origin, dir, v0, e1, e2, backFaces, t, u, v) && t < best) {
            best = t;
            hit = {static_cast<int>(i / 3), t, u, v};
            found = true;
        }
    }
    return found;
}

}  // namespace engine
