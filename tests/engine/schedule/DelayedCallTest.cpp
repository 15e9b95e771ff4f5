/*
 * Checks delayed and repeating calls that a component schedules on itself, by stepping a world in
 * fixed frames of 0.1 and recording what ran and when. A call becomes due at the current scaled
 * time plus its delay and runs in the first frame whose time reaches that, in a phase between
 * Update and LateUpdate. Pending calls are looked up by owner and name, which is what cancelling
 * and the invoking query work on. The cases also cover long frames, changes made from inside a
 * running call, owners that are disabled or destroyed, and calls that fail.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/schedule/Scheduler.h"

using namespace engine;

namespace {
// Times below follow from this step: frame n ends up at time n * 0.1 unless a test changes the
// time scale or steps by another amount.
constexpr float kDt = 0.1f;

// A component whose Update and LateUpdate run whatever the test hands it.
class Host : public ComponentOf<Host> {
public:
    std::function<void(Host&)> onUpdate, onLateUpdate;
    void Update() override {
        // Calling an empty std::function throws, and tests usually leave one or both hooks unset.
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate(*this);
    }
};

class DelayedCallTest : public ::testing::Test {
protected:
    Host* MakeHost(const char* name = "host") { return world.CreateObject(name)->AddComponent<Host>(); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    // Records the frame number in which a call runs.
    std::function<void()> Mark(std::vector<long>& into) {
        // Holds the vector by reference, so the vector must outlive the scheduled call. The frame
        // is read when the call runs, not when it is scheduled.
        return [this, &into] { into.push_back(world.time.frameCount); };
    }
    World world;
};
}  // namespace

TEST_F(DelayedCallTest, RunsOnTheFirstFrameWhoseTimeReachesItsDueTime) {
    enum class When { BetweenFrames, InUpdate, InLateUpdate };
    struct Case {
        const char* what;
        When when;
        float delay;
        long expectedFrame;  // scheduled during (or right after) frame 2 at time 0.2
    };
    // The due time is 0.2 plus the delay. A delay of 0.25 gives 0.45, which frame 4 (0.4) misses
    // and frame 5 (0.5) reaches; 0.3 gives 0.5, also frame 5. A zero delay differs by phase:
    // Update comes before the scheduled calls of its frame, LateUpdate after them.
    const Case cases[] = {
        {"zero delay from Update runs in the same frame", When::InUpdate, 0.0f, 2},
        {"zero delay from LateUpdate waits for the next frame", When::InLateUpdate, 0.0f, 3},
        {"zero delay between frames runs in the next frame", When::BetweenFrames, 0.0f, 3},
        {"a delay of one frame time", When::InUpdate, 0.1f, 3},
        {"a delay that falls between frames rounds up", When::InUpdate, 0.25f, 5},
        {"an exact multiple lands on its frame", When::InLateUpdate, 0.3f, 5},
        {"a negative delay counts as zero", When::InUpdate, -1.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A world of its own for each case, so that frame counting starts from zero again.
        World w;
        Host* host = w.CreateObject("host")->AddComponent<Host>();
        std::vector<long> fired;
        auto schedule = [&](Host& h) {
            // The hooks run in each frame, so this guard makes them schedule once. Between frames
            // the count is still 2 after two steps, so the direct call passes the guard as well.
            if (w.time.frameCount == 2)
                h.Invoke("Call", c.delay, [&] { fired.push_back(w.time.frameCount); });
        };
        if (c.when == When::InUpdate) host->onUpdate = schedule;
        if (c.when == When::InLateUpdate) host->onLateUpdate = schedule;
        w.Step(kDt);
        w.Step(kDt);
        if (c.when == When::BetweenFrames) schedule(*host);
        // Runs on to frame 8, well past the latest expected frame 5, so a call that fired twice
        // would show up in the list.
        for (int i = 0; i < 6; ++i) w.Step(kDt);
        EXPECT_EQ(fired, std::vector<long>{c.expectedFrame});
    }
}

TEST_F(DelayedCallTest, CallsDueTogetherRunInDueOrderThenSchedulingOrder) {
    Host* host = MakeHost();
    std::vector<std::string> order;
    // The delays 0.11 and 0.15 both miss frame 1 and come due together in frame 2. "late" is
    // scheduled first yet must run after "early", while "late" and "same1" tie and keep their
    // scheduling order.
    host->Invoke("late", 0.15f, [&] { order.push_back("late"); });
    host->Invoke("early", 0.11f, [&] { order.push_back("early"); });
    host->Invoke("same1", 0.15f, [&] { order.push_back("same1"); });
    Run(2);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late", "same1"}));
}

TEST_F(DelayedCallTest, RepeatingCallsKeepTheirCadenceAndStopWhenCancelled) {
    Host* host = MakeHost();
    std::vector<long> fired;
    // The first delay is 0.1 and the interval 0.2, so the beats fall at 0.1, 0.3 and 0.5, that is
    // frames 1, 3 and 5.
    host->InvokeRepeating("Tick", 0.1f, 0.2f, Mark(fired));
    Run(6);
    EXPECT_EQ(fired, (std::vector<long>{1, 3, 5}));
    EXPECT_TRUE(host->IsInvoking("Tick"));
    // A long frame runs it once and skips the missed beats (due 0.7, 0.9 ... 1.5 fall in it).
    world.Step(1.0f);
    EXPECT_EQ(fired.size(), 4u);
    Run(1);  // time 1.7: the next beat on the original grid
    EXPECT_EQ(fired.size(), 5u);
    host->CancelInvoke("Tick");
    EXPECT_FALSE(host->IsInvoking("Tick"));
    // These frames go from 1.7 to 2.2 and would have held beats at 1.9 and 2.1, so an unchanged
    // count shows the cancel worked.
    Run(5);
    EXPECT_EQ(fired.size(), 5u);
}

TEST_F(DelayedCallTest, CancelByNameLeavesOtherNamesAndComponentsAlone) {
    Host* a = MakeHost("a");
    Host* b = MakeHost("b");
    std::vector<std::string> ran;
    a->Invoke("Show", 0.2f, [&] { ran.push_back("a.Show#1"); });
    a->Invoke("Show", 0.3f, [&] { ran.push_back("a.Show#2"); });
    a->Invoke("Hide", 0.2f, [&] { ran.push_back("a.Hide"); });
    b->Invoke("Show", 0.2f, [&] { ran.push_back("b.Show"); });
    EXPECT_TRUE(a->IsInvoking("Show"));
    a->CancelInvoke("Show");  // every pending call of that name
    EXPECT_FALSE(a->IsInvoking("Show"));
    EXPECT_TRUE(a->IsInvoking("Hide"));
    EXPECT_TRUE(b->IsInvoking("Show"));
    // Time reaches 0.4, past both cancelled Show calls at 0.2 and 0.3, so neither was merely late.
    Run(4);
    EXPECT_EQ(ran, (std::vector<std::string>{"a.Hide", "b.Show"}));
    b->Invoke("X", 1, [] {});
    b->Invoke("Y", 1, [] {});
    // Without a name, the cancel covers the component's pending calls whatever they are called.
    b->CancelInvoke();
    EXPECT_FALSE(b->IsInvoking());
}

TEST_F(DelayedCallTest, ACallCanCancelOrRescheduleItselfAndOthers) {
    Host* host = MakeHost();
    std::vector<std::string> ran;
    // The first due call cancels the second, due in the same frame.
    host->Invoke("First", 0.1f, [&] {
        ran.push_back("First");
        // Second is already due in this frame, so the scheduler must notice cancellations made
        // while it is working through the due calls.
        host->CancelInvoke("Second");
        host->Invoke("Again", 0.0f, [&] { ran.push_back("Again@" + std::to_string(world.time.frameCount)); });
    });
    host->Invoke("Second", 0.1f, [&] { ran.push_back("Second"); });
    int ticks = 0;
    host->InvokeRepeating("Tick", 0.1f, 0.1f, [&] {
        // The call cancels its own repetition while it is running. Five frames would give five
        // ticks if the cancel were lost or undone by rescheduling afterwards.
        if (++ticks == 2) host->CancelInvoke("Tick");
    });
    Run(5);
    // A zero delay from inside the schedule phase waits for the next frame.
    EXPECT_EQ(ran, (std::vector<std::string>{"First", "Again@2"}));
    EXPECT_EQ(ticks, 2);
}

TEST_F(DelayedCallTest, CallsSurviveDisablingAndDeactivationButEndWithTheirOwner) {
    Host* disabled = MakeHost("disabled");
    Host* inactive = MakeHost("inactive");
    Host* destroyedComponent = MakeHost("destroyedComponent");
    Host* destroyedObject = MakeHost("destroyedObject");
    std::vector<std::string> ran;
    for (Host* h : {disabled, inactive, destroyedComponent, destroyedObject}) {
        std::string name = h->Name();
        // The name is captured by value because the string ends with this loop pass, long before
        // the call runs at 0.2.
        h->Invoke("Call", 0.2f, [&ran, name] { ran.push_back(name); });
    }
    // Disabling a component or deactivating its object leaves the calls pending; destroying either
    // the component or its whole object ends them.
    disabled->SetEnabled(false);
    inactive->gameObject()->SetActive(false);
    world.Destroy(destroyedComponent);
    world.Destroy(destroyedObject->gameObject());
    // From the moment Destroy is called the owner no longer counts as invoking.
    EXPECT_FALSE(destroyedComponent->IsInvoking("Call"));
    Run(3);
    EXPECT_EQ(ran, (std::vector<std::string>{"disabled", "inactive"}));
    // Zero pending calls means the destroyed owners' calls were removed from the scheduler, not
    // just skipped when due.
    EXPECT_EQ(world.GetSystem<Scheduler>().PendingCallCount(), 0u);
}

TEST_F(DelayedCallTest, BadCallsAreReportedAndNothingElseBreaks) {
    Host* host = MakeHost();
    // Must exist before the calls are scheduled, so that errors reported at scheduling time are
    // captured as well.
    LogCapture log;
    int good = 0;
    int throws = 0;
    host->InvokeRepeating("Boom", 0.1f, 0.1f, [&] {
        ++throws;
        throw std::runtime_error("table row 7 is missing");
    });
    // Due in the same frame as Boom and scheduled after it, so it runs only if the exception is
    // contained within the failing call.
    host->Invoke("Good", 0.1f, [&] { ++good; });
    // A repeat interval of zero is refused with an error. It shares the counter with Good, so a
    // single run of it would push the count past 1.
    host->InvokeRepeating("Zero", 0.0f, 0.0f, [&] { ++good; });
    host->Invoke("Empty", 0.1f, nullptr);
    Run(3);
    EXPECT_EQ(throws, 1) << "a failing repeating call is cancelled";
    EXPECT_EQ(good, 1);
    EXPECT_TRUE(log.Contains("delayed call 'Boom' on 'host'", LogLevel::Error));
    EXPECT_TRUE(log.Contains("table row 7 is missing", LogLevel::Error));
    EXPECT_TRUE(log.Contains("InvokeRepeating 'Zero' on 'host'", LogLevel::Error));
    EXPECT_TRUE(log.Contains("Invoke 'Empty'", LogLevel::Error));
}

TEST_F(DelayedCallTest, CallsRunOnScaledTime) {
    Host* host = MakeHost();
    std::vector<long> fired;
    host->Invoke("Call", 0.2f, Mark(fired));
    // Set after scheduling, yet it still delays the call, since the due time is compared with
    // scaled time. Each step now adds 0.05: three frames reach 0.15, and the fourth reaches 0.2.
    world.time.timeScale = 0.5f;
    Run(3);
    EXPECT_TRUE(fired.empty());
    Run(1);
    EXPECT_EQ(fired, std::vector<long>{4});
}
