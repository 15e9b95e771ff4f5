/*
 * Drives sequences frame by frame at a tenth of a second and checks where their children and
 * callbacks land on the timeline. The fixture owns the world and a list of notes: callbacks append
 * their name with the current frame number, and a test takes the list to compare it, which also
 * empties it. Transform values are read between steps to confirm overlap, order and looping. Later
 * tests cover killing, completing, nesting, lost targets and reported misuse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

using namespace engine;
using namespace engine::tween;

namespace {
constexpr float kDt = 0.1f;

class SequenceTest : public ::testing::Test {
public:
    Transform* Make(const char* name = "item") { return world.CreateObject(name)->transform(); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    // Builds a callback that writes entries such as "mid@2". The text is captured by value because
    // the callback runs long after the argument is gone; the frame is read when it runs.
    std::function<void()> Note(const std::string& what) {
        return [this, what] { log.push_back(what + "@" + std::to_string(world.time.frameCount - base)); };
    }
    // Hands over the notes and leaves the list empty, so the next check sees just what happened
    // since.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    World world;
    std::vector<std::string> log;
    long base = 0;  // frames are noted from here
};
}  // namespace

TEST_F(SequenceTest, AppendJoinInsertIntervalsAndCallbacksFollowTheTimeline) {
    Transform* t = Make();
    Sequence s = NewSequence();
    // Append starts at the current end of the sequence, Join at the start of the last appended
    // tween. The joined scale is the longer one, so it pushes the next Append to 0.4. Insert uses
    // an absolute time and here fits inside the existing length.
    s.Append(DOLocalMoveX(t, 1, 0.2f).SetEase(Ease::Linear))      // 0.0 - 0.2
        .Join(DOScale(t, 3.0f, 0.4f).SetEase(Ease::Linear))        // 0.0 - 0.4
        .Append(DOLocalMoveX(t, 0, 0.2f).SetEase(Ease::Linear))    // 0.4 - 0.6, from where the first left it
        .AppendInterval(0.2f)                                      // 0.6 - 0.8
        .AppendCallback(Note("callback"))                          // 0.8
        .Insert(0.1f, DOLocalMoveY(t, 2, 0.2f).SetEase(Ease::Linear))  // 0.1 - 0.3
        .InsertCallback(0.0f, Note("atStart"))
        .OnComplete(Note("done"));
    // 0.4 for the longer of the joined pair, then 0.2 for the move back and 0.2 for the interval.
    EXPECT_FLOAT_EQ(s.Duration(), 0.8f);
    Run(1);
    // Made between frames, so frame 1 is at 0.1 s; a callback at 0 runs when the sequence starts.
    EXPECT_EQ(Take(), std::vector<std::string>{"atStart@1"});
    // At 0.1 s the move is half done and the scale a quarter done, 1 + 2 * 0.25 = 1.5, while the
    // inserted move is just starting.
    EXPECT_NEAR(t->LocalPosition().x, 0.5f, 1e-5f);
    EXPECT_NEAR(t->LocalScale().x, 1.5f, 1e-5f);
    EXPECT_NEAR(t->LocalPosition().y, 0.0f, 1e-5f);
    Run(2);  // 0.3
    EXPECT_NEAR(t->LocalPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(t->LocalPosition().y, 2.0f, 1e-5f);
    Run(2);  // 0.5
    // Half-way back from 1 to 0, which shows that the second move took its start from where the
    // first one ended.
    EXPECT_NEAR(t->LocalPosition().x, 0.5f, 1e-5f);
    EXPECT_NEAR(t->LocalScale().x, 3.0f, 1e-5f);
    Run(3);  // 0.8
    EXPECT_NEAR(t->LocalPosition().x, 0.0f, 1e-5f);
    // A callback placed at the very end still runs, and before the completion action of the same
    // frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"callback@8", "done@8"}));
    EXPECT_FALSE(s.IsActive());
}

// One loop is 0.4 s, four frames. On Restart the turn falls in frame 4, so the step and the next
// loop's start callback share that frame. On Yoyo the way back crosses mid at frame 6 and start at
// frame 8.
TEST_F(SequenceTest, LoopsReplayChildrenAndCallbacksBothWays) {
    struct Case {
        LoopType type;
        std::vector<std::string> notes;
        float endX;
    };
    const Case cases[] = {
        {LoopType::Restart, {"start@1", "mid@2", "step@4", "start@4", "mid@6", "step@8", "done@8"}, 1.0f},
        // Going back the callbacks are crossed again, in reverse order; the turn at the end is not doubled.
        {LoopType::Yoyo, {"start@1", "mid@2", "step@4", "mid@6", "start@8", "step@8", "done@8"}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Both cases share one world whose frame count keeps rising, so the notes are counted from
        // the start of each case.
        base = world.time.frameCount;
        Transform* t = Make();
        NewSequence()
            .InsertCallback(0, Note("start"))
            .Append(DOLocalMoveX(t, 1, 0.4f).SetEase(Ease::Linear))
            .InsertCallback(0.2f, Note("mid"))
            .SetLoops(2, c.type)
            .OnStepComplete(Note("step"))
            .OnComplete(Note("done"));
        Run(5);  // 0.1 into the second loop
        // A quarter into the second loop: 0.25 when it starts over, 0.75 when it runs back from 1.
        EXPECT_NEAR(t->LocalPosition().x, c.type == LoopType::Restart ? 0.25f : 0.75f, 1e-5f);
        Run(3);
        EXPECT_EQ(Take(), c.notes);
        EXPECT_NEAR(t->LocalPosition().x, c.endX, 1e-5f);
        world.DestroyImmediate(t->gameObject());
    }
}

TEST_F(SequenceTest, RestartLoopsReapplyInstantSteps) {
    Transform* t = Make();
    // The odd starting scale exposes a missed snap: growing from 5 instead of 0 would read 3 at
    // the half-way check, not 0.5.
    t->SetLocalScale(Vec3(5));
    NewSequence()
        .Append(DOScale(t, 0.0f, 0))  // snap to 0, then grow
        .Append(DOScale(t, 1.0f, 0.2f).SetEase(Ease::Linear))
        .SetLoops(3);
    Run(1);
    EXPECT_NEAR(t->LocalScale().x, 0.5f, 1e-5f);
    Run(2);  // 0.1 into the second loop: snapped again
    EXPECT_NEAR(t->LocalScale().x, 0.5f, 1e-5f);
}

// Complete runs what is left of the timeline at once, inner sequences included, with callbacks in
// timeline order. Kill stops the children where they are and runs no further callbacks.
TEST_F(SequenceTest, KillCompleteAndNestedSequences) {
    Transform* t = Make();
    std::vector<std::string> notes;
    Tween child = DOLocalMoveX(t, 1, 0.2f).OnComplete(Note("child"));
    Sequence inner = NewSequence();
    inner.Append(DOLocalMoveY(t, 1, 0.2f)).AppendCallback(Note("inner"));
    Sequence outer = NewSequence();
    outer.Append(child).Append(inner).AppendCallback(Note("outer")).OnComplete(Note("done"));
    // The inner sequence counts as one child with its own length, 0.2, placed after the first 0.2.
    EXPECT_FLOAT_EQ(outer.Duration(), 0.4f);
    Run(1);
    outer.Complete();
    EXPECT_EQ(Take(), (std::vector<std::string>{"child@1", "inner@1", "outer@1", "done@1"}));
    EXPECT_NEAR(t->LocalPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(t->LocalPosition().y, 1.0f, 1e-5f);
    EXPECT_FALSE(child.IsActive()) << "nested tweens end with their sequence";

    Transform* u = Make("u");
    Tween move = DOLocalMoveX(u, 1, 0.4f).SetEase(Ease::Linear);
    Sequence s = NewSequence();
    s.Append(move).AppendCallback(Note("never"));
    Run(2);
    s.Kill();
    Run(5);
    // Two of four frames were played before the kill. The five frames after it would have finished
    // the move and run the callback, had either survived.
    EXPECT_NEAR(u->LocalPosition().x, 0.5f, 1e-5f);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(move.IsActive());
}

// The lost children keep their place on the timeline: the surviving move still starts at 0.2, and
// completion comes at frame 4 as planned.
TEST_F(SequenceTest, ADestroyedChildTargetIsSkippedAndTheRestPlays) {
    Transform* gone = Make("gone");
    Transform* stays = Make("stays");
    NewSequence()
        .Append(DOLocalMoveX(gone, 1, 0.2f))
        .Append(DOLocalMoveX(stays, 1, 0.2f).SetEase(Ease::Linear))
        .Join(DOLocalMoveY(gone, 1, 0.2f))
        .OnComplete(Note("done"));
    Run(1);
    world.Destroy(gone->gameObject());
    Run(5);
    EXPECT_NEAR(stays->LocalPosition().x, 1.0f, 1e-5f);
    EXPECT_EQ(Take(), std::vector<std::string>{"done@4"});
}

TEST_F(SequenceTest, MisuseIsReportedAndLeavesTheSequenceWorking) {
    LogCapture log;
    Transform* t = Make();
    Tween running = DOLocalMoveX(t, 1, 0.2f);
    // One frame is enough to start the tween by itself, after which a sequence refuses to take it.
    Run(1);
    Sequence s = NewSequence();
    s.Append(running);
    EXPECT_TRUE(log.Contains("already playing on its own", LogLevel::Error));
    Tween nested = DOLocalMoveY(t, 1, 0.2f);
    s.Append(nested);
    Sequence other = NewSequence();
    other.Append(nested);
    EXPECT_TRUE(log.Contains("already belongs to a sequence", LogLevel::Error));
    // A nested tween ignores Kill through its own handle, because ending it alone would leave a
    // hole in its sequence's timeline.
    nested.Kill();
    EXPECT_TRUE(log.Contains("part of a sequence", LogLevel::Warning));
    EXPECT_TRUE(nested.IsActive()) << "controlled through its sequence only";
    Tween endless = DOLocalMoveZ(t, 1, 0.2f).SetLoops(-1);
    s.Append(endless);
    EXPECT_TRUE(log.Contains("endless loops cannot nest", LogLevel::Warning));
    // The rejected tween added nothing. The nested move counts 0.2 and the endless one is taken as
    // a single loop of 0.2.
    EXPECT_FLOAT_EQ(s.Duration(), 0.4f);
    // Starts the sequence; from here on its timeline is closed to additions.
    Run(1);
    s.Append(DOScale(t, 2.0f, 1));
    EXPECT_TRUE(log.Contains("the sequence has already started", LogLevel::Error));
    Run(5);
    EXPECT_NEAR(t->LocalPosition().y, 1.0f, 1e-5f);
    EXPECT_NEAR(t->LocalPosition().z, 1.0f, 1e-5f);
}

TEST_F(SequenceTest, PrependMovesEverythingLater) {
    Transform* t = Make();
    Sequence s = NewSequence();
    // Each prepend shifts what is already there. The Y move takes 0 to 0.2 and pushes X to 0.2,
    // then the interval moves them to 0.1 and 0.3, giving a length of 0.5.
    s.Append(DOLocalMoveX(t, 1, 0.2f).SetEase(Ease::Linear)).Prepend(DOLocalMoveY(t, 1, 0.2f).SetEase(Ease::Linear)).PrependInterval(0.1f);
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
    Run(3);  // 0.3: the prepended move is done, the first is half-way
    EXPECT_NEAR(t->LocalPosition().y, 1.0f, 1e-5f);
    // At 0.3 the X move has only reached its starting time; one more frame brings it to the
    // middle.
    EXPECT_NEAR(t->LocalPosition().x, 0.0f, 1e-5f);
    Run(1);
    EXPECT_NEAR(t->LocalPosition().x, 0.5f, 1e-5f);
}

TEST_F(SequenceTest, LoopsMayBeSetBeforeTheTweensAreAdded) {
    Transform* t = Make();
    // The sequence is still empty when its loops are set, so the loop length must come from the
    // tweens added afterwards.
    Sequence s = NewSequence().SetLoops(-1, LoopType::Yoyo);
    s.Append(DOLocalMoveX(t, 1, 0.2f).SetEase(Ease::Linear));
    // 2.1 s over loops of 0.2 s. Ten are complete, an even number, so the Yoyo is on a forward
    // pass.
    Run(21);  // ten loops and half of the next, played forwards
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(s.CompletedLoops(), 10);
    EXPECT_NEAR(t->LocalPosition().x, 0.5f, 1e-5f);

    LogCapture log;
    Sequence empty = NewSequence().SetLoops(-1);
    // With a length of zero, no amount of elapsed time could use up endless loops, so the sequence
    // must be ended on purpose.
    Run(1);
    EXPECT_TRUE(log.Contains("endless loops of nothing", LogLevel::Warning));
    EXPECT_FALSE(empty.IsActive()) << "an empty endless sequence ends instead of spinning";
}
