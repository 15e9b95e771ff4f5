/*
 * Drives Input through a HeadlessApp: a test queues pointer, key or back events, steps frames to
 * have them delivered, then compares what handlers heard with the state that can be polled. The
 * later tests turn to the app itself: how many frames a gesture takes, repeatable runs, RunUntil,
 * quitting and saved settings. Recorders are locals declared after the app and added by pointer,
 * so they die before it does; each test takes them out again before it ends.
 */
#include "engine/platform/Input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/HeadlessApp.h"

using namespace engine;

namespace {

// A back event is described by its type name alone, without a position. The casts to int drop
// fractions, so 10.0 prints as "10" and the expected strings stay short.
std::string Describe(const InputEvent& e) {
    std::string s = InputEventTypeName(e.type);
    if (e.type != InputEvent::Type::Back)
        s += " " + std::to_string(static_cast<int>(e.position.x)) + "," + std::to_string(static_cast<int>(e.position.y));
    return s;
}

// Records what it sees, optionally consuming pointer downs.
class Recorder : public InputHandler {
public:
    // The log is kept by reference and must outlive the recorder, so tests declare the vector
    // first. Several recorders can share one log, which then shows the order in which they ran.
    Recorder(std::vector<std::string>& log, std::string name, bool consumeDowns = false)
        : log_(log), name_(std::move(name)), consumeDowns_(consumeDowns) {}
    void OnPointerDown(InputEvent& e) override {
        Note(e);
        // Set after Note, so the consuming recorder still logs the down itself. Ups are left
        // unconsumed, which is why later handlers can see an up without its down.
        if (consumeDowns_) e.consumed = true;
    }
    void OnPointerMove(InputEvent& e) override { Note(e); }
    void OnPointerUp(InputEvent& e) override { Note(e); }
    void OnBack(InputEvent& e) override { Note(e); }

private:
    void Note(const InputEvent& e) { log_.push_back(name_ + ": " + Describe(e)); }
    std::vector<std::string>& log_;
    std::string name_;
    bool consumeDowns_;
};

struct Polled {
    bool held, down, up, back;
    // Compares all four flags, so one EXPECT_EQ checks the whole polled state, including the flags
    // that should be off.
    bool operator==(const Polled&) const = default;
};
Polled Poll(const Input& in) { return {in.PointerHeld(), in.PointerDownThisFrame(), in.PointerUpThisFrame(), in.BackThisFrame()}; }

TEST(InputTest, PolledStateFollowsAPressAcrossFrames) {
    HeadlessApp app;
    Input& in = app.GetInput();
    app.PointerDown({100, 200});
    app.StepFrames(1);
    EXPECT_EQ(Poll(in), (Polled{true, true, false, false}));
    EXPECT_EQ(in.PointerPosition(), Vec2(100, 200));
    app.PointerMove({130, 180});
    app.StepFrames(1);
    EXPECT_EQ(Poll(in), (Polled{true, false, false, false}));
    // The move from (100, 200) to (130, 180) gives (30, -20). The delta belongs to one frame: the
    // next frame has no move and reads zero although the pointer is still held.
    EXPECT_EQ(in.PointerDelta(), Vec2(30, -20));
    app.StepFrames(1);
    EXPECT_EQ(in.PointerDelta(), Vec2(0, 0));
    app.PointerUp({130, 180});
    app.StepFrames(1);
    EXPECT_EQ(Poll(in), (Polled{false, false, true, false}));
    app.QueueBack();
    app.StepFrames(1);
    EXPECT_EQ(Poll(in), (Polled{false, false, false, true}));
    app.StepFrames(1);
    EXPECT_EQ(Poll(in), (Polled{false, false, false, false}));
}

// Letter keys let go: seen for their frame only, upper case folded, anything else dropped.
TEST(InputTest, AReleasedLetterKeyIsSeenForItsFrameOnly) {
    HeadlessApp app;
    Input& in = app.GetInput();
    std::vector<char> seen;
    in.AddHandler([&](InputEvent& e) {
        if (e.type == InputEvent::Type::KeyUp) seen.push_back(e.key);
    });
    in.QueueKeyUp('a');
    in.QueueKeyUp('Q');
    in.QueueKeyUp('1');
    in.QueueKeyUp('\0');
    // The digit and the null character are refused when queued, not at delivery, so two of the
    // four remain before any frame has run.
    EXPECT_EQ(in.QueuedCount(), 2u);
    app.StepFrames(1);
    EXPECT_TRUE(in.KeyUpThisFrame('a'));
    EXPECT_TRUE(in.KeyUpThisFrame('A'));
    EXPECT_TRUE(in.KeyUpThisFrame('q'));
    EXPECT_FALSE(in.KeyUpThisFrame('b'));
    EXPECT_EQ(seen, (std::vector<char>{'a', 'q'}));
    app.StepFrames(1);
    EXPECT_FALSE(in.KeyUpThisFrame('a'));
    EXPECT_FALSE(in.BackThisFrame());
}

TEST(InputTest, EveryEventQueuedForOneFrameIsDeliveredInOrder) {
    HeadlessApp app;
    std::vector<std::string> seen;
    Recorder rec(seen, "r");
    app.GetInput().AddHandler(&rec);
    app.PointerDown({10, 20});
    app.PointerMove({11, 21});
    app.PointerMove({12, 22});
    app.PointerUp({13, 23});
    app.QueueBack();
    EXPECT_TRUE(seen.empty()) << "queued events wait for the frame";
    app.StepFrames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"r: pointer down 10,20", "r: pointer move 11,21", "r: pointer move 12,22",
                                              "r: pointer up 13,23", "r: back"}));
    // The whole press fits in one frame: down and up are both reported while held is already
    // false. Code that only polls held would miss such a tap.
    EXPECT_EQ(Poll(app.GetInput()), (Polled{false, true, true, true}));
    EXPECT_EQ(app.GetInput().PointerPosition(), Vec2(13, 23));
    app.GetInput().RemoveHandler(&rec);
}

