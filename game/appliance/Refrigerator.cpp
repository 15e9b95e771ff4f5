/*
 * Starts the refrigerator's effect, animation and sounds in one call through inherited helpers.
 * AfterDestroy hides the same effect type that was burst, and OnDestroy cancels the timers still
 * pending on this component.
 */
#include "game/appliance/Refrigerator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/presentation/EffectController.h"
#include "game/presentation/SenseManager.h"

namespace game {

void Refrigerator::DoSuccessBehaviour() {
    BurstSuccessEffect(EffectController::EffectType::refrigeratorSuccess, effectOffset);
    PlaySuccessAnimation(animator.Get());
    PlaySuccessSounds(SenseManager::SoundType::Refrigerator, kOwnSoundDelay);
}

void Refrigerator::AfterDestroy() {
    HideSuccessEffect(EffectController::EffectType::refrigeratorSuccess);
}

void Refrigerator::OnDestroy() { CancelInvoke(); }

}  // namespace game
