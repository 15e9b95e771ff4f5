/*
 * Answers ray queries over the registered colliders. Each query filters colliders by state and
 * layer, then asks each remaining one for its own nearest hit. The nearest-hit query also rejects
 * by bounds and narrows its limit as it goes, while the all-hits query keeps the full limit and
 * sorts at the end. The static functions forward to the current world's system and report no hit
 * when there is no world or system.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

namespace engine {

void PhysicsSystem::Add(Collider* c) {
    if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}

void PhysicsSystem::Remove(Collider* c) { std::erase(colliders_, c); }

namespace {
bool Eligible(const Collider* c, int layerMask) {
    if (!c->IsActiveAndEnabled() || c->IsDestroyPending()) return false;
    int layer = c->gameObject()->Layer();
    // The range check comes first because shifting by a negative or too large amount is undefined.
    // Mask 5 admits layers 0 and 2.
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(layerMask) >> layer) & 1u);
}
}  // namespace

bool PhysicsSystem::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) const {
    // Written as a negation so that NaN is rejected along with negative distances.
    if (!(maxDistance >= 0.0f)) return false;
    bool found = false;
    Vec3 inv = 1.0f / ray.direction;
    for (const Collider* c : colliders_) {
        if (!Eligible(c, layerMask)) continue;
        // After a hit at 4, later colliders are searched only up to 4.
        float limit = found ? hit.distance : maxDistance;
        Bounds b = c->WorldBounds();
        float tn;
        // Cheap reject before the exact test; bounds are padded for flat shapes.
        if (!IntersectRayBox(ray.origin, inv, b.Min() - Vec3(1e-4f), b.Max() + Vec3(1e-4f), limit, tn)) continue;
        RaycastHit h;
        // Using a local h keeps a farther or failed test from overwriting hit; on a tie the
        // earlier registered collider wins.
        if (c->Raycast(ray, limit, h) && (!found || h.distance < hit.distance)) {
            hit = h;
            found = true;
        }
    }
    return found;
}

std::vector<RaycastHit> PhysicsSystem::RaycastAll(const Ray& ray, float maxDistance, int layerMask) const {
    std::vector<RaycastHit> out;
    if (!(maxDistance >= 0.0f)) return out;
    for (const Collider* c : colliders_) {
        if (!Eligible(c, layerMask)) continue;
        RaycastHit h;
        // Contributes at most one hit per collider, its nearest.
        if (c->Raycast(ray, maxDistance, h)) out.push_back(h);
    }
    // std::sort is not stable, so hits at equal distance have no fixed order.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    World* w = World::CurrentOrNull();
    if (!w) return false;
    auto* ps = w->FindSystem<PhysicsSystem>();
    return ps && ps->Raycast(ray, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    World* w = World::CurrentOrNull();
    if (!w) return {};
    auto* ps = w->FindSystem<PhysicsSystem>();
    return ps ? ps->RaycastAll(ray, maxDistance, layerMask) : std::vector<RaycastHit>{};
}

}  // namespace engine