TEST(InputTest, StrayPointerEventsAreIgnoredAndAPressWhilePressedMovesThePointer) {
    HeadlessApp app;
    std::vector<std::string> seen;
    Recorder rec(seen, "r");
    app.GetInput().AddHandler(&rec);
    app.PointerMove({5, 5});  // hovering mouse
    app.PointerUp({6, 6});    // press began outside the window
    app.StepFrames(1);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(Poll(app.GetInput()), (Polled{false, false, false, false}));
    app.PointerDown({1, 1});
    // No up came between the two downs. The second is still delivered as a down, and the pointer
    // position follows it to (2, 2).
    app.PointerDown({2, 2});
    app.StepFrames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"r: pointer down 1,1", "r: pointer down 2,2"}));
    EXPECT_EQ(app.GetInput().PointerPosition(), Vec2(2, 2));
    app.GetInput().RemoveHandler(&rec);
}

TEST(InputTest, HandlersRunByPriorityAndAConsumedEventStopsThere) {
    HeadlessApp app;
    Input& in = app.GetInput();
    std::vector<std::string> seen;
    Recorder game(seen, "game"), gameLate(seen, "game2"), ui(seen, "ui", /*consumeDowns=*/true);
    in.AddHandler(&game);
    // Priority 100 puts ui ahead of both recorders added with the default, although game was added
    // before it. Equal priorities keep the order of adding, so game runs before game2.
    in.AddHandler(&ui, 100);
    in.AddHandler(&gameLate);

    app.PointerDown({1, 1});
    app.PointerUp({1, 1});
    app.StepFrames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"ui: pointer down 1,1", "ui: pointer up 1,1", "game: pointer up 1,1",
                                              "game2: pointer up 1,1"}));
    EXPECT_TRUE(in.PressConsumed());
    EXPECT_TRUE(in.PointerDownThisFrame()) << "polled state changes even when consumed";

    seen.clear();
    in.RemoveHandler(&ui);
    app.PointerDown({2, 2});
    app.StepFrames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"game: pointer down 2,2", "game2: pointer down 2,2"}));
    // The flag describes the latest press: the first was consumed by ui, this one by nobody, so it
    // is false again.
    EXPECT_FALSE(in.PressConsumed());
    in.RemoveHandler(&game);
    in.RemoveHandler(&gameLate);
}

