/*
 * Tests the repair-by-dragging part: a vertical stroke moves a blend value, and letting go close
 * to 0.5 repairs the part. The fixture builds one panel with its own material and animator,
 * Start() runs it until it takes input, and Stroke() plays a drag. The tests then read the result
 * back from the animator's Blend value, the highlight material and the finish flags. A separate
 * parameterised suite checks the static tint function alone and needs no scene.
 */
#include "game/mechanics/RepairShape.h"

#include "engine/anim/Animator.h"
#include "engine/render/MeshPrimitives.h"
#include "tests/game/mechanics/MechanicsFixture.h"

using namespace rbtest;
using engine::Color;
using engine::Vec2;
using engine::Vec3;
using game::PartType;
using game::RepairShape;

namespace {

// One looping state blends three single-key poses by Blend: position.z is 0.1 at 0, 0 at 0.5 and
// -0.1 at 1, so 0.5 leaves the dent level. Blend defaults to 0 here, so the 0.5 seen on an
// unbroken part has to be set by the part itself.
constexpr const char* kShapeController = R"({
  "defaultState": "Shape",
  "parameters": [{"name": "Blend", "type": "float", "default": 0}],
  "states": [{"name": "Shape", "length": 1, "loop": true, "blend": "Blend", "motions": [
    {"threshold": 0, "curves": [{"path": "", "property": "position.z", "keys": [[0, 0.1]]}]},
    {"threshold": 0.5, "curves": [{"path": "", "property": "position.z", "keys": [[0, 0]]}]},
    {"threshold": 1, "curves": [{"path": "", "property": "position.z", "keys": [[0, -0.1]]}]}]}]
})";

class RepairShapeTest : public MechanicsFixture {
protected:
    // The part itself carries neither renderer nor animator; both sit on a child object and are
    // handed over through its fields. The fixture keeps its own reference to the material so that
    // tests can tell by pointer whether the part is wearing it or a highlight copy.
    RepairShapeTest() {
        shape = AddPart<RepairShape>("SidePanel", 1, PartType::Part04, {0, 0, 0});
        engine::GameObject* dent = GetWorld().CreateObject("Dent", shape->transform());
        dent->AddComponent<engine::MeshFilter>()->sharedMesh = engine::MeshPrimitives::Box({1, 1, 0.05f});
        own = std::make_shared<engine::Material>("Standard");
        shape->renderer = dent->AddComponent<engine::MeshRenderer>(own);
        auto* animator = dent->AddComponent<engine::anim::Animator>();
        std::string error;
        animator->SetController(engine::anim::AnimatorController::Parse(kShapeController, "test", &error));
        shape->mAnimator = animator;
    }
    // With broken set to false the fault goes to Part02, a type the constructor gives to no part,
    // so the panel begins intact and there is no start to wait for. A failed ASSERT here leaves
    // just this helper, not the calling test.
    void Start(bool broken = true) {
        Begin({{0, 1}, {1, 0}}, {{broken ? PartType::Part04 : PartType::Part02}});
        if (broken) {
            ASSERT_TRUE(RunUntil([&] { return shape->isStartSuccess; }, 60));
        }
    }
    float Blend() const { return shape->mAnimator->GetFloat("Blend"); }
    // Gives -1 when there is no highlight. That would also satisfy an upper-bound check, so a test
    // using one must first assert that the material exists.
    float Fade() const { return shape->HighlightMaterial() ? shape->HighlightMaterial()->GetFloat("_FadeValue") : -1; }
    // A stroke of `dy` pixels straight down the screen (the shape grows as the finger goes down).
    void Stroke(float dy, bool release = true) {
        Hold(at, 0);
        MoveTo(at, at + Vec2(0, -dy), 5);
        if (release) Release(at + Vec2(0, -dy));
    }
    const Vec2 at{360, 700};
    RepairShape* shape = nullptr;
    std::shared_ptr<engine::Material> own;
};

