// The three drag-displace kinds on the test bench: what a touch must hit, the
// bin's reach, where a new part snaps and where released items go back to.
#include "game/mechanics/DragDisplaceItem.h"
#include "game/mechanics/PressDragDisplaceItem.h"
#include "game/mechanics/RotateDragDisplaceItem.h"

#include "engine/core/Transform.h"
#include "engine/prefab/Prefab.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/base/DevSwitches.h"
#include "game/presentation/GuidePanel.h"
#include "game/presentation/PresentationComponents.h"
#include "game/ui/UIComponents.h"
#include "tests/game/mechanics/MechanicsFixture.h"

using namespace rbtest;
using engine::Vec2;
using engine::Vec3;
using game::DragDisplaceItem;
using game::PartType;
using game::PressDragDisplaceItem;
using game::RotateDragDisplaceItem;

namespace {

constexpr int kFront = game::ConstantVar::Layer::FrontItem;
// The appliance stands here for the part: anything remembered before the move must follow it.
const Vec3 kPose{0, 0.5f, 0};

// Runs the same tests for the three kinds. What differs between them, such as the loosening hold,
// the target and the state enum, is settled in the helpers by if constexpr, so the tests can stay
// common. States are compared as int because each kind has an enum of its own.
template <class T>
class DisplaceTest : public MechanicsFixture {
protected:
    static constexpr bool kFreed = std::is_same_v<T, DragDisplaceItem>;  // no hold before the drag

