/*
 * Implements colour blending, conversions between quaternions and Euler degrees, and small scalar
 * helpers. Euler and ToEuler must agree on the same rotation order, so a change to one needs the
 * matching change in the other.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

// t is not clamped, unlike math::Lerp: from 0.2 to 0.4 with t = 2 gives 0.6.
Color Color::Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {
namespace {
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here.
    if (r < 0) r += 360.0f;
    // A tiny negative such as -1e-6 plus 360 rounds to exactly 360, which must become 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Quat Euler(const Vec3& d) {
    Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 ToEuler(const Quat& q) {
    // R = Ry * Rx * Rz; glm matrices are column-major, m[col][row].
    Mat3 m = glm::mat3_cast(glm::normalize(q));
    auto R = [&](int row, int col) { return m[col][row]; };
    float sx = std::clamp(-R(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(R(0, 2), R(2, 2));
        z = std::atan2(R(1, 0), R(1, 1));
    } else {
        // Gimbal lock: fold the roll into the yaw.
        z = 0.0f;
        // Only the combined turn is recoverable here: Euler (90, 50, 20) comes back as (90, 30,
        // 0).
        y = std::atan2(-R(2, 0), R(0, 0));
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the abs; the min keeps acos within its domain.
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

float DeltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    // From 350 to 10 the difference is -340, which becomes 20. Exactly -180 becomes 180.
    if (d <= -180.0f) d += 360.0f;
    return d;
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    // Up parallel to forward gives no right axis, so try world Z, then fall back to X if forward
    // lies along Z too.
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::dot(r, r) < 1e-12f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    Mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
bool Approximately(float a, float b) {
    // The tolerance is relative, with a floor of 8e-6 that takes over for magnitudes below 8.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f * 8);
}
float MoveTowards(float c, float t, float m) {
    if (std::abs(t - c) <= m) return t;
    return c + (t > c ? m : -m);
}
Vec3 MoveTowards(const Vec3& c, const Vec3& t, float m) {
    Vec3 d = t - c;
    float len = glm::length(d);
    // Returning the target avoids overshoot, and the zero test prevents a division by zero when m
    // is negative.
    if (len <= m || len == 0.0f) return t;
    return c + d / len * m;
}
}  // namespace math
}  // namespace engine
