/*
 * Steps a small animated box through a simulated world at 60 frames a second and checks what the
 * animator does to its objects. A controller is parsed from JSON and given to the animator; tests
 * then set parameters or call Play, run the world for a while, and read the result from the
 * transforms, the active flag and the current state. Changes made through parameters need world
 * steps to show, while re-enabling and Play are checked at once. Expected values come from the key
 * frames in the JSON, so a change to those keys means changing the numbers in the tests.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;
using namespace engine::anim;

namespace {
// A box with a lid: idle (lid shut), open (lid swings up on "IsOpen"), a
// jump on the trigger "IsJump" that returns to idle by exit time, and a
// shape state blended by "Blend".
const char* kBox = R"({
  "defaultState": "Idle",
  "parameters": [{"name": "IsOpen", "type": "bool"}, {"name": "IsJump", "type": "trigger"},
                 {"name": "Blend", "type": "float"}],
  "states": [
    {"name": "Idle", "loop": true, "length": 1, "curves": [{"path": "Lid", "property": "rotation.x", "keys": [[0, 0], [1, 0]]}]},
    {"name": "Open", "curves": [{"path": "Lid", "property": "rotation.x", "keys": [[0, 0], [0.5, -90]]},
                                {"path": "Lid/Glow", "property": "active", "keys": [[0, 0], [0.25, 1]]}]},
    {"name": "Jump", "length": 0.5, "curves": [{"property": "position.y", "keys": [[0, 0], [0.25, 2], [0.5, 0]]}]},
    {"name": "Shape", "blend": "Blend", "motions": [
       {"threshold": 0, "curves": [{"property": "scale.y", "keys": [[0, 1]]}]},
       {"threshold": 1, "curves": [{"property": "scale.y", "keys": [[0, 0.5]]}]}]}
  ],
  "transitions": [
    {"from": "Idle", "to": "Open", "conditions": [{"parameter": "IsOpen", "mode": "if"}]},
    {"from": "Open", "to": "Idle", "conditions": [{"parameter": "IsOpen", "mode": "ifnot"}]},
    {"from": "*", "to": "Jump", "conditions": [{"parameter": "IsJump", "mode": "if"}]},
    {"from": "Jump", "to": "Idle", "exitTime": 1}
  ]})";

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        box = world.CreateObject("Box");
        lid = world.CreateObject("Lid", box->transform());
        glow = world.CreateObject("Glow", lid->transform());
        // Starts switched off, so both the activation key and the later return to the first values
        // can be seen.
        glow->SetActive(false);
        std::string error;
        auto c = AnimatorController::Parse(kBox, "Animators/Box.json", &error);
        ASSERT_NE(c, nullptr) << error;
        animator = box->AddComponent<Animator>();
        animator->SetController(c);
    }
    // Turns seconds into whole frames. The added half rounds to the nearest, so 0.25 s is 15 steps
    // even if the product falls just below 15.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.Step(1.0f / 60);
    }
    // Brings angles above 180 down to negative ones, so that a lid read as 315 degrees compares as
    // -45.
    float LidAngle() {
        float x = lid->transform()->LocalEulerAngles().x;
        return x > 180 ? x - 360 : x;
    }
    World world;
    GameObject *box, *lid, *glow;
    Animator* animator;
};
}  // namespace

TEST_F(AnimatorTest, BoolsDriveStatesAndKeyFramesMoveChildren) {
    Run(0.5f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    animator->SetBool("IsOpen", true);
    // Halfway through the half-second swing to -90. The lid turns 3 degrees a frame, so the
    // tolerance of 3 allows for one frame of delay in entering the state.
    Run(0.25f);
    EXPECT_EQ(animator->CurrentState(), "Open");
    EXPECT_NEAR(LidAngle(), -45, 3);
    // The glow's key at 0.25 s has not taken effect yet; 0.1 s later it has.
    EXPECT_FALSE(glow->ActiveSelf());
    Run(0.1f);
    EXPECT_TRUE(glow->ActiveSelf()) << "activation keys switch objects on";
    // Well past the last key at 0.5 s, with no `loop` on the state to start it over.
    Run(1.0f);
    EXPECT_NEAR(LidAngle(), -90, 0.5f) << "a once state holds its last pose";
    animator->SetBool("IsOpen", false);
    Run(0.1f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

TEST_F(AnimatorTest, TriggersFireOnceAndExitTimeReturns) {
    animator->SetTrigger("IsJump");
    // The top of the jump, at the 0.25 s key. Near it the box moves 8 units a second, about 0.13 a
    // frame, which the tolerance just covers.
    Run(0.25f);
    EXPECT_EQ(animator->CurrentState(), "Jump");
    EXPECT_NEAR(box->transform()->LocalPosition().y, 2, 0.15f);
    // 0.65 s in all, past the 0.5 s length. An exitTime of 1 means one full length, so the jump
    // has gone back to idle without any condition.
    Run(0.4f);
    EXPECT_EQ(animator->CurrentState(), "Idle") << "the trigger was used up, so the jump does not repeat";
    // The jump can be entered from any state, so a trigger still set would start it again during
    // this second.
    Run(1);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    // A reset trigger never fires.
    animator->SetTrigger("IsJump");
    animator->ResetTrigger("IsJump");
    Run(0.2f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

TEST_F(AnimatorTest, BlendParameterMixesTwoPoses) {
    // No transition leads to this state, so Play is the only way in.
    animator->Play("Shape");
    // Between the thresholds the poses mix in proportion: 0.5 gives halfway between 1 and 0.5,
    // which is 0.75. Outside them the nearest pose holds, so 2 acts as 1 and -1 as 0.
    for (auto [blend, scale] : {std::pair{0.0f, 1.0f}, {0.5f, 0.75f}, {1.0f, 0.5f}, {2.0f, 0.5f}, {-1.0f, 1.0f}}) {
        animator->SetFloat("Blend", blend);
        world.Step(1.0f / 60);
        EXPECT_NEAR(box->transform()->LocalScale().y, scale, 1e-4f) << "Blend " << blend;
    }
}

TEST_F(AnimatorTest, DisabledIsFrozenAndReenablingResets) {
    animator->SetBool("IsOpen", true);
    Run(0.25f);
    float frozen = LidAngle();
    animator->SetEnabled(false);
    // Long enough for the lid to reach -90 if the animator were still running.
    Run(1);
    EXPECT_NEAR(LidAngle(), frozen, 1e-3f);
    EXPECT_EQ(animator->CurrentState(), "Open");
    // No step follows before the checks, so enabling must itself restore the objects, the state
    // and the parameters.
    animator->SetEnabled(true);
    EXPECT_NEAR(LidAngle(), 0, 1e-3f) << "values as they were when first bound";
    EXPECT_FALSE(glow->ActiveSelf());
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_FALSE(animator->GetBool("IsOpen")) << "parameters back to their defaults";
    // Play from the start restarts a state even when it is current.
    animator->Play("Jump");
    Run(0.25f);
    // Without a restart the time would stay near 0.5, as 0.25 s of a 0.5 s state have been played.
    animator->Play("Jump");
    EXPECT_NEAR(animator->NormalizedTime(), 0, 1e-6f);
}

TEST_F(AnimatorTest, BadNamesAreLoggedAndIgnored) {
    LogCapture logs;
    animator->Play("NoSuchState");
    animator->SetTrigger("NoSuchTrigger");
    EXPECT_TRUE(logs.Contains("NoSuchState", LogLevel::Error));
    EXPECT_TRUE(logs.Contains("NoSuchTrigger", LogLevel::Error));
    EXPECT_EQ(animator->CurrentState(), "Idle");
    struct Bad {
        const char* json;
        const char* mentions;
    };
    // Each text breaks one rule: the top level, a property name, a transition's target, the shape
    // of a key, and a speed parameter that is not declared. The target is looked for with its
    // quotes, since a bare B would also be found in the file name Bad.json.
    for (Bad b : {Bad{"[1, 2]", "not a JSON object"},
                  Bad{R"({"states": [{"name": "A", "curves": [{"property": "wobble", "keys": []}]}]})", "wobble"},
                  Bad{R"({"states": [{"name": "A"}], "transitions": [{"to": "B"}]})", "\"B\""},
                  Bad{R"({"states": [{"name": "A", "curves": [{"property": "scale.x", "keys": [[1]]}]}]})", "[time, value]"},
                  Bad{R"({"states": [{"name": "A", "speedParameter": "Speed"}]})", "\"Speed\""}}) {
        std::string error;
        EXPECT_EQ(AnimatorController::Parse(b.json, "Animators/Bad.json", &error), nullptr) << b.json;
        // The error has to name the file as well as the faulty piece, so that a content author can
        // find it.
        EXPECT_NE(error.find("Animators/Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(b.mentions), std::string::npos) << error;
    }
}

TEST_F(AnimatorTest, ASpeedParameterRunsAStateBackwardsToItsStart) {
    std::string error;
    auto c = AnimatorController::Parse(R"({
      "parameters": [{"name": "Speed", "type": "float", "default": 1}],
      "states": [{"name": "Grow", "length": 1, "speedParameter": "Speed",
                  "curves": [{"property": "scale.y", "keys": [[0, 0], [1, 1]]}]}]})",
                                       "Animators/Grow.json", &error);
    ASSERT_NE(c, nullptr) << error;
    // Replaces the box controller from SetUp on the same animator.
    animator->SetController(c);
    animator->Play("Grow");
    Run(0.5f);
    EXPECT_NEAR(box->transform()->LocalScale().y, 0.5f, 0.02f);
    animator->SetFloat("Speed", 2);
    // Half a second at double speed would take the time from 0.5 to 1.5; it stops at 1 instead.
    Run(0.5f);
    EXPECT_NEAR(box->transform()->LocalScale().y, 1.0f, 1e-4f) << "twice as fast, and held at the end";
    animator->SetFloat("Speed", -1);
    // Starts at the end, as the second argument is a normalized time. From the beginning, a
    // negative speed would have nowhere to go.
    animator->Play("Grow", 1.0f);
    Run(0.25f);
    EXPECT_NEAR(box->transform()->LocalScale().y, 0.75f, 0.02f);
    // Another full second would lead to -0.25. The pose and the clock both stop at 0 rather than
    // wrapping round to the end.
    Run(1.0f);
    EXPECT_NEAR(box->transform()->LocalScale().y, 0.0f, 1e-4f) << "backwards it stops at the start";
    EXPECT_NEAR(animator->NormalizedTime(), 0.0f, 1e-6f);
}
