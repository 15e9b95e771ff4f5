#pragma once
// Tween handles with a fluent set-up:
//
//   tween::DOMove(tf, to, 0.5f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([] { ... });
//
// Timing: a tween's time starts to count in the frame after the one it was
// made in (it captures its start value in its first update, after its delay),
// so a 0.5 s tween made in frame k ends in the frame 0.5 s later. Tweens run
// in the Tweens phase, on scaled time unless SetUpdate(true).
//
// Actions: OnStart (start value captured), OnUpdate (after each update),
// OnStepComplete (each loop), OnComplete (the end), OnKill (when it leaves,
// including after completion). Kill() does not run OnComplete; Kill(true)
// and Complete() jump to the end and run it. A tween whose target object has
// been destroyed ends quietly without running any action.
//
// Handles are cheap to copy and safe to keep: once the tween has ended (or
// its world is gone) every call is a no-op and IsActive() is false. A tween
// nested in a sequence is controlled through the sequence only.
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

namespace engine::tween {

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::Core> core) : core_(std::move(core)) {}

    Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot, float period = 0.0f);
    Tween& SetEase(const AnimationCurve& curve);
    Tween& SetDelay(float seconds);
    // loops = -1 repeats forever; Yoyo plays every other loop backwards;
    // Incremental keeps adding the change (not for rotations given as quaternions).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetUpdate(bool unscaledTime);
    // The end value is an amount added to the start value.
    Tween& SetRelative(bool relative = true);
    // Off: the tween stays after completing, so it can be restarted.
    Tween& SetAutoKill(bool autoKill);
    // For kill by target and to end the tween when the object is destroyed.
    Tween& SetTarget(Object* target);
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnStepComplete(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);
    // Starts from this value instead of the current one; it is shown at once.
    Tween& From(float value) { return FromValue(&value, typeid(float)); }
    Tween& From(const Vec2& value) { return FromValue(&value, typeid(Vec2)); }
    Tween& From(const Vec3& value) { return FromValue(&value, typeid(Vec3)); }
    Tween& From(const Vec4& value) { return FromValue(&value, typeid(Vec4)); }
    Tween& From(const Color& value) { return FromValue(&value, typeid(Color)); }
    Tween& From(const Quat& value) { return FromValue(&value, typeid(Quat)); }

    void Pause();
    void Play();
    void TogglePause();
    // Back to the start value and playing again (also after completion with auto-kill off).
    void Restart(bool includeDelay = true);
    // Jumps to a time (seconds after the delay, loops included) without running
    // step actions; reaching the end completes it. Pauses unless andPlay.
    void Goto(float time, bool andPlay = false);
    // Jumps to the end and runs the completion actions; an endless tween ends
    // at the end of its current loop.
    void Complete();
    void Kill(bool complete = false);

    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds played after the delay, loops included.
    float Elapsed() const;
    // One loop, or all loops (-1 when endless).
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;
    explicit operator bool() const { return IsActive(); }
    bool operator==(const Tween& o) const { return core_ == o.core_; }

    const std::shared_ptr<detail::Core>& Internal() const { return core_; }

protected:
    Tween& FromValue(const void* value, const std::type_info& type);
    // The tween when it may be changed or controlled directly, else null.
    detail::Core* Own(const char* what) const;
    std::shared_ptr<detail::Core> core_;
};

// A timeline of tweens, intervals and callbacks, itself a tween.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::Core> core) : Tween(std::move(core)) {}

    // At the end of the timeline.
    Sequence& Append(const Tween& t);
    // At the same time as the last tween added.
    Sequence& Join(const Tween& t);
    // At an absolute time.
    Sequence& Insert(float atTime, const Tween& t);
    // At the start, moving everything else later.
    Sequence& Prepend(const Tween& t);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atTime, std::function<void()> fn);

    Sequence& SetEase(Ease e, float overshoot = kDefaultOvershoot, float period = 0.0f) {
        Tween::SetEase(e, overshoot, period);
        return *this;
    }
    Sequence& SetDelay(float s) {
        Tween::SetDelay(s);
        return *this;
    }
    Sequence& SetLoops(int n, LoopType type = LoopType::Restart) {
        Tween::SetLoops(n, type);
        return *this;
    }
    Sequence& SetUpdate(bool unscaledTime) {
        Tween::SetUpdate(unscaledTime);
        return *this;
    }
    Sequence& SetAutoKill(bool a) {
        Tween::SetAutoKill(a);
        return *this;
    }
    Sequence& SetTarget(Object* t) {
        Tween::SetTarget(t);
        return *this;
    }
    Sequence& OnStart(std::function<void()> fn) {
        Tween::OnStart(std::move(fn));
        return *this;
    }
    Sequence& OnUpdate(std::function<void()> fn) {
        Tween::OnUpdate(std::move(fn));
        return *this;
    }
    Sequence& OnStepComplete(std::function<void()> fn) {
        Tween::OnStepComplete(std::move(fn));
        return *this;
    }
    Sequence& OnComplete(std::function<void()> fn) {
        Tween::OnComplete(std::move(fn));
        return *this;
    }
    Sequence& OnKill(std::function<void()> fn) {
        Tween::OnKill(std::move(fn));
        return *this;
    }

private:
    bool Add(float atTime, const Tween& t, const char* what);
};

}  // namespace engine::tween
