#pragma once
// The light behind a reward: it turns and breathes. Over each cycle of
// `duration` seconds the curve drives both the turning speed (from
// minRotateSpeed to maxRotateSpeed) and the scale (startScale to endScale).
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/AnimationCurve.h"

namespace game {

class LightBgItem : public engine::ComponentOf<LightBgItem> {
public:
    LightBgItem();

    engine::AnimationCurve tweenCurve;
    float duration = 1.0f;
    float timer = 0.0f;
    float minRotateSpeed = -90.0f;  // degrees per second; negative turns clockwise
    float maxRotateSpeed = -180.0f;
    float startScale = 0.9f;
    float endScale = 1.1f;

    static void DeclareFields(engine::reflect::RecordBuilder<LightBgItem>& f);

protected:
    void OnEnable() override;
    void Update() override;

private:
    float angle_ = 0.0f;
};

}  // namespace game
