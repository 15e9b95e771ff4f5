/*
 * Rotates a transform a little each update, scaled by frame time, and keeps a list of objects
 * active just while it turns.
 */
#include "engine/prefab/Turntable.h"

#include "engine/core/World.h"

namespace engine {

void Turntable::Update() {
    Transform* t = target ? target : transform();
    bool turning = degreesPerSecond != 0.0f && axis != Vec3(0.0f);
    // Runs before the early return so the objects are also switched off when turning stops.
    for (auto& r : showWhileTurning)
        if (GameObject* go = r.Get(); go && go->ActiveSelf() != turning) go->SetActive(turning);
    if (!turning) return;
    float dt = static_cast<float>(gameObject()->GetWorld()->time.deltaTime);
    // At 30 degrees per second, a 0.1 s frame adds 3 degrees. Multiplying on the left turns about
    // the parent's axis, not the object's own.
    t->SetLocalRotation(glm::angleAxis(degreesPerSecond * dt * math::kDeg2Rad, glm::normalize(axis)) * t->LocalRotation());
}

}  // namespace engine
