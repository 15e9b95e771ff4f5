/*
 * Runs a repeating timer through the curve and uses the one result for both spin speed and scale,
 * so the light turns fastest when it is at endScale. OnEnable restarts the cycle from the object's
 * present angle, and Update then carries the angle in angle_.
 */
#include "game/ui/LightBgItem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

LightBgItem::LightBgItem() {
    // Out and back within a cycle, so the breathing has no jump when it restarts.
    tweenCurve = engine::AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
}

void LightBgItem::DeclareFields(engine::reflect::RecordBuilder<LightBgItem>& f) {
    // timer and angle_ are left out because they are running state that OnEnable sets afresh.
    f.Field("tweenCurve", &LightBgItem::tweenCurve)
        .Field("duration", &LightBgItem::duration, "seconds per cycle")
        .Field("minRotateSpeed", &LightBgItem::minRotateSpeed, "degrees per second")
        .Field("maxRotateSpeed", &LightBgItem::maxRotateSpeed, "degrees per second")
        .Field("startScale", &LightBgItem::startScale)
        .Field("endScale", &LightBgItem::endScale);
}

void LightBgItem::OnEnable() {
    timer = 0.0f;
    angle_ = transform()->LocalEulerAngles().z;
}

void LightBgItem::Update() {
    const float dt = engine::Time::DeltaTime();
    timer += dt;
    // A zero or negative duration pins t at 1, where the default curve gives 0: the light stays at
    // startScale and turns at minRotateSpeed.
    const float t = duration > 0 ? std::clamp(timer / duration, 0.0f, 1.0f) : 1.0f;
    const float a = tweenCurve.Evaluate(t);
    const float speed = engine::math::Lerp(minRotateSpeed, maxRotateSpeed, a);
    const float s = engine::math::Lerp(startScale, endScale, a);
    transform()->SetLocalScale({s, s, s});
    // fmod keeps the sign, so a clockwise spin wraps from -370 to -10.
    angle_ = std::fmod(angle_ + speed * dt, 360.0f);
    engine::Vec3 e = transform()->LocalEulerAngles();
    transform()->SetLocalEulerAngles({e.x, e.y, angle_});
    if (t >= 1.0f) timer = 0.0f;
}

}  // namespace game
