/*
 * Decides when Platform is asked for banners, interstitials and rewarded videos. A rewarded video
 * is a request that stores its purpose and raises a pending flag, then a finish or skip call that
 * lowers it; a finish broadcasts the stored purpose to listeners. Interstitials and finished
 * videos write one shared timestamp, which spaces interstitials apart. That state lives in
 * engine::ProcessState, while the banner and interstitial flags belong to the instance.
 */
#include "game/platform/AdsController.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "engine/events/EventCenter.h"
#include "game/base/ConstantVar.h"
#include "game/platform/Platform.h"

namespace game {
std::string_view RewardVideoAdTypeName(RewardVideoAdType type) {
    switch (type) {
        case RewardVideoAdType::Skin_GetMoney: return "Skin_GetMoney";
        case RewardVideoAdType::UpgradeEnvironment: return "UpgradeEnvironment";
        case RewardVideoAdType::MoneyX3: return "MoneyX3";
        case RewardVideoAdType::MoneyBag: return "MoneyBag";
        case RewardVideoAdType::AddKey: return "AddKey";
        case RewardVideoAdType::LuckyBox: return "LuckyBox";
        case RewardVideoAdType::Bonus: return "Bonus";
        case RewardVideoAdType::PaintColor: return "PaintColor";
    }
    return "";
}

// Without a current world the time is 0; against the starting timestamp of -1 that is a gap of 1
// second, so ShowFullScreedAd returns early.
float AdsController::Now() {
    engine::World* world = engine::World::CurrentOrNull();
    return world ? world->time.unscaledTime : 0.0f;
}

void AdsController::ShowBanner() {
    if (isShowAds) Platform::ShowAdsBanner();
}

// Not gated by isShowAds, so a banner already on screen can still be removed after ads are turned
// off.
void AdsController::HideBanner() {
    Platform::HideAdsBanner();
    isCheckBannerNow = false;
    CancelInvoke("CheckBannerReady");
}

void AdsController::CheckBannerReady() {
    if (isCheckBannerNow && Platform::IsBannerAdsReady()) isCheckBannerNow = false;
}

void AdsController::ShowFullScreedAd() {
    // Reset first, so that after either early return IsShowInterstitial() reports false instead of
    // the previous result.
    isShowInterstitial = false;
    // A video finished at 100 s blocks interstitials until 130 s. With the starting value of -1
    // the first one can come at 29 s.
    if (Now() - State().lastShowFeatureViewTime < IntervalFullScreenTime) return;
    FlurryManager::RecordFlurry(FlurryManager::Ads::Ads_Interstitial, "show");
    if (!Platform::IsInterstitialAdReady()) return;
    FlurryManager::RecordFlurry(FlurryManager::Ads::Ads_Interstitial, "success");
    // Stamped only when an ad is ready, so an occasion without one does not use up the interval.
    State().lastShowFeatureViewTime = Now();
    isShowInterstitial = true;
    Platform::ShowAdsInterstitial();
}

bool AdsController::ShowRewardVideoAd(RewardVideoAdType videoAdType) {
    StateData& s = State();
    if (!Platform::IsVideoAdsReady()) return false;
    Platform::ShowVideoAds();
    s.lastShowVideoAdsTime = Now();
    s.currVideoAdType = videoAdType;
    s.videoPending = true;
    RecordFlurry(s.currVideoAdType, FlurryManager::Ads::Ads_VideoPlay);
    return true;
}

void AdsController::FinishRewardVideoAd() {
    StateData& s = State();
    if (!s.videoPending) {
        engine::Log::Warning("AdsController: a video completion arrived with no video pending; no reward");
        return;
    }
    // Lowered before the broadcast: a listener that requests another video from its handler keeps
    // the flag raised by that request.
    s.videoPending = false;
    // A video watched to its end also restarts the interstitial interval; a skipped one does not.
    s.lastShowFeatureViewTime = Now();
    engine::EventCenter::Broadcast(ConstantVar::Messenger::OnFinishVideoAd, s.currVideoAdType);
    RecordFlurry(s.currVideoAdType, FlurryManager::Ads::Ads_VideoPlaySuccess);
}

void AdsController::SkipRewardVideoAd() { State().videoPending = false; }

void AdsController::RecordVideoADAppearFlurry(RewardVideoAdType videoAdType) {
    std::string label = GetRecordFlurryStr(videoAdType);
    if (!label.empty()) FlurryManager::RecordFlurry(FlurryManager::Ads::Ads_VideoAppear, label);
}

// Sends two events under the same type, the purpose's own label and "Ads_Sum", so the latter
// totals the purposes.
void AdsController::RecordFlurry(RewardVideoAdType videoAdType, FlurryManager::Ads type) {
    std::string label = GetRecordFlurryStr(videoAdType);
    if (label.empty()) return;
    FlurryManager::RecordFlurry(type, label);
    FlurryManager::RecordFlurry(type, "Ads_Sum");
}

std::string AdsController::GetRecordFlurryStr(RewardVideoAdType videoAdType) {
    switch (videoAdType) {
        case RewardVideoAdType::Skin_GetMoney: return "Ads_ShopAddCoin";
        case RewardVideoAdType::UpgradeEnvironment: return "Ads_FreeUpgrade";
        case RewardVideoAdType::MoneyX3: return "Ads_AddCoin";
        case RewardVideoAdType::MoneyBag: return "Ads_GetTip";
        case RewardVideoAdType::AddKey: return "Ads_GetExtraKey";
        case RewardVideoAdType::LuckyBox: return "Ads_GetExtraBox";
        case RewardVideoAdType::Bonus: return "Ads_GetBonusWork";
        case RewardVideoAdType::PaintColor: return "Ads_PaintColor";
    }
    return "";
}

AdsController::StateData& AdsController::State() { return engine::ProcessState::Of<StateData>("AdsController"); }

}  // namespace game
