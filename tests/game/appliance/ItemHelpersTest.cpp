/*
 * Tests what a part offers for loose items: placing them on the shelf, dropping them in the trash,
 * scale animations and ray tests. The developer skip and the wiring of a copied appliance are
 * checked too. The helpers are called directly on a part whose appliance is already set up, and
 * animations are followed by stepping frames.
 */
#include "engine/core/Log.h"
#include "game/base/ConstantVar.h"
#include "tests/game/appliance/AssemblyFixture.h"

using namespace rbtest;
using game::PartType;
using engine::Vec3;

namespace {

class ItemHelpersTest : public AssemblyTest {
protected:
    // The item lies outside the appliance and has a child, which lets a test see whether a layer
    // change reaches children too. Init has run but OnStart has not, so a test that needs the part
    // started calls it itself.
    ItemHelpersTest() : b(GetWorld(), "Appliance") {
        a = b.AddPart("A", 1, PartType::Part02, {0, 0, -1}, {4, 4, 0.2f});
        b.Tree({{0, 1}, {1, 0}});
        SetStages({{PartType::Part02}});
        b.group->Init();
        item = GetWorld().CreateObject("NewPart");
        item->transform()->SetPosition({0.5f, 0.5f, 2});
        GetWorld().CreateObject("Knob", item->transform());
    }
    ApplianceBuilder b;
    TapPart* a;
    engine::GameObject* item;
};

TEST_F(ItemHelpersTest, ShowUIItemLiftsTheItemToTheShelfSlotAtItsFrontDepth) {
    // Measured before the call, since ShowUIItem moves the item. Afterwards x and y must be the
    // slot's and the depth unchanged.
    float depth = bench->front->WorldToScreenPoint(item->transform()->Position()).z;
    Vec3 world = a->ShowUIItem(item, 0.4f);
    EXPECT_TRUE(item->ActiveSelf()) << "shown again once the shelf is there";
    EXPECT_EQ(item->Layer(), game::ConstantVar::Layer::FrontItem);
    EXPECT_EQ(item->transform()->GetChild(0)->gameObject()->Layer(), game::ConstantVar::Layer::FrontItem);
    EXPECT_EQ(item->transform()->LocalScale(), Vec3(0.4f));
    EXPECT_EQ(item->transform()->Position(), world);
    Vec3 screen = bench->front->WorldToScreenPoint(world);
    EXPECT_NEAR(screen.x, bench->hud->shelfScreenPos.x, 0.01f);
    EXPECT_NEAR(screen.y, bench->hud->shelfScreenPos.y, 0.01f);
    EXPECT_NEAR(screen.z, depth, 1e-3f);
    a->ShowUIItem(GetWorld().CreateObject("Second"), 1.0f);
    EXPECT_EQ(bench->hud->currMaxIndex, 2) << "each item takes the next slot";
}

// Visible after 5 frames, hidden after 15: the item is switched off when the shrinking ends, not
// when it starts.
TEST_F(ItemHelpersTest, HideLevelPartItemShrinksItIntoTheTrash) {
    a->HideLevelPartItem(item);
    EXPECT_EQ(bench->hud->trashAnimaCount, 1);
    StepFrames(5);
    EXPECT_TRUE(item->ActiveSelf());
    StepFrames(10);
    EXPECT_FALSE(item->ActiveSelf());
    EXPECT_EQ(item->transform()->LocalScale(), Vec3(0));
}

TEST_F(ItemHelpersTest, DragBackShakeEndsAtTheItemsOwnScale) {
    // A scale other than 1 shows that the shake returns to the starting scale and not to a fixed
    // one.
    item->transform()->SetLocalScale(Vec3(2));
    a->DoDragBackTween(item);
    StepFrames(5);
    EXPECT_NE(item->transform()->LocalScale(), Vec3(2));
    StepFrames(30);
    EXPECT_EQ(item->transform()->LocalScale(), Vec3(2));
}

TEST_F(ItemHelpersTest, ToolAppearsFromZeroToItsOwnScale) {
    item->transform()->SetLocalScale(Vec3(1.5f));
    a->DoToolAppearAnima(item->transform());
    // The scale drops to zero within the call, so the item's own 1.5 must be remembered before
    // that.
    EXPECT_EQ(item->transform()->LocalScale(), Vec3(0));
    StepFrames(30);
    EXPECT_NEAR(item->transform()->LocalScale().x, 1.5f, 1e-4f);
}

TEST_F(ItemHelpersTest, RayHitsOnlyTheFirstColliderOnTheWay) {
    engine::Vec2 p = bench->ScreenOf(a->gameObject());
    auto* collider = a->gameObject()->GetComponent<engine::Collider>();
    EXPECT_TRUE(a->IsRayHit(Vec3(p, 0), collider));
    EXPECT_FALSE(a->IsRayHit(Vec3(5, 5, 0), collider)) << "a corner of the screen misses";
    // At z -3 the new box lies between the camera and A at z -1, so the same ray meets it first.
    auto* front = GetWorld().CreateObject("InFront");
    front->transform()->SetPosition({0, 0, -3});
    front->AddComponent<engine::BoxCollider>();
    EXPECT_FALSE(a->IsRayHit(Vec3(p, 0), collider));
}

TEST_F(ItemHelpersTest, DeveloperSkipLogsThePartAndCompletesTheKind) {
    engine::LogCapture log;
    b.group->OnStart();
    a->TestPassPart();
    EXPECT_TRUE(log.Contains("QZRLOG : Part02 A"));
    EXPECT_TRUE(a->IsOpened());
}

TEST_F(ItemHelpersTest, AnInstantiatedApplianceRefersToItsOwnParts) {
    engine::GameObject* copy = GetWorld().Instantiate(b.root);
    auto* g = copy->GetComponent<game::Group>();
    ASSERT_NE(g, nullptr);
    // References inside the copied hierarchy must lead to the copy. If they still led to the
    // original, playing one appliance would change the other.
    auto* part = g->partNodeDicArr[0].value.mPart.Get();
    ASSERT_NE(part, nullptr);
    EXPECT_NE(part, a);
    EXPECT_EQ(part->gameObject()->transform()->Parent(), copy->transform());
    EXPECT_EQ(part->mGroup.Get(), g);
    g->Init();
    EXPECT_EQ(g->currStepList, (std::vector<std::vector<int>>{{1}}));
}

}  // namespace
