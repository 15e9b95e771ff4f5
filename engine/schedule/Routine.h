#pragma once
// Resumable routines: C++20 coroutines run by the world's Scheduler.
//
//   Routine Blink(Image* img) {
//       for (int i = 0; i < 3; ++i) {
//           img->SetVisible(false);
//           co_await WaitSeconds(0.2f);
//           img->SetVisible(true);
//           co_await NextFrame();
//       }
//       co_await FadeOut(img);  // a nested routine runs to its end first
//   }
//   RoutineHandle h = component->StartRoutine(Blink(img));
//
// Give a routine its data as parameters (or make it a member function): a
// capturing lambda is gone before its coroutine resumes.
//
// A routine runs at once up to its first wait. Waits resume in the Schedule
// phase of a later frame, EndOfFrame waits in the EndOfFrame phase. A routine
// ends with its owner (destroyed or deactivated) and can be stopped by handle.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Portable.h"

namespace engine {

class Scheduler;

namespace routine_detail {

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, UnscaledSeconds, Until };

struct Promise;

// One started routine with its nested steps; owned by the Scheduler.
struct Task {
    coro::coroutine_handle<Promise> root;
    coro::coroutine_handle<> leaf;  // innermost step, the one to resume
    WaitKind wait = WaitKind::None;
    double amount = 0;    // seconds, as asked
    double due = 0;       // seconds on the matching clock
    long frame = 0;       // frame of the suspension
    std::function<bool()> until;
    std::exception_ptr error;
};

struct Promise {
    Task* task = nullptr;
    coro::coroutine_handle<> continuation;  // the routine awaiting this one

    auto get_return_object();
    coro::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        coro::coroutine_handle<> await_suspend(coro::coroutine_handle<Promise> h) noexcept {
            Promise& p = h.promise();
            // A failed step does not hand control back; the scheduler ends the whole routine.
            if (p.continuation && p.task && !p.task->error) {
                p.task->leaf = p.continuation;
                return p.continuation;
            }
            return coro::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {
        if (task) task->error = std::current_exception();
    }
};

// Base of the waits: records what the routine waits for; the scheduler does the rest.
struct WaitAwaiter {
    WaitKind kind;
    double amount = 0;
    std::function<bool()> until;
    explicit WaitAwaiter(WaitKind k, double a = 0, std::function<bool()> u = nullptr)
        : kind(k), amount(a), until(std::move(u)) {}
    bool await_ready() const { return kind == WaitKind::Until && (!until || until()); }
    void await_suspend(coro::coroutine_handle<Promise> h) {
        Task* t = h.promise().task;
        t->wait = kind;
        t->amount = amount;
        t->until = std::move(until);
    }
    void await_resume() const {}
};

}  // namespace routine_detail

class Routine {
public:
    using promise_type = routine_detail::Promise;
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(h_); }
    // Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() { return std::exchange(h_, {}); }

    // `co_await Child();` inside a routine runs the child as a step of this routine.
    struct StepAwaiter {
        Handle child;
        StepAwaiter(Handle c) : child(c) {}
        StepAwaiter(StepAwaiter&& o) noexcept : child(std::exchange(o.child, {})) {}
        StepAwaiter(const StepAwaiter&) = delete;
        ~StepAwaiter() {
            if (child) child.destroy();
        }
        bool await_ready() const { return !child || child.done(); }
        coro::coroutine_handle<> await_suspend(Handle parent) {
            routine_detail::Task* t = parent.promise().task;
            child.promise().task = t;
            child.promise().continuation = parent;
            t->leaf = child;
            return child;
        }
        void await_resume() const {}
    };
    StepAwaiter operator co_await() && { return StepAwaiter(Release()); }

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

inline auto routine_detail::Promise::get_return_object() {
    return Routine(coro::coroutine_handle<Promise>::from_promise(*this));
}

// Identifies a started routine. Safe to keep after the routine ended or its
// world is gone: it then simply reads as not running.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    void Stop() const;
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const RoutineHandle& o) const { return id_ == o.id_; }
    uint64_t Id() const { return id_; }

    // `co_await handle;` waits until that routine has ended.
    routine_detail::WaitAwaiter operator co_await() const {
        RoutineHandle self = *this;
        return routine_detail::WaitAwaiter(routine_detail::WaitKind::Until, 0, [self] { return !self.IsRunning(); });
    }

private:
    friend class Scheduler;
    RoutineHandle(std::weak_ptr<Scheduler*> s, uint64_t id) : sched_(std::move(s)), id_(id) {}
    std::weak_ptr<Scheduler*> sched_;
    uint64_t id_ = 0;
};

// Waits. Seconds run on scaled time unless said otherwise.
inline routine_detail::WaitAwaiter NextFrame() { return routine_detail::WaitAwaiter(routine_detail::WaitKind::NextFrame); }
inline routine_detail::WaitAwaiter EndOfFrame() { return routine_detail::WaitAwaiter(routine_detail::WaitKind::EndOfFrame); }
inline routine_detail::WaitAwaiter WaitSeconds(float seconds) {
    return routine_detail::WaitAwaiter(routine_detail::WaitKind::Seconds, static_cast<double>(seconds));
}
inline routine_detail::WaitAwaiter WaitSecondsUnscaled(float seconds) {
    return routine_detail::WaitAwaiter(routine_detail::WaitKind::UnscaledSeconds, static_cast<double>(seconds));
}
// Continues at once when the condition already holds, else checks it once per frame.
inline routine_detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return routine_detail::WaitAwaiter(routine_detail::WaitKind::Until, 0, std::move(condition));
}
inline routine_detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return routine_detail::WaitAwaiter(routine_detail::WaitKind::Until, 0, [c = std::move(condition)] { return !c(); });
}

}  // namespace engine
