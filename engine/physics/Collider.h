#pragma once
// Colliders for ray casts: box, sphere (here) and mesh (MeshCollider.h). A
// collider takes part while it is enabled and its object is active; its
// object's layer decides which layer masks see it.
#include <limits>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Geometry.h"

namespace engine {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0};
    Vec3 normal{0};
    Vec2 textureCoord{0};  // interpolated from the mesh; (0, 0) for box and sphere
    Vec3 barycentricCoordinate{0};
    float distance = std::numeric_limits<float>::infinity();
    int triangleIndex = -1;
    Transform* transform() const;
};

class Collider : public Component {
public:
    // Nearest hit of a world-space ray within maxDistance. Rays that start
    // inside a box or sphere do not hit it.
    virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
    virtual Bounds WorldBounds() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    Bounds WorldBounds() const override;
    static void DeclareFields(reflect::RecordBuilder<BoxCollider>& f) {
        f.Field("center", &BoxCollider::center);
        f.Field("size", &BoxCollider::size);
    }
};

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;  // scaled by the largest axis of the object's scale
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    Bounds WorldBounds() const override;
    static void DeclareFields(reflect::RecordBuilder<SphereCollider>& f) {
        f.Field("center", &SphereCollider::center);
        f.Field("radius", &SphereCollider::radius);
    }
};

}  // namespace engine
