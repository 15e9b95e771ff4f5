#pragma once
// The repaired refrigerator's show: confetti over it, its success animation
// (the doors swing a little and the light inside comes on) with the ribbon
// pop, then its compressor's hum a second later.
#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"
#include "game/appliance/ApplianceBase.h"

namespace game {

class Refrigerator : public engine::ComponentOf<Refrigerator, ApplianceBase> {
public:
    static constexpr float kOwnSoundDelay = 1.0f;

    engine::Ref<engine::anim::Animator> animator;
    // Where the confetti bursts from, in the appliance's space: above its top.
    engine::Vec3 effectOffset{0, 1.85f, 0};

    void DoSuccessBehaviour() override;
    void AfterDestroy() override;

    static void DeclareFields(engine::reflect::RecordBuilder<Refrigerator>& b) {
        b.Field("animator", &Refrigerator::animator).Field("effectOffset", &Refrigerator::effectOffset);
    }

protected:
    void OnDestroy() override;
};

}  // namespace game
