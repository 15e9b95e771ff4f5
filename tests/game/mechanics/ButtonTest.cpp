// The push-button panel on the test bench: which buttons break, steering the
// clamp onto one, pulling, carrying to the bin and fitting the new ones.
#include "game/mechanics/Button.h"

#include <set>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/tools/ToolBase.h"
#include "tests/game/mechanics/MechanicsFixture.h"

using namespace rbtest;
using engine::Vec2;
using engine::Vec3;
using game::Button;
using game::PartType;
using BtnState = Button::state;

namespace {

// Also fixes the number of possible broken pairs: 4 * 3 / 2 = 6, the figure the first test expects
// to collect.
constexpr int kButtons = 4;
// The panel faces -x for its part: the camera looks along +x at it.
const Vec3 kPanelCamera{-10, 0, 0};
const Vec3 kPanelCameraEul{0, 90, 0};

// Holds one panel whose good and broken models are paired by index: entry i of goodBtns, badBtns
// and goodBtnColliders is the same button. The helpers follow the order of the job, so Start comes
// first, then Steer or PullOut, then Carry.
class ButtonTest : public MechanicsFixture {
protected:
    ButtonTest() {
        bench->hud->trashScreenPos = Vec3(140, 330, 0);
        panel = AddPart<Button>("Panel", 1, PartType::Part09, {0, 0, 0});
        // Both pose pairs get the same values, so the screen points worked out by the tests do not
        // depend on which pair is in use.
        panel->cameraPos = panel->onCloseCameraPos = kPanelCamera;
        panel->cameraEul = panel->onCloseCameraEul = kPanelCameraEul;
        panel->toolId = 3;
        panel->toolPosition = Vec3(-0.5f, -0.5f, 0.6f);
        // Two separate material objects, because the tests tell the looks apart by comparing
        // pointers, not colours.
        goodLook = std::make_shared<engine::Material>("Standard");
        badLook = std::make_shared<engine::Material>("Standard");
        for (int i = 0; i < kButtons; ++i) {
            // Spreads the buttons evenly about the middle along z: -0.45, -0.15, 0.15 and 0.45.
            const Vec3 at(0, 0.2f, -0.45f + 0.3f * static_cast<float>(i));
            engine::GameObject* good = GetWorld().CreateObject("Good" + std::to_string(i), panel->transform());
            good->transform()->SetLocalPosition(at);
            good->AddComponent<engine::MeshRenderer>(goodLook);
            // The good model gets a collider and the broken one at the same spot gets none.
            panel->goodBtnColliders.emplace_back(good->AddComponent<engine::BoxCollider>());
            static_cast<engine::BoxCollider*>(panel->goodBtnColliders.back().Get())->size = Vec3(0.1f, 0.12f, 0.12f);
            engine::GameObject* bad = GetWorld().CreateObject("Bad" + std::to_string(i), panel->transform());
            bad->transform()->SetLocalPosition(at);
            bad->AddComponent<engine::MeshRenderer>(badLook);
            panel->goodBtns.emplace_back(good);
            panel->badBtns.emplace_back(bad);
        }
    }
    // A failed ASSERT leaves just this helper, not the calling test, so a panel that does not
    // start within 120 frames shows up as further failures in the caller.
    void Start() {
        Begin({{0, 1}, {1, 0}}, {{PartType::Part09}});
        ASSERT_TRUE(RunUntil([&] { return panel->isStartSuccess; }, 120));
        StepFrames(2);
    }
    // Null once the last broken button is in the bin, so Steer, which dereferences it, must not be
    // called after that.
    game::ToolBase* Tool() const { return panel->currTool.Get(); }
    Vec2 ItemScreen(const Vec3& world) const {
        Vec3 p = bench->front->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    engine::GameObject* BadBtn(int i) { return panel->badBtns[static_cast<size_t>(i)].Get(); }
    engine::GameObject* GoodBtn(int i) { return panel->goodBtns[static_cast<size_t>(i)].Get(); }
    // Steers the clamp so that it lands over a world point; the finger goes down where told.
    void Steer(Vec2 finger, const Vec3& over) {
        // Read before the finger goes down, since the whole move is measured from where the clamp
        // is now.
        const Vec3 tool = Tool()->transform()->Position();
        // At the tool's own depth, over the same panel point.
        const Vec3 aim(tool.x, over.y, over.z);
        Hold(finger, 0);
        // The finger need not touch the clamp: it moves by the same screen difference the clamp
        // has to cover. With the clamp at (300, 500) and the goal at (340, 450), a finger from
        // (360, 640) ends at (400, 590). No release follows, so the finger is still down on
        // return.
        MoveTo(finger, finger + (ItemScreen(aim) - ItemScreen(tool)), 12);
    }
    // Grips button i, pulls it all the way out and lets go.
    void PullOut(int i) {
        Steer(Vec2(360, 640), BadBtn(i)->transform()->Position());
        ASSERT_EQ(panel->currState, BtnState::pullOut);
        // A full pull takes 120 frames, two seconds at 60 a second; the other five are slack.
        Hold(Vec2(360, 640), 125);
        ASSERT_EQ(panel->currState, BtnState::move);
        Release(Vec2(360, 640));
    }
    // Expects a button that is already pulled out. The start point comes from where the button is
    // now, so a second call picks it up where the first one left it.
    void Carry(int i, Vec2 to) {
        const Vec2 from = ItemScreen(BadBtn(i)->transform()->Position());
        Hold(from, 0);
        MoveTo(from, to, 12);
        Release(to);
    }

    Button* panel = nullptr;
    std::shared_ptr<engine::Material> goodLook, badLook;
};

// Init runs 40 times on the same panel, so besides the draw this checks that models switched by an
// earlier deal are switched back by the next.
TEST_F(ButtonTest, TwoDistinctButtonsBreakListedInAscendingOrderAndOnlyTheyShowBroken) {
    Stages({{PartType::Part09}});
    std::set<std::pair<int, int>> pairs;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // Seeding right before Init ties the deal to this seed alone, so the seed printed with a
        // failure is enough to repeat it.
        engine::Random::InitState(seed);
        panel->Init();
        ASSERT_EQ(panel->currBtnIndexList.size(), 2u) << seed;
        const int a = panel->currBtnIndexList[0], b = panel->currBtnIndexList[1];
        EXPECT_LT(a, b) << seed;
        // As a < b, a pair has just one form here and the set cannot count (1, 3) and (3, 1) as
        // two.
        pairs.insert({a, b});
        for (int i = 0; i < kButtons; ++i) {
            const bool broken = i == a || i == b;
            EXPECT_EQ(BadBtn(i)->ActiveSelf(), broken) << seed << " button " << i;
            EXPECT_EQ(GoodBtn(i)->ActiveSelf(), !broken) << seed << " button " << i;
        }
    }
    EXPECT_EQ(pairs.size(), 6u) << "every pair of four buttons can break";
}

// The stage breaks Part08 while the panel is Part09, which makes it an intact part of a broken
// appliance.
TEST_F(ButtonTest, APanelThatIsNotBrokenShowsOnlyGoodButtonsAndPullsNothing) {
    Stages({{PartType::Part08}});
    panel->Init();
    EXPECT_TRUE(panel->currBtnIndexList.empty());
    for (int i = 0; i < kButtons; ++i) {
        EXPECT_TRUE(GoodBtn(i)->ActiveSelf());
        EXPECT_FALSE(BadBtn(i)->ActiveSelf());
    }
    EXPECT_EQ(panel->badButtonRendererArr.size(), 0u);
}

TEST_F(ButtonTest, BrokenButtonsLookIntactUntilThePanelStartsWhetherOrNotTheirRenderersAreAuthored) {
    for (bool authored : {false, true}) {
        SCOPED_TRACE(authored ? "authored renderers" : "collected renderers");
        // Both passes use one panel, so what the previous Init filled in has to go; otherwise the
        // second pass would find its answers already there.
        panel->badButtonRendererArr.clear();
        panel->normalMaterial = nullptr;
        panel->badMaterial = nullptr;
        for (int i = 0; i < kButtons; ++i)
            BadBtn(i)->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(badLook);
        // In the first pass the list stays empty and Init has to find the renderers itself.
        if (authored)
            for (int i = 0; i < kButtons; ++i)
                panel->badButtonRendererArr.emplace_back(BadBtn(i)->GetComponent<engine::MeshRenderer>());
        Stages({{PartType::Part09}});
        panel->Init();
        EXPECT_EQ(panel->normalMaterial, goodLook);
        EXPECT_EQ(panel->badMaterial, badLook);
        for (int i : panel->currBtnIndexList) EXPECT_EQ(BadBtn(i)->GetComponent<engine::MeshRenderer>()->SharedMaterial(), goodLook);
    }
    Start();
    for (int i : panel->currBtnIndexList) EXPECT_EQ(BadBtn(i)->GetComponent<engine::MeshRenderer>()->SharedMaterial(), badLook);
}

TEST_F(ButtonTest, TheClampStaysInsideItsBoxAndGripsWhateverItsDepth) {
    Start();
    ASSERT_NE(Tool(), nullptr);
    StepFrames(40);  // the clamp pops in
    EXPECT_LT(glm::length(Tool()->transform()->LocalScale() - panel->toolScale), 1e-4f);
    // Far off to the lower left: held at the box's corner.
    Hold(Vec2(360, 640), 0);
    // The target is outside the screen on both axes, so x and y are clamped in one move.
    MoveTo(Vec2(360, 640), Vec2(-400, -900), 10);
    Release(Vec2(-400, -900));
    const Vec2 corner = ItemScreen(Tool()->transform()->Position());
    EXPECT_NEAR(corner.x, panel->MoveMin().x, 0.5f);
    EXPECT_NEAR(corner.y, panel->MoveMin().y, 0.5f);
    // The box is laid out for a 720 x 1280 screen, where this corner is (90, 260), and scales with
    // the real size.
    EXPECT_EQ(panel->MoveMin(), Vec2(90 * GetWorld().screenWidth / 720.0f, 260 * GetWorld().screenHeight / 1280.0f));
    // Half a metre nearer the camera than the buttons, it still grips the first broken one.
    const int first = panel->currBtnIndexList[0];
    // The clamp hangs at x = -0.5 and the button at 0. Gripping at that gap shows that depth does
    // not count, just the place on the panel.
    EXPECT_GT(std::abs(Tool()->transform()->Position().x - BadBtn(first)->transform()->Position().x), 0.4f);
    Steer(Vec2(360, 640), BadBtn(first)->transform()->Position());
    EXPECT_EQ(panel->currState, BtnState::pullOut);
    EXPECT_EQ(panel->currDragBtnIndex, first);
    EXPECT_EQ(BadBtn(first)->Layer(), game::ConstantVar::Layer::FrontItem);
}

TEST_F(ButtonTest, PullingKeepsItsProgressACarriedButtonStaysWhereLeftAndTheNewOnesGoInInAnyOrder) {
    Start();
    const int a = panel->currBtnIndexList[0], b = panel->currBtnIndexList[1];
    const Vec3 homeA = BadBtn(a)->transform()->Position();
    EXPECT_EQ(bench->hud->currMaxIndex, 2) << "the new buttons wait on the shelf from the start";

    // A one-second hold pulls it half way; the next hold goes on from there.
    Steer(Vec2(360, 640), homeA);
    ASSERT_EQ(panel->currState, BtnState::pullOut);
    // Half the time gives a quarter of the way, 0.025 of 0.1, so the travel is not linear: it
    // starts slowly and speeds up.
    Hold(Vec2(360, 640), 60);
    Release(Vec2(360, 640));
    EXPECT_EQ(panel->currState, BtnState::pullOut);
    EXPECT_NEAR(BadBtn(a)->transform()->Position().x, homeA.x - 0.025f, 0.002f);
    // 60 + 65 = 125 frames, just over the 120 of a full pull. If the release had reset the
    // progress, 65 frames would not be enough.
    Hold(Vec2(360, 640), 65);
    ASSERT_EQ(panel->currState, BtnState::move);
    EXPECT_NEAR(BadBtn(a)->transform()->Position().x, homeA.x - 0.1f, 1e-4f);
    Release(Vec2(360, 640));

    // Let go mid-air: it stays there, and the next touch carries it on.
    Carry(a, Vec2(300, 500));
    const Vec3 left = BadBtn(a)->transform()->Position();
    StepFrames(10);
    EXPECT_EQ(BadBtn(a)->transform()->Position(), left);
    EXPECT_EQ(panel->currState, BtnState::move);
    Carry(a, Vec2(bench->hud->trashScreenPos));
    EXPECT_EQ(panel->currState, BtnState::empty);
    // The index moves from the broken list to the list of gaps; the panel goes on to the new
    // buttons once the first list is empty.
    EXPECT_EQ(panel->currBtnIndexList, std::vector<int>{b});
    EXPECT_EQ(panel->currEmptyBtnIndexList, std::vector<int>{a});
    EXPECT_NE(Tool(), nullptr) << "the clamp stays for the second button";

    PullOut(b);
    Carry(b, Vec2(bench->hud->trashScreenPos));
    EXPECT_EQ(panel->currState, BtnState::empty_good);
    EXPECT_EQ(Tool(), nullptr);
    for (int i : {a, b}) EXPECT_EQ(GoodBtn(i)->transform()->LocalScale(), panel->uiScale);

    // The second one thrown away goes in first. Let go short of its gap: back to its shelf slot.
    const Vec3 shelfB = GoodBtn(b)->transform()->Position();
    const Vec3 gapB = panel->ButtonHome(b);
    Vec2 from = ItemScreen(shelfB);
    Hold(from, 0);
    EXPECT_EQ(panel->currState, BtnState::drag_good);
    EXPECT_EQ(GoodBtn(b)->transform()->LocalScale(), Vec3(1));
    // Together with the 3 cm drop below this brackets the snap distance: 5 cm must miss and 3 cm
    // must catch.
    MoveTo(from, ItemScreen(gapB + Vec3(0, 0.05f, 0)), 12);
    EXPECT_EQ(panel->currState, BtnState::drag_good) << "5 cm off its gap";
    Release(ItemScreen(gapB + Vec3(0, 0.05f, 0)));
    EXPECT_EQ(panel->currState, BtnState::empty_good);
    EXPECT_EQ(GoodBtn(b)->transform()->Position(), shelfB);
    EXPECT_EQ(GoodBtn(b)->transform()->LocalScale(), panel->uiScale);
    // The old start point still holds because the button went back to exactly shelfB.
    Hold(from, 0);
    MoveTo(from, ItemScreen(gapB + Vec3(0, 0.03f, 0)), 12);
    // Checked before the release: the button snaps during the drag, and the later release must not
    // move it.
    EXPECT_EQ(panel->currState, BtnState::empty_good) << "snapped 3 cm off";
    EXPECT_LT(glm::length(GoodBtn(b)->transform()->Position() - gapB), 1e-4f);
    EXPECT_EQ(GoodBtn(b)->Layer(), panel->buttonlayer);
    Release(ItemScreen(gapB + Vec3(0, 0.03f, 0)));
    EXPECT_EQ(bench->hud->currMaxIndex, 1);
    EXPECT_FALSE(panel->IsFinish());

    // Worked out afresh, since the other button has left the shelf in the meantime.
    from = ItemScreen(GoodBtn(a)->transform()->Position());
    Hold(from, 0);
    MoveTo(from, ItemScreen(panel->ButtonHome(a)), 12);
    Release(ItemScreen(panel->ButtonHome(a)));
    EXPECT_TRUE(panel->IsFinish());
    EXPECT_EQ(bench->hud->currMaxIndex, 0);
}

}  // namespace