    // The board is part 1 of type Part07 at x = 0.5; once the appliance stands at kPose, its
    // centre is at (0.5, 0.5, 0).
    DisplaceTest() {
        bench->hud->trashScreenPos = Vec3(120, 300, 0);
        part = AddDisplace("Board", 1, PartType::Part07, {0.5f, 0, 0});
        // In front of the board's upper left corner: touches there belong to something else.
        blocker = GetWorld().CreateObject("Blocker");
        blocker->transform()->SetPosition(Vec3(0.342f, 0.558f, -1));
        blocker->AddComponent<engine::BoxCollider>()->size = Vec3(0.08f, 0.08f, 0.05f);
    }
    // Call it before Start, which builds the tree from the parts added so far.
    T* AddDisplace(const std::string& name, int node, PartType type, Vec3 at) {
        T* p = AddPart<T>(name, node, type, at);
        p->GroupPos = kPose;
        p->GroupEul = Vec3(0);
        engine::GameObject* bad = GetWorld().CreateObject("Bad", p->transform());
        bad->AddComponent<engine::BoxCollider>()->size = Vec3(0.4f, 0.4f, 0.1f);
        // The new part's own model sits a little to the right, so the kinds' targets differ.
        engine::GameObject* good = GetWorld().CreateObject("Good", p->transform());
        // With the board at 0.5 this puts the new model at x = 0.85. A kind that aims at the
        // model's own place and one that aims at the part's place therefore give clearly different
        // answers.
        good->transform()->SetLocalPosition(Vec3(0.35f, 0, 0));
        good->AddComponent<engine::BoxCollider>()->size = Vec3(0.4f, 0.4f, 0.1f);
        p->badItem = bad;
        p->goodItem = good;
        // The field exists in this kind alone; if constexpr drops the line for the others, which
        // would not compile with it.
        if constexpr (std::is_same_v<T, RotateDragDisplaceItem>) p->rotateToEuler = Vec3(0, 0, 60);
        if constexpr (std::is_same_v<T, PressDragDisplaceItem>) p->moveToPosition = Vec3(0, 0, -0.4f);
        return p;
    }
    void Start(std::vector<std::vector<PartType>> stages = {{PartType::Part07}}) {
        // The root entry carries the number of parts below it and the parts carry 0. With two
        // parts that gives {0, 2}, {1, 0}, {2, 0}.
        std::vector<game::PartNodeKey> tree{{0, static_cast<int>(group->partNodeDicArr.size()) - 1}};
        for (size_t i = 1; i < group->partNodeDicArr.size(); ++i) tree.push_back({group->partNodeDicArr[i].key, 0});
        Begin(tree, std::move(stages));
        // Waits for the first part alone, so a stage that leaves it intact must use Begin
        // directly.
        ASSERT_TRUE(RunUntil([&] { return part->isStartSuccess; }, 120));
        StepFrames(2);
    }
    // Without an argument the helpers act on the first part; tests with two pass the second.
    engine::GameObject* Bad(T* p = nullptr) { return (p ? p : part)->badItem.Get(); }
    engine::GameObject* Good(T* p = nullptr) { return (p ? p : part)->goodItem.Get(); }
    Vec2 At(engine::GameObject* go) { return ScreenOf(go->transform()->Position()); }
    // Where the new part must go.
    Vec3 Target(T* p = nullptr) {
        p = p ? p : part;
        // The plain kind goes to where its new model was built, the other two to the target they
        // work out themselves.
        if constexpr (kFreed) return p->GetOriGoodPosition();
        else return p->TargetPosition();
    }
    // Holds on the broken part until it is loose; the finger stays down.
    void Free(T* p = nullptr) {
        p = p ? p : part;
        // The plain kind is loose from the start, so nothing is touched here.
        if constexpr (!kFreed) {
            float seconds = 0;
            if constexpr (std::is_same_v<T, RotateDragDisplaceItem>) seconds = p->rotateTime;
            else seconds = p->moveTime;
            // Turns the kind's time into frames with two to spare: 2 s gives 122.
            Hold(At(Bad(p)), static_cast<int>(seconds * 60) + 2);
            // Worked out again, as the part has been turned or pulled since the hold began.
            Release(At(Bad(p)));
        }
    }
    // Takes one part from fixed to thrown away and returns its state, so that a caller can compare
    // it with Empty().
    int Bin(T* p = nullptr) {
        p = p ? p : part;
        Free(p);
        // Must come after Free, which may have shifted the part on the screen.
        const Vec2 from = At(Bad(p));
        Hold(from, 0);
        MoveTo(from, Vec2(bench->hud->trashScreenPos), 12);
        Release(Vec2(bench->hud->trashScreenPos));
        // Lets the throw finish, so the caller finds the broken part put away and the new one
        // ready on the shelf.
        StepFrames(12);
        return static_cast<int>(p->currState);
    }
    static int Empty() {
        if constexpr (kFreed) return static_cast<int>(DragDisplaceItem::state::empty);
        else return static_cast<int>(T::state::empty);
    }
    static int BadState() { return static_cast<int>(T::state::bad); }
    static int GoodState() { return static_cast<int>(T::state::good); }

