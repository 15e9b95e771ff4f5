/*
 * Builds curves from keys and reads values off them by cubic Hermite interpolation between
 * neighbouring keys. The binary searches need the keys in time order: the constructor sorts them,
 * AddKey inserts in place, and code that fills keys directly has to call Sort before Evaluate.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) { Sort(); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (!(t > keys.front().time)) return keys.front().value;  // also NaN
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key later than t, so a lies at or before t and b after it. Of two keys at
    // the same time, the one listed later starts the next segment, which gives a jump.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    if (it == keys.begin() || it == keys.end()) return it == keys.end() ? keys.back().value : keys.front().value;
    const Keyframe& a = *(it - 1);
    const Keyframe& b = *it;
    float dt = b.time - a.time;
    if (!(dt > 0)) return b.value;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;  // stepped
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt scales them to the segment. Linear(0, 0, 2, 4)
    // has slope 2; at t = 1 the sum is 0 + 0.5 + 2 - 0.5 = 2.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::upper_bound(keys.begin(), keys.end(), key.time,
                               [](float v, const Keyframe& k) { return v < k.time; });
    auto index = it - keys.begin();
    keys.insert(it, key);
    return static_cast<int>(index);
}

void AnimationCurve::Sort() {
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

std::string AnimationCurve::Problem() const {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!std::isfinite(keys[i].time) || !std::isfinite(keys[i].value))
            return fmt::format("key {} has a time or value that is not a finite number", i);
        // Equal times pass, as Evaluate copes with them. Tangents are not checked because an
        // infinite one means a step.
        if (i > 0 && keys[i].time < keys[i - 1].time)
            return fmt::format("key {} (time {}) comes before key {} (time {})", i, keys[i].time, i - 1,
                               keys[i - 1].time);
    }
    return {};
}

}  // namespace engine
