/*
 * Checks when coroutine routines resume and when they end, by stepping a world a fixed time per
 * frame. A host component starts a routine, Run advances the world, and the waits inside decide
 * the frame and phase in which the routine goes on. Routines append labels with that frame and
 * phase to a trace shared through the fixture, and tests compare the trace with the expected
 * order. A counter held inside coroutine frames shows whether finishing, stopping or destroying
 * frees them, and it must be back at zero when a test ends.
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
// At this step frame n stands at n * 0.1 s while the time scale is 1, so a wait of 0.3 s spans
// three frames.
constexpr float kDt = 0.1f;

class Host : public ComponentOf<Host> {
public:
    std::function<void(Host&)> onUpdate;
    void Update() override {
        // Calling an empty std::function throws, so hosts without a callback must skip it.
        if (onUpdate) onUpdate(*this);
    }
};

// Counts live coroutine frames through a local that every test routine holds.
struct FrameCounter {
    static inline int live = 0;
    FrameCounter() { ++live; }
    ~FrameCounter() { --live; }
    // A copy would not raise the count, yet its destructor would lower it, so copying is ruled
    // out.
    FrameCounter(const FrameCounter&) = delete;
};

// Gives the part after the colon in a trace entry. Code that runs outside a step, such as a
// routine started before the first Step, is labelled "between" without asking for a phase.
const char* PhaseName(World& w) {
    if (!w.InFrame()) return "between";
    switch (w.CurrentPhase()) {
        case FramePhase::Schedule: return "schedule";
        case FramePhase::EndOfFrame: return "end";
        case FramePhase::Update: return "update";
        default: return "other";
    }
}

class RoutineTest : public ::testing::Test {
public:
    void SetUp() override { FrameCounter::live = 0; }
    // Runs before the fixture's members are destroyed, so the world is still alive here. A test
    // that leaves a counted routine running in it fails, and must stop that routine itself.
    void TearDown() override { EXPECT_EQ(FrameCounter::live, 0) << "coroutine frames leaked"; }
    Host* MakeHost(const char* name = "host") { return world.CreateObject(name)->AddComponent<Host>(); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    // Child("x", 1) started before the first step leaves "x.begin@0:between" and then
    // "x.end@1:schedule".
    void Mark(const std::string& what) {
        trace.push_back(what + "@" + std::to_string(world.time.frameCount) + ":" + PhaseName(world));
    }
    // Empties the trace as it returns it, so a second call in the same test sees just the labels
    // added since the first.
    std::vector<std::string> Take() { return std::exchange(trace, {}); }

    Routine Waits() {
        FrameCounter alive;
        Mark("start");
        co_await NextFrame();
        Mark("frame");
        co_await EndOfFrame();
        Mark("endOfFrame");
        co_await EndOfFrame();  // asked during the end of a frame: the next frame's end
        Mark("endOfFrame2");
        co_await WaitSeconds(0.3f);
        Mark("seconds");
        co_await WaitSeconds(0.0f);  // still one frame
        Mark("zeroSeconds");
        co_await WaitUntil([this] { return flag; });
        Mark("until");
        co_await WaitUntil([] { return true; });  // already true: no wait
        Mark("untilAtOnce");
    }
    // The name is taken by value because a coroutine copies its parameters into its frame. A
    // reference to the caller's temporary would dangle after the first wait.
    Routine Child(std::string name, int frames) {
        FrameCounter alive;
        Mark(name + ".begin");
        for (int i = 0; i < frames; ++i) co_await NextFrame();
        Mark(name + ".end");
    }
    Routine Parent() {
        FrameCounter alive;
        Mark("parent.begin");
        co_await Child("a", 2);
        Mark("parent.middle");
        co_await Child("b", 0);  // a step without waits finishes at once
        co_await Child("c", 1);
        Mark("parent.end");
    }
    // Counts once at the start and once per later frame, so after n frames the counter holds n +
    // 1. The counter must outlive the running routine.
    Routine Forever(int* counter) {
        FrameCounter alive;
        for (;;) {
            ++*counter;
            co_await NextFrame();
        }
    }
    // Keeps two counted frames alive, its own and that of the inner step it waits for.
    Routine Nested(int* counter) {
        FrameCounter alive;
        co_await Forever(counter);
    }

    World world;
    std::vector<std::string> trace;
    bool flag = false;
};
}  // namespace

TEST_F(RoutineTest, EachWaitResumesInItsFrameAndPhase) {
    Host* host = MakeHost();
    host->onUpdate = [this](Host& h) {
        // Update runs in each frame, so without this test for frame 1 a new routine would start
        // every time.
        if (world.time.frameCount == 1) h.StartRoutine(Waits());
    };
    Run(9);
    flag = true;
    Run(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{
                          "start@1:update",        // runs at once up to its first wait
                          "frame@2:schedule",      //
                          "endOfFrame@2:end",      // the same frame's end
                          "endOfFrame2@3:end",     //
                          "seconds@6:schedule",    // asked at 0.3 s, due at 0.6 s
                          "zeroSeconds@7:schedule",
                          "until@10:schedule",     // the flag was set between frames 9 and 10
                          "untilAtOnce@10:schedule",
                      }));
    EXPECT_EQ(world.GetSystem<Scheduler>().RoutineCount(), 0u);
}

TEST_F(RoutineTest, StartedBetweenFramesTheNextFrameCounts) {
    Host* host = MakeHost();
    host->StartRoutine(Child("x", 1));
    // The fixture is passed as a parameter, not captured. Captures live in the lambda object, a
    // temporary that is gone after this statement, while parameters are copied into the coroutine
    // frame.
    RoutineHandle h = host->StartRoutine([](RoutineTest* t) -> Routine {
        co_await EndOfFrame();
        t->Mark("end");
    }(this));
    EXPECT_TRUE(h.IsRunning());
    Run(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"x.begin@0:between", "x.end@1:schedule", "end@1:end"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, NestedRoutinesRunAsStepsOfTheirParent) {
    Host* host = MakeHost();
    host->StartRoutine(Parent());
    Run(4);
    // Child a waits for frames 1 and 2. The parent then goes on within frame 2, through the whole
    // of b and up to c's first wait, so a finished step costs its parent no extra frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"parent.begin@0:between", "a.begin@0:between", "a.end@2:schedule",
                                                "parent.middle@2:schedule", "b.begin@2:schedule", "b.end@2:schedule",
                                                "c.begin@2:schedule", "c.end@3:schedule", "parent.end@3:schedule"}));
}

TEST_F(RoutineTest, ARoutineCanWaitForAnotherToFinish) {
    Host* host = MakeHost();
    RoutineHandle worker = host->StartRoutine(Child("worker", 3));
    host->StartRoutine([](RoutineTest* t, RoutineHandle w) -> Routine {
        FrameCounter alive;
        co_await w;
        t->Mark("waiter");
        co_await RoutineHandle{};  // an empty handle is never running
        t->Mark("waiter.empty");
    }(this, worker));
    Run(5);
    // The worker's three waits end in frame 3, and the waiter resumes later in that same schedule
    // phase, not a frame later.
    EXPECT_EQ(Take(), (std::vector<std::string>{"worker.begin@0:between", "worker.end@3:schedule",
                                                "waiter@3:schedule", "waiter.empty@3:schedule"}));
}

TEST_F(RoutineTest, StoppingByHandleAllAtOnceOrFromInside) {
    Host* host = MakeHost();
    int a = 0, b = 0, c = 0;
    RoutineHandle ha = host->StartRoutine(Forever(&a));
    host->StartRoutine(Nested(&b));
    Run(2);
    EXPECT_EQ(FrameCounter::live, 3);  // Forever, Nested and its inner step
    host->StopRoutine(ha);
    EXPECT_FALSE(ha.IsRunning());
    EXPECT_EQ(FrameCounter::live, 2) << "a stopped routine's frame goes at once";
    Run(2);
    // Forever counted once at the start and in two frames before it was stopped, giving 3. The
    // nested one went on for two more frames, giving 5.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    host->StopAllRoutines();
    EXPECT_EQ(FrameCounter::live, 0) << "nested frames go with their parent";
    ha.Stop();  // no-op after the end

    RoutineHandle self;
    // The handle is passed by address because it is assigned after StartRoutine returns, when the
    // first pass has already run. That is why the routine stops itself at count 2, in frame 1, and
    // not on its first pass.
    self = host->StartRoutine([](Host* h, RoutineHandle* me, int* count) -> Routine {
        FrameCounter alive;
        for (;;) {
            if (++*count == 2) h->StopRoutine(*me);  // stopped while running: ends at its next wait
            co_await NextFrame();
        }
    }(host, &self, &c));
    Run(4);
    EXPECT_EQ(c, 2);
    EXPECT_FALSE(self.IsRunning());
}

TEST_F(RoutineTest, RoutinesStopWithTheirObjectButNotWhenOnlyDisabled) {
    struct Case {
        const char* what;
        std::function<void(Host&, World&)> act;
        bool keepsRunning;
    };
    const Case cases[] = {
        {"component disabled", [](Host& h, World&) { h.SetEnabled(false); }, true},
        {"object deactivated", [](Host& h, World&) { h.gameObject()->SetActive(false); }, false},
        {"object deactivated and reactivated at once",
         [](Host& h, World&) {
             h.gameObject()->SetActive(false);
             h.gameObject()->SetActive(true);
         },
         false},
        {"parent deactivated",
         [](Host& h, World&) { h.transform()->Parent()->gameObject()->SetActive(false); }, false},
        {"component destroyed", [](Host& h, World& w) { w.Destroy(&h); }, false},
        {"object destroyed", [](Host& h, World& w) { w.Destroy(h.gameObject()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            World w;
            GameObject* parent = w.CreateObject("parent");
            Host* host = w.CreateObject("child", parent->transform())->AddComponent<Host>();
            int count = 0;
            RoutineHandle h = host->StartRoutine(Forever(&count));
            w.Step(kDt);
            c.act(*host, w);
            for (int i = 0; i < 3; ++i) w.Step(kDt);
            // One count at the start and one from the step before the action make 2. A routine
            // that keeps running adds three more.
            EXPECT_EQ(count, c.keepsRunning ? 5 : 2);
            EXPECT_EQ(h.IsRunning(), c.keepsRunning);
            EXPECT_EQ(FrameCounter::live, c.keepsRunning ? 1 : 0);
        }
        EXPECT_EQ(FrameCounter::live, 0) << "the world's end frees running routines";
    }
}

TEST_F(RoutineTest, BadRoutinesAreReportedAndStopped) {
    Host* host = MakeHost();
    LogCapture log;
    host->StartRoutine([](RoutineTest* t) -> Routine {
        FrameCounter alive;
        co_await t->Child("inner", 1);
        throw std::runtime_error("no such prefab");
    }(this));
    host->StartRoutine([]() -> Routine {
        FrameCounter alive;
        int n = 0;
        // The first check returns false and the second throws, so the error comes from a routine
        // that was already waiting. The captured n lives in the coroutine frame and stays valid
        // across the wait.
        co_await WaitUntil([&n]() -> bool {
            if (++n > 1) throw std::logic_error("condition broke");
            return false;
        });
    }());
    int count = 0;
    host->StartRoutine(Forever(&count));
    EXPECT_FALSE(host->StartRoutine(Routine{}).IsRunning());
    GameObject* off = world.CreateObject("off");
    off->SetActive(false);
    Host* sleeping = off->AddComponent<Host>();
    EXPECT_FALSE(sleeping->StartRoutine(Forever(&count)).IsRunning());
    Run(3);
    EXPECT_TRUE(log.Contains("routine on 'host'", LogLevel::Error));
    EXPECT_TRUE(log.Contains("no such prefab", LogLevel::Error));
    EXPECT_TRUE(log.Contains("condition broke", LogLevel::Error));
    EXPECT_TRUE(log.Contains("StartRoutine on 'off'", LogLevel::Error));
    // One count at the start plus three frames make 4. The routine refused on the inactive object
    // shares this counter, so a single pass of it would show as 5.
    EXPECT_EQ(count, 4) << "the others go on";
    EXPECT_EQ(world.GetSystem<Scheduler>().RoutineCount(host), 1u);
    // Forever is still running here. It must end before TearDown checks for live frames.
    host->StopAllRoutines();
}

TEST_F(RoutineTest, UnscaledWaitsIgnoreTheTimeScale) {
    Host* host = MakeHost();
    world.time.timeScale = 0.0f;
    host->StartRoutine([](RoutineTest* t) -> Routine {
        co_await WaitSecondsUnscaled(0.2f);
        t->Mark("unscaled");
        co_await WaitSeconds(0.1f);
        t->Mark("scaled");
    }(this));
    Run(5);
    // With the scale at 0 the unscaled wait still ends after two steps of 0.1 s. The scaled wait
    // begun in frame 2 makes no progress through frame 5, and frame 6 then supplies its 0.1 s.
    EXPECT_EQ(Take(), std::vector<std::string>{"unscaled@2:schedule"});
    world.time.timeScale = 1.0f;
    Run(1);
    EXPECT_EQ(Take(), std::vector<std::string>{"scaled@6:schedule"});
}

TEST_F(RoutineTest, HandlesOutliveTheirWorld) {
    RoutineHandle h;
    {
        World w;
        Host* host = w.CreateObject("h")->AddComponent<Host>();
        int count = 0;
        h = host->StartRoutine(Forever(&count));
        EXPECT_TRUE(h.IsRunning());
    }
    // The world and its scheduler are gone by now, so both calls on the handle must work without
    // them.
    EXPECT_FALSE(h.IsRunning());
    h.Stop();
}