    T* part = nullptr;
    engine::GameObject* blocker = nullptr;
};

using Kinds = ::testing::Types<DragDisplaceItem, RotateDragDisplaceItem, PressDragDisplaceItem>;
// The tests below run once for each listed kind. Their base class depends on the type parameter,
// which is why fixture members need this-> in front.
TYPED_TEST_SUITE(DisplaceTest, Kinds);

TYPED_TEST(DisplaceTest, ANotBrokenPartShowsOnlyItsNewModelAndIgnoresTouches) {
    // Some part has to be broken for a stage to exist. This one takes that role, so the board
    // stays intact.
    auto* other = this->template AddPart<TapPart>("Other", 2, PartType::Part06, {-1, 0, 0});
    other->gameObject()->template AddComponent<engine::BoxCollider>()->size = Vec3(0.3f);
    other->repairInPlace = true;
    // Begin instead of Start, whose wait is for the board itself to start.
    this->Begin({{0, 2}, {1, 0}, {2, 0}}, {{PartType::Part06}});
    EXPECT_EQ(static_cast<int>(this->part->currState), this->GoodState());
    EXPECT_FALSE(this->Bad()->ActiveSelf());
    EXPECT_TRUE(this->Good()->ActiveSelf());
    this->Hold(this->At(this->Good()), 5);
    EXPECT_FALSE(this->part->isPointDown);
}

TYPED_TEST(DisplaceTest, OnlyATouchWhoseFirstHitIsThePartsOwnColliderStartsADrag) {
    this->Start();
    this->Hold(this->ScreenOf(this->blocker->transform()->Position()), 2);  // the blocker is hit first
    EXPECT_FALSE(this->part->isPointDown);
    this->Release(Vec2(0));
    // A ray that hits no collider must be ignored just like one that hits a foreign one.
    this->Hold(Vec2(650, 1200), 2);  // nothing at all
    EXPECT_FALSE(this->part->isPointDown);
    this->Release(Vec2(650, 1200));
    // 0.15 right of the centre, still within the collider's half width of 0.2 and on the side away
    // from the blocker.
    const Vec2 edge = this->ScreenOf(this->Bad()->transform()->Position() + Vec3(0.15f, 0, 0));
    this->Hold(edge, 2);
    EXPECT_TRUE(this->part->isPointDown);
    EXPECT_EQ(this->part->currItem.Get(), this->Bad());
    this->Release(edge);
}

TYPED_TEST(DisplaceTest, TheBinTakesTheBrokenPartWithinTheKindsReachScaledToTheScreen) {
    this->Start();
    // Pixels on a 720 wide screen. There the plain kind is tried at 146 and 134 around its 140,
    // the others at 76 and 64 around 70.
    const float reach = (this->kFreed ? 140.0f : 70.0f) * this->GetWorld().screenWidth / 720.0f;
    this->Free();
    const Vec2 bin(this->bench->hud->trashScreenPos);
    const Vec2 from = this->At(this->Bad());
    this->Hold(from, 0);
    this->MoveTo(from, bin + Vec2(reach + 6, 0), 12);
    EXPECT_EQ(static_cast<int>(this->part->currState), this->BadState()) << "just outside the reach";
    // The finger stays down, so the bin has to take the part in mid-drag, without waiting for a
    // release.
    this->MoveTo(bin + Vec2(reach + 6, 0), bin + Vec2(reach - 6, 0), 3);
    EXPECT_EQ(static_cast<int>(this->part->currState), this->Empty()) << "just inside the reach";
    // The drag ends with the throw; otherwise the same finger would go on moving a part that is
    // gone.
    EXPECT_FALSE(this->part->isPointDown);
    this->Release(bin);
    this->StepFrames(12);
    EXPECT_FALSE(this->Bad()->ActiveSelf());
    EXPECT_EQ(this->bench->hud->trashAnimaCount, 1);
    EXPECT_TRUE(this->Good()->ActiveSelf());
    // One new part is now offered on the shelf, drawn on the front layer like an item in the hand.
    EXPECT_EQ(this->bench->hud->currMaxIndex, 1);
    EXPECT_EQ(this->Good()->Layer(), kFront);
}

TYPED_TEST(DisplaceTest, TheNewPartSnapsMidDragWithinResetDistanceOfItsKindsTargetAfterThePoseMove) {
    this->Start();
    ASSERT_EQ(this->Bin(), this->Empty());
    const Vec3 target = this->Target();
    // The kind's own target, wherever the appliance was when the tree was built.
    const Vec3 modelled = this->kFreed ? Vec3(0.85f, 0, 0) : Vec3(0.5f, 0, 0);
    // (0.85, 0.5, 0) for the plain kind and (0.5, 0.5, 0) for the others. A target kept from
    // before the move would be off by the 0.5 in y.
    EXPECT_LT(glm::length(target - (modelled + kPose)), 1e-4f);
    const float r = this->part->resetDistance;
    // Round the far side, then straight in from above.
    const Vec2 from = this->At(this->Good());
    // A straight line from the shelf might pass within the snap distance too early; this way round
    // keeps clear until the last steps.
    const Vec2 wide = this->ScreenOf(target + Vec3(-1.5f, 1, 0));
    const Vec2 outside = this->ScreenOf(target + Vec3(0, r + 0.02f, 0));
    this->Hold(from, 0);
    this->MoveTo(from, wide, 8);
    this->MoveTo(wide, outside, 8);
    EXPECT_EQ(static_cast<int>(this->part->currState), this->Empty());
    // The two stops lie 2 cm outside and 2 cm inside resetDistance, so the limit is checked from
    // both sides whatever its value.
    this->MoveTo(outside, this->ScreenOf(target + Vec3(0, r - 0.02f, 0)), 3);
    EXPECT_EQ(static_cast<int>(this->part->currState), this->GoodState()) << "snapped with the finger still down";
    // Measured from the root, because the finished appliance moves away and takes the placed part
    // with it.
    auto onAppliance = [&] { return this->Good()->transform()->Position() - this->root->transform()->Position(); };
    EXPECT_LT(glm::length(onAppliance() - (target - kPose)), 1e-4f);
    // Back on the default layer, since it now belongs to the appliance and no longer to the items
    // in front.
    EXPECT_EQ(this->Good()->Layer(), 0);
    EXPECT_TRUE(this->part->IsFinish());
    EXPECT_EQ(this->bench->hud->currMaxIndex, 0);
    // Letting go afterwards leaves it in place on the appliance (which then moves off for its success pose).
    this->MoveTo(this->ScreenOf(target), this->ScreenOf(target) + Vec2(90, 0), 4);
    // The finger has wandered 90 pixels off by now; if the drag were still alive, the part would
    // have followed.
    this->Release(this->ScreenOf(target) + Vec2(90, 0));
    this->StepFrames(30);
    EXPECT_LT(glm::length(onAppliance() - (target - kPose)), 1e-4f);
    EXPECT_TRUE(this->group->isSuccess);
}

TYPED_TEST(DisplaceTest, ReleasedShortTheBrokenPartGoesBackAndTheNewOneReturnsToItsShelfSlot) {
    this->Start();
    const Vec3 badScale = this->Bad()->transform()->LocalScale();
    this->Free();
    // This is the place to go back to. A part that was pressed out returns to its loosened place,
    // not to where it was fixed.
    const Vec3 loose = this->Bad()->transform()->Position();  // pressed out, turned, or as it was
    const Vec2 from = this->At(this->Bad());
    this->Hold(from, 0);
    // About 488 pixels from the bin at (120, 300), so the release cannot count as a throw.
    this->MoveTo(from, Vec2(400, 700), 8);
    EXPECT_EQ(this->Bad()->Layer(), kFront);
    this->Release(Vec2(400, 700));
    this->StepFrames(12);
    EXPECT_LT(glm::length(this->Bad()->transform()->Position() - loose), 1e-4f);
    EXPECT_EQ(this->Bad()->transform()->LocalScale(), badScale);
    EXPECT_EQ(static_cast<int>(this->part->currState), this->BadState());

    ASSERT_EQ(this->Bin(), this->Empty());
    const Vec3 shelf = this->Good()->transform()->Position();
    const Vec2 g = this->At(this->Good());
    this->Hold(g, 0);
    this->MoveTo(g, Vec2(650, 600), 8);  // well clear of its place
    this->Release(Vec2(650, 600));
    this->StepFrames(12);
    EXPECT_LT(glm::length(this->Good()->transform()->Position() - shelf), 1e-4f);
    // It is drawn smaller or larger on the shelf than in the hand, so the return has to restore
    // the scale as well as the place.
    EXPECT_EQ(this->Good()->transform()->LocalScale(), this->part->uiScale);
    EXPECT_EQ(this->bench->hud->currMaxIndex, 1);
}

// Both parts are binned first, so two new ones share the shelf when the placing begins.
TYPED_TEST(DisplaceTest, TwoOnTheShelfPlacingOneFreesItsSlotAndTheLastEmptiesTheShelf) {
    auto* second = this->AddDisplace("Board2", 2, PartType::Part08, {-0.6f, -0.6f, 0});
    this->Start({{PartType::Part07, PartType::Part08}});
    ASSERT_EQ(this->Bin(), this->Empty());
    ASSERT_EQ(this->Bin(second), this->Empty());
    EXPECT_EQ(this->bench->hud->currMaxIndex, 2);
    for (auto* p : {this->part, second}) {
        // Read inside the loop: once the first part has left, the second may be in another slot.
        const Vec2 from = this->At(this->Good(p));
        this->Hold(from, 0);
        this->MoveTo(from, this->ScreenOf(this->Target(p)), 10);
        this->Release(this->ScreenOf(this->Target(p)));
        EXPECT_EQ(static_cast<int>(p->currState), this->GoodState()) << p->Name();
        EXPECT_EQ(this->bench->hud->currMaxIndex, p == second ? 0 : 1);
    }
}

// Turning and pressing: a short hold keeps its progress for the next one.
template <class T>
class LoosenTest : public DisplaceTest<T> {};
using LoosenKinds = ::testing::Types<RotateDragDisplaceItem, PressDragDisplaceItem>;
// The plain kind is left out, as it has no hold and so no progress to keep.
TYPED_TEST_SUITE(LoosenTest, LoosenKinds);

TYPED_TEST(LoosenTest, AShortHoldKeepsThePartialTurnOrPullAndTheNextHoldGoesOn) {
    this->Start();
    const Vec2 at = this->At(this->Bad());
    // 60 frames are one of the two seconds needed, so half the way: 30 of 60 degrees, or -0.2 of
    // -0.4.
    this->Hold(at, 60);
    this->Release(at);
    // 0 is the state before the part is loose; half a hold must not get beyond it.
    EXPECT_EQ(static_cast<int>(this->part->currState), 0);
    EXPECT_NEAR(this->part->Progress(), 0.5f, 0.02f);
    if constexpr (std::is_same_v<TypeParam, RotateDragDisplaceItem>)
        EXPECT_NEAR(engine::math::Angle(this->Bad()->transform()->LocalRotation(), engine::math::Euler(0, 0, 30)), 0, 1.0f);
    else
        EXPECT_NEAR(this->Bad()->transform()->LocalPosition().z, -0.2f, 0.01f);
    // Nothing is held for half a second, and the part must not creep back or on.
    this->StepFrames(30);
    EXPECT_NEAR(this->part->Progress(), 0.5f, 0.02f);
    // The part has moved, so the old point might miss its collider.
    const Vec2 again = this->At(this->Bad());
    // 60 + 64 = 124 frames, just past the 120 needed. Starting again from nothing, 64 would be
    // about half.
    this->Hold(again, 64);
    EXPECT_EQ(static_cast<int>(this->part->currState), this->BadState());
    // Loose, it follows the same finger on without a jump.
    const Vec3 before = this->Bad()->transform()->Position();
    // The state changes under a resting finger. A move event to the same point is what would
    // expose a wrong grab offset.
    this->GetInput().QueuePointerMove(again);
    this->StepFrames(1);
    EXPECT_LT(glm::length(this->Bad()->transform()->Position() - before), 1e-3f);
}

class DragDisplaceSetUpTest : public DisplaceTest<DragDisplaceItem> {};

// Init is called again on the same part, so each case sets all three inputs first and nothing
// carries over from the last one.
TEST_F(DragDisplaceSetUpTest, InitRaisesTheBinReachAndClampsTheDragScaleToTheNewPartsScale) {
    struct Case {
        float reach, reachAfter;
        Vec3 awayScale, goodScale, awayAfter;
    };
    // A reach below 140 is raised to 140 and a larger one is kept. The drag scale is capped at
    // 0.85 of the new part's scale: 1 on 1 becomes 0.85, 1.9 on 2 becomes 1.7, while 0.5 on 1 is
    // under the cap and stays.
    const Case cases[] = {
        {70, 140, Vec3(1), Vec3(1), Vec3(0.85f)},
        {100, 140, Vec3(0.5f), Vec3(1), Vec3(0.5f)},
        {200, 200, Vec3(1), Vec3(2), Vec3(1)},
        {70, 140, Vec3(1.9f), Vec3(2), Vec3(1.7f)},
    };
    for (const Case& c : cases) {
        part->checkTrashScreenDistance = c.reach;
        part->dragBadAwayScale = c.awayScale;
        Good()->transform()->SetLocalScale(c.goodScale);
        part->Init();
        EXPECT_EQ(part->checkTrashScreenDistance, c.reachAfter) << c.reach;
        EXPECT_LT(glm::length(part->dragBadAwayScale - c.awayAfter), 1e-5f) << c.awayScale.x << " on " << c.goodScale.x;
    }
}

// With the switch on, the group's list of places decides where a part may go, not the part's own
// target.
TEST_F(DragDisplaceSetUpTest, FreeDropPutsTheNewPartOntoAnyRegisteredPlaceAndUnregistersThatPlace) {
    game::DevSwitches dev;
    dev.isFreeSetDragItem = true;
    // The switches are read through this pointer to a local object, so it has to be cleared before
    // the test ends.
    game::DevSwitches::SetSource(&dev);
    // Its destructor also runs when an ASSERT returns early. Declared after dev, it is destroyed
    // first, so the pointer is gone before the object it points to.
    struct Restore {
        ~Restore() { game::DevSwitches::SetSource(nullptr); }
    } restore;
    auto* second = AddDisplace("Board2", 2, PartType::Part08, {-0.6f, -0.6f, 0});
    Start({{PartType::Part07, PartType::Part08}});
    // Each started part has registered its place, so there are two to choose from.
    EXPECT_EQ(group->currDragDisplaceItemList.size(), 2u);
    ASSERT_EQ(Bin(), Empty());
    ASSERT_EQ(Bin(second), Empty());
    // The first part's new model goes onto the second's place.
    const Vec2 from = At(Good());
    Hold(from, 0);
    MoveTo(from, ScreenOf(second->GetOriGoodPosition()), 10);
    Release(ScreenOf(second->GetOriGoodPosition()));
    EXPECT_EQ(part->currState, DragDisplaceItem::state::good);
    EXPECT_LT(glm::length(Good()->transform()->Position() - second->GetOriGoodPosition()), 1e-4f);
    // The place that was filled leaves the list, even though it was another part's. The first
    // part's own place is still free and stays.
    ASSERT_EQ(group->currDragDisplaceItemList.size(), 1u);
    EXPECT_EQ(group->currDragDisplaceItemList[0].Get(), part);
}

}  // namespace

