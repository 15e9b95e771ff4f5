#pragma once
// The repaired air conditioner's show: confetti over it, its success
// animation (the flap swings open, the display lights) and the ribbon pop,
// then its own hum a second later.
#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"
#include "game/appliance/ApplianceBase.h"

namespace game {

class AriConditioner : public engine::ComponentOf<AriConditioner, ApplianceBase> {
public:
    static constexpr float kOwnSoundDelay = 1.0f;

    engine::Ref<engine::anim::Animator> animator;  // optional: the model's success animation
    // Where the confetti bursts from, in the appliance's space: above its top.
    engine::Vec3 effectOffset{0, 0.5f, 0};

    void DoSuccessBehaviour() override;
    void AfterDestroy() override;

    static void DeclareFields(engine::reflect::RecordBuilder<AriConditioner>& b) {
        b.Field("animator", &AriConditioner::animator).Field("effectOffset", &AriConditioner::effectOffset);
    }

protected:
    void OnDestroy() override;
};

}  // namespace game
