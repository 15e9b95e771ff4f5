/*
 * Declares the per-world collider registry and a static front for it. Colliders add and remove
 * themselves as they are enabled and disabled, and queries read the resulting list. Game code can
 * use the static calls without holding a world.
 */
#pragma once
// Ray casts against the world's enabled colliders.
#include <limits>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace engine {

class PhysicsSystem : public WorldSystem {
public:
    explicit PhysicsSystem(World&) {}
    void Add(Collider* c);
    void Remove(Collider* c);
    // Refers to the live list, so enabling or disabling a collider while iterating can invalidate
    // iterators.
    const std::vector<Collider*>& Colliders() const { return colliders_; }

    // Nearest hit within maxDistance among colliders on layers in layerMask.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                 int layerMask = -1) const;
    // Every hit, nearest first.
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                       int layerMask = -1) const;

private:
    // Not owned, without duplicates and in registration order; a collider must be removed before
    // it is destroyed.
    std::vector<Collider*> colliders_;
};

// The same over the current world.
struct Physics {
    // On false, hit keeps its earlier contents. The default mask -1 has all 32 layer bits set.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = -1);
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = -1) {
        return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
    }
    static std::vector<RaycastHit> RaycastAll(const Ray& ray,
                                              float maxDistance = std::numeric_limits<float>::infinity(),
                                              int layerMask = -1);
};

}  // namespace engine