namespace {

class ShelfTurnTest : public DisplaceTest<RotateDragDisplaceItem> {};

// A long thin part turns its face to the player on the shelf, takes its own turn again
// when picked up, turns back when it returns to the shelf and sits in its own turn once placed.
TEST_F(ShelfTurnTest, TheTurnedNewPartFacesThePlayerOnlyOnTheShelf) {
    // Set before Start, because the new part is expected on the shelf in this turn as soon as the
    // job begins.
    part->isTurnOnShelf = true;
    part->shelfEuler = Vec3(-60, 0, 30);
    // Saved while the model still has the turn it was built with; picking up and placing must
    // bring back this one.
    const engine::Quat own = Good()->transform()->LocalRotation();
    const engine::Quat shelf = engine::math::Euler(part->shelfEuler);
    // Angles in degrees, with half a degree of room for rounding.
    auto near = [](const engine::Quat& a, const engine::Quat& b) { return engine::math::Angle(a, b) < 0.5f; };
    Start();
    EXPECT_TRUE(near(Good()->transform()->LocalRotation(), shelf)) << "on the shelf from the start";
    ASSERT_EQ(Bin(), Empty());
    const Vec2 g = At(Good());
    Hold(g, 0);
    MoveTo(g, Vec2(650, 600), 8);
    // Checked with the finger still down, so it is the pick-up that turns the part and not the
    // release.
    EXPECT_TRUE(near(Good()->transform()->LocalRotation(), own)) << "picked up";
    Release(Vec2(650, 600));
    StepFrames(2);
    EXPECT_TRUE(near(Good()->transform()->LocalRotation(), shelf)) << "back on the shelf";
    const Vec2 again = At(Good());
    Hold(again, 0);
    MoveTo(again, ScreenOf(Target()), 10);
    Release(ScreenOf(Target()));
    ASSERT_EQ(static_cast<int>(part->currState), GoodState());
    EXPECT_TRUE(near(Good()->transform()->LocalRotation(), own)) << "placed";
}

}  // namespace

