/*
 * Swings a tool around a captured rest pose with a spin, a shake and a stroke. Enabling or Play
 * captures the pose and zeroes the clock; Update advances it and Apply rebuilds the pose from the
 * captured one, so rounding errors do not build up.
 */
#include "game/tools/ToolAnimator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

using engine::Vec3;

void ToolAnimator::OnEnable() {
    // The pose at enabling is the pose the animation plays around.
    restRotation_ = transform()->LocalRotation();
    restPosition_ = transform()->LocalPosition();
    time_ = 0;
}

void ToolAnimator::Play(const std::string&) {
    if (!Enabled()) return;
    restRotation_ = transform()->LocalRotation();
    restPosition_ = transform()->LocalPosition();
    time_ = 0;
}

void ToolAnimator::Update() {
    time_ += engine::Time::DeltaTime();
    // A duration of zero or less runs until disabled. Otherwise the rest pose returns before
    // switching off, so the next enabling captures it undisturbed.
    if (duration > 0 && time_ >= duration) {
        transform()->SetLocalPose(restPosition_, restRotation_);
        SetEnabled(false);
        return;
    }
    Apply();
}

void ToolAnimator::Apply() {
    constexpr float kTwoPi = 2.0f * engine::math::kPi;
    engine::Quat q = restRotation_;
    if (spinSpeed != 0 && glm::length(spinAxis) > 0)
        q = q * glm::angleAxis(spinSpeed * time_ * engine::math::kDeg2Rad, glm::normalize(spinAxis));
    if (shakeAngle != 0 && glm::length(shakeAxis) > 0) {
        // With an angle of 10 and a frequency of 2, the tilt peaks at 10 degrees after 0.125 s.
        float a = shakeAngle * std::sin(kTwoPi * shakeFrequency * time_);
        q = q * glm::angleAxis(a * engine::math::kDeg2Rad, glm::normalize(shakeAxis));
    }
    transform()->SetLocalRotation(q);
    if (strokeLength != 0 && glm::length(shakeAxis) > 0) {
        float s = 0.5f * strokeLength * std::sin(kTwoPi * strokeFrequency * time_);
        transform()->SetLocalPosition(restPosition_ + restRotation_ * (glm::normalize(shakeAxis) * s));
    }
}

}  // namespace game
