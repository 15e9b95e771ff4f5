#include "game/appliance/AriConditioner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/presentation/EffectController.h"
#include "game/presentation/SenseManager.h"

namespace game {

void AriConditioner::DoSuccessBehaviour() {
    BurstSuccessEffect(EffectController::EffectType::airConditionerSuccess, effectOffset);
    if (engine::anim::Animator* a = animator.Get()) {
        a->SetEnabled(true);
        a->SetTrigger("Success");
    }
    SenseManager* sense = SenseManager::InstanceOrNull();
    if (!sense) return;
    sense->PlaySound(SenseManager::SoundType::ColorRibbonBoom);
    Invoke("PlayOwnSound", kOwnSoundDelay, [] {
        if (SenseManager* s = SenseManager::InstanceOrNull()) s->PlaySound(SenseManager::SoundType::AirCondition);
    });
}

void AriConditioner::AfterDestroy() {
    if (engine::GameObject* fx = SuccessEffect(EffectController::EffectType::airConditionerSuccess)) fx->SetActive(false);
}

void AriConditioner::OnDestroy() { CancelInvoke(); }

}  // namespace game