TEST(InputTest, HandlersChangedDuringDispatchTakeEffectFromTheNextEvent) {
    HeadlessApp app;
    Input& in = app.GetInput();
    std::vector<std::string> seen;
    int lateId = 0;
    int selfId = 0;
    // Both ids are captured by reference, since selfId gets its value only after AddHandler has
    // returned and lateId only while the handler runs.
    selfId = in.AddHandler([&](InputEvent& e) {
        seen.push_back("once: " + Describe(e));
        in.RemoveHandler(selfId);  // removes itself while running
        lateId = in.AddHandler([&](InputEvent& e2) { seen.push_back("late: " + Describe(e2)); });
    });
    // Both events arrive in the same frame. The down reaches only "once", which swaps itself for
    // "late"; the up then reaches only "late". So a change of handlers waits for the next event,
    // not for the next frame.
    app.PointerDown({1, 1});
    app.PointerUp({1, 1});
    app.StepFrames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"once: pointer down 1,1", "late: pointer up 1,1"}));
    in.RemoveHandler(lateId);
}

// Input is applied before components update, so Update sees this frame's press.
class PressCounter : public ComponentOf<PressCounter> {
public:
    int presses = 0;
    void Update() override {
        // Adds at most one for each frame, however many downs that frame brought.
        if (gameObject()->GetWorld()->GetSystem<Input>().PointerDownThisFrame()) ++presses;
    }
};

TEST(HeadlessAppTest, ScriptedGesturesTakeTheFramesTheySay) {
    HeadlessApp app;
    std::vector<std::string> seen;
    Recorder rec(seen, "r");
    app.GetInput().AddHandler(&rec);
    auto* counter = app.GetWorld().CreateObject("counter")->AddComponent<PressCounter>();

    // Tap with 3 takes 4 frames. The drag with 4 steps takes 6, matching its down, four moves and
    // up, and each move covers a quarter of the way: 40/4 = 10 across and 80/4 = 20 up. Back adds
    // one, which makes 4 + 6 + 1 = 11.
    app.Tap({360, 640}, 3);
    EXPECT_EQ(app.FramesRun(), 4);
    app.Drag({0, 0}, {40, 80}, 4);
    EXPECT_EQ(app.FramesRun(), 4 + 6);
    app.Back();
    EXPECT_EQ(app.FramesRun(), 11);
    EXPECT_EQ(seen, (std::vector<std::string>{"r: pointer down 360,640", "r: pointer up 360,640", "r: pointer down 0,0",
                                              "r: pointer move 10,20", "r: pointer move 20,40", "r: pointer move 30,60",
                                              "r: pointer move 40,80", "r: pointer up 40,80", "r: back"}));
    EXPECT_EQ(counter->presses, 2);
    app.GetInput().RemoveHandler(&rec);
}

