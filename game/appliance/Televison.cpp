#include "game/appliance/Televison.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/presentation/EffectController.h"
#include "game/presentation/SenseManager.h"

namespace game {

void Televison::DoSuccessBehaviour() {
    if (engine::GameObject* fx = BurstSuccessEffect(EffectController::EffectType::televisionSuccess, effectOffset)) {
        // The effect's own animations start over from the dark screen.
        for (auto* a : fx->GetComponentsInChildren<engine::anim::Animator>(true)) {
            a->SetEnabled(false);
            a->SetEnabled(true);
            a->Play("HeiMu", 0);
        }
    }
    if (engine::anim::Animator* a = animator.Get()) {
        a->SetEnabled(true);
        a->SetTrigger("Success");
    }
    SenseManager* sense = SenseManager::InstanceOrNull();
    if (!sense) return;
    sense->PlaySound(SenseManager::SoundType::ColorRibbonBoom);
    Invoke("PlayOwnSound", kOwnSoundDelay, [] {
        if (SenseManager* s = SenseManager::InstanceOrNull()) s->PlaySound(SenseManager::SoundType::Television);
    });
}

void Televison::AfterDestroy() {
    if (engine::GameObject* fx = SuccessEffect(EffectController::EffectType::televisionSuccess)) fx->SetActive(false);
}

void Televison::OnDestroy() { CancelInvoke(); }

}  // namespace game
