/*
 * Runs the speaker's success show through the ApplianceBase helpers; AfterDestroy hides the shared
 * effect that DoSuccessBehaviour started.
 */
#include "game/appliance/Audio.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/presentation/EffectController.h"
#include "game/presentation/SenseManager.h"

namespace game {

void Audio::DoSuccessBehaviour() {
    BurstSuccessEffect(EffectController::EffectType::audioSuccess, effectOffset);
    PlaySuccessAnimation(animator.Get());
    PlaySuccessSounds(SenseManager::SoundType::Audio, kOwnSoundDelay);
}

void Audio::AfterDestroy() {
    HideSuccessEffect(EffectController::EffectType::audioSuccess);
}

// Drops the own sound if its delay is still running.
void Audio::OnDestroy() { CancelInvoke(); }

}  // namespace game
