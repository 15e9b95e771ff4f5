// The level part's reward tripled by a rewarded video, against the desktop
// stand-in for the phone's native layer: the player presses the video button,
// the simulated video plays to its end and rewards, and the chain ends at home.
//
// RB_SCREENSHOT_DIR=folder saves the success screen before, during and after the video.
#include <cstdlib>
#include <memory>
#include <optional>

#include "LoopFixture.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "game/platform/DesktopNativeSim.h"
#include "game/platform/SimAdScreen.h"
#include "tests/support/StepShots.h"

namespace {
using game::CurrencyController;
using game::DesktopNativeSim;
using game::SimScreen;
using game::UIType;

constexpr const char* kAdBtn = "Canvas/SuccessUI_LevelPart/AdBtnItem/AdBtn";
constexpr const char* kCollectBtn = "Canvas/SuccessUI_LevelPart/CollectBtnItem/CollectBtn";

class RewardedVideoTest : public looptest::LoopTest {
protected:
    RewardedVideoTest() { shots_.Enable(GetWorld()); }
    void Shot(const std::string& name) { shots_.Shot(name); }

    // The simulated phone is in place before the start scene connects the bridge.
    void LaunchOnSim(game::DesktopSimSettings s) {
        s.interstitialReady = false;
        sim = std::make_shared<DesktopNativeSim>(s);
        game::NativeActivity::SetCurrent(sim);
        Launch();
        adScreen = game::SimAdScreen::Build(GetWorld(), sim);
        ASSERT_TRUE(WaitFor(UIType::MainUI, 400));
        success = PlayToSuccessScreen();
        ASSERT_NE(success, nullptr);
        reward = success->moneyCount;
        ASSERT_GT(reward, 0);
    }
    bool Shown(const engine::Ref<engine::GameObject>& item) { return item && item->transform()->LocalScale().x > 0.99f; }
    // The video button has popped in, found a video and takes presses.
    bool VideoButtonLive() { return Shown(success->adBtnItem) && success->isVideoAdReady && !success->IsStopOption(); }
    bool CollectButtonLive() { return Shown(success->collectBtnItem) && !success->IsStopOption(); }
    // What a tap on an element would land on first.
    std::string TopAt(const char* path) {
        auto hits = GetWorld().GetSystem<engine::ui::UISystem>().RaycastAll(Where(path));
        return hits.empty() ? std::string() : PathOf(hits.front()->gameObject());
    }
    game::CommonUI* Overlay() { return Manager()->commonUI.Get(); }
    int Loads(const engine::LogCapture& log) {
        int n = 0;
        for (const std::string& l : log.Lines())
            if (l.find("load appliance : ") != std::string::npos) ++n;
        return n;
    }
    bool Reported(const char* key) {
        for (const auto& e : sim->Analytics())
            if (e.key == key && e.value == "Ads_AddCoin") return true;
        return false;
    }

