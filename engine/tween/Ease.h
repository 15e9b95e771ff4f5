#pragma once
// Easing functions: map the fraction of a tween's time (0..1) to the fraction
// of its change. Back and elastic eases overshoot outside 0..1.
#include "engine/reflect/Reflect.h"

namespace engine::tween {

enum class Ease {
    Unset,  // the tween manager's default (OutQuad)
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

constexpr float kDefaultOvershoot = 1.70158f;

// t is clamped to 0..1. overshoot drives the back eases; for elastic eases it is
// the amplitude (at least 1) and period the oscillation period (0 = 0.3).
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = 0.0f);

}  // namespace engine::tween

RB_ENUM_NAMES(engine::tween::Ease, {"Unset", engine::tween::Ease::Unset}, {"Linear", engine::tween::Ease::Linear},
              {"InSine", engine::tween::Ease::InSine}, {"OutSine", engine::tween::Ease::OutSine},
              {"InOutSine", engine::tween::Ease::InOutSine}, {"InQuad", engine::tween::Ease::InQuad},
              {"OutQuad", engine::tween::Ease::OutQuad}, {"InOutQuad", engine::tween::Ease::InOutQuad},
              {"InCubic", engine::tween::Ease::InCubic}, {"OutCubic", engine::tween::Ease::OutCubic},
              {"InOutCubic", engine::tween::Ease::InOutCubic}, {"InQuart", engine::tween::Ease::InQuart},
              {"OutQuart", engine::tween::Ease::OutQuart}, {"InOutQuart", engine::tween::Ease::InOutQuart},
              {"InQuint", engine::tween::Ease::InQuint}, {"OutQuint", engine::tween::Ease::OutQuint},
              {"InOutQuint", engine::tween::Ease::InOutQuint}, {"InExpo", engine::tween::Ease::InExpo},
              {"OutExpo", engine::tween::Ease::OutExpo}, {"InOutExpo", engine::tween::Ease::InOutExpo},
              {"InCirc", engine::tween::Ease::InCirc}, {"OutCirc", engine::tween::Ease::OutCirc},
              {"InOutCirc", engine::tween::Ease::InOutCirc}, {"InBack", engine::tween::Ease::InBack},
              {"OutBack", engine::tween::Ease::OutBack}, {"InOutBack", engine::tween::Ease::InOutBack},
              {"InElastic", engine::tween::Ease::InElastic}, {"OutElastic", engine::tween::Ease::OutElastic},
              {"InOutElastic", engine::tween::Ease::InOutElastic}, {"InBounce", engine::tween::Ease::InBounce},
              {"OutBounce", engine::tween::Ease::OutBounce}, {"InOutBounce", engine::tween::Ease::InOutBounce})
