#pragma once
// The repaired television's show: confetti over it, the effect's own animators
// played from "HeiMu", its success animation (the screen lights up with the
// scrolling colour picture) and the ribbon pop, then its own sound a second later.
#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"
#include "game/appliance/ApplianceBase.h"

namespace game {

class Televison : public engine::ComponentOf<Televison, ApplianceBase> {
public:
    static constexpr float kOwnSoundDelay = 1.0f;

    engine::Ref<engine::anim::Animator> animator;  // optional: the model's success animation
    // Where the confetti bursts from, in the appliance's space: above its top.
    engine::Vec3 effectOffset{0, 0.75f, 0};

    void DoSuccessBehaviour() override;
    void AfterDestroy() override;

    static void DeclareFields(engine::reflect::RecordBuilder<Televison>& b) {
        b.Field("animator", &Televison::animator).Field("effectOffset", &Televison::effectOffset);
    }

protected:
    void OnDestroy() override;
};

}  // namespace game
