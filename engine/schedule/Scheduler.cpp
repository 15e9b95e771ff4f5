/*
 * Runs named delayed calls and coroutine routines on behalf of components, driven by the frame
 * phases passed to OnPhase. The Input phase advances two clocks, Schedule runs due calls and then
 * routines, and EndOfFrame resumes the routines waiting for it. User code may add, cancel or stop
 * entries in the middle of a pass, so entries are first marked, and Compact erases them once busy_
 * is back to 0. A routine's frame belongs to its entry from StartRoutine until End or
 * OnWorldEnding destroys it.
 */
#include "engine/schedule/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Frame times are floats; a due time within this much of the clock counts as reached.
constexpr double kTimeSlack = 1e-5;

std::string ErrorText(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

bool Alive(const Ref<Component>& owner) {
    Component* c = owner.Get();
    return c && !c->IsDestroyPending();
}
}  // namespace

// sched_ watches a small shared cell that holds the scheduler's address. The lock fails once the
// cell is freed, and the cell reads null once OnWorldEnding has run, so both are tested.
bool RoutineHandle::IsRunning() const {
    auto s = sched_.lock();
    return s && *s && (*s)->IsRunning(id_);
}

void RoutineHandle::Stop() const {
    auto s = sched_.lock();
    if (s && *s) (*s)->StopRoutine(*this);
}

Scheduler::Scheduler(World& world)
    : world_(world),
      self_(std::make_shared<Scheduler*>(this)),
      clock_(world.time.time),
      unscaledClock_(world.time.unscaledTime) {}

Scheduler::~Scheduler() { OnWorldEnding(); }

void Scheduler::OnWorldEnding() {
    // Set first, so destructors run below cannot add calls or start routines.
    ending_ = true;
    *self_ = nullptr;
    calls_.clear();
    // Frames are destroyed outside the list: their locals' destructors may call back.
    auto routines = std::move(routines_);
    routines_.clear();
    for (auto& e : routines)
        if (e->task.root) std::exchange(e->task.root, {}).destroy();
}

double Scheduler::Now() const { return clock_; }
double Scheduler::NowUnscaled() const { return unscaledClock_; }

// key may point to a component that is gone, so it is printed as an address and not followed.
std::string Scheduler::Describe(const Ref<Component>& owner, const Component* key) const {
    if (Component* c = owner.Get()) return fmt::format("'{}' ({})", c->Name(), c->TypeName());
    return fmt::format("a destroyed component ({})", static_cast<const void*>(key));
}

// ---- delayed calls ----

void Scheduler::Add(Component* owner, std::string name, float delay, double interval, std::function<void()> fn) {
    if (ending_) return;
    if (!owner) {
        Log::Error("Invoke '{}': no component to run it on", name);
        return;
    }
    if (!fn) {
        Log::Error("Invoke '{}' on {}: no function given", name, Describe(Ref<Component>(owner), owner));
        return;
    }
    // An infinite delay would leave a call that never comes due, and a NaN delay would turn into 0
    // in the std::max below.
    if (!std::isfinite(delay) || !std::isfinite(interval)) {
        Log::Error("Invoke '{}' on {}: delay and interval must be finite numbers", name,
                   Describe(Ref<Component>(owner), owner));
        return;
    }
    double d = std::max(0.0, static_cast<double>(delay));
    // An interval of 0 marks a one-shot call. The sequence number settles the order of calls with
    // equal due times.
    calls_.push_back({Ref<Component>(owner), owner, std::move(name), Now() + d, interval, nextSeq_++, std::move(fn)});
}

void Scheduler::Invoke(Component* owner, std::string name, float delay, std::function<void()> fn) {
    Add(owner, std::move(name), delay, 0.0, std::move(fn));
}

void Scheduler::InvokeRepeating(Component* owner, std::string name, float delay, float interval,
                                std::function<void()> fn) {
    if (!(interval > 0.0f)) {
        // A zero interval would run every frame forever; almost surely a content mistake.
        Log::Error("InvokeRepeating '{}' on {}: the interval must be above 0 (got {})", name,
                   Describe(Ref<Component>(owner), owner), interval);
        return;
    }
    Add(owner, std::move(name), delay, interval, std::move(fn));
}

// Marks instead of erasing, because RunCalls may be walking the list by index. Matching goes by
// the stored address, so it also finds calls whose owner is already destroyed.
void Scheduler::CancelInvoke(const Component* owner, std::string_view name) {
    for (auto& c : calls_)
        if (c.key == owner && c.name == name && !c.cancelled) {
            c.cancelled = true;
            dirty_ = true;
        }
    Compact();
}

void Scheduler::CancelInvoke(const Component* owner) {
    for (auto& c : calls_)
        if (c.key == owner && !c.cancelled) {
            c.cancelled = true;
            dirty_ = true;
        }
    Compact();
}

bool Scheduler::IsInvoking(const Component* owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return c.key == owner && c.name == name && !c.cancelled && Alive(c.owner);
    });
}

