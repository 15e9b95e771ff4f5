/*
 * Moves tweens and sequences along their timelines and implements the handles through which
 * callers build and control them. Core::Goto turns a time, delay included, into a loop number and
 * a position in that loop, calls Render and fires the actions; a sequence's Render passes the
 * position to RenderRange, which calls Goto on the nested tweens. Setters work on nested tweens
 * too, while playback controls go through Own, which refuses them. An action may kill the tween it
 * belongs to, so Goto checks killed between its steps.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenManager.h"

namespace engine::tween {
namespace detail {

Core::Core(TweenManager* m) : manager(m) {}

namespace {
// With a length of 1, a time of 0.999995 already counts as 1, which keeps rounding in frame times
// from leaving a tween a hair short of its end.
constexpr double kSlack = 1e-5;

// Runs an action from a copy, so the action may replace or clear itself.
inline void Fire(const std::function<void()>& fn) {
    if (!fn) return;
    auto copy = fn;
    copy();
}
}  // namespace

// p is the position within one loop. A zero duration counts as finished and gives the end value. A
// curve takes precedence over ease, and its own key range is stretched over the duration: with
// keys from 0 to 2, half of the duration reads the curve at 1.
float Core::EaseAt(double p) const {
    float f = duration > 0 ? static_cast<float>(p / duration) : 1.0f;
    if (curve) {
        float t0 = curve->StartTime(), t1 = curve->EndTime();
        return curve->Evaluate(t0 + std::clamp(f, 0.0f, 1.0f) * (t1 - t0));
    }
    return Evaluate(ease, f, overshoot, period);
}

void Core::Goto(double t, bool callbacks) {
    if (loops < 0 && duration <= 0) {
        // Checked here, not in SetLoops: a sequence may get its loops before its tweens.
        Log::Warning("tween: endless loops of nothing (duration 0); playing once");
        loops = 1;
    }
    double len = Length();
    if (!(t > 0)) t = 0;  // also NaN
    // Frame times are floats: within kSlack of a mark counts as on it.
    if (t > len - kSlack) t = len;
    if (t < delay && t + kSlack >= delay) t = delay;
    if (!TargetAlive()) {
        // A nested tween whose object is gone: its time passes, nothing is touched.
        elapsed = t;
        return;
    }
    double prev = elapsed;
    elapsed = t;
    if (t < delay) {
        if (started && t < prev) {
            Rewind();
            completedLoops = 0;
            complete = false;
        }
        return;
    }
    if (!started) {
        // Set before Startup and onStart run, so a Goto made from inside them does not start the
        // tween twice.
        started = true;
        Startup();
        if (killed) return;
        if (callbacks) {
            Fire(onStart);
            if (killed) return;
        }
    }
    double pos = t - delay;
    bool reachedEnd = loops >= 0 && t >= len;
    long idx;
    double local;
    if (duration <= 0) {
        idx = loops > 0 ? loops - 1 : 0;
        local = 0;
        reachedEnd = true;
    } else if (reachedEnd) {
        // The end belongs to the last loop at its full length, not to the start of a further loop.
        // With Yoyo and 2 loops this gives idx 1 and p = 0, so the tween ends where it began.
        idx = loops - 1;
        local = duration;
    } else {
        // With duration 0.5 and pos 0.7 this gives loop 1 and local 0.2, which Yoyo plays at p =
        // 0.3.
        idx = static_cast<long>(std::floor(pos / duration));
        local = std::max(0.0, pos - static_cast<double>(idx) * duration);
        if (local > duration - kSlack) {
            ++idx;
            local = 0;
        }
    }
    bool reversed = loopType == LoopType::Yoyo && (idx & 1);
    double p = reversed ? duration - local : local;
    long nowCompleted = reachedEnd ? std::max(loops, 1) : idx;
    // A long frame over many tiny loops reports a bounded number of steps.
    auto fireSteps = [&] {
        long steps = std::min(nowCompleted - completedLoops, 100L);
        completedLoops = nowCompleted;
        for (long i = 0; i < steps; ++i) {
            Fire(onStepComplete);
            if (killed) return;
        }
    };
    if (callbacks && !reachedEnd && nowCompleted > completedLoops) {
        // Close the loop that ended before the next one begins, so its step
        // action comes before anything at the start of the new loop.
        long last = nowCompleted - 1;
        bool lastReversed = loopType == LoopType::Yoyo && (last & 1);
        // Only the last finished loop is closed here, at its own end: duration for a forward loop,
        // 0 for a reversed one. When the whole tween ends, the Render below does this instead.
        Render(lastReversed ? 0 : duration, last, true);
        if (killed) return;
        fireSteps();
        if (killed) return;
    }
    Render(p, idx, callbacks);
    if (killed) return;
    if (callbacks) {
        Fire(onUpdate);
        if (killed) return;
        fireSteps();
        if (killed) return;
    }
    // Needed when callbacks are off: fireSteps has not run then, and the loops passed in silence
    // must not be reported later.
    completedLoops = nowCompleted;
    if (reachedEnd) {
        if (!complete) {
            // Set first, so onComplete already sees the tween as complete, and a repeated Goto to
            // the end does not fire it again.
            complete = true;
            if (callbacks) Fire(onComplete);
        }
    } else {
        complete = false;
    }
}

void Core::ReleaseCallbacks() {
    onStart = onUpdate = onStepComplete = onComplete = onKill = nullptr;
    OnReleased();
}

// ---- sequences ----


void SequenceCore::RenderRange(double from, double to, bool callbacks) {
    if (to >= from) {
        for (size_t i = 0; i < items.size(); ++i) {
            Item& it = items[i];
            if (it.start > to) break;
            if (!it.tween) {
                if (callbacks && it.start > from && it.callback) {
                    Fire(it.callback);
                    if (killed) return;
                }
                continue;
            }
            Core& c = *it.tween;
            double target = std::clamp(to - it.start, 0.0, c.Length());
            // A tween already at its target is skipped unless it still has to start: with no delay
            // and a target of 0, Goto must run to start it.
            if (c.elapsed == target && (c.started || target < c.delay)) continue;
            c.Goto(target, callbacks);
            if (killed) return;
        }
    } else {
        // Latest first, so where two tweens set the same property the earlier one has the last
        // word.
        for (size_t i = items.size(); i-- > 0;) {
            Item& it = items[i];
            if (!it.tween) {
                if (callbacks && it.start >= to && it.start < from && it.callback) {
                    Fire(it.callback);
                    if (killed) return;
                }
                continue;
            }
            Core& c = *it.tween;
            if (!c.started) continue;
            double target = std::clamp(to - it.start, 0.0, c.Length());
            if (target <= 0) {
                // Back to its very start: shown as it began and played again next time.
                c.Rewind();
                // Targets are at least 0, so -1 keeps the next forward pass from taking this tween
                // as already there.
                c.elapsed = -1;
                c.completedLoops = 0;
                c.complete = false;
            } else if (c.elapsed != target) {
                c.Goto(target, callbacks);
            }
            if (killed) return;
        }
    }
}

void SequenceCore::Render(double p, long loop, bool callbacks) {
    double pe = (duration <= 0 || (ease == Ease::Linear && !curve)) ? p : EaseAt(p) * duration;
    // A change of loop first plays out the rest of the previous one. Without Yoyo, a sequence of
    // duration 2 that moves from 1.5 to 0.3 in the next loop runs 1.5 to 2, then silently 2 to 0,
    // then -1 to 0.3, so callbacks at 0 run again in the new loop.
    if (lastLoop >= 0 && loop != lastLoop) {
        if (loopType == LoopType::Yoyo) {
            bool wasBackward = (lastLoop & 1) != 0;
            if (!wasBackward) {
                RenderRange(lastP, duration, callbacks);
                lastP = duration;
            } else {
                RenderRange(lastP, 0, callbacks);
                lastP = 0;
            }
        } else {
            RenderRange(lastP, duration, callbacks);
            if (killed) return;
            RenderRange(duration, 0, false);
            lastP = -1;
        }
        if (killed) return;
    }
    RenderRange(lastP, pe, callbacks);
    lastLoop = loop;
    lastP = pe;
}

void SequenceCore::Rewind() {
    if (!started) return;
    RenderRange(lastP, 0, false);
    // Back to the initial marks: callbacks at 0 can run again, and the next Render does not see a
    // change of loop.
    lastP = -1;
    lastLoop = -1;
}

void SequenceCore::KillNested() {
    for (Item& it : items)
        if (it.tween) {
            it.tween->killed = true;
            it.tween->playing = false;
            it.tween->KillNested();
        }
}

void SequenceCore::Abandon() {
    Core::Abandon();
    for (Item& it : items)
        if (it.tween) it.tween->Abandon();
}

void SequenceCore::OnReleased() {
    // Reaches nested sequences too, since ReleaseCallbacks calls OnReleased. Clearing items then
    // drops the sequence's own callbacks and its hold on the nested tweens.
    for (Item& it : items)
        if (it.tween) it.tween->ReleaseCallbacks();
    items.clear();
}

void SequenceCore::Insert(double at, std::shared_ptr<Core> tween, std::function<void()> callback) {
    Item it{at, std::move(tween), std::move(callback), nextOrder++};
    // upper_bound places the item after those with the same start, which keeps the order in which
    // they were added.
    auto pos = std::upper_bound(items.begin(), items.end(), it,
                                [](const Item& a, const Item& b) { return a.start < b.start; });
    // Read before the item is moved away. The duration only grows here: from 1, a tween of length
    // 0.5 at 0.8 makes it 1.3.
    double end = at + (it.tween ? it.tween->Length() : 0.0);
    items.insert(pos, std::move(it));
    duration = static_cast<float>(std::max(static_cast<double>(duration), end));
}

void SequenceCore::Shift(double by) {
    for (Item& it : items) it.start += by;
    duration += static_cast<float>(by);
    lastStart += by;
}

}  // namespace detail

// ---- handles ----

using detail::Core;

Core* Tween::Own(const char* what) const {
    Core* c = core_.get();
    if (!c || !c->Controllable()) return nullptr;
    if (c->parent) {
        Log::Warning("tween {}: this tween is part of a sequence; control the sequence instead", what);
        return nullptr;
    }
    return c;
}

namespace {
Core* Settable(const std::shared_ptr<Core>& c) { return c && c->Controllable() ? c.get() : nullptr; }
}  // namespace

Tween& Tween::SetEase(Ease ease, float overshoot, float period) {
    if (Core* c = Settable(core_)) {
        // Unset is resolved now, so a later change of the manager's default does not reach this
        // tween. The curve is dropped below because EaseAt would prefer it.
        c->ease = ease == Ease::Unset && c->manager ? c->manager->defaultEase : ease;
        c->overshoot = overshoot;
        c->period = period;
        c->curve.reset();
    }
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (Core* c = Settable(core_)) {
        if (curve.keys.empty()) {
            Log::Error("tween SetEase: the curve has no keys; keeping the current easing");
            return *this;
        }
        std::string problem = curve.Problem();
        if (!problem.empty()) {
            Log::Error("tween SetEase: the curve is broken ({}); keeping the current easing", problem);
            return *this;
        }
        // The tween holds its own copy, so the caller may change or destroy the curve afterwards.
        c->curve = std::make_shared<const AnimationCurve>(curve);
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (Core* c = Settable(core_)) c->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (Core* c = Settable(core_)) {
        if (loops == 0) loops = 1;
        if (loops < -1) loops = -1;
        if (loops < 0 && c->parent) {
            Log::Warning("tween SetLoops: a tween inside a sequence cannot loop endlessly; playing once");
            loops = 1;
        }
        c->loops = loops;
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    if (Core* c = Settable(core_)) c->unscaled = unscaledTime;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (Core* c = Settable(core_)) {
        if (c->started) Log::Warning("tween SetRelative: the tween has already started; ignored");
        else c->relative = relative;
    }
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (Core* c = Settable(core_)) c->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetTarget(Object* target) {
    if (Core* c = Settable(core_)) {
        c->hasTarget = target != nullptr;
        c->target = Ref<Object>(target);
        c->targetKey = target;
    }
    return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
    if (Core* c = Settable(core_)) c->onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (Core* c = Settable(core_)) c->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (Core* c = Settable(core_)) c->onStepComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (Core* c = Settable(core_)) c->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    if (Core* c = Settable(core_)) c->onKill = std::move(fn);
    return *this;
}

Tween& Tween::FromValue(const void* value, const std::type_info& type) {
    if (Core* c = Settable(core_)) {
        if (c->started)
            Log::Warning("tween From: the tween has already started; ignored");
        else if (!c->SetFrom(value, type))
            Log::Error("tween From: the start value's type does not match the tween's ({})", type.name());
    }
    return *this;
}

void Tween::Pause() {
    if (Core* c = Own("Pause")) c->playing = false;
}

void Tween::Play() {
    if (Core* c = Own("Play")) c->playing = true;
}

void Tween::TogglePause() {
    if (Core* c = Own("TogglePause")) c->playing = !c->playing;
}

void Tween::Restart(bool includeDelay) {
    Core* c = Own("Restart");
    if (!c) return;
    c->Rewind();
    c->elapsed = 0;
    c->completedLoops = 0;
    c->complete = false;
    c->playing = true;
    c->createdFrame = c->manager->CurrentFrame();
    if (!includeDelay) c->Goto(c->delay, true);
}

void Tween::Goto(float time, bool andPlay) {
    Core* c = Own("Goto");
    if (!c) return;
    bool wasComplete = c->complete;
    // The time counts from the end of the delay: with a delay of 0.5, a time of 1 goes to 1.5. The
    // move itself is silent, so if it completes the tween, onComplete is called by hand below.
    c->Goto(static_cast<double>(c->delay) + std::max(0.0f, time), false);
    if (c->killed) return;
    c->playing = andPlay;
    if (c->complete && !wasComplete) {
        auto fn = c->onComplete;
        if (fn) fn();
        if (c->autoKill && c->manager && !c->killed) c->manager->KillCore(*c);
    }
}

void Tween::Complete() {
    Core* c = Own("Complete");
    if (!c || c->complete) return;
    if (c->loops < 0) {
        // Endless: finish the loop that is playing.
        double pos = std::max(0.0, c->elapsed - c->delay);
        // With duration 0.5 and pos 1.2 this gives floor(2.4) + 1 = 3, so the tween finishes at
        // the end of its third loop. It stays finite afterwards.
        c->loops = static_cast<int>(std::floor(pos / c->duration)) + 1;
    }
    c->Goto(c->Length(), true);
    if (c->autoKill && c->manager && !c->killed) c->manager->KillCore(*c);
}

void Tween::Kill(bool complete) {
    Core* c = Own("Kill");
    if (!c) return;
    if (complete) Complete();
    // Complete may already have killed the tween through autoKill.
    if (c->manager && !c->killed) c->manager->KillCore(*c);
}

bool Tween::IsActive() const { return core_ && core_->Controllable(); }
bool Tween::IsPlaying() const { return IsActive() && core_->playing && !core_->complete; }
bool Tween::IsComplete() const { return core_ && core_->complete; }
float Tween::Elapsed() const {
    return core_ ? static_cast<float>(std::max(0.0, core_->elapsed - core_->delay)) : 0.0f;
}
float Tween::Duration(bool includeLoops) const {
    if (!core_) return 0.0f;
    if (!includeLoops) return core_->duration;
    // Neither form counts the delay; -1 stands for endless.
    return core_->loops < 0 ? -1.0f : core_->duration * static_cast<float>(core_->loops);
}
int Tween::CompletedLoops() const { return core_ ? static_cast<int>(core_->completedLoops) : 0; }

// ---- sequence building ----

bool Sequence::Add(float atTime, const Tween& t, const char* what) {
    Core* s = Own(what);
    if (!s) return false;
    auto* seq = static_cast<detail::SequenceCore*>(s);
    if (s->started) {
        Log::Error("Sequence.{}: the sequence has already started; nothing added", what);
        return false;
    }
    const auto& child = t.Internal();
    if (!child || !child->Controllable()) {
        Log::Error("Sequence.{}: the tween is empty or has already ended", what);
        return false;
    }
    if (child.get() == s || child->parent) {
        Log::Error("Sequence.{}: the tween already belongs to a sequence", what);
        return false;
    }
    if (child->started || child->elapsed > 0) {
        Log::Error("Sequence.{}: the tween is already playing on its own", what);
        return false;
    }
    if (child->manager != s->manager) {
        Log::Error("Sequence.{}: the tween belongs to another world", what);
        return false;
    }
    // Comes after all refusals, so a rejected tween is left unchanged.
    if (child->loops < 0) {
        Log::Warning("Sequence.{}: endless loops cannot nest; the tween plays once", what);
        child->loops = 1;
    }
    child->parent = s;
    child->playing = true;
    // Insert reads the child's length now to extend the sequence, so the child's delay and loops
    // need to be set before it is added.
    seq->Insert(std::max(0.0f, atTime), child, nullptr);
    seq->lastStart = std::max(0.0f, atTime);
    s->manager->OnNested();
    return true;
}

namespace {
detail::SequenceCore* SeqOf(Core* c) { return c && c->IsSequence() ? static_cast<detail::SequenceCore*>(c) : nullptr; }
}  // namespace

Sequence& Sequence::Append(const Tween& t) {
    Core* c = core_.get();
    Add(c ? c->duration : 0.0f, t, "Append");
    return *this;
}

Sequence& Sequence::Join(const Tween& t) {
    auto* s = SeqOf(core_.get());
    // After appending tweens of 1 and 2 seconds, a joined one starts at 1, beside the second.
    Add(s ? static_cast<float>(s->lastStart) : 0.0f, t, "Join");
    return *this;
}

Sequence& Sequence::Insert(float atTime, const Tween& t) {
    Add(atTime, t, "Insert");
    return *this;
}

Sequence& Sequence::Prepend(const Tween& t) {
    auto* s = SeqOf(Own("Prepend"));
    if (!s || s->started || !t.Internal() || !t.Internal()->Controllable()) {
        Add(0.0f, t, "Prepend");  // reports why
        return *this;
    }
    double len = t.Internal()->loops < 0 ? t.Internal()->duration : t.Internal()->Length();
    double savedLast = s->lastStart;
    // Makes room before adding: items at 0 and 1 move to 0.5 and 1.5 for a tween of length 0.5. If
    // Add refuses, the shift is undone. On success Add leaves lastStart at 0, so a following Join
    // runs beside the prepended tween.
    s->Shift(len);
    if (!Add(0.0f, t, "Prepend")) {
        s->Shift(-len);
        s->lastStart = savedLast;
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* s = SeqOf(Own("AppendInterval")); s && !s->started) s->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* s = SeqOf(Own("PrependInterval")); s && !s->started) s->Shift(std::max(0.0f, seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    Core* c = core_.get();
    return InsertCallback(c ? c->duration : 0.0f, std::move(fn));
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
    auto* s = SeqOf(Own("InsertCallback"));
    if (!s) return *this;
    if (s->started) {
        Log::Error("Sequence.InsertCallback: the sequence has already started; nothing added");
        return *this;
    }
    if (!fn) {
        Log::Error("Sequence.InsertCallback: no function given");
        return *this;
    }
    // lastStart is left alone, so a Join after a callback still goes with the last tween added. A
    // time past the end extends the sequence.
    s->Insert(std::max(0.0f, atTime), nullptr, std::move(fn));
    return *this;
}

}  // namespace engine::tween
