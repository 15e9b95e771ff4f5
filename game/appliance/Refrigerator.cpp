#include "game/appliance/Refrigerator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/presentation/EffectController.h"
#include "game/presentation/SenseManager.h"

namespace game {

void Refrigerator::DoSuccessBehaviour() {
    BurstSuccessEffect(EffectController::EffectType::refrigeratorSuccess, effectOffset);
    if (engine::anim::Animator* a = animator.Get()) {
        a->SetEnabled(true);
        a->SetTrigger("Success");
    }
    SenseManager* sense = SenseManager::InstanceOrNull();
    if (!sense) return;
    sense->PlaySound(SenseManager::SoundType::ColorRibbonBoom);
    Invoke("PlayOwnSound", kOwnSoundDelay, [] {
        if (SenseManager* s = SenseManager::InstanceOrNull()) s->PlaySound(SenseManager::SoundType::Refrigerator);
    });
}

void Refrigerator::AfterDestroy() {
    if (engine::GameObject* fx = SuccessEffect(EffectController::EffectType::refrigeratorSuccess)) fx->SetActive(false);
}

void Refrigerator::OnDestroy() { CancelInvoke(); }

}  // namespace game
