#pragma once
// Delayed calls by name and routines, per world: World::GetSystem<Scheduler>().
// Components reach it through Component::Invoke, StartRoutine and friends.
//
// Delayed calls
// - Due time = the scheduling frame's time + delay, on scaled time. A call runs
//   in the Schedule phase of the first frame whose time has reached it. A call
//   made before the Schedule phase (input, Update, tweens) with delay 0 runs in
//   that same frame; one made later in the frame, or by a delayed call or
//   routine while the phase runs, waits for the next frame.
// - Calls due in the same frame run in order of due time, then of scheduling.
// - They keep running while their component is disabled or its object
//   inactive; they end when the component or its object is destroyed (from
//   the moment Destroy is called).
// - A repeating call keeps its cadence (due, due + interval, ...) and runs at
//   most once per frame: after a long frame it skips the missed beats instead
//   of bursting.
// - A call that throws is reported to the log; a repeating one is then cancelled.
//
// Routines
// - Run at once up to their first wait. NextFrame, WaitSeconds and WaitUntil
//   resume in the Schedule phase of a later frame (so a wait always lasts at
//   least one frame, WaitUntil only when its condition did not already hold);
//   EndOfFrame resumes in the EndOfFrame phase of the current frame, or of the
//   next one when asked outside a frame or during that phase.
// - They keep running while their component is disabled; they stop when its
//   object is deactivated (at once for an enabled component, before the next
//   resume otherwise) or it is destroyed, and cannot be started on an inactive
//   object.
// - A routine that throws is reported to the log and stopped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/schedule/Routine.h"

namespace engine {

class Scheduler : public WorldSystem {
public:
    explicit Scheduler(World& world);
    ~Scheduler() override;

    void Invoke(Component* owner, std::string name, float delay, std::function<void()> fn);
    void InvokeRepeating(Component* owner, std::string name, float delay, float interval,
                         std::function<void()> fn);
    // Cancels every pending call of the owner with that name.
    void CancelInvoke(const Component* owner, std::string_view name);
    void CancelInvoke(const Component* owner);
    bool IsInvoking(const Component* owner, std::string_view name) const;
    bool IsInvoking(const Component* owner) const;

    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines(const Component* owner);
    bool IsRunning(uint64_t routineId) const;
    size_t RoutineCount(const Component* owner) const;
    size_t RoutineCount() const;
    size_t PendingCallCount() const;

    void OnPhase(FramePhase phase) override;
    void OnWorldEnding() override;

private:
    struct Call {
        Ref<Component> owner;
        const Component* key;
        std::string name;
        double due;
        double interval;  // > 0 for repeating calls
        uint64_t seq;
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct Entry {
        uint64_t id;
        Ref<Component> owner;
        const Component* key;
        routine_detail::Task task;
        bool running = false;  // on the call stack right now
        bool ended = false;
    };

    void Add(Component* owner, std::string name, float delay, double interval, std::function<void()> fn);
    void RunCalls();
    void RunRoutines(bool endOfFrame);
    bool ShouldResume(Entry& e, bool endOfFrame);
    // Resumes the innermost step; afterwards records the new wait or ends the routine.
    void Resume(Entry& e);
    void End(Entry& e);
    void Compact();
    double Now() const;
    double NowUnscaled() const;
    std::string Describe(const Ref<Component>& owner, const Component* key) const;

    World& world_;
    std::shared_ptr<Scheduler*> self_;
    std::vector<Call> calls_;
    std::vector<std::unique_ptr<Entry>> routines_;
    uint64_t nextSeq_ = 1;
    uint64_t nextRoutineId_ = 1;
    int busy_ = 0;  // > 0 while the lists are being walked
    bool dirty_ = false;
    double clock_ = 0;          // scaled seconds, advanced at the start of each frame
    double unscaledClock_ = 0;
    bool ending_ = false;
};

}  // namespace engine
