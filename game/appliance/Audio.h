#pragma once
// The repaired speaker's show: confetti over it and the ribbon pop, then a
// second later its own beat, the woofer cone pumping on every kick (the
// success animation is timed to the clip).
#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"
#include "game/appliance/ApplianceBase.h"

namespace game {

class Audio : public engine::ComponentOf<Audio, ApplianceBase> {
public:
    static constexpr float kOwnSoundDelay = 1.0f;

    engine::Ref<engine::anim::Animator> animator;
    // Where the confetti bursts from, in the appliance's space: above its top.
    engine::Vec3 effectOffset{0, 1.2f, 0};

    void DoSuccessBehaviour() override;
    void AfterDestroy() override;
    bool IsAudioKind() const override { return true; }

    static void DeclareFields(engine::reflect::RecordBuilder<Audio>& b) {
        b.Field("animator", &Audio::animator).Field("effectOffset", &Audio::effectOffset);
    }

protected:
    void OnDestroy() override;
};

}  // namespace game
