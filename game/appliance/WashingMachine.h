#pragma once
// The repaired washing machine's show: confetti and the ribbon pop, its
// success animation blending in over half a second while the drum spins up
// from rest to 180 degrees a second, and its own whirr a second later. The
// drum keeps turning until the model goes.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"
#include "game/appliance/ApplianceBase.h"

namespace game {

class WashingMachine : public engine::ComponentOf<WashingMachine, ApplianceBase> {
public:
    static constexpr float kOwnSoundDelay = 1.0f;
    static constexpr engine::Vec3 kStartEuler{-90, -90, 90};

    engine::Ref<engine::anim::Animator> animator;
    engine::Ref<engine::GameObject> roller;  // the drum
    float fadeTime = 0.5f;
    float startTime = 0;
    bool isDo = false;
    float rotateSpeed = 180;
    engine::Vec3 eul{0};
    engine::Vec3 effectOffset{0, 0.95f, 0};

    void DoSuccessBehaviour() override;
    void AfterDestroy() override;
    // Degrees a second the drum turns now.
    float CurrentSpeed() const;

    static void DeclareFields(engine::reflect::RecordBuilder<WashingMachine>& b) {
        b.Field("animator", &WashingMachine::animator)
            .Field("roller", &WashingMachine::roller)
            .Field("fadeTime", &WashingMachine::fadeTime)
            .Field("rotateSpeed", &WashingMachine::rotateSpeed)
            .Field("effectOffset", &WashingMachine::effectOffset);
    }

protected:
    void Update() override;
    void OnDestroy() override;
};

}  // namespace game