TEST_F(RepairShapeTest, ANotBrokenPartHasTheRightShape) {
    Start(false);
    EXPECT_FLOAT_EQ(Blend(), 0.5f);
    EXPECT_EQ(shape->HighlightMaterial(), nullptr);
}

TEST_F(RepairShapeTest, TheShapeGoesOnFromTheLastStrokeAndIsClamped) {
    Start();
    EXPECT_FLOAT_EQ(Blend(), 0.0f);
    // 500 reference pixels of a 1280-high screen move the shape by 1.
    Stroke(100);
    // 100 / 500 = 0.2, and the next stroke adds 50 / 500 = 0.1 to reach 0.3. The upward stroke
    // would subtract 2 and stops at 0; the last would add 4 and stops at 1.
    EXPECT_NEAR(shape->lastShapePara, 0.2f, 1e-4f);
    EXPECT_NEAR(Blend(), 0.2f, 1e-4f);
    Stroke(50);
    EXPECT_NEAR(shape->lastShapePara, 0.3f, 1e-4f);
    Stroke(-1000);
    EXPECT_EQ(shape->lastShapePara, 0.0f);
    Stroke(2000);
    EXPECT_EQ(shape->lastShapePara, 1.0f) << "past the right shape it bulges out and must be brought back";
    EXPECT_FALSE(shape->isFinished);
}

struct ReleaseCase {
    float at;
    bool finishes;
};
class RepairShapeReleaseTest : public RepairShapeTest, public ::testing::WithParamInterface<ReleaseCase> {};

