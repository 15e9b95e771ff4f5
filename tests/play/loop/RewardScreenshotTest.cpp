// Off-screen pictures of the success chain's reward screens at phone sizes:
// build/<config>/screenshots/<screen>_<w>x<h>.png. Only with RB_SCREENSHOTS=1.
#include <cstdlib>
#include <filesystem>

#include "LoopFixture.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/render/RenderSystem.h"
#include "game/tools/ToolController.h"
#include "game/ui/SuccessUI_KeyUI.h"
#include "game/ui/SuccessUI_Level.h"
#include "game/ui/SuccessUI_LuckyBox.h"

namespace {
using game::UIType;

// Walks the key, lucky box and level success screens through their main states and saves a picture
// of each, once per phone size. It opens the screens directly and calls their click and reward
// handlers instead of playing a level, so fixed frame counts decide which moment of an animation
// is caught. The pictures are not compared with anything; a run only checks that they could be
// written.
class RewardScreenshotTest : public looptest::LoopTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // The size goes to the base constructor because the headless app is created there, before the
    // test body runs.
    RewardScreenshotTest() : LoopTest(looptest::SizedApp(GetParam().first, GetParam().second)) {}
    void Shot(const std::string& name) {
        auto [w, h] = GetParam();
        looptest::ScreenPicture(GetWorld(), name, w, h);
    }
};

TEST_P(RewardScreenshotTest, RewardScreens) {
    if (!std::getenv("RB_SCREENSHOTS")) GTEST_SKIP() << "set RB_SCREENSHOTS=1 to write the screen pictures";
    auto [w, h] = GetParam();
    // Needed before the render system is switched to the GPU, and kept as a local so that it
    // outlives every picture. A machine without such a context skips the test.
    engine::OffscreenContext gl(w, h);
    if (!gl.IsOpen()) GTEST_SKIP() << "no off-screen GL ES 3 context: " << gl.Error();
    ASSERT_TRUE(GetWorld().GetSystem<engine::RenderSystem>().EnableGpu());
    game::CurrencyController::EarnMoney(1250, false);
    Launch();
    ASSERT_TRUE(WaitFor(UIType::MainUI));

    game::CurrencyController::EarnKey(3);
    Manager()->OpenUI(UIType::SuccessUI_KeyUI);
    auto* key = game::GetScreen<game::SuccessUI_KeyUI>(UIType::SuccessUI_KeyUI);
    ASSERT_NE(key, nullptr);
    StepFrames(50);
    Shot("SuccessUI_KeyUI");
    int opened = 0;
    // Spends two of the three keys on boxes without the skin, leaving the last for the one that
    // has it. With the skin in box 1, boxes 0 and 2 open first; with no skin box (a negative
    // index), 0 and 1 open and then 8.
    for (int i = 0; i < 9 && opened < 2; ++i)
        if (i != key->bestRewardIndex) {
            key->ClickKeyItem(i);
            ++opened;
            StepFrames(6);
        }
    key->ClickKeyItem(key->bestRewardIndex >= 0 ? key->bestRewardIndex : 8);
    StepFrames(150);
    Shot("SuccessUI_KeyUI_SkinWon");
    key->ClickNewToolCollectBtn(0);
    StepFrames(240);
    Shot("SuccessUI_KeyUI_Offer");

    // The level position is set before the next screen opens, so that the screen is built for it.
    game::LevelController::State().currLevel = 2;
    game::LevelController::State().currLevelPart = 2;
    // A bright colour in the can: the darkest one is taken out of the draw.
    if (auto* tools = game::ToolController::InstanceOrNull()) tools->UnlockPaintColor(7);
    Manager()->OpenUI(UIType::SuccessUI_LuckyBox);
    auto* lucky = game::GetScreen<game::SuccessUI_LuckyBox>(UIType::SuccessUI_LuckyBox);
    StepFrames(100);
    Shot("SuccessUI_LuckyBox");
    // Hands over the video's reward without playing one; the next two pictures show the same
    // opening 40 and 180 frames later.
    lucky->FinishVideoAd(game::RewardVideoAdType::LuckyBox);
    StepFrames(40);
    Shot("SuccessUI_LuckyBox_Opening");
    StepFrames(140);
    Shot("SuccessUI_LuckyBox_Opened");

    game::LevelController::State().currLevel = 4;
    game::LevelController::State().currLevelPart = 0;
    Manager()->OpenUI(UIType::SuccessUI_Level);
    StepFrames(200);
    Shot("SuccessUI_Level");
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, RewardScreenshotTest,
                         ::testing::Values(std::pair{720, 1280}, std::pair{1080, 2340}),
                         [](const auto& info) {
                             // Gives each case a readable suffix such as 720x1280.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
