/*
 * Drives a plate that covers a broken part through its whole cycle with simulated touches: pried
 * loose by holding, flown away, then dragged from a shelf slot back into place. The constructor
 * builds the appliance and starts it, so a test body begins with the plate ready to be pried. The
 * position recorded there as `home` is what the later snap checks measure against. The shelf test
 * gets to its starting point through TakeOffAndRepair, which pries the plate off and repairs the
 * part underneath.
 */
#include "game/mechanics/GussetPlate.h"

#include "game/tools/ToolBase.h"
#include "tests/game/mechanics/MechanicsFixture.h"

using namespace rbtest;
using engine::Vec2;
using engine::Vec3;
using game::GussetPlate;
using game::PartType;
using State = GussetPlate::state;

namespace {

class GussetPlateTest : public MechanicsFixture {
protected:
    GussetPlateTest() {
        plate = AddPart<GussetPlate>("Plate", 1, PartType::Part05, {0.5f, 0, -1});
        plate->gameObject()->AddComponent<engine::BoxCollider>()->size = Vec3(1, 1, 0.1f);
        plate->toolId = 2;
        plate->toolPos = Vec3(0.5f, -0.6f, -1.2f);
        // The prying test expects -15 degrees at half time, half of this -30, so the two have to
        // change together.
        plate->endEuler = Vec3(-30, 0, 0);
        plate->targetEuler = Vec3(-40, 0, 0);
        plate->flyAwayX = -3;
        plate->flyAwayY = 4;
        inner = AddPart<TapPart>("Inner", 2, PartType::Part06, {0.5f, 0, 0});
        inner->gameObject()->AddComponent<engine::BoxCollider>()->size = Vec3(0.3f);
        inner->repairInPlace = true;
        // The broken type is the inner part's, not the plate's: the plate has to come off and go
        // back without being repaired itself.
        Begin({{0, 1}, {1, 1}, {2, 0}}, {{PartType::Part06}});
        home = plate->transform()->Position();
        // ASSERT_TRUE returns from its function on failure, which a constructor does not allow, so
        // a failed start is reported here and the test body still runs.
        EXPECT_TRUE(RunUntil([&] { return plate->isStartSuccess; }, 60));
    }
    void Pry(float seconds) {
        Hold({100, 900}, static_cast<int>(seconds * 60));
        Release({100, 900});
    }
    // A failed ASSERT_TRUE leaves just this helper; the calling test carries on with its next
    // line.
    void TakeOffAndRepair() {
        Pry(2.1f);
        ASSERT_TRUE(RunUntil([&] { return inner->isStartSuccess; }, 120));
        Tap(ScreenOf(inner->transform()->Position()).x, ScreenOf(inner->transform()->Position()).y);
        ASSERT_TRUE(RunUntil([&] { return plate->isPart02 && plate->isStartSuccess; }, 120));
    }
    GussetPlate* plate = nullptr;
    TapPart* inner = nullptr;
    Vec3 home{0};
};

TEST_F(GussetPlateTest, PryingAccumulatesTwoSecondsOfHoldingAcrossTouchesThenThePlateFliesOff) {
    EXPECT_NE(plate->currTool.Get(), nullptr);
    Pry(1.0f);
    EXPECT_EQ(plate->currState, State::NotRemove);
    // The tolerance of 0.05 s is three frames at 60 a second, which leaves room for the press and
    // release frames.
    EXPECT_NEAR(plate->timer, 1.0f, 0.05f);
    EXPECT_FALSE(plate->isPointDown);
    // Half way pried: half way turned.
    EXPECT_NEAR(engine::math::Angle(plate->transform()->LocalRotation(), engine::math::Euler(-15, 0, 0)), 0, 1.0f);
    // Half a second without a finger down must neither add to the timer nor reset it.
    StepFrames(30);
    EXPECT_NEAR(plate->timer, 1.0f, 0.05f);
    // The 1.0 s kept from before plus 1.1 s passes two seconds, which neither touch does alone.
    Pry(1.1f);
    EXPECT_EQ(plate->currState, State::AutoMove);
    ASSERT_TRUE(RunUntil([&] { return plate->currState == State::Remove; }, 90));
    EXPECT_TRUE(plate->IsOpened());
    EXPECT_FALSE(plate->gameObject()->ActiveSelf());
    EXPECT_NEAR(plate->transform()->Position().x, -3, 1e-3f);
    EXPECT_NEAR(plate->transform()->Position().y, 4, 1e-3f);
}

TEST_F(GussetPlateTest, FromTheShelfItSnapsOnlyWithinFourCentimetresAndAReleaseAfterwardsLeavesItFitted) {
    TakeOffAndRepair();
    EXPECT_TRUE(plate->gameObject()->ActiveSelf());
    EXPECT_EQ(bench->hud->currMaxIndex, 1);
    const Vec3 shelf = plate->oriUIPosition;
    EXPECT_EQ(plate->transform()->Position(), shelf);
    EXPECT_EQ(plate->transform()->LocalScale(), plate->uiScale);

    // Dropped 6 cm short: back to its shelf slot at shelf size.
    const Vec2 from = ScreenOf(shelf);
    const Vec2 nearly = ScreenOf(home + Vec3(0.06f, 0, 0));
    Hold(from, 0);
    EXPECT_EQ(plate->transform()->LocalScale(), Vec3(1));
    MoveTo(from, nearly, 10);
    EXPECT_EQ(plate->currState, State::Remove);
    EXPECT_FALSE(plate->IsFinish());
    Release(nearly);
    EXPECT_LT(glm::length(plate->transform()->Position() - shelf), 1e-4f);
    EXPECT_EQ(plate->transform()->LocalScale(), plate->uiScale);

    // Dragged within 3 cm: it snaps home, the shelf slot is free, the appliance is done.
    Hold(from, 0);
    // `from` still works as the grab point because the missed drop put the plate back in its slot.
    MoveTo(from, ScreenOf(home + Vec3(0.03f, 0, 0)), 10);
    EXPECT_TRUE(plate->IsFitted());
    EXPECT_LT(glm::length(plate->transform()->Position() - home), 1e-4f);
    EXPECT_EQ(bench->hud->currMaxIndex, 0);
    // The finger is still down and moving; it then lets go: the plate stays.
    MoveTo(ScreenOf(home), ScreenOf(home) + Vec2(80, 0), 5);
    Release(ScreenOf(home) + Vec2(80, 0));
    EXPECT_LT(glm::length(plate->transform()->Position() - home), 1e-4f);
    EXPECT_EQ(plate->transform()->LocalScale(), Vec3(1));
    EXPECT_TRUE(group->isSuccess);
}

}  // namespace
