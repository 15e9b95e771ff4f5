/*
 * Checks how AdsController paces interstitials, pays out rewarded videos and reports analytics,
 * with a recording fake as the native layer. Calls run from the controller through Platform into
 * native->calls, and callbacks come back as queued messages that the next world.Step delivers.
 * Pacing is judged on world.time.unscaledTime, so a test moves the clock first and asks for an ad
 * afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/platform/AdsController.h"
#include "tests/support/PlatformTestKit.h"

using namespace game;

namespace {

// Ads on a virtual clock: the world advances in fixed half-second frames.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        native->answers = {{"IsInterstitialAdReady", true}, {"internalIsVideoAdsReady", true}};
        // Must come before the Platform component is added, because the bridge looks up the
        // current activity once, when it connects.
        NativeActivity::SetCurrent(native);
        world.CreateObject(Platform::kObjectName)->AddComponent<Platform>();
        ads = world.CreateObject("Ads")->AddComponent<AdsController>();
        engine::EventCenter::AddListener<RewardVideoAdType>(
            "OnFinishVideoAd", this, [this](RewardVideoAdType t) { rewards.push_back(t); });
    }
    // Takes an absolute clock time, not a duration, and does nothing once that time has passed.
    // From 0, RunUntil(28.5f) makes 57 frames. The tolerance stops a clock a hair below the target
    // from taking one frame too many.
    void RunUntil(float seconds) {
        while (world.time.unscaledTime + 1e-4f < seconds) world.Step(0.5f);
    }
    int Count(const std::string& method) const {
        int n = 0;
        for (auto& c : native->calls) n += c.method == method;
        return n;
    }
    // The values of the "Ads_Interstitial" events sent so far.
    std::vector<std::string> InterstitialEvents() const {
        std::vector<std::string> out;
        for (auto& c : native->calls)
            if (c.method == "flurryLogEventMap" && std::get<std::string>(c.args[1]) == "Ads_Interstitial")
                out.push_back(std::get<std::string>(c.args[2]));
        return out;
    }
    // SendMessage merely queues the callback; the step delivers it and moves the clock on by 0.5
    // s, which time checks must allow for.
    void NativeSays(const char* callback) {
        Platform::SendMessage("Platform", callback, "rewardedVideo");
        world.Step(0.5f);
    }

    rbtest::PlatformSlate slate;
    engine::World world;
    std::shared_ptr<rbtest::RecordingNative> native = std::make_shared<rbtest::RecordingNative>();
    AdsController* ads = nullptr;
    std::vector<RewardVideoAdType> rewards;
};

// The last-shown time starts at -1, so the gap is 29.5 s at 28.5 and reaches 30 s at 29, when the
// first ad is allowed.
TEST_F(AdsTest, TheFirstInterstitialComesAt29SecondsAndThenEvery30) {
    RunUntil(28.5f);
    ads->ShowFullScreedAd();
    EXPECT_FALSE(ads->IsShowInterstitial());
    EXPECT_TRUE(InterstitialEvents().empty()) << "too early: not even a chance is counted";

    RunUntil(29.0f);
    ads->ShowFullScreedAd();
    EXPECT_TRUE(ads->IsShowInterstitial());
    EXPECT_EQ(InterstitialEvents(), (std::vector<std::string>{"show", "success"}));
    EXPECT_EQ(Count("internalShowAdsInterstitial"), 1);

    RunUntil(49.0f);  // a second chain 20 s later
    ads->ShowFullScreedAd();
    EXPECT_FALSE(ads->IsShowInterstitial());
    EXPECT_EQ(InterstitialEvents().size(), 2u) << "the second occasion sends no show event";

    // This is 30 s after the ad shown at 29 s. Had the refused try at 49 s restarted the gap, it
    // would be 10 s here.
    RunUntil(59.0f);
    ads->ShowFullScreedAd();
    EXPECT_TRUE(ads->IsShowInterstitial());
    EXPECT_EQ(Count("internalShowAdsInterstitial"), 2);
}

TEST_F(AdsTest, AnOccasionWithoutAReadyAdCountsTheChanceOnly) {
    native->answers["IsInterstitialAdReady"] = false;
    RunUntil(40.0f);
    ads->ShowFullScreedAd();
    EXPECT_FALSE(ads->IsShowInterstitial());
    EXPECT_EQ(InterstitialEvents(), (std::vector<std::string>{"show"}));
    EXPECT_EQ(Count("internalShowAdsInterstitial"), 0);
    // Nothing was shown, so the next occasion may show at once.
    native->answers["IsInterstitialAdReady"] = true;
    // No frame has run since the failed try, so the clock still reads 40 s and the ad proves that
    // the failure left the pacing alone.
    ads->ShowFullScreedAd();
    EXPECT_TRUE(ads->IsShowInterstitial());
}

// The gap runs from the completion, not from the request. At 130 s the request is 30 s old but the
// completion at 120.5 s is 9.5 s old, so the ad is refused; at 150.5 s the gap is exactly 30 s.
TEST_F(AdsTest, ACompletedVideoCountsAsTheLastFullScreenAd) {
    RunUntil(100.0f);
    AdsController::ShowRewardVideoAd(RewardVideoAdType::MoneyX3);
    EXPECT_FLOAT_EQ(AdsController::State().lastShowVideoAdsTime, 100.0f);
    RunUntil(120.0f);
    NativeSays("VideoAdsClosedCallBack");  // completed at 120.5 s
    RunUntil(130.0f);
    ads->ShowFullScreedAd();
    EXPECT_FALSE(ads->IsShowInterstitial()) << "completed 10 s before: suppressed";
    RunUntil(150.5f);
    ads->ShowFullScreedAd();
    EXPECT_TRUE(ads->IsShowInterstitial());
}

// The second request replaces the purpose of the first. The callback text names a third purpose,
// so a reward chosen from the text would show up as MoneyX3.
TEST_F(AdsTest, TheRewardGoesToThePurposeLastRequested) {
    AdsController::ShowRewardVideoAd(RewardVideoAdType::AddKey);
    AdsController::ShowRewardVideoAd(RewardVideoAdType::LuckyBox);
    Platform::SendMessage("Platform", "VideoAdsClosedCallBack", "MoneyX3");  // the text is only logged
    EXPECT_TRUE(rewards.empty()) << "no broadcast from inside the request or the callback's arrival";
    world.Step(0.5f);
    EXPECT_EQ(rewards, std::vector<RewardVideoAdType>{RewardVideoAdType::LuckyBox});
    EXPECT_EQ(Count("internalShowVideoAds"), 2);
}

TEST_F(AdsTest, StaleOrRepeatedCompletionsPayNothing) {
    engine::LogCapture log;
    NativeSays("VideoAdsClosedCallBack");
    EXPECT_TRUE(rewards.empty()) << "no video was requested";
    EXPECT_FLOAT_EQ(AdsController::State().lastShowFeatureViewTime, -1.0f) << "a stale callback does not restart pacing";

    // A completion uses up the pending request, so two completions after one request pay once.
    AdsController::ShowRewardVideoAd(RewardVideoAdType::Bonus);
    NativeSays("VideoAdsClosedCallBack");
    NativeSays("VideoAdsClosedCallBack");
    EXPECT_EQ(rewards, std::vector<RewardVideoAdType>{RewardVideoAdType::Bonus});

    // The skip ends the request without paying. The completion after it finds nothing pending, and
    // the size stays at 1 from the Bonus reward.
    AdsController::ShowRewardVideoAd(RewardVideoAdType::PaintColor);
    NativeSays("VideoAdsSkippedCallBack");
    NativeSays("VideoAdsClosedCallBack");  // late completion of a skipped video
    EXPECT_EQ(rewards.size(), 1u);
    EXPECT_FALSE(AdsController::IsRewardVideoPending());
    EXPECT_TRUE(log.Contains("no video pending", engine::LogLevel::Warning));
}

TEST_F(AdsTest, NoVideoReadyRequestsNothing) {
    native->answers["internalIsVideoAdsReady"] = false;
    AdsController::ShowRewardVideoAd(RewardVideoAdType::MoneyBag);
    // The exact list shows that readiness is asked first and that a negative answer stops the
    // request before any analytics event or show call.
    EXPECT_EQ(native->Methods(), std::vector<std::string>{"internalIsVideoAdsReady"});
    EXPECT_FALSE(AdsController::IsRewardVideoPending());
}

// A request and a completion each send a pair, the label and then "Ads_Sum", while an offer sends
// its label alone. The purpose value 8 adds no event, not even the sum.
TEST_F(AdsTest, VideoAnalyticsSendTheLabelThenTheSum) {
    AdsController::ShowRewardVideoAd(RewardVideoAdType::Skin_GetMoney);
    NativeSays("VideoAdsClosedCallBack");
    AdsController::RecordVideoADAppearFlurry(RewardVideoAdType::UpgradeEnvironment);
    AdsController::RecordFlurry(static_cast<RewardVideoAdType>(8), FlurryManager::Ads::Ads_VideoPlay);
    std::vector<std::vector<std::string>> events;
    for (auto& c : native->calls)
        if (c.method == "flurryLogEventMap")
            events.push_back({std::get<std::string>(c.args[0]), std::get<std::string>(c.args[1]),
                              std::get<std::string>(c.args[2])});
    EXPECT_EQ(events, (std::vector<std::vector<std::string>>{
                          {"Ads", "Ads_VideoPlay", "Ads_ShopAddCoin"},
                          {"Ads", "Ads_VideoPlay", "Ads_Sum"},
                          {"Ads", "Ads_VideoPlaySuccess", "Ads_ShopAddCoin"},
                          {"Ads", "Ads_VideoPlaySuccess", "Ads_Sum"},
                          {"Ads", "Ads_VideoAppear", "Ads_FreeUpgrade"},
                      }));
}

TEST_F(AdsTest, EveryPurposeHasItsLabel) {
    const std::vector<std::pair<RewardVideoAdType, const char*>> labels = {
        {RewardVideoAdType::Skin_GetMoney, "Ads_ShopAddCoin"}, {RewardVideoAdType::UpgradeEnvironment, "Ads_FreeUpgrade"},
        {RewardVideoAdType::MoneyX3, "Ads_AddCoin"},           {RewardVideoAdType::MoneyBag, "Ads_GetTip"},
        {RewardVideoAdType::AddKey, "Ads_GetExtraKey"},        {RewardVideoAdType::LuckyBox, "Ads_GetExtraBox"},
        {RewardVideoAdType::Bonus, "Ads_GetBonusWork"},        {RewardVideoAdType::PaintColor, "Ads_PaintColor"},
        {static_cast<RewardVideoAdType>(-1), ""},
    };
    for (auto& [type, label] : labels) EXPECT_EQ(AdsController::GetRecordFlurryStr(type), label);
}

// With isShowAds off, ShowBanner makes no native call, but HideBanner still does. Three calls
// therefore leave one show and one hide.
TEST_F(AdsTest, TheBannerFollowsTheShowFlag) {
    ads->ShowBanner();
    ads->isShowAds = false;
    ads->ShowBanner();
    ads->isCheckBannerNow = true;
    ads->HideBanner();
    EXPECT_FALSE(ads->isCheckBannerNow);
    EXPECT_EQ(native->Methods(), (std::vector<std::string>{"internalShowAdsBanner", "internalHideAdsBanner"}));
}

}  // namespace
