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

    engine::Ref<engine::anim::Animator> animator;  // optional: the model's success animation
    engine::Ref<engine::GameObject> bubble;
    engine::Ref<engine::MeshRenderer> bubbleRenderer;
    // Where the confetti bursts from, in the appliance's space: above its top.
    engine::Vec3 effectOffset{0, 0.56f, 0};

    void DoSuccessBehaviour() override;
    void AfterDestroy() override;

    static void DeclareFields(engine::reflect::RecordBuilder<MicrowaveOven>& b) {
        b.Field("animator", &MicrowaveOven::animator)
            .Field("bubble", &MicrowaveOven::bubble)
            .Field("bubbleRenderer", &MicrowaveOven::bubbleRenderer)
            .Field("effectOffset", &MicrowaveOven::effectOffset);
    }

protected:
    void OnDestroy() override;
};

}  // namespace game
