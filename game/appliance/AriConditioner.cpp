/*
 * Plays the shared success effect, the animation and the sounds through the ApplianceBase helpers,
 * and puts the effect away again in AfterDestroy.
 */
#include "game/appliance/AriConditioner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/presentation/EffectController.h"
#include "game/presentation/SenseManager.h"

namespace game {

void AriConditioner::DoSuccessBehaviour() {
    BurstSuccessEffect(EffectController::EffectType::airConditionerSuccess, effectOffset);
    PlaySuccessAnimation(animator.Get());
    PlaySuccessSounds(SenseManager::SoundType::AirCondition, kOwnSoundDelay);
}

void AriConditioner::AfterDestroy() {
    HideSuccessEffect(EffectController::EffectType::airConditionerSuccess);
}

// The delayed own sound is a pending invoke, so it is dropped here.
void AriConditioner::OnDestroy() { CancelInvoke(); }

}  // namespace game
