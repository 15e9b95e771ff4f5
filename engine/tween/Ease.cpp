/*
 * Computes the eased fraction as a pure function of time and shape parameters, with no shared
 * state. Evaluate clamps the time and picks a formula; most families are written out in place,
 * while elastic and bounce are built from one Out function each, turned around by Mirror or joined
 * by InOutFromOut.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine::tween {
namespace {
constexpr float kPi = 3.14159265358979323846f;

// Four parabolas that meet at height 1. As n equals d * d, the first reaches 1 at t = 1/d; there
// the second is 0.5/d before its lowest point and gives 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float OutElastic(float t, float amplitude, float period) {
    if (t <= 0) return 0;
    // The decaying wave has not quite died out at t = 1, so the end is returned exactly.
    if (t >= 1) return 1;
    float p = period > 0 ? period : 0.3f;
    // The shared overshoot default means "no extra amplitude" for elastic eases.
    float a = amplitude == kDefaultOvershoot ? 1.0f : std::max(amplitude, 1.0f);
    // This phase shift makes the sine -1/a at t = 0, so the curve leaves from 0 without a jump;
    // with a = 1 and p = 0.3 it is 0.075. The amplitude is kept at 1 or more because asin takes no
    // argument above 1.
    float s = p / (2 * kPi) * std::asin(1 / a);
    return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
}

// In eases are Out eases mirrored and vice versa; InOut runs In then Out.
template <class F>
float Mirror(float t, F f) {
    return 1 - f(1 - t);
}
template <class Out>
float InOutFromOut(float t, Out out) {
    // At t = 0.25 this gives (1 - out(0.5)) / 2, at 0.75 it gives out(0.5) / 2 + 0.5. The halves
    // meet at 0.5 because out(0) is 0.
    return t < 0.5f ? (1 - out(1 - 2 * t)) * 0.5f : out(2 * t - 1) * 0.5f + 0.5f;
}
}  // namespace

float Evaluate(Ease ease, float t, float s, float period) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad: return t * t;
        case Ease::Unset:
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) * 0.5f;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) * 0.5f;
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: return 1 - std::pow(1 - t, 5.0f);
        case Ease::InOutQuint: return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.0f) * 0.5f;
        // 2^-10 is not 0, so the start needs its own case, as does the end of OutExpo.
        case Ease::InExpo: return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t <= 0 || t >= 1) return t;
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) * 0.5f : (2 - std::pow(2.0f, -20 * t + 10)) * 0.5f;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) * 0.5f
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) * 0.5f;
        // Dips below 0 first: t = 0.5 with s = 1.70158 gives 0.25 * (1.35079 - 1.70158), about
        // -0.088.
        case Ease::InBack: return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            float k = s * 1.525f;
            if (t < 0.5f) {
                float u = 2 * t;
                return u * u * ((k + 1) * u - k) * 0.5f;
            }
            float u = 2 * t - 2;
            return (u * u * ((k + 1) * u + k) + 2) * 0.5f;
        }
        case Ease::InElastic: return Mirror(t, [&](float u) { return OutElastic(u, s, period); });
        case Ease::OutElastic: return OutElastic(t, s, period);
        case Ease::InOutElastic: return InOutFromOut(t, [&](float u) { return OutElastic(u, s, period); });
        case Ease::InBounce: return Mirror(t, OutBounce);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return InOutFromOut(t, OutBounce);
    }
    return t;
}

}  // namespace engine::tween
