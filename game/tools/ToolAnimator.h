#pragma once
// The working animation of a tool skin, played while the component is enabled:
// a spin about one local axis and a shake about another. Disabling it leaves
// the transform where it is; callers put it back in its rest pose.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace game {

class ToolAnimator : public engine::ComponentOf<ToolAnimator> {
public:
    engine::Vec3 spinAxis{0, 0, 1};   // local axis of the spin
    float spinSpeed = 0;              // degrees per second
    engine::Vec3 shakeAxis{1, 0, 0};  // local axis of the shake
    float shakeAngle = 0;             // degrees either side
    float shakeFrequency = 0;         // swings per second
    float strokeLength = 0;           // back-and-forth travel along shakeAxis, world units
    float strokeFrequency = 0;
    float duration = 0;  // seconds of one play, after which it rests and disables itself; 0: endless

    bool IsPlaying() const { return Enabled() && (duration <= 0 || time_ < duration); }

    // Restarts the named state ("anim" is the only one).
    void Play(const std::string& state);

    static void DeclareFields(engine::reflect::RecordBuilder<ToolAnimator>& b) {
        b.Field("spinAxis", &ToolAnimator::spinAxis)
            .Field("spinSpeed", &ToolAnimator::spinSpeed)
            .Field("shakeAxis", &ToolAnimator::shakeAxis)
            .Field("shakeAngle", &ToolAnimator::shakeAngle)
            .Field("shakeFrequency", &ToolAnimator::shakeFrequency)
            .Field("strokeLength", &ToolAnimator::strokeLength)
            .Field("strokeFrequency", &ToolAnimator::strokeFrequency)
            .Field("duration", &ToolAnimator::duration);
    }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Apply();
    float time_ = 0;
    engine::Quat restRotation_{1, 0, 0, 0};
    engine::Vec3 restPosition_{0, 0, 0};
};

}  // namespace game
