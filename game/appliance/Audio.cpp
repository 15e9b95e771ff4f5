#include "game/appliance/Audio.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/presentation/EffectController.h"
#include "game/presentation/SenseManager.h"

namespace game {

void Audio::DoSuccessBehaviour() {
    BurstSuccessEffect(EffectController::EffectType::audioSuccess, effectOffset);
    if (engine::anim::Animator* a = animator.Get()) {
        a->SetEnabled(true);
        a->SetTrigger("Success");
    }
    SenseManager* sense = SenseManager::InstanceOrNull();
    if (!sense) return;
    sense->PlaySound(SenseManager::SoundType::ColorRibbonBoom);
    Invoke("PlayOwnSound", kOwnSoundDelay, [] {
        if (SenseManager* s = SenseManager::InstanceOrNull()) s->PlaySound(SenseManager::SoundType::Audio);
    });
}

void Audio::AfterDestroy() {
    if (engine::GameObject* fx = SuccessEffect(EffectController::EffectType::audioSuccess)) fx->SetActive(false);
}

void Audio::OnDestroy() { CancelInvoke(); }

}  // namespace game
