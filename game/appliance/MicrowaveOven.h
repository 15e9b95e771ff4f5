#pragma once
// The repaired microwave's show: confetti over it, its success animation and
// the ribbon pop, then its own hum a second later.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "engine/reflect/Reflect.h"
#include "game/appliance/ApplianceBase.h"

namespace game {

class MicrowaveOven : public engine::ComponentOf<MicrowaveOven, ApplianceBase> {
public:
    static constexpr float kOwnSoundDelay = 1.0f;
    static constexpr float kBubbleHideDelay = 1.7f;
    static constexpr float kResetDelay = 5.0f;
    static constexpr float kBubbleAlpha = 77.0f / 255.0f;
    // The animator's state for the show that starts play.
    static constexpr const char* kShowState = "Show";

    engine::Ref<engine::anim::Animator> animator;  // optional: the model's success animation
    engine::Ref<engine::GameObject> bubble;
    engine::Ref<engine::MeshRenderer> bubbleRenderer;
    // Where the confetti bursts from, in the appliance's space: above its top.
    engine::Vec3 effectOffset{0, 0.56f, 0};

    void DoSuccessBehaviour() override;
    // The developer fly-out show: the oven arrives in a bubble, which swells and fades;
    // play starts on the appliance once the show is over.
    void PlayAppShowAnima();
    void AfterDestroy() override;

    static void DeclareFields(engine::reflect::RecordBuilder<MicrowaveOven>& b) {
        b.Field("animator", &MicrowaveOven::animator)
            .Field("bubble", &MicrowaveOven::bubble)
            .Field("bubbleRenderer", &MicrowaveOven::bubbleRenderer)
            .Field("effectOffset", &MicrowaveOven::effectOffset);
    }

protected:
    // Developer shortcut: with the fly-out switch on (the behaviour then stays enabled during
    // play), letting go of the A key plays the show again.
    void Update() override;
    void OnDestroy() override;

private:
    void HideBubble();
    void ResetAnimator();
    engine::Material* BubbleMaterial() const;
    bool playStarted_ = false;  // a later show must not start the step list over mid-repair
};

}  // namespace game
