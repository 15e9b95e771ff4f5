#include "game/mechanics/DragMoveCap.h"

#include "tests/game/mechanics/MechanicsFixture.h"

using namespace rbtest;
using engine::Vec2;
using engine::Vec3;
using game::DragMoveCap;
using game::PartType;
using State = DragMoveCap::state;

namespace {

class DragMoveCapTest : public MechanicsFixture {
protected:
    // The appliance sits left of the origin, so the cap's home has a negative x.
    void StartUp(bool guide = false) {
        root->transform()->SetPosition(Vec3(-1.5f, 0, 0));
        cap = AddPart<DragMoveCap>("Cap", 1, PartType::Part01, {0, 0, -1});
        cap->gameObject()->AddComponent<engine::BoxCollider>()->size = Vec3(1, 1, 0.2f);
        cap->realMoveDir = Vec3(-1, 0, 0);  // drags to the right take it off to the right
        inner = AddPart<TapPart>("Inner", 2, PartType::Part02, {0, 0, 0});
        inner->gameObject()->AddComponent<engine::BoxCollider>()->size = Vec3(0.3f);
        inner->repairInPlace = true;
        // Level 1's first level part guides the Part04 slot.
        if (guide) cap->partType = PartType::Part04;
        Begin({{0, 1}, {1, 1}, {2, 0}}, {{PartType::Part02}});
        ASSERT_TRUE(RunUntil([&] { return cap->currState == State::dragAway; }, 120));
        home = cap->transform()->Position();
    }
    // World units per pixel at the cap's depth.
    float PixelsFor(float world) const {
        return ScreenOf(home + Vec3(world, 0, 0)).x - ScreenOf(home).x;
    }
    DragMoveCap* cap = nullptr;
    TapPart* inner = nullptr;
    Vec3 home{0};
};

TEST_F(DragMoveCapTest, ShortDragStaysWhereLeftAndPastTheThresholdItComesOffMidDrag) {
    StartUp();
    const Vec2 at = ScreenOf(home);
    const float px = PixelsFor(1.0f);
    Hold(at, 0);
    MoveTo(at, at + Vec2(0.25f * px, 0), 5);
    Release(at + Vec2(0.25f * px, 0));
    EXPECT_EQ(cap->currState, State::dragAway);
    EXPECT_NEAR(cap->transform()->Position().x, home.x + 0.25f, 0.01f);

    // Grabbed again where it lies, it comes off the moment it passes 0.3 from home.
    const Vec2 from = ScreenOf(cap->transform()->Position());
    Hold(from, 0);
    MoveTo(from, from + Vec2(0.1f * px, 0), 4);
    EXPECT_EQ(cap->currState, State::away);
    EXPECT_FALSE(cap->isPointDown);
    StepFrames(40);
    EXPECT_TRUE(cap->IsOpened());
    EXPECT_FALSE(cap->gameObject()->ActiveSelf());
    Release(from);
    EXPECT_TRUE(inner->IsSubscribed());
}

TEST_F(DragMoveCapTest, ReturningCapIsHomeOnlyOnceItReachesItsPlaceAlongTheAxis) {
    StartUp();
    const Vec2 at = ScreenOf(home);
    const float px = PixelsFor(1.0f);
    Hold(at, 0);
    MoveTo(at, at + Vec2(0.5f * px, 0), 5);
    Release(at + Vec2(0.5f * px, 0));
    ASSERT_TRUE(RunUntil([&] { return inner->isStartSuccess; }, 120));
    Tap(ScreenOf(inner->transform()->Position()).x, ScreenOf(inner->transform()->Position()).y);
    ASSERT_TRUE(RunUntil([&] { return cap->currState == State::dragBack; }, 120));
    // Back at twice the threshold on the side it flew to.
    EXPECT_NEAR(cap->transform()->Position().x, home.x + 0.6f, 1e-3f);
    EXPECT_TRUE(cap->gameObject()->ActiveSelf());

    const Vec2 from = ScreenOf(cap->transform()->Position());
    Hold(from, 0);
    // Farther than twice the threshold: ignored.
    MoveTo(from, from + Vec2(0.2f * px, 0), 3);
    EXPECT_NEAR(cap->transform()->Position().x, home.x + 0.6f, 0.01f);
    // Part of the way back: not yet home, although it lies nearer the origin.
    MoveTo(from + Vec2(0.2f * px, 0), from - Vec2(0.3f * px, 0), 5);
    EXPECT_EQ(cap->currState, State::dragBack);
    EXPECT_NEAR(cap->transform()->Position().x, home.x + 0.3f, 0.01f);
    // Within `distance` of home it snaps.
    MoveTo(from - Vec2(0.3f * px, 0), from - Vec2(0.55f * px, 0), 5);
    EXPECT_EQ(cap->currState, State::good);
    EXPECT_LT(glm::length(cap->transform()->Position() - home), 1e-4f);
    Release(from);
    EXPECT_TRUE(group->isSuccess);
}

TEST_F(DragMoveCapTest, HomeTestUsesTheSignedDisplacementAlongTheAxis) {
    const Vec3 home(-1.5f, 0, -1);
    const Vec3 axis(-1, 0, 0);
    struct Case {
        Vec3 p;
        bool flewAgainstAxis;
        bool home;
    } cases[] = {
        {{-0.9f, 0, -1}, true, false},   // still out on the right
        {{-1.5f, 0, -1}, true, true},    // at home
        {{-1.6f, 0, -1}, true, true},    // pushed past home
        {{-1.45f, 0, -1}, true, true},   // within distance
        {{-2.1f, 0, -1}, false, false},  // flew the other way, still out
        {{-1.4f, 0, -1}, false, true},   // passed home from the other side
    };
    for (const Case& c : cases)
        EXPECT_EQ(DragMoveCap::IsHome(c.p, home, axis, c.flewAgainstAxis, 0.1f), c.home) << c.p.x;
}

TEST_F(DragMoveCapTest, GuidedCapIsOneWay) {
    StartUp(true);
    EXPECT_FALSE(cap->isTwoWay);
    const Vec2 at = ScreenOf(home);
    const float px = PixelsFor(1.0f);
    Hold(at, 0);
    MoveTo(at, at - Vec2(0.2f * px, 0), 4);
    EXPECT_LT(glm::length(cap->transform()->Position() - home), 1e-3f);
    MoveTo(at - Vec2(0.2f * px, 0), at + Vec2(0.2f * px, 0), 4);
    EXPECT_NEAR(cap->transform()->Position().x, home.x + 0.2f, 0.01f);
    Release(at);
}

}  // namespace
