/*
 * Tests world-space rays against boxes and spheres and keeps colliders registered with their
 * world's PhysicsSystem while enabled. The box test moves the ray into local space, where the
 * faces are axis-aligned; the sphere test stays in world space with a scaled radius. Both fill the
 * hit only on success, and both expect a unit ray direction.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace engine {

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

void Collider::OnEnable() { gameObject()->GetWorld()->GetSystem<PhysicsSystem>().Add(this); }
void Collider::OnDisable() {
    if (auto* ps = gameObject()->GetWorld()->FindSystem<PhysicsSystem>()) ps->Remove(this);
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Mat4& m = transform()->LocalToWorldMatrix();
    Mat4 inv = glm::inverse(m);
    Vec3 o = Vec3(inv * Vec4(ray.origin, 1.0f));
    Vec3 d = Vec3(inv * Vec4(ray.direction, 0.0f));
    Vec3 half = glm::abs(size) * 0.5f;
    Vec3 mn = center - half, mx = center + half;
    Vec3 rel = glm::abs(o - center);
    // Points on the surface count as inside, so such a ray misses.
    if (rel.x <= half.x && rel.y <= half.y && rel.z <= half.z) return false;
    // t along the local ray equals world distance, since d is the image of a unit world vector.
    float best = -1.0f;
    // d is left unnormalized so t stays a world distance. With x scale 2, a unit box and a ray
    // from x = -5 along +x, o.x is -2.5 and d.x 0.5; the plane at -0.5 gives t = 4, matching the
    // world face at -1.
    Vec3 nLocal(0);
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-12f) continue;
        // Only the face turned towards the ray on each axis can be an entry point.
        float plane = d[axis] > 0 ? mn[axis] : mx[axis];
        float t = (plane - o[axis]) / d[axis];
        if (t < 0 || t > maxDistance) continue;
        Vec3 p = o + d * t;
        bool inside = true;
        // The small tolerance keeps rounding from losing hits on edges.
        for (int k = 0; k < 3; ++k)
            if (k != axis && (p[k] < mn[k] - 1e-6f || p[k] > mx[k] + 1e-6f)) inside = false;
        if (inside && (best < 0 || t < best)) {
            best = t;
            nLocal = Vec3(0);
            nLocal[axis] = d[axis] > 0 ? -1.0f : 1.0f;
        }
    }
    if (best < 0) return false;
    hit = {};
    hit.collider = const_cast<BoxCollider*>(this);
    hit.distance = best;
    hit.point = ray.GetPoint(best);
    // Normals need the inverse transpose to stay perpendicular under uneven scale.
    hit.normal = glm::normalize(glm::transpose(Mat3(inv)) * nLocal);
    return true;
}

Bounds BoxCollider::WorldBounds() const {
    return Bounds(center, glm::abs(size)).Transformed(transform()->LocalToWorldMatrix());
}

namespace {
// Largest absolute axis scale: (2, -3, 1) gives 3.
float MaxScale(const Transform* t) {
    Vec3 s = glm::abs(t->LossyScale());
    return std::max(s.x, std::max(s.y, s.z));
}
}  // namespace

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Vec3 c = transform()->TransformPoint(center);
    float r = std::abs(radius) * MaxScale(transform());
    Vec3 oc = ray.origin - c;
    float b = glm::dot(oc, ray.direction);
    float cc = glm::dot(oc, oc) - r * r;
    if (cc <= 0.0f) return false;  // starts inside
    float disc = b * b - cc;
    if (disc < 0.0f) return false;
    // The smaller root is the entry point. Centre 0, radius 1 and a ray from x = -3 along +x give
    // b -3, cc 8, disc 1, t 2. A sphere behind the origin gives a negative t.
    float t = -b - std::sqrt(disc);
    if (t < 0.0f || t > maxDistance) return false;
    hit = {};
    hit.collider = const_cast<SphereCollider*>(this);
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = glm::normalize(hit.point - c);
    return true;
}

Bounds SphereCollider::WorldBounds() const {
    // Must use the same radius as Raycast, since PhysicsSystem rejects rays by these bounds first.
    float r = std::abs(radius) * MaxScale(transform());
    return Bounds(transform()->TransformPoint(center), Vec3(2 * r));
}

}  // namespace engine