bool Scheduler::IsInvoking(const Component* owner) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.key == owner && !c.cancelled && Alive(c.owner); });
}

size_t Scheduler::PendingCallCount() const {
    return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(),
                                             [](const Call& c) { return !c.cancelled && Alive(c.owner); }));
}

void Scheduler::RunCalls() {
    double now = Now();
    // Only calls that exist now take part; calls added meanwhile wait for the next
    // frame. Indexes stay valid: the list only grows while it is being walked.
    struct Due {
        double due;
        uint64_t seq;
        size_t index;
        bool operator<(const Due& o) const { return due != o.due ? due < o.due : seq < o.seq; }
    };
    std::vector<Due> due;
    for (size_t i = 0; i < calls_.size(); ++i) {
        Call& c = calls_[i];
        if (c.cancelled) continue;
        if (!Alive(c.owner)) {
            c.cancelled = true;
            dirty_ = true;
            continue;
        }
        // With the clock at 0.999995, a call due at 1.0 runs now, since the limit is 1.000005.
        if (c.due <= now + kTimeSlack) due.push_back({c.due, c.seq, i});
    }
    if (due.empty()) {
        Compact();
        return;
    }
    std::sort(due.begin(), due.end());
    ++busy_;
    for (const Due& d : due) {
        // Fetched by index for each due call, as fn() may add calls and move the list's storage; c
        // must not be used after fn().
        Call* c = &calls_[d.index];
        // Earlier calls may have cancelled this one or destroyed its owner.
        if (c->cancelled || !Alive(c->owner)) continue;
        std::function<void()> fn;
        if (c->interval > 0) {
            // Keep the cadence; skip beats a long frame missed.
            double next = c->due + c->interval;
            // Example: due 1.0, interval 0.5, clock 2.2. next starts at 1.5 and is about 0.7
            // behind, so two intervals are added and it becomes 2.5; the call runs once in this
            // frame, not three times.
            if (next <= now + kTimeSlack) next += std::ceil((now + kTimeSlack - next) / c->interval) * c->interval;
            if (next <= now + kTimeSlack) next += c->interval;
            c->due = next;
            fn = c->fn;  // a copy: the call may be cancelled while it runs
        } else {
            // Marked before it runs, so inside fn() this call no longer counts as pending, and
            // fn() can schedule the same name again.
            c->cancelled = true;
            dirty_ = true;
            fn = std::move(c->fn);
        }
        try {
            fn();
        } catch (...) {
            Call& failed = calls_[d.index];  // the list may have grown meanwhile
            Log::Error("delayed call '{}' on {} failed: {}", failed.name, Describe(failed.owner, failed.key),
                       ErrorText(std::current_exception()));
            failed.cancelled = true;
            dirty_ = true;
        }
    }
    --busy_;
    Compact();
}

// ---- routines ----

RoutineHandle Scheduler::StartRoutine(Component* owner, Routine routine) {
    // Refusals here run none of the routine's body: it starts suspended, and the parameter's
    // destructor frees the frame.
    if (!routine) {
        Log::Error("StartRoutine on {}: the routine is empty", owner ? Describe(Ref<Component>(owner), owner) : "nothing");
        return {};
    }
    if (ending_) return {};
    if (!owner) {
        Log::Error("StartRoutine: no component to run it on");
        return {};
    }
    if (!owner->gameObject() || !owner->gameObject()->ActiveInHierarchy() || owner->IsDestroyPending()) {
        Log::Error("StartRoutine on {}: its object is inactive or being destroyed", Describe(Ref<Component>(owner), owner));
        return {};
    }
    auto e = std::make_unique<Entry>();
    e->id = nextRoutineId_++;
    e->owner = Ref<Component>(owner);
    e->key = owner;
    e->task.root = routine.Release();
    e->task.leaf = e->task.root;
    // Waits reach the task through this pointer, so it is set before the first resume. The entry
    // is on the heap, which keeps the address valid when routines_ grows.
    e->task.root.promise().task = &e->task;
    Entry& ref = *e;
    uint64_t id = e->id;
    // Listed before it runs, so that the routine can be found and stopped during its first
    // stretch. It may even end there, and the returned handle then reads as not running.
    routines_.push_back(std::move(e));
    Resume(ref);
    return RoutineHandle(self_, id);
}

bool Scheduler::IsRunning(uint64_t id) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [id](const auto& e) { return e->id == id && !e->ended; });
}

size_t Scheduler::RoutineCount(const Component* owner) const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                             [owner](const auto& e) { return e->key == owner && !e->ended; }));
}

size_t Scheduler::RoutineCount() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& e) { return !e->ended; }));
}

void Scheduler::StopRoutine(const RoutineHandle& handle) {
    for (auto& e : routines_)
        if (e->id == handle.Id() && !e->ended) End(*e);
    Compact();
}

void Scheduler::StopAllRoutines(const Component* owner) {
    for (auto& e : routines_)
        if (e->key == owner && !e->ended) End(*e);
    Compact();
}

