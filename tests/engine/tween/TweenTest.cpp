/*
 * Exercises single tweens from creation to their end, stepping a world by a tenth of a second so
 * that expected values fall on round fractions. The fixture supplies objects, frame stepping and
 * access to the manager that holds the live tweens. Tests create a tween, chain settings on the
 * returned handle, step, then compare the target's value and count the actions that ran. Between
 * them they cover interpolation, timing, loops, ways of ending, lost targets, handles that outlive
 * their tween, and bad arguments that are logged instead of crashing.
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

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
// Measures the angle between the two, in degrees, instead of comparing components, because q and
// -q stand for the same rotation.
void ExpectSameRotation(const Quat& a, const Quat& b, float degrees = 0.01f) { EXPECT_LT(math::Angle(a, b), degrees); }

// A component that runs a function supplied by the test during Update, for creating tweens in the
// middle of a frame. It also serves as an owner to pass to SetTarget, and then the function stays
// empty.
class Host : public ComponentOf<Host> {
public:
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

class TweenTest : public ::testing::Test {
public:
    Transform* Make(const char* name = "item", Transform* parent = nullptr) {
        return world.CreateObject(name, parent)->transform();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    TweenManager& Manager() { return world.GetSystem<TweenManager>(); }
    World world;
};
}  // namespace

// The parent sits at x = 10 and the item at local x = -10, so the item starts at the world origin.
// That makes world and local results differ: half-way through the world move, the world position
// is (2, 0, 1) and the local one (-8, 0, 1).
TEST_F(TweenTest, EachKindReachesItsValueHalfWayAndAtTheEnd) {
    struct Case {
        const char* what;
        std::function<Tween(Transform*)> make;
        std::function<void(Transform*, float)> expect;  // at fraction f of a linear tween
    };
    // The getter and setter cases capture these two by reference, so they must outlive the tweens
    // and are reset before each case.
    float value = 2.0f;
    Color color(1, 0, 0, 1);
    const Case cases[] = {
        {"world move under a moved parent", [](Transform* t) { return DOMove(t, {4, 0, 2}, 0.4f); },
         [](Transform* t, float f) {
             ExpectNear(t->Position(), Vec3(4, 0, 2) * f);
             ExpectNear(t->LocalPosition(), Vec3(4, 0, 2) * f - Vec3(10, 0, 0));
         }},
        {"local move", [](Transform* t) { return DOLocalMove(t, {0, 2, 0}, 0.4f); },
         [](Transform* t, float f) { ExpectNear(t->LocalPosition(), Vec3(-10 * (1 - f), 2 * f, 0)); }},
        {"one world axis leaves the others", [](Transform* t) { return DOMoveY(t, 3, 0.4f); },
         [](Transform* t, float f) { ExpectNear(t->Position(), Vec3(0, 3 * f, 0)); }},
        {"one local axis", [](Transform* t) { return DOLocalMoveZ(t, 1, 0.4f); },
         [](Transform* t, float f) { ExpectNear(t->LocalPosition(), Vec3(-10, 0, f)); }},
        {"uniform scale", [](Transform* t) { return DOScale(t, 3.0f, 0.4f); },
         [](Transform* t, float f) { ExpectNear(t->LocalScale(), Vec3(1 + 2 * f)); }},
        {"scale on one axis", [](Transform* t) { return DOScaleX(t, 0.0f, 0.4f); },
         [](Transform* t, float f) { ExpectNear(t->LocalScale(), Vec3(1 - f, 1, 1)); }},
        {"Euler rotation the short way", [](Transform* t) { return DOLocalRotate(t, {0, 90, 0}, 0.4f); },
         [](Transform* t, float f) { ExpectSameRotation(t->LocalRotation(), math::Euler(0, 90 * f, 0)); }},
        {"Euler rotation beyond 360",
         [](Transform* t) { return DOLocalRotate(t, {0, 540, 0}, 0.4f, RotateMode::FastBeyond360); },
         [](Transform* t, float f) { ExpectSameRotation(t->LocalRotation(), math::Euler(0, 540 * f, 0)); }},
        {"world rotation by quaternion",
         [](Transform* t) { return DORotateQuaternion(t, math::Euler(90, 0, 0), 0.4f); },
         [](Transform* t, float f) { ExpectSameRotation(t->Rotation(), math::Euler(90 * f, 0, 0)); }},
        {"a float through getter and setter",
         [&](Transform*) { return To([&] { return value; }, [&](float v) { value = v; }, 6.0f, 0.4f); },
         [&](Transform*, float f) { EXPECT_NEAR(value, 2 + 4 * f, 1e-5f); }},
        {"a colour", [&](Transform*) { return To([&] { return color; }, [&](Color c) { color = c; }, Color(0, 0, 1, 0), 0.4f); },
         [&](Transform*, float f) {
             EXPECT_NEAR(color.r, 1 - f, 1e-5f);
             EXPECT_NEAR(color.b, f, 1e-5f);
             EXPECT_NEAR(color.a, 1 - f, 1e-5f);
         }},
        {"only the alpha",
         [&](Transform*) { return ToAlpha([&] { return color; }, [&](Color c) { color = c; }, 0.0f, 0.4f); },
         [&](Transform*, float f) {
             // Exact equality, because an alpha tween must hand back the other channels unchanged.
             EXPECT_EQ(color.r, 1.0f);
             EXPECT_NEAR(color.a, 1 - f, 1e-5f);
         }},
        {"a number from and to", [&](Transform*) { return Float(10, 20, 0.4f, [&](float v) { value = v; }); },
         [&](Transform*, float f) { EXPECT_NEAR(value, 10 + 10 * f, 1e-5f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        value = 2.0f;
        color = Color(1, 0, 0, 1);
        Transform* parent = Make("parent");
        parent->SetLocalPosition({10, 0, 0});
        Transform* t = Make("item", parent);
        t->SetLocalPosition({-10, 0, 0});
        Tween tw = c.make(t).SetEase(Ease::Linear);
        // Two frames are 0.2 s of a 0.4 s tween. With linear easing the fraction is exactly the
        // one given to the case's check.
        Run(2);
        c.expect(t, 0.5f);
        Run(2);
        c.expect(t, 1.0f);
        EXPECT_FALSE(tw.IsActive()) << "completed tweens end";
        // Destroying the parent takes the item with it, so no object is left over for the next
        // case.
        world.DestroyImmediate(parent->gameObject());
    }
}

// A tween created during frame 3 gets its first update in that same frame with no time elapsed.
// Frames 4 to 8 then add 0.1 s each, which makes six updates in total, with completion on frame 8.
TEST_F(TweenTest, TimeCountsFromTheFrameAfterCreationAndEndsOnTheExactFrame) {
    Transform* t = Make();
    Host* host = t->gameObject()->AddComponent<Host>();
    std::vector<long> completedAt;
    std::vector<float> xs;
    host->onUpdate = [&] {
        // Update runs in every frame, so without this check a new tween would be created each
        // time.
        if (world.time.frameCount == 3)
            DOLocalMoveX(t, 1, 0.5f).SetEase(Ease::Linear).OnUpdate([&] { xs.push_back(t->LocalPosition().x); }).OnComplete([&] {
                completedAt.push_back(world.time.frameCount);
            });
    };
    Run(10);
    EXPECT_EQ(completedAt, std::vector<long>{8}) << "0.5 s after frame 3 at 0.1 s a frame";
    ASSERT_EQ(xs.size(), 6u);
    EXPECT_FLOAT_EQ(xs[0], 0.0f) << "the first update shows the start";
    EXPECT_NEAR(xs[1], 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(xs[5], 1.0f);
}

TEST_F(TweenTest, EasingDelayRelativeAndFrom) {
    Transform* a = Make("a");
    DOLocalMoveX(a, 1, 0.4f).SetEase(Ease::OutBack);
    Run(2);
    // Compared with the ease function itself, since half the duration has passed and the move goes
    // from 0 to 1.
    EXPECT_NEAR(a->LocalPosition().x, Evaluate(Ease::OutBack, 0.5f), 1e-5f);

    Transform* b = Make("b");
    b->SetLocalPosition({2, 0, 0});
    // Relative makes the end value an offset from the start, so the point at which the start is
    // read decides the result: 5 + 1 = 6, not 2 + 1 = 3.
    DOLocalMove(b, {1, 0, 0}, 0.2f).SetRelative().SetDelay(0.2f).SetEase(Ease::Linear);
    Run(1);
    b->SetLocalPosition({5, 0, 0});  // moved during the delay: the start is read when it ends
    Run(1);
    // The delay is just used up here, so the tween shows its start value with no progress yet.
    EXPECT_FLOAT_EQ(b->LocalPosition().x, 5.0f);
    Run(2);
    EXPECT_FLOAT_EQ(b->LocalPosition().x, 6.0f);

    Transform* c = Make("c");
    DOScale(c, 1.0f, 0.35f).From(0.0f).SetEase(Ease::OutBack);
    ExpectNear(c->LocalScale(), Vec3(0));  // From shows the start value at once
    // Four frames pass the 0.35 s duration, so the last step overshoots in time and must still
    // land exactly on the end value.
    Run(4);
    ExpectNear(c->LocalScale(), Vec3(1));

    Transform* d = Make("d");
    // Taken as an absolute target, 360 degrees would equal the starting rotation and nothing would
    // turn. As a relative turn, the middle is 180.
    DOLocalRotate(d, {0, 360, 0}, 0.4f).SetRelative().SetEase(Ease::Linear);
    Run(2);
    ExpectSameRotation(d->LocalRotation(), math::Euler(0, 180, 0));  // a relative turn goes all the way round

    Transform* e = Make("e");
    // The curve already reaches 1 at its middle key and stays there, so half the duration gives
    // the full distance. Another easing would most likely still be on its way.
    AnimationCurve rise({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 1, 0, 0}});
    DOLocalMoveX(e, 10, 0.4f).SetEase(rise);
    Run(2);
    EXPECT_NEAR(e->LocalPosition().x, 10.0f, 1e-4f) << "an authored curve as easing";
}

// Each loop is 0.2 s, two frames. The end value depends on the type: Restart finishes at 1, Yoyo
// at 0 after an even number of loops and at 1 after an odd one, and Incremental adds 1 per loop.
TEST_F(TweenTest, LoopsRestartYoyoIncrementalAndEndless) {
    struct Case {
        LoopType type;
        int loops;
        float endX;
        int steps;
    };
    const Case cases[] = {{LoopType::Restart, 2, 1, 2}, {LoopType::Yoyo, 2, 0, 2}, {LoopType::Yoyo, 3, 1, 3},
                          {LoopType::Incremental, 3, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " x" + std::to_string(c.loops));
        Transform* t = Make();
        int steps = 0, completes = 0;
        std::vector<float> stepXs;  // a step action sees the value its loop ended on
        DOLocalMoveX(t, 1, 0.2f)
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] {
                ++steps;
                stepXs.push_back(t->LocalPosition().x);
            })
            .OnComplete([&] { ++completes; });
        Run(3);  // 0.1 into the second loop
        float second = t->LocalPosition().x;
        // Half-way through the second loop Restart and Yoyo agree, one going up and the other
        // down. Incremental has moved its range to 1 to 2, so it reads 1.5.
        EXPECT_NEAR(second, c.type == LoopType::Restart ? 0.5f : c.type == LoopType::Yoyo ? 0.5f : 1.5f, 1e-5f);
        // Three frames have been played already, so this is more than the loops need. The surplus
        // shows that nothing moves or completes again afterwards.
        Run(2 * c.loops);
        EXPECT_NEAR(t->LocalPosition().x, c.endX, 1e-5f);
        // The last loop reports its step too, so steps equal loops, while completion comes just
        // once.
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(completes, 1);
        for (size_t i = 0; i < stepXs.size(); ++i) {
            float expected = c.type == LoopType::Restart ? 1.0f
                             : c.type == LoopType::Yoyo  ? (i % 2 == 0 ? 1.0f : 0.0f)
                                                         : static_cast<float>(i + 1);
            EXPECT_NEAR(stepXs[i], expected, 1e-5f) << "loop " << i;
        }
        world.DestroyImmediate(t->gameObject());
    }

    Transform* pulse = Make("pulse");
    int completes = 0;
    Tween endless = DOLocalMoveX(pulse, 1, 0.2f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; });
    // 5.1 s in all. Stopping in the middle of a loop keeps the loop count clear of rounding at a
    // loop's edge.
    Run(51);  // 25 loops and half of the next, played forwards
    EXPECT_TRUE(endless.IsPlaying());
    EXPECT_EQ(endless.CompletedLoops(), 25);
    EXPECT_EQ(completes, 0);
    endless.Complete();  // ends the loop that is playing: a backward one ends at the start
    EXPECT_EQ(completes, 1);
    // After 25 finished loops the one in play has index 25. Odd loops run from 1 back to 0, so
    // completing it lands on 0.
    EXPECT_NEAR(pulse->LocalPosition().x, 0.0f, 1e-5f);
    EXPECT_FALSE(endless.IsActive());
}

// Every way of ending is applied at the half-way point, through the handle or by target. The
// target may be given as a game object or as its transform, and the call returns how many tweens
// it ended.
TEST_F(TweenTest, KillLeavesTheValueWhereItWasCompleteJumpsToTheEnd) {
    struct Case {
        const char* what;
        std::function<void(Tween&)> act;
        float x;
        int completes;
    };
    const Case cases[] = {
        {"Kill", [](Tween& t) { t.Kill(); }, 0.5f, 0},
        {"Kill(complete)", [](Tween& t) { t.Kill(true); }, 1.0f, 1},
        {"Complete", [](Tween& t) { t.Complete(); }, 1.0f, 1},
        {"kill by target", [](Tween&) { EXPECT_EQ(Kill(World::Current().Find("item")), 1); }, 0.5f, 0},
        {"complete by target", [](Tween&) { EXPECT_EQ(Complete(World::Current().Find("item")->transform()), 1); }, 1.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transform* t = Make("item");
        int completes = 0, kills = 0;
        Tween tw = DOLocalMoveX(t, 1, 0.4f).SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
        Run(2);
        c.act(tw);
        // Long enough for a tween that was still alive to reach 1, so a value of 0.5 proves that
        // it really stopped.
        Run(3);
        EXPECT_NEAR(t->LocalPosition().x, c.x, 1e-5f);
        EXPECT_EQ(completes, c.completes);
        EXPECT_EQ(kills, 1) << "OnKill runs however it ends";
        EXPECT_FALSE(tw.IsActive());
        // A finished handle is inert.
        tw.Kill(true);
        tw.Complete();
        tw.Restart();
        tw.Goto(0.1f);
        tw.SetEase(Ease::InBack).OnComplete([] {});
        // None of the calls on the ended handle may revive the tween or run its completion again;
        // the action just passed to OnComplete is ignored as well.
        EXPECT_EQ(completes, c.completes);
        // The next case looks its object up by the name "item", so the old one must be gone before
        // a new one is made.
        world.DestroyImmediate(t->gameObject());
    }
}

TEST_F(TweenTest, KillByTargetTouchesOnlyThatObject) {
    Transform* a = Make("a");
    Transform* b = Make("b");
    float field = 0;
    Host* owner = b->gameObject()->AddComponent<Host>();
    DOLocalMoveX(a, 1, 0.4f);
    DOScale(a, 2.0f, 0.4f);
    DOLocalMoveX(b, 1, 0.4f);
    // A getter and setter pair has no object of its own. SetTarget ties the tween to one, which
    // lets Kill find it.
    To([&] { return field; }, [&](float v) { field = v; }, 1.0f, 0.4f).SetTarget(owner);
    EXPECT_TRUE(IsTweening(a));
    // Both tweens on the transform are ended by one call: the move and the scale.
    EXPECT_EQ(Kill(a), 2);
    EXPECT_FALSE(IsTweening(a));
    EXPECT_TRUE(IsTweening(b));
    EXPECT_EQ(Kill(owner), 1) << "the target named by SetTarget";
    // The move on b survives although the owner is a component of the same object: killing by
    // component touched just the tween that named it.
    EXPECT_EQ(Manager().ActiveCount(), 1u);
    Run(5);
    // Neither killed tween had been stepped, so their values are still the initial 0.
    EXPECT_FLOAT_EQ(a->LocalPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(b->LocalPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(field, 0.0f);
}

// When a target goes away its tweens are dropped without running OnComplete or OnKill, since those
// actions may refer to things that went with it.
TEST_F(TweenTest, ADestroyedTargetEndsItsTweensQuietly) {
    Transform* t = Make("item");
    Host* owner = t->gameObject()->AddComponent<Host>();
    auto* field = new float(0);  // freed with its owner below; ASan catches a late write
    int actions = 0;
    Tween move = DOLocalMoveX(t, 1, 0.4f).OnComplete([&] { ++actions; }).OnKill([&] { ++actions; });
    // The lambdas hold a copy of the raw pointer, so nothing but the owner's lifetime tells the
    // tween when to stop using it.
    Tween prop = To([field] { return *field; }, [field](float v) { *field = v; }, 1.0f, 0.4f)
                     .SetTarget(owner)
                     .OnUpdate([&] { ++actions; });
    Run(2);
    // Two so far, one OnUpdate for each frame; the move's own actions must not add to this.
    int updatesSoFar = actions;
    world.Destroy(t->gameObject());
    // The third frame brings both tweens to 0.3 s of 0.4 s, so neither can complete normally
    // before its target disappears.
    Run(1);  // destroyed at the end of this frame
    // Freed only after the frame that removes the owner, because the setter still runs once during
    // that frame.
    delete field;
    Run(5);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(prop.IsActive());
    EXPECT_EQ(actions, updatesSoFar + 1) << "one more update in the frame of Destroy, then nothing";
    EXPECT_EQ(Manager().ActiveCount(), 0u);
}

TEST_F(TweenTest, PausePlayRestartGotoAndKeepingFinishedTweens) {
    Transform* t = Make();
    int completes = 0;
    // Auto-kill is off because the test goes on to restart the tween after it has completed;
    // otherwise the handle would be inert by then.
    Tween tw = DOLocalMoveX(t, 1, 0.4f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completes; });
    Run(1);
    tw.Pause();
    Run(3);
    // One frame of four was played. The three frames stepped while paused do not count, and
    // playing resumes from this point.
    EXPECT_FLOAT_EQ(t->LocalPosition().x, 0.25f);
    EXPECT_FALSE(tw.IsPlaying());
    tw.Play();
    Run(3);
    EXPECT_FLOAT_EQ(t->LocalPosition().x, 1.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(tw.IsActive()) << "auto-kill off keeps it";
    EXPECT_TRUE(tw.IsComplete());
    tw.Restart();
    EXPECT_FLOAT_EQ(t->LocalPosition().x, 0.0f) << "back to the start at once";
    Run(1);
    EXPECT_FLOAT_EQ(t->LocalPosition().x, 0.25f);
    // Goto takes seconds from the start and applies the value at once: 0.3 of 0.4 s is 0.75.
    tw.Goto(0.3f);
    EXPECT_FLOAT_EQ(t->LocalPosition().x, 0.75f);
    EXPECT_FALSE(tw.IsPlaying()) << "Goto pauses unless asked to play";
    tw.Goto(0.4f, true);
    EXPECT_EQ(completes, 2) << "reaching the end by Goto completes it";
    // With auto-kill off, completing does not release the tween, so it has to be ended explicitly.
    tw.Kill();
    EXPECT_FALSE(tw.IsActive());
}

// SetUpdate(true) makes a tween follow unscaled time. With the time scale at 0, its twin on scaled
// time stays at the start although the same frames are stepped.
TEST_F(TweenTest, UnscaledTweensRunWhileTimeIsStopped) {
    Transform* a = Make("a");
    Transform* b = Make("b");
    DOLocalMoveX(a, 1, 0.2f).SetEase(Ease::Linear).SetUpdate(true);
    DOLocalMoveX(b, 1, 0.2f).SetEase(Ease::Linear);
    world.time.timeScale = 0;
    Run(3);
    EXPECT_FLOAT_EQ(a->LocalPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(b->LocalPosition().x, 0.0f);
}

// Actions change the set of tweens while it is being updated. The chained move is created in frame
// 2, counts time from frame 3 and ends in frame 4.
TEST_F(TweenTest, ActionsMayStartKillOrChainTweens) {
    Transform* t = Make();
    std::vector<std::string> log;
    Tween first;
    first = DOLocalMoveX(t, 1, 0.2f).SetEase(Ease::Linear).OnComplete([&] {
        log.push_back("first@" + std::to_string(world.time.frameCount));
        DOLocalMoveY(t, 1, 0.2f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("second@" + std::to_string(world.time.frameCount)); });
    });
    int updates = 0;
    // Declared before it is assigned, so that the action can capture the handle by reference and
    // use it once the tween is running.
    Tween self;
    self = DOScale(t, 2.0f, 1.0f).OnUpdate([&] {
        if (++updates == 3) self.Kill();  // killing itself from its own action
    });
    Run(6);
    EXPECT_EQ(log, (std::vector<std::string>{"first@2", "second@4"}));
    // The scale tween lasts ten frames and six were stepped, so a count of 3 shows that killing it
    // from inside its own update took hold at once.
    EXPECT_EQ(updates, 3);
    ExpectNear(t->LocalPosition(), Vec3(1, 1, 0));
}

// Each bad call logs an error and still returns a handle that can be chained, so the calling code
// needs no check after every step.
TEST_F(TweenTest, BadArgumentsAreReportedNotFatal) {
    LogCapture log;
    Tween none = DOMove(nullptr, {1, 1, 1}, 1);
    EXPECT_FALSE(none.IsActive());
    none.SetEase(Ease::OutBack).Kill();
    EXPECT_TRUE(log.Contains("DOMove: no transform", LogLevel::Error));

    Transform* t = Make();
    int completes = 0;
    // The negative duration is reported and then treated as 0, so the tween still sets its end
    // value and completes once.
    DOLocalMoveX(t, 3, -1.0f).OnComplete([&] { ++completes; });
    EXPECT_TRUE(log.Contains("DOLocalMoveX: the duration must be 0 or more", LogLevel::Error));
    DOLocalMoveY(t, 2, 0.5f).From(Color::Red());
    EXPECT_TRUE(log.Contains("From: the start value's type does not match", LogLevel::Error));
    // An empty std::function would throw when called, so it has to be turned away at creation,
    // before any update could call it.
    To(std::function<float()>{}, [](float) {}, 1, 1);
    EXPECT_TRUE(log.Contains("a getter and a setter", LogLevel::Error));
    DOLocalMoveZ(t, 1, 0.5f).SetEase(AnimationCurve());
    EXPECT_TRUE(log.Contains("the curve has no keys", LogLevel::Error));
    Run(1);
    EXPECT_FLOAT_EQ(t->LocalPosition().x, 3.0f) << "a zero duration ends on its first update";
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, DelayedCallTweensAndHandlesThatOutliveTheWorld) {
    int calls = 0;
    Tween call = DelayedCall(0.3f, [&] { ++calls; });
    // Adds 100 so that a call that slips through despite the kill cannot be mistaken for the one
    // expected call.
    Tween killed = DelayedCall(0.3f, [&] { calls += 100; });
    killed.Kill();
    Run(2);
    EXPECT_EQ(calls, 0);
    Run(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(call.IsActive());

    Tween survivor;
    {
        World other;
        Transform* t = other.CreateObject("x")->transform();
        survivor = DOLocalMoveX(t, 1, 10).OnKill([&] { ++calls; });
    }
    // The handle must notice that its world has gone; the calls that follow would otherwise reach
    // into freed memory.
    EXPECT_FALSE(survivor.IsActive());
    survivor.Kill(true);
    survivor.Restart();
    EXPECT_EQ(calls, 1) << "nothing runs for a world that is gone";
}
