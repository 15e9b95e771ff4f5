// The level part's reward tripled by a rewarded video, against the desktop
// stand-in for the phone's native layer: the player presses the video button,
// the simulated video plays to its end and rewards, and the chain ends at home.
#include <memory>

#include "LoopFixture.h"
#include "engine/core/Log.h"
#include "game/platform/DesktopNativeSim.h"
#include "game/ui/CommonUI.h"

namespace {
using game::CurrencyController;
using game::DesktopNativeSim;
using game::SimScreen;
using game::UIType;

class RewardedVideoTest : public looptest::LoopTest {
protected:
    // The simulated phone is in place before the start scene connects the bridge.
    void LaunchOnSim(float videoSeconds) {
        game::DesktopSimSettings s;
        s.videoSeconds = videoSeconds;
        s.interstitialReady = false;
        sim = std::make_shared<DesktopNativeSim>(s);
        game::NativeActivity::SetCurrent(sim);
        Launch();
        ASSERT_TRUE(WaitFor(UIType::MainUI, 400));
        success = PlayToSuccessScreen();
        ASSERT_NE(success, nullptr);
        reward = success->moneyCount;
        ASSERT_GT(reward, 0);
    }
    bool Shown(const engine::Ref<engine::GameObject>& item) { return item && item->transform()->LocalScale().x > 0.99f; }
    // The video button has popped in, found a video and takes presses.
    bool VideoButtonLive() { return Shown(success->adBtnItem) && success->isVideoAdReady && !success->IsStopOption(); }
    game::CommonUI* Overlay() { return Manager()->commonUI.Get(); }
    int Loads(const engine::LogCapture& log) {
        int n = 0;
        for (const std::string& l : log.Lines())
            if (l.find("load appliance : ") != std::string::npos) ++n;
        return n;
    }

    std::shared_ptr<DesktopNativeSim> sim;
    game::SuccessUI_LevelPart* success = nullptr;
    int reward = 0;
};

TEST_F(RewardedVideoTest, TheVideoTriplesTheRewardBeforeTheCoinsFly) {
    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(LaunchOnSim(5.0f));
    ASSERT_TRUE(RunUntil([&] { return VideoButtonLive(); }, 300)) << "a simulated video is ready";
    EXPECT_FALSE(success->adLoadItem->ActiveSelf()) << "no waiting dots on a ready video";
    const int loadsBefore = Loads(log);

    Press("Canvas/SuccessUI_LevelPart/AdBtnItem/AdBtn");
    ASSERT_EQ(sim->Screen().kind, SimScreen::Kind::RewardedVideo) << "the press starts the video";
    EXPECT_EQ(CurrencyController::GetMoney(), 0) << "nothing is paid while it plays";

    // Watched to the end: the reward arrives between frames, the screen pays three times.
    ASSERT_TRUE(RunUntil([&] { return CurrencyController::GetMoney() != 0; }, 6 * 60)) << "the reward never arrived";
    EXPECT_EQ(CurrencyController::GetMoney(), 3 * reward);
    EXPECT_EQ(sim->Screen().kind, SimScreen::Kind::None);
    EXPECT_TRUE(IsTop(UIType::SuccessUI_LevelPart));
    EXPECT_EQ(success->moneyCountText->text, "+" + std::to_string(3 * reward));
    EXPECT_EQ(success->moneyCountTextShadow->text, "+" + std::to_string(3 * reward));
    EXPECT_EQ(Overlay()->flyAnimaCount, 1) << "the coins are flying";
    EXPECT_EQ(Overlay()->currMoneyCount, 0) << "the counter counts up with the coins, after they were stored";

    ASSERT_TRUE(WaitFor(UIType::MainUI, 600)) << "the chain ends at home";
    EXPECT_EQ(Overlay()->currMoneyCount, 3 * reward);
    EXPECT_EQ(Loads(log), loadsBefore + 1) << "the next appliance is loaded once";
    StepFrames(120);
    EXPECT_EQ(CurrencyController::GetMoney(), 3 * reward);
    bool completed = false;
    for (const auto& e : sim->Analytics())
        completed |= e.key == "Ads_VideoPlaySuccess" && e.value == "Ads_AddCoin";
    EXPECT_TRUE(completed) << "the completed video is reported";

    ReopenSettings();
    EXPECT_EQ(CurrencyController::GetMoney(), 3 * reward) << "the tripled coins are saved";
}

// The player gave up on the video, collected plainly, and the video's reward
// came later anyway: it pays nothing and the chain runs once.
struct LateCase {
    const char* name;
    float videoSeconds;
    UIType topWhenItArrives;
};

class LateRewardTest : public RewardedVideoTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateRewardTest, PaysNothingAndDoesNotRerunTheChain) {
    const LateCase& c = GetParam();
    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(LaunchOnSim(c.videoSeconds));
    ASSERT_TRUE(RunUntil([&] { return VideoButtonLive(); }, 300));
    const int loadsBefore = Loads(log);
    Press("Canvas/SuccessUI_LevelPart/AdBtnItem/AdBtn");
    ASSERT_EQ(sim->Screen().kind, SimScreen::Kind::RewardedVideo);
    // No reward in time: input comes back, and the plain collect button arrives after its delay.
    ASSERT_TRUE(RunUntil([&] { return Shown(success->collectBtnItem) && !success->IsStopOption(); }, 400));
    ASSERT_EQ(sim->Screen().kind, SimScreen::Kind::RewardedVideo) << "the video is still playing";
    Press("Canvas/SuccessUI_LevelPart/CollectBtnItem/CollectBtn");
    ASSERT_EQ(CurrencyController::GetMoney(), reward);

    ASSERT_TRUE(RunUntil([&] { return sim->Screen().kind == SimScreen::Kind::None; }, static_cast<int>(c.videoSeconds * 60) + 10));
    StepFrames(1);  // the callback is handed over at the next frame start
    EXPECT_TRUE(log.Contains("video ads callback : rewarded")) << "the video did reward";
    EXPECT_TRUE(IsTop(c.topWhenItArrives)) << "the reward came while another screen was up than this case is about";
    EXPECT_EQ(CurrencyController::GetMoney(), reward);
    ASSERT_TRUE(WaitFor(UIType::MainUI, 600));
    StepFrames(300);
    EXPECT_TRUE(IsTop(UIType::MainUI)) << "the chain does not run again";
    EXPECT_EQ(CurrencyController::GetMoney(), reward);
    EXPECT_EQ(Loads(log), loadsBefore + 1) << "the next appliance is loaded once";
}

INSTANTIATE_TEST_SUITE_P(LateRewards, LateRewardTest,
                         ::testing::Values(LateCase{"WhileTheCoinsFly", 5.0f, UIType::SuccessUI_LevelPart},
                                           LateCase{"BackAtHome", 12.0f, UIType::MainUI}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
