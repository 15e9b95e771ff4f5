#pragma once
// Inside of the tween module: the state every tween shares and the value
// tweens. Game code uses Tween.h and Tweens.h instead.
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine::tween {

class TweenManager;
enum class LoopType { Restart, Yoyo, Incremental };

namespace detail {

struct Core : std::enable_shared_from_this<Core> {
    explicit Core(TweenManager* m);
    virtual ~Core() = default;
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // Settings.
    float delay = 0;
    float duration = 0;
    int loops = 1;  // -1 = endless
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Unset;  // the manager's default, set when added
    float overshoot = kDefaultOvershoot;
    float period = 0;
    std::shared_ptr<const AnimationCurve> curve;
    bool unscaled = false;
    bool relative = false;
    bool autoKill = true;
    bool hasTarget = false;
    Ref<Object> target;
    const Object* targetKey = nullptr;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // State.
    TweenManager* manager;  // null once the manager is gone
    Core* parent = nullptr;  // the sequence this tween is nested in
    bool playing = true;
    bool started = false;   // start values captured
    bool complete = false;
    bool killed = false;
    long createdFrame = 0;  // time starts to count the frame after this one
    double elapsed = 0;     // position on the timeline, delay included
    long completedLoops = 0;

    double Length() const {
        if (loops < 0) return std::numeric_limits<double>::infinity();
        return static_cast<double>(delay) + static_cast<double>(duration) * loops;
    }
    bool Controllable() const { return manager && !killed; }
    bool TargetAlive() const { return !hasTarget || static_cast<bool>(target); }
    // Moves to timeline position t and renders there; step and completion
    // actions run when callbacks is set.
    void Goto(double t, bool callbacks);
    // Fraction of the change at position p (seconds) in a loop.
    float EaseAt(double p) const;
    void ReleaseCallbacks();

    // Captures the start value; runs once, when the delay has passed.
    virtual void Startup() {}
    // Shows the start state again, quietly (restarts and sequence loops).
    virtual void Rewind() {
        if (started) Render(0, 0, false);
    }
    // Marks nested tweens ended along with their sequence.
    virtual void KillNested() {}
    // Cuts every tie to the manager (it is going away).
    virtual void Abandon() {
        manager = nullptr;
        killed = true;
    }
    // Shows the state at position p (seconds, already mirrored for yoyo) of loop `loop`.
    virtual void Render(double p, long loop, bool callbacks) = 0;
    // Drops what the tween holds (accessors) once it has left the manager.
    virtual void OnReleased() {}
    virtual bool IsSequence() const { return false; }
    // Takes a start value given by From(); false when the type does not match.
    virtual bool SetFrom(const void* value, const std::type_info& type) {
        (void)value;
        (void)type;
        return false;
    }
};

// Arithmetic that each tweenable type supports.
template <class T>
struct ValueOps {
    static T Add(const T& a, const T& b) { return a + b; }
    static T Sub(const T& a, const T& b) { return a - b; }
    static T At(const T& start, const T& change, float e, long loop) {
        return start + change * (static_cast<float>(loop) + e);
    }
};
template <>
struct ValueOps<Color> {
    static Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static Color Sub(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
    static Color At(const Color& s, const Color& c, float e, long loop) {
        float k = static_cast<float>(loop) + e;
        return {s.r + c.r * k, s.g + c.g * k, s.b + c.b * k, s.a + c.a * k};
    }
};
template <>
struct ValueOps<Quat> {
    // Relative rotations compose; "change" holds the end rotation.
    static Quat Add(const Quat& a, const Quat& b) { return a * b; }
    static Quat Sub(const Quat& end, const Quat&) { return end; }
    static Quat At(const Quat& s, const Quat& end, float e, long) { return glm::slerp(s, end, e); }
};

// A tween from a start value to an end value through Get and Set.
template <class T>
struct ValueCore : Core {
    using Core::Core;
    T start{};
    T endValue{};  // the end, or the amount when relative
    T change{};
    bool hasFrom = false;
    T from{};

    virtual T Get() = 0;
    virtual void Set(const T& v) = 0;

    void Startup() override {
        start = hasFrom ? from : Get();
        T end = relative ? ValueOps<T>::Add(start, endValue) : endValue;
        change = ValueOps<T>::Sub(end, start);
    }
    void Render(double p, long loop, bool) override {
        if (!TargetAlive()) return;
        long inc = loopType == LoopType::Incremental ? loop : 0;
        Set(ValueOps<T>::At(start, change, EaseAt(p), inc));
    }
    bool SetFrom(const void* value, const std::type_info& type) override {
        if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4>) {
            // A single number stands for every axis (a uniform scale from 0).
            if (type == typeid(float)) {
                T all(*static_cast<const float*>(value));
                return SetFrom(&all, typeid(T));
            }
        }
        if (type != typeid(T)) return false;
        from = *static_cast<const T*>(value);
        hasFrom = true;
        if (TargetAlive()) Set(from);  // shown at once, not after the delay
        return true;
    }
};

template <class T>
struct FnCore : ValueCore<T> {
    FnCore(TweenManager* m, std::function<T()> g, std::function<void(T)> s)
        : ValueCore<T>(m), getter(std::move(g)), setter(std::move(s)) {}
    std::function<T()> getter;
    std::function<void(T)> setter;
    T Get() override { return getter ? getter() : T{}; }
    void Set(const T& v) override {
        if (setter) setter(v);
    }
    void OnReleased() override {
        getter = nullptr;
        setter = nullptr;
    }
};

}  // namespace detail
}  // namespace engine::tween