TEST(HeadlessAppTest, FixedFrameTimeAndSeedMakeRunsRepeat) {
    // Every call builds its own app, so nothing carries over between runs and the number drawn at
    // the end depends on the seed alone.
    auto run = [](uint32_t seed) {
        HeadlessApp app({720, 1280, 0.02f, seed});
        app.StepFrames(50);
        // 50 frames of 0.02 s add up to 1 s. The comparison allows for the rounding that float
        // sums collect.
        EXPECT_FLOAT_EQ(app.GetWorld().time.time, 1.0f);
        EXPECT_EQ(app.GetWorld().time.frameCount, 50);
        EXPECT_EQ(app.ScreenSize(), Vec2(720, 1280));
        return app.GetWorld().random.Range(0, 1000000);
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST(HeadlessAppTest, RunUntilStopsWhenTheConditionHoldsOrWarnsAtTheLimit) {
    HeadlessApp app;
    EXPECT_TRUE(app.RunUntil([&] { return app.FramesRun() >= 5; }, 100));
    EXPECT_EQ(app.FramesRun(), 5);
    // With a limit of 0 no frame may run, so this passes only if the condition is tested before
    // the first frame.
    EXPECT_TRUE(app.RunUntil([] { return true; }, 0));
    LogCapture log;
    EXPECT_FALSE(app.RunUntil([] { return false; }, 10));
    // 5 frames from the first call, none from the second and the full 10 from the third.
    EXPECT_EQ(app.FramesRun(), 15);
    EXPECT_TRUE(log.Contains("after 10 frames", LogLevel::Warning));
}

// Asks to quit in its third Update and counts how far each frame gets.
class Quitter : public ComponentOf<Quitter> {
public:
    int updates = 0, lateUpdates = 0;
    void Update() override {
        if (++updates == 3) Application::Quit();
    }
    void LateUpdate() override { ++lateUpdates; }
};

TEST(HeadlessAppTest, AQuitLetsItsFrameFinishAndNoFrameRunsAfterIt) {
    LogCapture log;
    // Held by pointer so that this app and its world can be destroyed before the next app is made
    // in the same test.
    auto app = std::make_unique<HeadlessApp>();
    auto* q = app->GetWorld().CreateObject("quitter")->AddComponent<Quitter>();
    app->StepFrames(10);
    EXPECT_TRUE(app->QuitRequested());
    EXPECT_EQ(app->FramesRun(), 3);
    // Quit is called in the Update of frame 3, yet that frame's LateUpdate still runs, so both
    // counters reach 3. The other 7 of the 10 requested frames are dropped.
    EXPECT_EQ(q->lateUpdates, 3) << "the frame that asked ran to its end";
    // After a quit the gestures return without running a frame, and RunUntil gives up with false
    // instead of waiting for its limit.
    app->Tap({1, 1});
    app->Back();
    EXPECT_FALSE(app->RunUntil([] { return false; }, 10));
    EXPECT_EQ(app->FramesRun(), 3);
    EXPECT_EQ(q->updates, 3);
    EXPECT_TRUE(log.Contains("application: quit requested"));
    EXPECT_TRUE(log.Contains("quit at frame 3", LogLevel::Warning));
    // The request was that world's: the next one runs.
    app.reset();
    HeadlessApp next;
    next.StepFrames(2);
    EXPECT_FALSE(next.QuitRequested());
    EXPECT_EQ(next.FramesRun(), 2);
}

TEST(HeadlessAppTest, AQuitWithNoWorldIsOnlyReported) {
    // Stops here if another test left a world behind, because the warning is expected only when
    // there is no current world.
    ASSERT_EQ(World::CurrentOrNull(), nullptr);
    LogCapture log;
    Application::Quit();
    EXPECT_TRUE(log.Contains("no world", LogLevel::Warning));
}

TEST(HeadlessAppTest, BadFrameTimeIsReportedAndReplaced) {
    LogCapture log;
    HeadlessApp app({720, 1280, -1.0f, 1});
    EXPECT_FLOAT_EQ(app.FrameTime(), 1.0f / 60.0f);
    EXPECT_TRUE(log.Contains("frame time", LogLevel::Error));
}

TEST(InputTest, WindowCoordinatesFlipToBottomLeftOrigin) {
    // Only y changes, to height minus y: 1280 - 0 = 1280 for the top edge and 1280 - 1280 = 0 for
    // the bottom edge.
    EXPECT_EQ(Input::FromTopLeft(10, 0, 1280), Vec2(10, 1280));
    EXPECT_EQ(Input::FromTopLeft(10, 1280, 1280), Vec2(10, 0));
}

}  // namespace

#include "engine/store/SettingsStore.h"
#include "tests/support/PlayTest.h"

namespace {

class PlayFixtureTest : public rbtest::PlayTest {};

TEST_F(PlayFixtureTest, SavedSettingsGoToTheTestsOwnFolderAndSurviveARestart) {
    engine::SavedSettings::SetInt("coins", 30);
    EXPECT_EQ(engine::SettingsStore::Default().Path(), DataDir().File("settings.db"));
    ReopenSettings();
    EXPECT_EQ(engine::SavedSettings::GetInt("coins"), 30);
    Tap(100, 100);
    // A tap with no frame count given takes 2 frames, against 4 when the count is 3.
    EXPECT_EQ(App().FramesRun(), 2);
}

}  // namespace
