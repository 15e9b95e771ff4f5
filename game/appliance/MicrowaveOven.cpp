#include "game/appliance/MicrowaveOven.h"

#include "engine/core/Transform.h"
#include "game/presentation/EffectController.h"
#include "game/presentation/SenseManager.h"

namespace game {

namespace {
engine::GameObject* SuccessEffect() {
    EffectController* fx = EffectController::InstanceOrNull();
    return fx ? fx->GetEffect(EffectController::EffectType::mircowaveOvenSuccess) : nullptr;
}
}  // namespace

void MicrowaveOven::DoSuccessBehaviour() {
    if (engine::GameObject* fx = SuccessEffect()) {
        // The shared effect is placed over this appliance, wherever it stands, and restarted so it bursts again.
        fx->transform()->SetPositionAndRotation(transform()->TransformPoint(effectOffset), transform()->Rotation());
        fx->SetActive(false);
        fx->SetActive(true);
    }
    if (engine::anim::Animator* a = animator.Get()) {
        a->SetEnabled(true);
        a->SetTrigger("Success");
    }
    SenseManager* sense = SenseManager::InstanceOrNull();
    if (!sense) return;
    sense->PlaySound(SenseManager::SoundType::ColorRibbonBoom);
    Invoke("PlayOwnSound", kOwnSoundDelay, [] {
        if (SenseManager* s = SenseManager::InstanceOrNull()) s->PlaySound(SenseManager::SoundType::Microwave);
    });
}

void MicrowaveOven::AfterDestroy() {
    if (engine::GameObject* fx = SuccessEffect()) fx->SetActive(false);
}

void MicrowaveOven::OnDestroy() {
    // The hum belongs to this appliance's show; a model unloaded within the second stays quiet.
    CancelInvoke();
}

}  // namespace game
