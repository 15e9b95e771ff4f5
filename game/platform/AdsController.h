#pragma once
// When the native layer is asked for the banner, an interstitial or a rewarded
// video; which reward a requested video pays for; and the ad analytics.
//
// Pacing is measured in unscaled seconds since launch, so a paused or slowed
// game does not stretch the 30 s between full-screen ads.
#include <string>
#include <string_view>

#include "engine/reflect/Reflect.h"
#include "game/base/MSingleton.h"
#include "game/platform/FlurryManager.h"

namespace game {

// What a rewarded video pays for.
enum class RewardVideoAdType {
    Skin_GetMoney = 0,
    UpgradeEnvironment = 1,
    MoneyX3 = 2,
    MoneyBag = 3,
    AddKey = 4,
    LuckyBox = 5,
    Bonus = 6,
    PaintColor = 7,
};

// "MoneyX3" for RewardVideoAdType::MoneyX3; "" for a value outside the enumeration.
std::string_view RewardVideoAdTypeName(RewardVideoAdType type);

class AdsController : public MSingleton<AdsController> {
public:
    bool isShowAds = true;
    static constexpr float IntervalFullScreenTime = 30.0f;
    bool isCheckBannerNow = false;

    // The ad pacing and the video in flight, for the process (not per scene).
    struct StateData {
        float lastShowFeatureViewTime = -1.0f;
        float lastShowVideoAdsTime = 0.0f;
        RewardVideoAdType currVideoAdType = RewardVideoAdType::Skin_GetMoney;
        // Set by a request, cleared by its callback: a stale or repeated callback pays nothing.
        bool videoPending = false;
    };
    static StateData& State();

    void ShowBanner();
    void HideBanner();
    void CheckBannerReady();
    // The interstitial occasion at the end of a success chain.
    void ShowFullScreedAd();
    bool IsShowInterstitial() const { return isShowInterstitial; }

    // False when the native layer had no video to show: nothing was requested.
    static bool ShowRewardVideoAd(RewardVideoAdType videoAdType);
    // The native layer reports the requested video watched to its end.
    static void FinishRewardVideoAd();
    // The native layer reports the requested video closed early: no reward.
    static void SkipRewardVideoAd();
    // True between a video request and its completed or skipped callback.
    static bool IsRewardVideoPending() { return State().videoPending; }

    static void RecordVideoADAppearFlurry(RewardVideoAdType videoAdType);
    static void RecordFlurry(RewardVideoAdType videoAdType, FlurryManager::Ads type);
    // The analytics label of a purpose; empty for an unknown one.
    static std::string GetRecordFlurryStr(RewardVideoAdType videoAdType);

private:
    static float Now();

    bool isShowInterstitial = false;
};

}  // namespace game

RB_ENUM_NAMES(game::RewardVideoAdType, {"Skin_GetMoney", game::RewardVideoAdType::Skin_GetMoney},
              {"UpgradeEnvironment", game::RewardVideoAdType::UpgradeEnvironment},
              {"MoneyX3", game::RewardVideoAdType::MoneyX3}, {"MoneyBag", game::RewardVideoAdType::MoneyBag},
              {"AddKey", game::RewardVideoAdType::AddKey}, {"LuckyBox", game::RewardVideoAdType::LuckyBox},
              {"Bonus", game::RewardVideoAdType::Bonus}, {"PaintColor", game::RewardVideoAdType::PaintColor})
