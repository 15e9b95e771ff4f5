#pragma once
// Procedural meshes. Sizes are in world units, centred at the origin; round
// shapes stand along +Y. Segment counts are clamped to sensible minimums.
#include <memory>
#include <string_view>

#include "engine/render/Mesh.h"

namespace engine {

struct MeshPrimitives {
    static std::shared_ptr<Mesh> Box(const Vec3& size = Vec3(1.0f));
    static std::shared_ptr<Mesh> RoundedBox(const Vec3& size = Vec3(1.0f), float radius = 0.1f, int segments = 4);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    static std::shared_ptr<Mesh> Tube(float outerRadius = 0.5f, float innerRadius = 0.35f, float height = 1.0f,
                                      int segments = 24);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
    static std::shared_ptr<Mesh> Torus(float radius = 0.5f, float tubeRadius = 0.15f, int segments = 32,
                                       int tubeSegments = 12);
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
    // On the XZ plane facing +Y.
    static std::shared_ptr<Mesh> Plane(const Vec2& size = Vec2(10.0f), int subdivisions = 10);
    // On the XY plane facing -Z (towards a camera that looks along +Z).
    static std::shared_ptr<Mesh> Quad(const Vec2& size = Vec2(1.0f));

    // By a prefab name: "box", "rounded box", "cylinder", "tube", "sphere",
    // "capsule", "torus", "cone", "plane", "quad" (case and spaces ignored),
    // with default sizes. Null for an unknown name.
    static std::shared_ptr<Mesh> ByName(std::string_view name);
};

}  // namespace engine
