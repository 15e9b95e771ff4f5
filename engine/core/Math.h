#pragma once
// Math types and the world conventions: left-handed, +Y up, +X right, +Z forward,
// Euler angles in degrees applied Z, then X, then Y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Magenta() { return {1, 0, 1, 1}; }
    Vec4 ToVec4() const { return {r, g, b, a}; }
    static Color FromVec4(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
    static Color Lerp(const Color& a, const Color& b, float t);
    bool operator==(const Color&) const = default;
};

namespace math {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

// Rotation from Euler degrees (z first, then x, then y).
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// Euler degrees of a rotation, each in [0, 360).
Vec3 ToEuler(const Quat& q);
// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);
// Smallest signed difference b - a between two angles, in (-180, 180].
float DeltaAngle(float a, float b);
// Rotation that looks along forward with the given up.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
float Clamp01(float v);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float v);
bool Approximately(float a, float b);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
}  // namespace math

}  // namespace engine
