/*
 * Runs the screwdriver skin's working animation by switching its animator on and off; Init must
 * find the animator first, and without one the other methods do nothing.
 */
#include "game/tools/FasteningTools.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/tools/ToolAnimator.h"

namespace game {

namespace {
void Rest(ToolAnimator* a) {
    a->transform()->SetLocalEulerAngles(engine::Vec3(0, ScrewDriver::kRestYaw, 0));
}
}  // namespace

void ScrewDriver::Init() {
    ToolBase::Init();
    // The worn skin is a child of the tool, so this finds its animation.
    anima = gameObject()->GetComponentInChildren<ToolAnimator>(true);
    if (ToolAnimator* a = anima.Get()) a->SetEnabled(false);
    isAnima = anima.Get() != nullptr;
}

void ScrewDriver::InitScrewDriver() {
    if (ToolAnimator* a = anima.Get()) {
        Rest(a);
        a->SetEnabled(false);
    }
}

void ScrewDriver::StartShake() {
    if (ToolAnimator* a = anima.Get()) {
        // The rest yaw is set before enabling because ToolAnimator takes the pose at enabling as
        // the centre of its motion.
        Rest(a);
        a->SetEnabled(true);
    }
}

void ScrewDriver::StopShake() {
    if (ToolAnimator* a = anima.Get()) {
        Rest(a);
        a->SetEnabled(false);
    }
}

}  // namespace game