void Scheduler::End(Entry& e) {
    if (e.ended) return;
    e.ended = true;
    dirty_ = true;
    // A routine cannot free its own frame while it runs; Resume does it on the way out.
    if (!e.running && e.task.root) {
        auto root = std::exchange(e.task.root, {});
        ++busy_;  // locals' destructors may start or stop routines
        // Destroying the root frees nested steps too, because the awaiter in a waiting parent's
        // frame owns its child.
        root.destroy();
        --busy_;
    }
}

void Scheduler::Resume(Entry& e) {
    using routine_detail::WaitKind;
    e.task.wait = WaitKind::None;
    e.task.until = nullptr;
    e.running = true;
    ++busy_;
    // The leaf is the innermost nested step. When a step finishes without error, its final awaiter
    // moves leaf back to the parent and continues there within the same resume.
    e.task.leaf.resume();
    --busy_;
    e.running = false;
    if (e.task.error) {
        Log::Error("routine on {} failed: {}", Describe(e.owner, e.key), ErrorText(e.task.error));
        e.task.error = nullptr;
        End(e);
        return;
    }
    if (e.ended || e.task.root.done()) {
        // End ignores an entry already marked ended. A routine that stopped itself while running
        // has that mark but still owns its frame, so the mark is lifted to let End free it.
        e.ended = false;
        End(e);
        return;
    }
    e.task.frame = world_.time.frameCount;
    switch (e.task.wait) {
        case WaitKind::Seconds: e.task.due = Now() + e.task.amount; break;
        case WaitKind::UnscaledSeconds: e.task.due = NowUnscaled() + e.task.amount; break;
        case WaitKind::EndOfFrame:
            // Within a frame before its end: this frame; otherwise the next one.
            if (!world_.InFrame() || world_.CurrentPhase() == FramePhase::EndOfFrame) e.task.frame += 1;
            break;
        case WaitKind::None:
            // Suspended on something foreign to the scheduler (should not happen): try again next frame.
            e.task.wait = WaitKind::NextFrame;
            break;
        default: break;
    }
}

bool Scheduler::ShouldResume(Entry& e, bool endOfFrame) {
    using routine_detail::WaitKind;
    long frame = world_.time.frameCount;
    // The Schedule waits need a strictly later frame, so even a wait of 0 seconds gives up one
    // frame. EndOfFrame uses >= because Resume has already chosen its frame: 10 when suspended in
    // the Schedule phase of frame 10, 11 when suspended in its EndOfFrame phase.
    switch (e.task.wait) {
        case WaitKind::EndOfFrame: return endOfFrame && frame >= e.task.frame;
        case WaitKind::NextFrame: return !endOfFrame && frame > e.task.frame;
        case WaitKind::Seconds: return !endOfFrame && frame > e.task.frame && Now() + kTimeSlack >= e.task.due;
        case WaitKind::UnscaledSeconds:
            return !endOfFrame && frame > e.task.frame && NowUnscaled() + kTimeSlack >= e.task.due;
        case WaitKind::Until:
            if (endOfFrame || frame <= e.task.frame) return false;
            if (!e.task.until) return true;
            try {
                return e.task.until();
            } catch (...) {
                Log::Error("routine on {} failed in its wait condition: {}", Describe(e.owner, e.key),
                           ErrorText(std::current_exception()));
                End(e);
                return false;
            }
        case WaitKind::None: return false;
    }
    return false;
}

void Scheduler::RunRoutines(bool endOfFrame) {
    // Routines started during the pass lie beyond n and have already run up to their first wait.
    size_t n = routines_.size();
    ++busy_;
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        Entry& e = *routines_[i];
        if (e.ended || e.running) continue;
        Component* owner = e.owner.Get();
        // A routine whose owner went inactive is ended for good, not paused; activating the object
        // again does not bring it back.
        if (!owner || owner->IsDestroyPending() || !owner->gameObject() ||
            !owner->gameObject()->ActiveInHierarchy()) {
            End(e);
            continue;
        }
        // The wait condition is user code and may stop this very routine, so ended is checked
        // again after it.
        if (ShouldResume(e, endOfFrame) && !e.ended) Resume(e);
    }
    --busy_;
    Compact();
}

void Scheduler::Compact() {
    // dirty_ stays set while a pass is running, so a later Compact outside it does the work.
    if (busy_ > 0 || !dirty_) return;
    dirty_ = false;
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
    // An entry that still owns its frame is kept even when ended, since a running coroutine still
    // uses it.
    std::erase_if(routines_, [](const auto& e) { return e->ended && !e->task.root; });
}

void Scheduler::OnPhase(FramePhase phase) {
    switch (phase) {
        case FramePhase::Input:
            // Due times are compared with these clocks, so they have to move before RunCalls and
            // RunRoutines of the same frame.
            clock_ += world_.time.deltaTime;
            unscaledClock_ += world_.time.unscaledDeltaTime;
            break;
        case FramePhase::Schedule:
            RunCalls();
            RunRoutines(false);
            break;
        case FramePhase::EndOfFrame: RunRoutines(true); break;
        default: break;
    }
}

}  // namespace engine
