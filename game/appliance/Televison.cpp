/*
 * Plays the television's success show through inherited helpers, restarting the animators inside
 * the burst effect before the model's own animation and sounds begin. AfterDestroy hides that
 * effect again, and OnDestroy cancels pending timers.
 */
#include "game/appliance/Televison.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/presentation/EffectController.h"
#include "game/presentation/SenseManager.h"

namespace game {

void Televison::DoSuccessBehaviour() {
    // Without an effect object only the animator restart is skipped; the animation and sounds
    // still play.
    if (engine::GameObject* fx = BurstSuccessEffect(EffectController::EffectType::televisionSuccess, effectOffset)) {
        // The effect's own animations start over from the dark screen.
        for (auto* a : fx->GetComponentsInChildren<engine::anim::Animator>(true)) {
            a->SetEnabled(false);
            a->SetEnabled(true);
            a->Play("HeiMu", 0);
        }
    }
    PlaySuccessAnimation(animator.Get());
    PlaySuccessSounds(SenseManager::SoundType::Television, kOwnSoundDelay);
}

void Televison::AfterDestroy() {
    HideSuccessEffect(EffectController::EffectType::televisionSuccess);
}

void Televison::OnDestroy() { CancelInvoke(); }

}  // namespace game