namespace {

// Adds the guide panel on a canvas to the bench, so that the hint on show can be read back.
class HeldDisplaceTest : public DisplaceTest<DragDisplaceItem> {
protected:
    HeldDisplaceTest() {
        // The component types have to be registered before the prefab that uses them is loaded and
        // instantiated.
        game::RegisterUIComponents();
        game::RegisterPresentationComponents();
        engine::GameObject* canvas = GetWorld().CreateObject("Canvas");
        canvas->AddComponent<engine::ui::RectTransform>();
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::CanvasScaler>();
        guides = engine::Prefab::Load("Screen/GuidePanel")->Instantiate(GetWorld(), canvas->transform())->GetComponent<game::GuidePanel>();
        StepFrames(1);
    }
    game::GuidePanel* guides = nullptr;
};

// A guided replaced part held by a fastener that is not a screw points at itself until the
// fastener is off; then the arrow to the bin takes over.
TEST_F(HeldDisplaceTest, AGuidedPartHeldByAFastenerTapsOnItselfUntilItIsFree) {
    using Guide = game::GuidePanel::GuideType;
    // Compares names instead of numbers, so a failure prints which hint was shown.
    auto name = [](Guide g) { return engine::reflect::TypeOf<Guide>().EnumName(static_cast<int>(g)); };
    // Level 1's first level part guides the Part04 slot.
    game::LevelController::State().currLevel = 1;
    // The level choice decides which part is guided, so it is set before Begin.
    game::LevelController::State().currLevelPart = 0;
    // This part alone is broken. The fixture's board stays intact, hence Begin and an own wait
    // below in place of Start.
    auto* held = AddDisplace("Handle", 2, PartType::Part04, {-0.6f, -0.6f, 0});
    auto* clip = AddFastener<TapScrew>(held, "Clip", {-0.6f, -0.1f, -0.3f});
    // Without a collider the tap further down would find nothing to hit.
    clip->gameObject()->AddComponent<engine::BoxCollider>()->size = Vec3(0.15f);
    // The clip belongs to the handle and is no entry of the tree, so the root counts two parts.
    std::vector<game::PartNodeKey> tree{{0, 2}, {1, 0}, {2, 0}};
    Begin(tree, {{PartType::Part04}});
    // The earlier of two steps: the part is ready, but its fastener still holds it, so
    // isStartSuccess has to be false here.
    ASSERT_TRUE(RunUntil([&] { return held->isStartSuccessBeforeOnOff; }, 120));
    StepFrames(2);
    ASSERT_TRUE(held->isGuide);
    EXPECT_FALSE(held->isStartSuccess);
    ASSERT_TRUE(guides->isShowGuide) << "no hint while the clip holds the part";
    EXPECT_EQ(name(guides->ShownType()), name(Guide::clickItem));
    const Vec2 at = ScreenOf(clip->transform()->Position());
    Hold(at, 1);
    Release(at);
    // Taking off the clip is what lets the second step happen; the hint is expected to change with
    // it.
    ASSERT_TRUE(RunUntil([&] { return held->isStartSuccess; }, 120));
    StepFrames(2);
    ASSERT_TRUE(guides->isShowGuide);
    EXPECT_EQ(name(guides->ShownType()), name(Guide::Arrow)) << "the arrow to the bin once the part is free";
}

}  // namespace
