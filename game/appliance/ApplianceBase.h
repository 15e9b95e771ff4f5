#pragma once
// An appliance's own success behaviour (a door swinging open, a screen
// lighting up). It stays disabled until the appliance is repaired.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "game/presentation/EffectController.h"
#include "game/presentation/SenseManager.h"

namespace game {

class ApplianceBase : public engine::Component {
public:
    virtual void DoSuccessBehaviour() {}
    // Runs when the success sequence hands over to the success screens.
    virtual void AfterDestroy() {}
    // The audio speaker's behaviour answers true (its materials carry their own texture).
    virtual bool IsAudioKind() const { return false; }

protected:
    // The shared success effect of one kind, or none while the effects are not loaded.
    static engine::GameObject* SuccessEffect(EffectController::EffectType type) {
        EffectController* fx = EffectController::InstanceOrNull();
        return fx ? fx->GetEffect(type) : nullptr;
    }
    // The shared effect placed over this appliance at offset, wherever it stands, and
    // restarted so it bursts again; none while the effects are not loaded.
    engine::GameObject* BurstSuccessEffect(EffectController::EffectType type, const engine::Vec3& offset) {
        engine::GameObject* fx = SuccessEffect(type);
        if (!fx) return nullptr;
        fx->transform()->SetPositionAndRotation(transform()->TransformPoint(offset), transform()->Rotation());
        fx->SetActive(false);
        fx->SetActive(true);
        return fx;
    }
    // Puts the shared effect of one kind away, if it is loaded.
    static void HideSuccessEffect(EffectController::EffectType type) {
        if (engine::GameObject* fx = SuccessEffect(type)) fx->SetActive(false);
    }
    // The model's own success animation, when it has one.
    static void PlaySuccessAnimation(engine::anim::Animator* animator) {
        if (!animator) return;
        animator->SetEnabled(true);
        animator->SetTrigger("Success");
    }
    // The ribbon pop now and the appliance's own sound delay seconds later; the sound is
    // cancelled with the behaviour's other invokes when it goes first.
    void PlaySuccessSounds(SenseManager::SoundType own, float delay) {
        SenseManager* sense = SenseManager::InstanceOrNull();
        if (!sense) return;
        sense->PlaySound(SenseManager::SoundType::ColorRibbonBoom);
        Invoke("PlayOwnSound", delay, [own] {
            if (SenseManager* s = SenseManager::InstanceOrNull()) s->PlaySound(own);
        });
    }
};

}  // namespace game
