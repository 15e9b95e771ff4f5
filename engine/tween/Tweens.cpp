/*
 * Builds the tweens that game code asks for. A factory finds the manager, creates a core, adds it
 * and returns a handle; without a world, transform or needed function it logs an error and returns
 * an empty handle. Transform tweens keep a raw Transform pointer and take its game object as
 * target, so the manager ends them once that object is destroyed. Start values are read in
 * Startup, not in the factory, so settings chained on the handle still count. The kill, complete
 * and query functions at the end search only the current world's manager.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/SequenceCore.h"

namespace engine::tween {
namespace {
using detail::Core;
using detail::FnCore;
using detail::ValueCore;

enum class Prop { Position, LocalPosition, Scale, Rotation, LocalRotation };

template <Prop P>
auto Read(const Transform* t) {
    if constexpr (P == Prop::Position) return t->Position();
    else if constexpr (P == Prop::LocalPosition) return t->LocalPosition();
    else if constexpr (P == Prop::Scale) return t->LocalScale();
    else if constexpr (P == Prop::Rotation) return t->Rotation();
    else return t->LocalRotation();
}

template <Prop P, class V>
void Write(Transform* t, const V& v) {
    if constexpr (P == Prop::Position) t->SetPosition(v);
    else if constexpr (P == Prop::LocalPosition) t->SetLocalPosition(v);
    else if constexpr (P == Prop::Scale) t->SetLocalScale(v);
    else if constexpr (P == Prop::Rotation) t->SetRotation(v);
    else t->SetLocalRotation(v);
}

// A transform property, whole or one axis of it.
template <class T, Prop P, int Axis = -1>
struct TransformCore final : ValueCore<T> {
    TransformCore(TweenManager* m, Transform* t) : ValueCore<T>(m), tf(t) {}
    Transform* tf;
    T Get() override {
        if constexpr (Axis >= 0) return Read<P>(tf)[Axis];
        else return Read<P>(tf);
    }
    void Set(const T& v) override {
        if constexpr (Axis >= 0) {
            // The other two axes are read afresh on each write, so DOMoveX and DOMoveY can run on
            // one transform together.
            Vec3 cur = Read<P>(tf);
            cur[Axis] = v;
            Write<P>(tf, cur);
        } else {
            Write<P>(tf, v);
        }
    }
};

// Turns in one of two ways, picked in Startup: a slerp between two rotations along the shorter
// arc, or each Euler angle on its own. From 350 to 10 degrees about one axis the slerp turns 20
// degrees forward; the Euler way has a change of -340 and turns back through 180. Only the Euler
// way can make full turns or add up over Incremental loops.
template <bool Local>
struct RotateCore final : ValueCore<Vec3> {
    RotateCore(TweenManager* m, Transform* t, RotateMode md) : ValueCore<Vec3>(m), tf(t), mode(md) {}
    Transform* tf;
    RotateMode mode;
    bool slerp = false;
    Quat q0{1, 0, 0, 0}, q1{1, 0, 0, 0};

    Quat Current() const { return Local ? tf->LocalRotation() : tf->Rotation(); }
    void WriteQ(const Quat& q) {
        if constexpr (Local) tf->SetLocalRotation(q);
        else tf->SetRotation(q);
    }
    Vec3 Get() override { return Local ? tf->LocalEulerAngles() : tf->EulerAngles(); }
    void Set(const Vec3& e) override { WriteQ(math::Euler(e)); }
    void Startup() override {
        ValueCore<Vec3>::Startup();
        // Decided here and not in the constructor, as the relative flag, loop type and From value
        // are set on the handle after the core is made.
        slerp = mode == RotateMode::Fast && !relative && loopType != LoopType::Incremental;
        if (slerp) {
            q0 = hasFrom ? math::Euler(from) : Current();
            q1 = math::Euler(endValue);
        }
    }
    void Render(double p, long loop, bool callbacks) override {
        if (!TargetAlive()) return;
        if (slerp) WriteQ(glm::slerp(q0, q1, EaseAt(p)));
        else ValueCore<Vec3>::Render(p, loop, callbacks);
    }
};

enum class VibrateProp { Position, Rotation, Scale };

// Punch and shake: offsets around the start value that die out at the end.
struct VibrateCore final : Core {
    VibrateCore(TweenManager* m, Transform* t, VibrateProp p) : Core(m), tf(t), prop(p) {}
    Transform* tf;
    VibrateProp prop;
    // Selects the formula in Offset. Elasticity is read only for punches, randomness and fadeOut
    // only for shakes, so the factories pass fillers for the others.
    bool shake = false;
    Vec3 amount{0};  // punch or strength
    int vibrato = 10;
    float elasticity = 1;
    float randomness = 90;
    bool fadeOut = true;

    // Offsets are added to these captured values, not to the last frame's pose, so errors do not
    // build up.
    Vec3 startV{0};
    Quat startQ{1, 0, 0, 0};
    int swings = 2;
    std::vector<Vec3> points;  // shake: 0, n offsets, 0

    void Startup() override {
        startV = prop == VibrateProp::Position ? tf->LocalPosition() : tf->LocalScale();
        startQ = tf->LocalRotation();
        // At vibrato 10 a 0.5 s tween gets 5 swings; one of 0.1 s would get 1 and is raised to 2,
        // which also keeps BuildShake's division by swings away from 0.
        swings = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
        if (shake) BuildShake();
    }
    // Draws points in a cube and keeps those inside the unit ball, about 52 in 100, so that
    // directions do not favour the cube's corners. Tiny vectors are refused because dividing by
    // their length would be unreliable. After 16 misses the x axis is used, so the loop is
    // bounded.
    Vec3 RandomUnit(RandomGenerator& rng) const {
        for (int i = 0; i < 16; ++i) {
            Vec3 v(rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f));
            float l2 = glm::dot(v, v);
            if (l2 > 1e-4f && l2 <= 1.0f) return v / std::sqrt(l2);
        }
        return Vec3(1, 0, 0);
    }
    // Fills points once, from Startup, so each loop of the tween replays the same shake. With 5
    // swings there are 7 points, the first and last zero so that the motion leaves from and
    // returns to the start value.
    void BuildShake() {
        RandomGenerator& rng = manager->GetWorld().random;
        points.assign(static_cast<size_t>(swings) + 2, Vec3(0));
        Vec3 dir = RandomUnit(rng);
        float spread = std::clamp(randomness, 0.0f, 180.0f);
        for (int i = 1; i <= swings; ++i) {
            if (i > 1) {
                // The axis is at right angles to dir, so the angle is how far the new direction
                // strays from the reverse of the old one; randomness 0 gives a straight
                // back-and-forth. If the random vector is nearly parallel to dir, the cross
                // product is too short to normalize and the plain reverse is taken.
                Vec3 axis = glm::cross(dir, RandomUnit(rng));
                float len = glm::length(axis);
                float angle = rng.Range(-spread, spread) * math::kDeg2Rad;
                dir = len > 1e-4f ? glm::angleAxis(angle, axis / len) * -dir : -dir;
            }
            // With 5 swings the factors are 1, 0.8, 0.6, 0.4 and 0.2.
            float decay = fadeOut ? static_cast<float>(swings - i + 1) / static_cast<float>(swings) : 1.0f;
            points[static_cast<size_t>(i)] = dir * amount * decay;
        }
    }
    Vec3 Offset(float f) const {
        // Negated so that NaN also gives no offset; an ease that overshoots past 1 gives none
        // either.
        if (!(f > 0.0f) || f >= 1.0f) return Vec3(0);
        if (!shake) {
            // Each swing is half a sine wave, odd ones towards amount and even ones to the far
            // side. With 5 swings and elasticity 1 the offset is 0.9 of amount at f = 0.1 and -0.7
            // of it at f = 0.3; elasticity 0 removes the far side altogether.
            float w = std::sin(math::kPi * static_cast<float>(swings) * f);
            if (w < 0) w *= std::clamp(elasticity, 0.0f, 1.0f);
            return amount * ((1.0f - f) * w);
        }
        // Walks from point to point: with 7 points, f = 0.25 gives s = 1.5, so i = 1, local = 0.5
        // and w = 0.5, halfway between points 1 and 2. The cosine brings the speed to zero at each
        // point. The cap on i keeps i + 1 inside the list if rounding lifts s to its upper end.
        float s = f * static_cast<float>(points.size() - 1);
        size_t i = std::min(static_cast<size_t>(s), points.size() - 2);
        float local = s - static_cast<float>(i);
        float w = 0.5f - 0.5f * std::cos(math::kPi * local);
        return points[i] + (points[i + 1] - points[i]) * w;
    }
    void Render(double p, long, bool) override {
        if (!TargetAlive()) return;
        Vec3 o = Offset(EaseAt(p));
        switch (prop) {
            case VibrateProp::Position: tf->SetLocalPosition(startV + o); break;
            case VibrateProp::Scale: tf->SetLocalScale(startV + o); break;
            case VibrateProp::Rotation: tf->SetLocalRotation(o == Vec3(0) ? startQ : startQ * math::Euler(o)); break;
        }
    }
};

// Runs its action once when its time comes.
struct CallCore final : Core {
    CallCore(TweenManager* m, std::function<void()> fn) : Core(m), action(std::move(fn)) {}
    std::function<void()> action;
    bool fired = false;
    void Render(double, long, bool) override {
        // Keeps further renders quiet until Rewind. The flag is set before the call, so an action
        // that causes another render of this tween does not run itself again.
        if (fired) return;
        fired = true;
        // The copy stays alive if the action ends this tween and OnReleased clears the member.
        auto fn = action;
        if (fn) fn();
    }
    // The inherited Rewind would render, and so could run the action; this one only arms it again
    // for a restart or a new sequence loop.
    void Rewind() override { fired = false; }
    void OnReleased() override { action = nullptr; }
};

float CheckDuration(float d, const char* what) {
    if (!std::isfinite(d) || d < 0) {
        Log::Error("tween {}: the duration must be 0 or more seconds (got {}); using 0", what, d);
        return 0.0f;
    }
    return d;
}

TweenManager* ManagerOf(Transform* t, const char* what) {
    if (!t || !t->gameObject() || !t->gameObject()->GetWorld()) {
        Log::Error("tween {}: no transform to tween", what);
        return nullptr;
    }
    return &t->gameObject()->GetWorld()->GetSystem<TweenManager>();
}

TweenManager* CurrentManager(const char* what) {
    World* w = World::CurrentOrNull();
    if (!w) {
        Log::Error("tween {}: there is no world to run it", what);
        return nullptr;
    }
    return &w->GetSystem<TweenManager>();
}

// Makes the core as a shared_ptr, which shared_from_this in the manager relies on. With a null
// target hasTarget stays false and TargetAlive() stays true, so the tween is not tied to any
// object's life. Callers may still set fields on the returned core, as Add does not start it.
template <class C, class... A>
std::shared_ptr<C> Make(TweenManager* m, Object* target, float duration, A&&... args) {
    auto core = std::make_shared<C>(m, std::forward<A>(args)...);
    core->duration = duration;
    if (target) {
        core->hasTarget = true;
        core->target = Ref<Object>(target);
        core->targetKey = target;
    }
    m->Add(core);
    return core;
}

template <class T, Prop P, int Axis = -1>
Tween TransformTween(Transform* t, const T& to, float duration, const char* what) {
    TweenManager* m = ManagerOf(t, what);
    if (!m) return {};
    auto core = Make<TransformCore<T, P, Axis>>(m, t->gameObject(), CheckDuration(duration, what), t);
    core->endValue = to;
    return Tween(core);
}

template <bool Local>
Tween RotateTween(Transform* t, const Vec3& euler, float duration, RotateMode mode, const char* what) {
    TweenManager* m = ManagerOf(t, what);
    if (!m) return {};
    auto core = Make<RotateCore<Local>>(m, t->gameObject(), CheckDuration(duration, what), t, mode);
    core->endValue = euler;
    return Tween(core);
}

Tween Vibrate(Transform* t, VibrateProp prop, bool shake, const Vec3& amount, float duration, int vibrato,
              float elasticity, float randomness, bool fadeOut, const char* what) {
    TweenManager* m = ManagerOf(t, what);
    if (!m) return {};
    auto core = Make<VibrateCore>(m, t->gameObject(), CheckDuration(duration, what), t, prop);
    core->shake = shake;
    core->amount = amount;
    core->vibrato = std::max(0, vibrato);
    core->elasticity = elasticity;
    core->randomness = randomness;
    core->fadeOut = fadeOut;
    // Replaces the default ease set by Add: Offset has its own fade, and OutQuad would crowd the
    // swings into the early part.
    core->ease = Ease::Linear;
    return Tween(core);
}

template <class T>
Tween FnTween(std::function<T()> getter, std::function<void(T)> setter, const T& end, float duration,
              const char* what) {
    TweenManager* m = CurrentManager(what);
    if (!m) return {};
    if (!getter || !setter) {
        Log::Error("tween {}: a getter and a setter are both needed", what);
        return {};
    }
    auto core = Make<FnCore<T>>(m, nullptr, CheckDuration(duration, what), std::move(getter), std::move(setter));
    core->endValue = end;
    return Tween(core);
}

// Targets are only compared, never read, so a stale pointer cannot hurt.
TweenManager* FindManager(const Object* o) {
    World* w = o ? World::CurrentOrNull() : nullptr;
    return w ? w->FindSystem<TweenManager>() : nullptr;
}
}  // namespace

Tween DOMove(Transform* t, const Vec3& to, float d) { return TransformTween<Vec3, Prop::Position>(t, to, d, "DOMove"); }
Tween DOMoveX(Transform* t, float to, float d) { return TransformTween<float, Prop::Position, 0>(t, to, d, "DOMoveX"); }
Tween DOMoveY(Transform* t, float to, float d) { return TransformTween<float, Prop::Position, 1>(t, to, d, "DOMoveY"); }
Tween DOMoveZ(Transform* t, float to, float d) { return TransformTween<float, Prop::Position, 2>(t, to, d, "DOMoveZ"); }
Tween DOLocalMove(Transform* t, const Vec3& to, float d) {
    return TransformTween<Vec3, Prop::LocalPosition>(t, to, d, "DOLocalMove");
}
Tween DOLocalMoveX(Transform* t, float to, float d) {
    return TransformTween<float, Prop::LocalPosition, 0>(t, to, d, "DOLocalMoveX");
}
Tween DOLocalMoveY(Transform* t, float to, float d) {
    return TransformTween<float, Prop::LocalPosition, 1>(t, to, d, "DOLocalMoveY");
}
Tween DOLocalMoveZ(Transform* t, float to, float d) {
    return TransformTween<float, Prop::LocalPosition, 2>(t, to, d, "DOLocalMoveZ");
}

Tween DORotate(Transform* t, const Vec3& e, float d, RotateMode mode) {
    return RotateTween<false>(t, e, d, mode, "DORotate");
}
Tween DOLocalRotate(Transform* t, const Vec3& e, float d, RotateMode mode) {
    return RotateTween<true>(t, e, d, mode, "DOLocalRotate");
}
Tween DORotateQuaternion(Transform* t, const Quat& q, float d) {
    // Slerp needs unit quaternions, so the end is normalized first.
    return TransformTween<Quat, Prop::Rotation>(t, glm::normalize(q), d, "DORotateQuaternion");
}
Tween DOLocalRotateQuaternion(Transform* t, const Quat& q, float d) {
    return TransformTween<Quat, Prop::LocalRotation>(t, glm::normalize(q), d, "DOLocalRotateQuaternion");
}

Tween DOScale(Transform* t, const Vec3& to, float d) { return TransformTween<Vec3, Prop::Scale>(t, to, d, "DOScale"); }
Tween DOScale(Transform* t, float to, float d) { return TransformTween<Vec3, Prop::Scale>(t, Vec3(to), d, "DOScale"); }
Tween DOScaleX(Transform* t, float to, float d) { return TransformTween<float, Prop::Scale, 0>(t, to, d, "DOScaleX"); }
Tween DOScaleY(Transform* t, float to, float d) { return TransformTween<float, Prop::Scale, 1>(t, to, d, "DOScaleY"); }
Tween DOScaleZ(Transform* t, float to, float d) { return TransformTween<float, Prop::Scale, 2>(t, to, d, "DOScaleZ"); }

Tween DOPunchPosition(Transform* t, const Vec3& punch, float d, int vibrato, float elasticity) {
    return Vibrate(t, VibrateProp::Position, false, punch, d, vibrato, elasticity, 0, false, "DOPunchPosition");
}
Tween DOPunchRotation(Transform* t, const Vec3& punch, float d, int vibrato, float elasticity) {
    return Vibrate(t, VibrateProp::Rotation, false, punch, d, vibrato, elasticity, 0, false, "DOPunchRotation");
}
Tween DOPunchScale(Transform* t, const Vec3& punch, float d, int vibrato, float elasticity) {
    return Vibrate(t, VibrateProp::Scale, false, punch, d, vibrato, elasticity, 0, false, "DOPunchScale");
}
Tween DOShakePosition(Transform* t, float d, const Vec3& s, int vibrato, float randomness, bool fadeOut) {
    return Vibrate(t, VibrateProp::Position, true, s, d, vibrato, 1, randomness, fadeOut, "DOShakePosition");
}
Tween DOShakePosition(Transform* t, float d, float s, int vibrato, float randomness, bool fadeOut) {
    return DOShakePosition(t, d, Vec3(s), vibrato, randomness, fadeOut);
}
Tween DOShakeRotation(Transform* t, float d, const Vec3& s, int vibrato, float randomness, bool fadeOut) {
    return Vibrate(t, VibrateProp::Rotation, true, s, d, vibrato, 1, randomness, fadeOut, "DOShakeRotation");
}
Tween DOShakeRotation(Transform* t, float d, float s, int vibrato, float randomness, bool fadeOut) {
    return DOShakeRotation(t, d, Vec3(s), vibrato, randomness, fadeOut);
}
Tween DOShakeScale(Transform* t, float d, const Vec3& s, int vibrato, float randomness, bool fadeOut) {
    return Vibrate(t, VibrateProp::Scale, true, s, d, vibrato, 1, randomness, fadeOut, "DOShakeScale");
}
Tween DOShakeScale(Transform* t, float d, float s, int vibrato, float randomness, bool fadeOut) {
    return DOShakeScale(t, d, Vec3(s), vibrato, randomness, fadeOut);
}

Tween To(std::function<float()> g, std::function<void(float)> s, float end, float d) {
    return FnTween<float>(std::move(g), std::move(s), end, d, "To");
}
Tween To(std::function<Vec2()> g, std::function<void(Vec2)> s, const Vec2& end, float d) {
    return FnTween<Vec2>(std::move(g), std::move(s), end, d, "To");
}
Tween To(std::function<Vec3()> g, std::function<void(Vec3)> s, const Vec3& end, float d) {
    return FnTween<Vec3>(std::move(g), std::move(s), end, d, "To");
}
Tween To(std::function<Vec4()> g, std::function<void(Vec4)> s, const Vec4& end, float d) {
    return FnTween<Vec4>(std::move(g), std::move(s), end, d, "To");
}
Tween To(std::function<Color()> g, std::function<void(Color)> s, const Color& end, float d) {
    return FnTween<Color>(std::move(g), std::move(s), end, d, "To");
}
Tween To(std::function<Quat()> g, std::function<void(Quat)> s, const Quat& end, float d) {
    return FnTween<Quat>(std::move(g), std::move(s), glm::normalize(end), d, "To");
}

Tween ToAlpha(std::function<Color()> g, std::function<void(Color)> s, float endAlpha, float d) {
    // Checked here because FnTween would see only the two lambdas below, which are never empty.
    if (!g || !s) {
        Log::Error("tween ToAlpha: a getter and a setter are both needed");
        return {};
    }
    return FnTween<float>([g] { return g().a; },
                          [g, s](float a) {
                              // Reads the whole colour again on each step, so changes made
                              // elsewhere to red, green and blue while the tween runs are kept.
                              Color c = g();
                              c.a = a;
                              s(c);
                          },
                          endAlpha, d, "ToAlpha");
}

Tween Float(float from, float to, float d, std::function<void(float)> onValue) {
    if (!onValue) {
        Log::Error("tween Float: no function to take the value");
        return {};
    }
    // The start is a fixed number, and onValue first gets a value in the first update after the
    // delay, not at creation as with From.
    return FnTween<float>([from] { return from; }, std::move(onValue), to, d, "Float");
}

Tween DelayedCall(float delay, std::function<void()> fn, bool unscaledTime) {
    TweenManager* m = CurrentManager("DelayedCall");
    if (!m) return {};
    if (!fn) {
        Log::Error("tween DelayedCall: no function given");
        return {};
    }
    // Zero duration makes the delay the whole length: a delay of 0.5 s gives 0.5 + 0 * 1.
    auto core = Make<CallCore>(m, nullptr, 0.0f, std::move(fn));
    Tween t(core);
    t.SetDelay(delay).SetUpdate(unscaledTime);
    return t;
}

Sequence NewSequence() {
    TweenManager* m = CurrentManager("NewSequence");
    if (!m) return {};
    auto core = std::make_shared<detail::SequenceCore>(m);
    m->Add(core);
    // Replaces the default ease from Add, so a changed defaultEase does not reach the timeline as
    // a whole.
    core->ease = Ease::Linear;
    return Sequence(core);
}

int Kill(const Object* target, bool complete) {
    TweenManager* m = FindManager(target);
    return m ? m->Kill(target, complete) : 0;
}
int Kill(const Transform* target, bool complete) { return target ? Kill(target->gameObject(), complete) : 0; }
int Complete(const Object* target) {
    TweenManager* m = FindManager(target);
    return m ? m->Complete(target) : 0;
}
int Complete(const Transform* target) { return target ? Complete(target->gameObject()) : 0; }
bool IsTweening(const Object* target) {
    TweenManager* m = FindManager(target);
    return m && m->IsTweening(target);
}
bool IsTweening(const Transform* target) { return target && IsTweening(target->gameObject()); }

}  // namespace engine::tween
