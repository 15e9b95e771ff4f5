/*
 * Runs two shows on the oven's one animator: the success show, and a bubble show that ends by
 * starting play through the Group on the same object. The bubble show sets two named timers
 * together, HideBubble at 1.7 s and ResetAnimator at 5 s, and a replay cancels both before setting
 * them again. Update can replay the bubble show, but playStarted_ keeps the Group from being
 * started twice.
 */
#include "game/appliance/MicrowaveOven.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "game/appliance/Group.h"
#include "game/base/DevSwitches.h"
#include "game/presentation/EffectController.h"
#include "game/presentation/SenseManager.h"

namespace game {

void MicrowaveOven::DoSuccessBehaviour() {
    BurstSuccessEffect(EffectController::EffectType::mircowaveOvenSuccess, effectOffset);
    PlaySuccessAnimation(animator.Get());
    PlaySuccessSounds(SenseManager::SoundType::Microwave, kOwnSoundDelay);
}

engine::Material* MicrowaveOven::BubbleMaterial() const {
    engine::MeshRenderer* r = bubbleRenderer.Get();
    // The assigned renderer wins, and the bubble object's own renderer is the fallback. Callers
    // must accept null when neither exists.
    if (!r) {
        engine::GameObject* b = bubble.Get();
        r = b ? b->GetComponent<engine::MeshRenderer>() : nullptr;
    }
    return r ? r->GetMaterial() : nullptr;
}

void MicrowaveOven::PlayAppShowAnima() {
    if (engine::anim::Animator* a = animator.Get()) {
        a->SetEnabled(true);
        a->Play(kShowState);
    }
    // A second show replaces the first one's pending steps.
    CancelInvoke("HideBubble");
    CancelInvoke("ResetAnimator");
    Invoke("HideBubble", kBubbleHideDelay, [this] { HideBubble(); });
    Invoke("ResetAnimator", kResetDelay, [this] { ResetAnimator(); });
    engine::GameObject* b = bubble.Get();
    // The timers are already set by now, so an oven without a bubble still gets its reset and
    // starts play.
    if (!b) return;
    namespace tw = engine::tween;
    tw::Kill(b->transform());
    // The swell runs on the transform while the fade is tagged with the object, so both must be
    // killed, or an unfinished fade would keep lowering the alpha set below.
    tw::Kill(b);
    b->SetActive(true);
    if (engine::Material* m = BubbleMaterial()) m->SetMainColor({1, 1, 1, kBubbleAlpha});
    b->transform()->SetLocalScale(engine::Vec3(1));
}

void MicrowaveOven::HideBubble() {
    engine::GameObject* b = bubble.Get();
    if (!b) return;
    namespace tw = engine::tween;
    tw::DOScale(b->transform(), engine::Vec3(1.2f), 1.2f).SetEase(tw::Ease::InOutSine);
    engine::Material* m = BubbleMaterial();
    engine::Ref<engine::GameObject> ref(b);
    auto hide = [ref] {
        if (engine::GameObject* go = ref.Get()) go->SetActive(false);
    };
    if (!m) {
        // With no material to fade, the bubble is hidden at the moment the fade would have ended:
        // 0.8 + 0.5 = 1.3 s.
        Invoke("HideBubbleEnd", 1.3f, hide);
        return;
    }
    // The fade covers 0.8 s to 1.3 s and so outlasts the 1.2 s swell. Counted from the start of
    // the show, the bubble is gone at 1.7 + 1.3 = 3 s, two seconds before the animator is reset.
    tw::To([m] { return m->GetMainColor().a; },
           [m](float v) {
               engine::Color c = m->GetMainColor();
               c.a = v;
               m->SetMainColor(c);
           },
           0.0f, 0.5f)
        .SetDelay(0.8f)
        .SetTarget(b)  // the material lives with the bubble's renderer
        .OnComplete(hide);
}

void MicrowaveOven::ResetAnimator() {
    if (engine::anim::Animator* a = animator.Get()) {
        // Back to rest: the show's last pose stays and the animator idles until the success show.
        a->SetEnabled(false);
        a->SetEnabled(true);
        a->SetEnabled(false);
    }
    if (playStarted_) return;
    playStarted_ = true;
    if (Group* g = gameObject()->GetComponent<Group>()) g->OnStart();
}

void MicrowaveOven::Update() {
    if (!DevSwitches::Current().isMicrowaveFlyOut) return;
    if (!gameObject()->GetWorld()->GetSystem<engine::Input>().KeyUpThisFrame('a')) return;
    // The repaired oven's own show is on: leave it be.
    if (Group* g = gameObject()->GetComponent<Group>(); g && g->isSuccess) return;
    PlayAppShowAnima();
}

void MicrowaveOven::AfterDestroy() {
    HideSuccessEffect(EffectController::EffectType::mircowaveOvenSuccess);
}

void MicrowaveOven::OnDestroy() {
    // The hum belongs to this appliance's show; a model unloaded within the second stays quiet.
    CancelInvoke();
}

}  // namespace game
