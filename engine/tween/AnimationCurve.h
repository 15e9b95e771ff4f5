#pragma once
// An authored curve: key frames with tangents, evaluated with cubic Hermite
// segments and held flat before the first and after the last key. Used as a
// tween easing and by any module that wants a designer-drawn curve; prefabs
// author it as {"keys": [{"time":0,"value":0,"inTangent":0,"outTangent":2}, ...]}.
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key; infinite = a step
    float outTangent = 0;  // slope leaving the key
    static void DeclareFields(reflect::RecordBuilder<Keyframe>& f) {
        f.Field("time", &Keyframe::time);
        f.Field("value", &Keyframe::value);
        f.Field("inTangent", &Keyframe::inTangent);
        f.Field("outTangent", &Keyframe::outTangent);
    }
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // 0 for an empty curve.
    float Evaluate(float time) const;
    // Inserts keeping the keys in time order; returns the key's index.
    int AddKey(const Keyframe& key);
    // Orders keys by time (for curves filled from content).
    void Sort();
    float StartTime() const { return keys.empty() ? 0.0f : keys.front().time; }
    float EndTime() const { return keys.empty() ? 0.0f : keys.back().time; }
    // Describes the first problem of authored keys ("" when fine): unordered or non-finite times.
    std::string Problem() const;

    std::vector<Keyframe> keys;

    static void DeclareFields(reflect::RecordBuilder<AnimationCurve>& f) { f.Field("keys", &AnimationCurve::keys); }
};

}  // namespace engine
