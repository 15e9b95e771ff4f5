/*
 * Checks the easing functions and the keyed animation curve as plain value-to-value calls, with no
 * world or frames involved. The ease tests compare sampled points with closed-form results, then
 * sweep the reflected list of eases for the rules they share at both ends. The curve tests
 * evaluate small hand-built curves, check how keys are ordered and how faults in them are
 * described, and finally walk the reflected record that content loading relies on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/reflect/Reflect.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

using namespace engine;
using namespace engine::tween;

// Expected values come from formulas written out here, so the check does not lean on the code
// under test. The in-out rows sit at a quarter of the time, where the first half is a halved
// in-ease: InOutQuad at 0.25 is 0.5 * 0.5 * 0.5 = 0.125.
TEST(EaseTest, KnownPointsOfEachFamily) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const float s = kDefaultOvershoot;
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InSine, 0.5f, 1 - std::cos(3.14159265f / 4)},
        {Ease::OutSine, 0.5f, std::sin(3.14159265f / 4)},
        {Ease::InOutSine, 0.25f, 0.5f * (1 - std::cos(3.14159265f / 4))},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InBack, 0.5f, 0.25f * ((s + 1) * 0.5f - s)},        // dips below 0
        {Ease::OutBack, 0.5f, 1 + 0.25f * ((s + 1) * -0.5f + s)},  // overshoots 1
        {Ease::OutBounce, 1 / 2.75f, 1.0f},                        // first touch down
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::OutExpo, 0.5f, 1 - std::pow(2.0f, -5.0f)},
        {Ease::InOutCirc, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(reflect::TypeOf<Ease>().EnumName(static_cast<int>(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
    EXPECT_LT(Evaluate(Ease::InBack, 0.3f), 0.0f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);
    // The third argument replaces the default overshoot. By the table's OutBack formula, 0.7 with
    // overshoot 3 gives 1 + 0.09 * (4 * -0.3 + 3) = 1.162.
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f, 3.0f), Evaluate(Ease::OutBack, 0.7f)) << "more overshoot";
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOneAndClampsTime) {
    // Walking the reflected names brings a newly added ease under these checks without editing the
    // test.
    for (auto& [name, ease] : reflect::EnumNames<Ease>::Values()) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(Evaluate(ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Evaluate(ease, 1.0f), 1.0f, 1e-6f);
        EXPECT_NEAR(Evaluate(ease, -3.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Evaluate(ease, 7.0f), 1.0f, 1e-6f);
        EXPECT_TRUE(std::isfinite(Evaluate(ease, 0.37f)));
    }
    long long v = 0;
    // An assertion, because a failed lookup would leave v at 0 and the cast below would compare
    // some unrelated ease.
    ASSERT_TRUE(reflect::TypeOf<Ease>().EnumValue("InOutSine", v)) << "content names eases";
    EXPECT_EQ(static_cast<Ease>(v), Ease::InOutSine);
}

TEST(AnimationCurveTest, HermiteSegmentsFlatEndsAndSteps) {
    // Runs from value 0 at time 0 to value 4 at time 2, a slope of 2, so 0.5 gives 1 and 1.5 gives
    // 3.
    AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(1.5f), 3.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(-1.0f), 0.0f) << "held before the first key";
    EXPECT_FLOAT_EQ(linear.Evaluate(9.0f), 4.0f) << "held after the last key";

    AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
    // With flat tangents the segment is 3t² - 2t³, here 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6f);  // smoothstep

    // Three keys: rises to 1 at 0.5 and back down to 0.
    AnimationCurve bump({{0, 0, 0, 4}, {0.5f, 1, 0, 0}, {1, 0, -4, 0}});
    EXPECT_FLOAT_EQ(bump.Evaluate(0.5f), 1.0f);
    EXPECT_NEAR(bump.Evaluate(0.25f), bump.Evaluate(0.75f), 1e-6f);
    // Tangents are scaled by the segment length, so slope 4 over 0.5 counts as 2: the middle is
    // 0.5 * 1 + 0.125 * 2 = 0.75. A straight line would give just 0.5.
    EXPECT_GT(bump.Evaluate(0.25f), 0.5f);

    // An infinite tangent turns the segment into a step: the left value holds until the next key's
    // own time is reached.
    AnimationCurve stepped({{0, 2, 0, INFINITY}, {1, 5, INFINITY, 0}});
    EXPECT_FLOAT_EQ(stepped.Evaluate(0.99f), 2.0f);
    EXPECT_FLOAT_EQ(stepped.Evaluate(1.0f), 5.0f);

    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve::Constant(0, 1, 7).Evaluate(0.3f), 7.0f);
    // A single key has no segment to interpolate, so its value 3 is held even at a time before it.
    EXPECT_FLOAT_EQ(AnimationCurve({{0.5f, 3, 0, 0}}).Evaluate(0.0f), 3.0f);
}

TEST(AnimationCurveTest, KeysStayOrderedAndAuthoredProblemsAreNamed) {
    AnimationCurve c;
    c.AddKey({1, 1, 0, 0});
    c.AddKey({0, 0, 0, 0});
    // AddKey returns the index where the key landed: 0.5 goes between 0 and 1.
    EXPECT_EQ(c.AddKey({0.5f, 2, 0, 0}), 1);
    ASSERT_EQ(c.keys.size(), 3u);
    EXPECT_FLOAT_EQ(c.keys[0].time, 0.0f);
    EXPECT_FLOAT_EQ(c.keys[2].time, 1.0f);
    EXPECT_EQ(c.Problem(), "");

    AnimationCurve loaded;
    // Assigning the list directly bypasses the ordering that AddKey keeps, so Problem has to find
    // the misplaced key and Sort has to repair it.
    loaded.keys = {{0, 0, 0, 0}, {1, 1, 0, 0}, {0.5f, 2, 0, 0}};  // as content might hold it
    EXPECT_NE(loaded.Problem().find("key 2"), std::string::npos) << loaded.Problem();
    loaded.Sort();
    EXPECT_EQ(loaded.Problem(), "");
    // After sorting, index 1 is the key at 0.5, and the message must use that current index.
    loaded.keys[1].value = NAN;
    EXPECT_NE(loaded.Problem().find("key 1"), std::string::npos);
    EXPECT_FLOAT_EQ(AnimationCurve::Linear(0, 0, 1, 1).Evaluate(NAN), 0.0f);
}

TEST(AnimationCurveTest, DeclaresItsFieldsForContent) {
    const reflect::RecordDesc& curve = reflect::RecordOf<AnimationCurve>();
    // Each pointer is asserted before the next step follows it, from field to list element to
    // record, so a missing declaration fails the test instead of crashing it.
    const reflect::FieldDesc* keys = curve.FindField("keys");
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->type->kind, reflect::Kind::List);
    const reflect::RecordDesc* key = keys->type->element->record;
    ASSERT_NE(key, nullptr);
    for (const char* f : {"time", "value", "inTangent", "outTangent"}) EXPECT_NE(key->FindField(f), nullptr) << f;
}
