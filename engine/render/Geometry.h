#pragma once
// Small geometric value types shared by rendering, cameras and ray casts.
#include <algorithm>
#include <limits>

#include "engine/core/Math.h"

namespace engine {

// Axis-aligned box as centre and half-size.
struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};

    Bounds() = default;
    Bounds(const Vec3& c, const Vec3& size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(const Vec3& mn, const Vec3& mx) { return Bounds((mn + mx) * 0.5f, mx - mn); }

    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.0f; }
    void Encapsulate(const Vec3& p) { *this = FromMinMax(glm::min(Min(), p), glm::max(Max(), p)); }
    void Encapsulate(const Bounds& b) { *this = FromMinMax(glm::min(Min(), b.Min()), glm::max(Max(), b.Max())); }
    bool Contains(const Vec3& p) const {
        Vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    // Bounds of this box after an affine transform.
    Bounds Transformed(const Mat4& m) const {
        Vec3 c = Vec3(m * Vec4(center, 1.0f));
        Mat3 a(m);
        for (int i = 0; i < 3; ++i) a[i] = glm::abs(a[i]);
        return Bounds(c, (a * extents) * 2.0f);
    }
    bool operator==(const Bounds&) const = default;
};

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
    Ray() = default;
    Ray(const Vec3& o, const Vec3& d) : origin(o), direction(glm::normalize(d)) {}
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Rectangle in pixels or normalized units, origin bottom-left.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(const Vec2& p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

// Integer rectangle of texels: [x, x+width) × [y, y+height).
struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    int XMax() const { return x + width; }
    int YMax() const { return y + height; }
    RectInt Union(const RectInt& o) const {
        if (Empty()) return o;
        if (o.Empty()) return *this;
        int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
        return {x0, y0, std::max(XMax(), o.XMax()) - x0, std::max(YMax(), o.YMax()) - y0};
    }
    RectInt Intersect(const RectInt& o) const {
        int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        int x1 = std::min(XMax(), o.XMax()), y1 = std::min(YMax(), o.YMax());
        if (x1 <= x0 || y1 <= y0) return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(width) * height; }
    bool operator==(const RectInt&) const = default;
};

// Slab test; returns the entry distance (0 when the origin is inside) or false on a miss.
inline bool IntersectRayBox(const Vec3& origin, const Vec3& invDir, const Vec3& mn, const Vec3& mx, float maxT,
                            float& tNear) {
    Vec3 t0 = (mn - origin) * invDir;
    Vec3 t1 = (mx - origin) * invDir;
    Vec3 tmin = glm::min(t0, t1), tmax = glm::max(t0, t1);
    float enter = std::max(std::max(tmin.x, tmin.y), std::max(tmin.z, 0.0f));
    float exit = std::min(std::min(tmax.x, tmax.y), std::min(tmax.z, maxT));
    // NaN from 0 * inf (origin on a slab with a parallel ray) fails the compare: treat as a miss.
    if (!(enter <= exit)) return false;
    tNear = enter;
    return true;
}

}  // namespace engine