// Writing lastShapePara directly places the part at an exact value, and a press without movement
// must take up that value unchanged. The release is then judged on it alone.
TEST_P(RepairShapeReleaseTest, OnlyAReleaseWithinTheToleranceRepairs) {
    Start();
    shape->lastShapePara = GetParam().at;  // the shape reached by earlier strokes
    Hold(at, 2);
    EXPECT_NEAR(Blend(), GetParam().at, 1e-6f);
    Release(at);
    EXPECT_EQ(shape->isFinished, GetParam().finishes);
    // isFinished is set in the release itself, while IsFinish() turns true only later, somewhere
    // between 40 and 50 frames on. Code that waits for the part must use the second.
    StepFrames(40);
    EXPECT_FALSE(shape->IsFinish());
    StepFrames(10);
    EXPECT_EQ(shape->IsFinish(), GetParam().finishes);
    if (GetParam().finishes) {
        // The shape snaps to exactly 0.5 even when it was let go at 0.451 or 0.549.
        EXPECT_FLOAT_EQ(Blend(), 0.5f);
        EXPECT_EQ(shape->renderer->SharedMaterial(), own) << "the part wears its own material again";
        EXPECT_EQ(shape->HighlightMaterial(), nullptr);
        // A repaired part must ignore a new press, or a further drag could bend it out of shape
        // again.
        Hold(at, 2);
        EXPECT_FALSE(shape->isPointDown);
        Release(at);
    } else {
        EXPECT_NEAR(Blend(), GetParam().at, 1e-6f);
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, RepairShapeReleaseTest,
                         ::testing::Values(ReleaseCase{0.451f, true}, ReleaseCase{0.5f, true}, ReleaseCase{0.549f, true},
                                           ReleaseCase{0.449f, false}, ReleaseCase{0.551f, false},
                                           ReleaseCase{0.0f, false}));

struct TintCase {
    float shape;
    float towardGood;  // share of the way from grey to green
};
class RepairShapeTintTest : public ::testing::TestWithParam<TintCase> {};

TEST_P(RepairShapeTintTest, TheTintIsGreenestAtTheRightShape) {
    const Color want = Color::Lerp(RepairShape::kNormalColor, RepairShape::kGoodColor, GetParam().towardGood);
    const Color got = RepairShape::Tint(GetParam().shape, RepairShape::kNormalColor, RepairShape::kGoodColor);
    EXPECT_NEAR(got.r, want.r, 1e-5f);
    EXPECT_NEAR(got.g, want.g, 1e-5f);
    EXPECT_NEAR(got.b, want.b, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Values, RepairShapeTintTest,
                         ::testing::Values(TintCase{0.0f, 0}, TintCase{0.3f, 0}, TintCase{0.4f, 0.5f}, TintCase{0.5f, 1},
                                           TintCase{0.6f, 0.5f}, TintCase{0.7f, 0}, TintCase{1.0f, 0}));

TEST_F(RepairShapeTest, TheHighlightPulsesWhileWaitingAndFollowsTheShapeWhileDragged) {
    Start();
    ASSERT_NE(shape->HighlightMaterial(), nullptr);
    EXPECT_EQ(shape->renderer->SharedMaterial()->GetShader()->Name(), RepairShape::kHighlightShader);
    EXPECT_TRUE(shape->isPlayBlink);
    StepFrames(20);
    EXPECT_LT(Fade(), 0.9f);
    Stroke(200, false);  // to 0.4
    EXPECT_FALSE(shape->isPlayBlink);
    EXPECT_FLOAT_EQ(Fade(), 1.0f);
    const Color tint = shape->HighlightMaterial()->GetColor("_FadeToColor");
    const Color want = RepairShape::Tint(0.4f, RepairShape::kNormalColor, RepairShape::kGoodColor);
    EXPECT_NEAR(tint.g, want.g, 1e-4f);
    // 0.4 lies outside the tolerance, so this release repairs nothing; it just ends the press that
    // Stroke() left open.
    Release(at + Vec2(0, -200));
}

TEST_F(RepairShapeTest, APressStopsThePulseAndCancelsItsRestart) {
    Start();
    Stroke(100);
    // The stroke ended at 0.2, a wrong shape, so its release schedules the pulse to start again
    // after a delay. The next press has to cancel that call, or the pulse would come back under
    // the finger.
    EXPECT_TRUE(shape->IsInvoking("DoBlinkColor"));
    StepFrames(20);
    Hold(at, 1);
    EXPECT_FALSE(shape->IsInvoking("DoBlinkColor"));
    EXPECT_FALSE(shape->isPlayBlink);
    StepFrames(80);  // past the second the restart would have waited
    EXPECT_FALSE(shape->isPlayBlink);
    EXPECT_FLOAT_EQ(Fade(), 1.0f);
    Release(at);
    StepFrames(65);
    EXPECT_TRUE(shape->isPlayBlink) << "a release without the right shape pulses again a second later";
}

TEST_F(RepairShapeTest, TheHighlightCopyIsLetGoWhenThePartIsDestroyed) {
    Start();
    // A weak pointer watches the copy without keeping it alive; a shared one would make the last
    // check fail. The renderer's pointer is also fetched beforehand, because the part can't be
    // asked for it once destroyed.
    std::weak_ptr<engine::Material> copy = shape->renderer->SharedMaterial();
    ASSERT_FALSE(copy.expired());
    engine::MeshRenderer* r = shape->renderer.Get();
    GetWorld().DestroyImmediate(shape);
    EXPECT_EQ(r->SharedMaterial(), own);
    EXPECT_TRUE(copy.expired());
}

TEST_F(RepairShapeTest, TheDeveloperPassRepairsWithoutAStroke) {
    Start();
    // Works from Blend 0 with no pointer down, and ends in the same state as a good release,
    // including the delay before IsFinish().
    shape->TestPassPart();
    EXPECT_TRUE(shape->isFinished);
    EXPECT_FLOAT_EQ(Blend(), 0.5f);
    EXPECT_EQ(shape->renderer->SharedMaterial(), own);
    StepFrames(50);
    EXPECT_TRUE(shape->IsFinish());
}

}  // namespace
