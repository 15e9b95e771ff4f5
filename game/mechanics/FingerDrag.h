#pragma once
// Carrying an item with the finger: at touch down the item's screen point
// (with its depth) and the touch are remembered; every drag puts the item at
// the world point of that screen point plus the finger's displacement, so it
// keeps its offset from the finger and its distance from the camera.
#include <limits>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/base/ConstantVar.h"

namespace game {

struct FingerDrag {
    // Remembers where the item and the finger are now; false without a camera.
    static bool Grab(const engine::Camera* cam, const engine::Transform* item, const engine::Vec3& touch,
                     engine::Vec3& hitScreenPosition, engine::Vec3& pointDownMousePosition) {
        if (!cam || !item) return false;
        hitScreenPosition = cam->WorldToScreenPoint(item->Position());
        pointDownMousePosition = touch;
        return true;
    }
    // The collider under the touch. Items on the parts shelf are drawn by the front camera over
    // the scene, so they are what the finger lands on even where the appliance lies between
    // them and the scene camera along the ray.
    static engine::Collider* Touched(const engine::Camera* cam, const engine::Vec3& touch) {
        if (!cam) return nullptr;
        const engine::Ray ray = cam->ScreenPointToRay(touch);
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(ray, hit, std::numeric_limits<float>::infinity(), 1 << ConstantVar::Layer::FrontItem))
            return hit.collider;
        return engine::Physics::Raycast(ray, hit) ? hit.collider : nullptr;
    }
    // The world point the item follows the finger to.
    static engine::Vec3 Follow(const engine::Camera* cam, const engine::Vec3& hitScreenPosition,
                               const engine::Vec3& pointDownMousePosition, const engine::Vec3& touch) {
        engine::Vec3 s = hitScreenPosition + (touch - pointDownMousePosition);
        s.z = hitScreenPosition.z;
        return cam->ScreenToWorldPoint(s);
    }
};

}  // namespace game
