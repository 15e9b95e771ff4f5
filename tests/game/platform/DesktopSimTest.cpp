/*
 * Runs the ad and analytics paths against DesktopNativeSim, which plays placeholder screens in
 * place of real ads. World frames count a screen down; its end becomes a callback, and that
 * becomes a reward through the same Platform and AdsController code. Tests choose their settings
 * first and then call Start, which builds the simulator and connects the bridge. Most checks
 * compare the screen, the rewards and the log after a number of 0.1 s frames.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/platform/AdsController.h"
#include "game/platform/DesktopNativeSim.h"
#include "tests/support/PlatformTestKit.h"

using namespace game;
using Outcome = DesktopSimSettings::VideoOutcome;
using Kind = SimScreen::Kind;

namespace {

class DesktopSimTest : public ::testing::Test {
protected:
    // The order matters: the screen observer is attached before anything can be shown, and the
    // simulator is made current before the Platform component connects to it.
    void Start(DesktopSimSettings settings) {
        sim = std::make_shared<DesktopNativeSim>(std::move(settings));
        sim->onScreenChanged = [this](const SimScreen& s) {
            // Rounding up turns 2.9 s left into 3, as a viewer would read it. A closed screen has
            // no time to show, so it is left out here but still recorded in screens.
            if (s.kind != Kind::None) countdown.push_back(static_cast<int>(std::ceil(s.secondsLeft)));
            screens.push_back(s.kind);
        };
        NativeActivity::SetCurrent(sim);
        world.CreateObject(Platform::kObjectName)->AddComponent<Platform>();
        ads = world.CreateObject("Ads")->AddComponent<AdsController>();
        engine::EventCenter::AddListener<RewardVideoAdType>("OnFinishVideoAd", this,
                                                            [this](RewardVideoAdType t) { rewards.push_back(t); });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(0.1f);
    }

    rbtest::PlatformSlate slate;
    engine::World world;
    std::shared_ptr<DesktopNativeSim> sim;
    AdsController* ads = nullptr;
    std::vector<RewardVideoAdType> rewards;
    std::vector<int> countdown;
    std::vector<Kind> screens;
};

TEST_F(DesktopSimTest, ARewardedVideoPlaysEndToEnd) {
    DesktopSimSettings settings;
    settings.videoSeconds = 3.0f;
    settings.analyticsFile = slate.dir.File("analytics.jsonl");
    Start(settings);

    AdsController::ShowRewardVideoAd(RewardVideoAdType::MoneyX3);
    EXPECT_EQ(sim->Screen().kind, Kind::RewardedVideo) << "the placeholder is up at once";
    EXPECT_FALSE(Platform::IsVideoAdsReady()) << "no second video while one plays";
    Frames(29);
    EXPECT_TRUE(rewards.empty()) << "still counting down";
    // 29 frames make 2.9 s of the 3 s video and these two make 3.1 s. The extra frame leaves room
    // for rounding, since 0.1f is not exact and its sums drift.
    Frames(2);
    EXPECT_EQ(sim->Screen().kind, Kind::None);
    EXPECT_EQ(rewards, std::vector<RewardVideoAdType>{RewardVideoAdType::MoneyX3});
    EXPECT_EQ(countdown, (std::vector<int>{3, 3, 2, 1}));  // opened, then each whole second
    EXPECT_TRUE(Platform::IsVideoAdsReady());

    // The simulator is still alive while the file is read, so events must be written out as they
    // happen and not held back until it closes.
    std::ifstream in(settings.analyticsFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        lines.push_back(j["title"].get<std::string>() + "/" + j["key"].get<std::string>() + "/" +
                        j["value"].get<std::string>());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Ads/Ads_VideoPlay/Ads_AddCoin", "Ads/Ads_VideoPlay/Ads_Sum",
                                               "Ads/Ads_VideoPlaySuccess/Ads_AddCoin",
                                               "Ads/Ads_VideoPlaySuccess/Ads_Sum"}));
}

TEST_F(DesktopSimTest, EachVideoOutcome) {
    struct Case {
        Outcome outcome;
        bool requested;
        bool rewarded;
        const char* logged;
    };
    // Complete and Skip come back as callbacks, Fail ends the screen without one, and Unavailable
    // is stopped by the readiness query before a video is requested. Just the first one pays.
    const std::vector<Case> cases = {
        {Outcome::Complete, true, true, "video ads callback : rewarded"},
        {Outcome::Skip, true, false, "video ads skipped callback : skipped"},
        {Outcome::Fail, true, false, "the video failed; no callback is sent"},
        {Outcome::Unavailable, false, false, "internalIsVideoAdsReady() -> false"},
    };
    DesktopSimSettings settings;
    settings.videoSeconds = 1.0f;
    Start(settings);
    for (const Case& c : cases) {
        // A new capture for each case, so that text logged by an earlier outcome cannot satisfy a
        // later check.
        engine::LogCapture log;
        sim->Settings().video = c.outcome;
        rewards.clear();
        AdsController::ShowRewardVideoAd(RewardVideoAdType::Bonus);
        EXPECT_EQ(log.Contains("native sim: internalShowVideoAds()"), c.requested) << sim->OutcomeName(c.outcome);
        Frames(15);
        EXPECT_EQ(sim->Screen().kind, Kind::None);
        EXPECT_EQ(rewards.size(), c.rewarded ? 1u : 0u) << sim->OutcomeName(c.outcome);
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    }
}

// Closing early counts as a skip: the request is no longer pending and nothing is paid. The 100
// frames, 10 s, give a wrongly sent reward time to arrive.
TEST_F(DesktopSimTest, ClosingEarlyOnScreenSkipsTheVideo) {
    Start({});
    AdsController::ShowRewardVideoAd(RewardVideoAdType::AddKey);
    Frames(3);
    sim->CloseEarly();
    Frames(100);
    EXPECT_TRUE(rewards.empty());
    EXPECT_FALSE(AdsController::IsRewardVideoPending());
}

TEST_F(DesktopSimTest, InterstitialsAndTheBannerShowAsPlaceholders) {
    DesktopSimSettings settings;
    settings.interstitialSeconds = 0.5f;
    Start(settings);
    engine::LogCapture log;
    // Sets the clock straight past the 29 s wait for the first interstitial instead of stepping
    // through 400 frames.
    world.time.unscaledTime = 40.0f;
    ads->ShowFullScreedAd();
    EXPECT_TRUE(ads->IsShowInterstitial());
    EXPECT_EQ(sim->Screen().kind, Kind::Interstitial);
    Frames(6);
    EXPECT_EQ(sim->Screen().kind, Kind::None);
    ads->ShowBanner();
    EXPECT_TRUE(sim->Screen().bannerShown);
    ads->HideBanner();
    EXPECT_FALSE(sim->Screen().bannerShown);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(DesktopSimTest, DeviceFactsComeFromTheSettings) {
    DesktopSimSettings settings;
    settings.model = "SM-T210";
    settings.memoryMb = 1500;
    settings.apiLevel = 19;
    settings.glVersion = "2.0";
    settings.serverTime = 1700000000;
    settings.typeA = true;
    Start(settings);
    EXPECT_EQ(Platform::GetPhoneModel(), "SM-T210");
    EXPECT_EQ(Platform::GetPhoneMemory(), 1500);
    EXPECT_EQ(Platform::GetAPILevel(), 19);
    EXPECT_FLOAT_EQ(Platform::GetGLEVersion(), 2.0f);
    EXPECT_EQ(Platform::GetServerTime(), 1700000000);
    EXPECT_TRUE(Platform::IsTypeA());
    Platform::OnApplicationFocus(false);
    EXPECT_TRUE(sim->NotificationAlarmSet());
    Platform::OnApplicationFocus(true);
    EXPECT_FALSE(sim->NotificationAlarmSet());
}

TEST_F(DesktopSimTest, AnUnwritableAnalyticsFileIsReportedAndPlayGoesOn) {
    // The capture starts before Start because the simulator tries to open its file while it is
    // being set up.
    engine::LogCapture log;
    DesktopSimSettings settings;
    settings.analyticsFile = slate.dir.File("no-such-folder/analytics.jsonl");
    Start(settings);
    EXPECT_TRUE(log.Contains("cannot open the analytics file \"" + settings.analyticsFile + "\"",
                             engine::LogLevel::Error));
    FlurryManager::RecordFlurry(FlurryManager::Shop::Color_Shop, -1);
    // The event is still kept in memory although the file could not be opened. ASSERT stops the
    // test here if the list is empty, since the next line reads its first element.
    ASSERT_EQ(sim->Analytics().size(), 1u);
    EXPECT_EQ(sim->Analytics()[0].value, "times");
}

// Calls the simulator directly, past Platform, whose typed methods would not send an integer as
// the event key. Both calls must log an error and return, leaving no analytics event behind.
TEST_F(DesktopSimTest, ABridgeCallWithWrongArgumentsIsReported) {
    Start({});
    engine::LogCapture log;
    sim->Call("flurryLogEventMap", {std::string("Ads"), 3});
    sim->Call("internalShowTheMoon", {});
    EXPECT_TRUE(log.Contains("flurryLogEventMap called with unexpected arguments", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("unknown native method \"internalShowTheMoon\"", engine::LogLevel::Error));
    EXPECT_TRUE(sim->Analytics().empty());
}

}  // namespace