    std::shared_ptr<DesktopNativeSim> sim;
    game::SimAdScreen* adScreen = nullptr;
    game::SuccessUI_LevelPart* success = nullptr;
    int reward = 0;

private:
    rbtest::StepShots shots_;
};

TEST_F(RewardedVideoTest, TheVideoTriplesTheRewardBeforeTheCoinsFly) {
    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(LaunchOnSim({}));
    ASSERT_TRUE(RunUntil([&] { return VideoButtonLive(); }, 300)) << "a simulated video is ready";
    EXPECT_FALSE(success->adLoadItem->ActiveSelf()) << "no waiting dots on a ready video";
    EXPECT_TRUE(Reported("Ads_VideoAppear")) << "the offered video is reported";
    Shot("video-01-offered");
    const int loadsBefore = Loads(log);

    Press(kAdBtn);
    ASSERT_EQ(sim->Screen().kind, SimScreen::Kind::RewardedVideo) << "the press starts the video";
    StepFrames(90);
    EXPECT_EQ(CurrencyController::GetMoney(), 0) << "nothing is paid while it plays";
    EXPECT_TRUE(adScreen->AdPanel()->ActiveInHierarchy());
    EXPECT_EQ(TopAt(kCollectBtn), "SimAdCanvas/Ad") << "the video covers the screen and takes its touches";
    Shot("video-02-playing");

    // Watched to the end: the reward arrives between frames and the screen pays three times.
    ASSERT_TRUE(RunUntil([&] { return CurrencyController::GetMoney() != 0; }, 5 * 60)) << "the reward never arrived";
    EXPECT_EQ(CurrencyController::GetMoney(), 3 * reward);
    EXPECT_FALSE(adScreen->AdPanel()->ActiveInHierarchy());
    EXPECT_TRUE(IsTop(UIType::SuccessUI_LevelPart));
    EXPECT_EQ(success->moneyCountText->text, "+" + std::to_string(3 * reward));
    EXPECT_EQ(success->moneyCountTextShadow->text, "+" + std::to_string(3 * reward));
    EXPECT_EQ(Overlay()->flyAnimaCount, 1) << "the coins are flying";
    EXPECT_EQ(Overlay()->currMoneyCount, 0) << "the counter counts up with the coins, after they were stored";
    StepFrames(30);
    Shot("video-03-rewarded");

    ASSERT_TRUE(WaitFor(UIType::MainUI, 600)) << "the chain ends at home";
    EXPECT_EQ(Overlay()->currMoneyCount, 3 * reward);
    EXPECT_EQ(Loads(log), loadsBefore + 1) << "the next appliance is loaded once";
    StepFrames(120);
    Shot("video-04-home");
    EXPECT_EQ(CurrencyController::GetMoney(), 3 * reward);
    EXPECT_TRUE(Reported("Ads_VideoPlaySuccess")) << "the completed video is reported";

    ReopenSettings();
    EXPECT_EQ(CurrencyController::GetMoney(), 3 * reward) << "the tripled coins are saved";
}

TEST_F(RewardedVideoTest, ClosingTheVideoEarlyLeavesThePlainCollect) {
    ASSERT_NO_FATAL_FAILURE(LaunchOnSim({}));
    ASSERT_TRUE(RunUntil([&] { return VideoButtonLive(); }, 300));
    Press(kAdBtn);
    ASSERT_EQ(sim->Screen().kind, SimScreen::Kind::RewardedVideo);
    StepFrames(60);
    Press("SimAdCanvas/Ad/Close");
    EXPECT_EQ(sim->Screen().kind, SimScreen::Kind::None);
    StepFrames(1);
    EXPECT_FALSE(game::AdsController::IsRewardVideoPending()) << "the skip was heard";
    ASSERT_TRUE(RunUntil([&] { return CollectButtonLive(); }, 400)) << "input comes back and collect arrives";
    EXPECT_TRUE(success->isVideoAdReady || success->adLoadItem->ActiveSelf()) << "the video button shows its state";
    Press(kCollectBtn);
    EXPECT_EQ(CurrencyController::GetMoney(), reward);
    ASSERT_TRUE(WaitFor(UIType::MainUI, 600));
    EXPECT_EQ(CurrencyController::GetMoney(), reward);
}

// The video the button found went away before the press (an ad network's fill
// expires): the press asks for nothing, the button waits again with input live,
// and once a video is back the press plays it and pays.
TEST_F(RewardedVideoTest, APressOnAnExpiredVideoWaitsForTheNextOne) {
    ASSERT_NO_FATAL_FAILURE(LaunchOnSim({}));
    ASSERT_TRUE(RunUntil([&] { return VideoButtonLive(); }, 300));
    sim->Settings().video = game::DesktopSimSettings::VideoOutcome::Unavailable;
    Press(kAdBtn);
    EXPECT_EQ(sim->Screen().kind, SimScreen::Kind::None) << "nothing to show";
    EXPECT_FALSE(success->IsStopOption()) << "the screen is not locked for a reward that cannot come";
    EXPECT_FALSE(success->isVideoAdReady);
    EXPECT_TRUE(success->adLoadItem->ActiveSelf()) << "the button shows it waits for a video";

    sim->Settings().video = game::DesktopSimSettings::VideoOutcome::Complete;
    ASSERT_TRUE(RunUntil([&] { return VideoButtonLive(); }, 90)) << "the button's poll finds the new video";
    EXPECT_FALSE(success->adLoadItem->ActiveSelf());
    Press(kAdBtn);
    ASSERT_EQ(sim->Screen().kind, SimScreen::Kind::RewardedVideo);
    ASSERT_TRUE(RunUntil([&] { return CurrencyController::GetMoney() != 0; }, 6 * 60));
    EXPECT_EQ(CurrencyController::GetMoney(), 3 * reward);
    ASSERT_TRUE(WaitFor(UIType::MainUI, 600));
}

// The video was watched but its reward was confirmed late, after the player
// had collected plainly: it pays nothing and the chain runs once.
struct LateCase {
    const char* name;
    float rewardDelaySeconds;
    UIType topWhenItArrives;
};

class LateRewardTest : public RewardedVideoTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateRewardTest, PaysNothingAndDoesNotRerunTheChain) {
    const LateCase& c = GetParam();
    engine::LogCapture log;
    game::DesktopSimSettings s;
    s.rewardDelaySeconds = c.rewardDelaySeconds;
    ASSERT_NO_FATAL_FAILURE(LaunchOnSim(s));
    ASSERT_TRUE(RunUntil([&] { return VideoButtonLive(); }, 300));
    const int loadsBefore = Loads(log);
    Press(kAdBtn);
    ASSERT_TRUE(RunUntil([&] { return sim->Screen().kind == SimScreen::Kind::None; }, 6 * 60));
    ASSERT_TRUE(sim->RewardPending());
    ASSERT_TRUE(RunUntil([&] { return CollectButtonLive(); }, 400));
    Press(kCollectBtn);
    ASSERT_EQ(CurrencyController::GetMoney(), reward);

    ASSERT_TRUE(RunUntil([&] { return !sim->RewardPending(); }, static_cast<int>(c.rewardDelaySeconds * 60) + 10));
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
                         ::testing::Values(LateCase{"WhileTheCoinsFly", 0.5f, UIType::SuccessUI_LevelPart},
                                           LateCase{"BackAtHome", 6.0f, UIType::MainUI}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
