/*
 * Runs the washing machine's success show, where DoSuccessBehaviour records the start time and
 * sets isDo, and Update then does the work frame by frame. One ramp from 0 to 1 over fadeTime
 * drives both the animator's Blend value and the drum's speed.
 */
#include "game/appliance/WashingMachine.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/presentation/EffectController.h"
#include "game/presentation/SenseManager.h"

namespace game {

void WashingMachine::DoSuccessBehaviour() {
    if (engine::anim::Animator* a = animator.Get()) a->SetEnabled(true);
    startTime = engine::Time::TimeSinceStart();
    isDo = true;
    // The angle is kept in eul and added to each frame, never read back from the transform, so a
    // replay must reset it here.
    eul = kStartEuler;
    if (engine::GameObject* r = roller.Get()) r->transform()->SetLocalEulerAngles(eul);
    BurstSuccessEffect(EffectController::EffectType::washingMachineSuccess, effectOffset);
    PlaySuccessSounds(SenseManager::SoundType::WashingMachine, kOwnSoundDelay);
}

float WashingMachine::CurrentSpeed() const {
    if (!isDo) return 0;
    // Halfway through a 0.5 s fade t is 0.5, so a rotateSpeed of 180 gives 90 degrees a second. A
    // fadeTime of zero or less skips the division and gives full speed at once.
    const float t = fadeTime > 0 ? std::clamp((engine::Time::TimeSinceStart() - startTime) / fadeTime, 0.0f, 1.0f) : 1.0f;
    return engine::math::Lerp(0.0f, rotateSpeed, t);
}

void WashingMachine::Update() {
    if (!isDo) return;
    const float t = fadeTime > 0 ? std::clamp((engine::Time::TimeSinceStart() - startTime) / fadeTime, 0.0f, 1.0f) : 1.0f;
    if (engine::anim::Animator* a = animator.Get()) a->SetFloat("Blend", t);
    eul.x += CurrentSpeed() * engine::Time::DeltaTime();
    if (engine::GameObject* r = roller.Get()) r->transform()->SetLocalEulerAngles(eul);
}

void WashingMachine::AfterDestroy() {
    HideSuccessEffect(EffectController::EffectType::washingMachineSuccess);
}

void WashingMachine::OnDestroy() { CancelInvoke(); }

}  // namespace game
