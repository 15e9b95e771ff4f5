/*
 * Drives a brush over dust patches with a simulated finger and checks how they fade, when they
 * count as wiped and when the part reports that it is done. The fixture builds one part with three
 * patches, and a test calls Start before it reads the brush or a patch's alpha. The finger steers
 * the brush by offset: it may go down anywhere, and the brush moves by the same screen distance. A
 * wiped patch raises clearCount, and the last one sets isFinish a while before IsFinish() turns
 * true.
 */
#include "game/mechanics/ClearDust.h"

#include "engine/render/MeshPrimitives.h"
#include "game/tools/SurfaceTools.h"
#include "tests/game/mechanics/MechanicsFixture.h"

using namespace rbtest;
using engine::Vec2;
using engine::Vec3;
using game::ClearDust;
using game::PartType;

namespace {

class ClearDustTest : public MechanicsFixture {
protected:
    ClearDustTest() {
        dust = AddPart<ClearDust>("Grille", 1, PartType::Part04, {0, 0, 0});
        dust->toolId = 4;
        dust->toolPos = Vec3(0, 0, -1);
        // The first two lie 1.2 apart within the brush's rectangle; the third, at y = 4.8, is
        // beyond it, so a test that wants to finish has to remove it.
        const Vec3 spots[] = {{-0.6f, 0, -0.1f}, {0.6f, 0, -0.1f}, {0, 4.8f, -0.1f}};
        for (const Vec3& at : spots) {
            auto* go = GetWorld().CreateObject("Dust", dust->transform());
            go->transform()->SetLocalPosition(at);
            go->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Material>("Transparent"));
            ClearDust::Dust d;
            d.dustTrans = go;
            dust->dustArr.push_back(d);
        }
    }
    // An intact grille is not waited for, because the stage then breaks Part02 instead.
    void Start(bool broken = true) {
        Begin({{0, 1}, {1, 0}}, {{broken ? PartType::Part04 : PartType::Part02}});
        if (broken) {
            ASSERT_TRUE(RunUntil([&] { return dust->isStartSuccess; }, 60));
        }
    }
    // Needs Start first: the fixture fills in dustTrans alone and leaves renderer to the part.
    float Alpha(int i) const {
        return dust->dustArr[static_cast<size_t>(i)].renderer->GetMaterial()->GetMainColor().a;
    }
    Vec2 ToolScreen() const {
        Vec3 p = bench->front->WorldToScreenPoint(dust->currTool->transform()->Position());
        return {p.x, p.y};
    }
    ClearDust* dust = nullptr;
};

TEST_F(ClearDustTest, PatchesHiddenWhenNotBroken) {
    Start(false);
    for (auto& d : dust->dustArr) EXPECT_FALSE(d.dustTrans->ActiveSelf());
}

TEST_F(ClearDustTest, HoldingStillOverAPatchFadesItAtTheRateAndWipesItAtHalf) {
    Start();
    StepFrames(25);
    const Vec2 patch = ScreenOf(dust->dustArr[0].dustTrans->transform()->Position());
    // Grab the brush anywhere and bring it over the first patch, then hold still.
    const Vec2 grab(360, 300);
    Hold(grab, 0);
    const Vec2 over = grab + (patch - ToolScreen());
    MoveTo(grab, over, 3);
    EXPECT_LT(glm::length(ToolScreen() - patch), 1.0f);
    const float a0 = Alpha(0);
    for (int i = 0; i < 30; ++i) StepFrames(1);  // the drag arrives every frame, moving or not
    // 30 frames are half a second, hence half of the per-second rate.
    EXPECT_NEAR(a0 - Alpha(0), ClearDust::kFadeRate * 0.5f, 0.02f);
    // The second patch is 1.2 world units (about 130 pixels) away: out of reach.
    EXPECT_EQ(Alpha(1), 1.0f);
    ASSERT_TRUE(RunUntil([&] { return dust->dustArr[0].isFinished; }, 90));
    EXPECT_EQ(dust->clearCount, 1);
    // Wiped at half does not mean invisible; the rest fades out without further rubbing.
    StepFrames(70);
    EXPECT_NEAR(Alpha(0), 0.0f, 1e-3f);
    Release(grab);
}

TEST_F(ClearDustTest, BrushStaysInTheScaledRectangleSoFarPatchesCannotBeReached) {
    Start();
    StepFrames(25);
    Hold({360, 300}, 0);
    MoveTo({360, 300}, {360, 1270}, 20);
    EXPECT_NEAR(ToolScreen().y, 1060.0f, 0.5f);
    MoveTo({360, 1270}, {-400, 1270}, 10);
    EXPECT_NEAR(ToolScreen().x, 90.0f, 0.5f);
    Release({-400, 1270});
}

TEST_F(ClearDustTest, LastPatchFinishesThreeQuartersOfASecondLater) {
    dust->dustArr.pop_back();  // both remaining patches lie within the rectangle
    Start();
    StepFrames(25);
    Vec2 grab(360, 300);
    Hold(grab, 0);
    for (int i = 0; i < 2; ++i) {
        const Vec2 patch = ScreenOf(dust->dustArr[static_cast<size_t>(i)].dustTrans->transform()->Position());
        Vec2 to = grab + (patch - ToolScreen());
        MoveTo(grab, to, 3);
        // The finger stays down, so the next offset has to begin where this move ended.
        grab = to;
        // Queues a move to the same point before each check, because a patch fades on drag events
        // and a resting finger would otherwise send none.
        ASSERT_TRUE(RunUntil([&] {
            GetInput().QueuePointerMove(grab);
            return dust->dustArr[static_cast<size_t>(i)].isFinished;
        }, 120));
    }
    EXPECT_TRUE(dust->isFinish);
    EXPECT_FALSE(dust->IsFinish());
    // 40 frames are 0.67 s and the ten below make 0.83 s, one on either side of 0.75 s.
    StepFrames(40);
    EXPECT_FALSE(dust->IsFinish());
    StepFrames(10);
    EXPECT_TRUE(dust->IsFinish());
    Release(grab);
    EXPECT_TRUE(group->isSuccess);
    StepFrames(30);
    EXPECT_FALSE(dust->currTool->gameObject()->ActiveSelf());
}

}  // namespace
