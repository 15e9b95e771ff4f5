/*
 * Keeps a screen's state and its rewarded video button in step with the platform. A repeating
 * check runs while no video is ready and cancels itself once one is, and a shown video blocks
 * operation until a delayed call releases it. Timers are cancelled by name, so the strings must
 * match throughout.
 */
#include "game/ui/BaseUI.h"

#include "engine/core/Log.h"
#include "game/platform/Platform.h"

namespace game {

void BaseUI::OnActive() { uiState = UIState::active; }

void BaseUI::OnInactive() {
    uiState = UIState::inactive;
    StopVideoChecks();
}

void BaseUI::OnFreeze() {
    uiState = UIState::freeze;
    stopOperation = true;
}

void BaseUI::OnUnFreeze() {
    uiState = UIState::active;
    stopOperation = false;
}

void BaseUI::InitVideoAd() {
    // Cancelling first leaves a single check running however often this is called.
    CancelInvoke("CheckVideoAd");
    isVideoAdReady = Platform::IsVideoAdsReady();
    SetAdLoadActive(!isVideoAdReady);
    if (!isVideoAdReady) InvokeRepeating("CheckVideoAd", kCheckVideoInterval, kCheckVideoInterval, [this] { CheckVideoAd(); });
}

void BaseUI::CheckVideoAd() {
    if (!Platform::IsVideoAdsReady()) return;
    CancelInvoke("CheckVideoAd");
    isVideoAdReady = true;
    SetAdLoadActive(false);
}

void BaseUI::ClickVideoAdBtnSuccess() {
    isVideoAdReady = false;
    SetAdLoadActive(true);
    // The check is restarted so that its first run comes after kCheckVideoAfterClick, with later
    // ones at the usual interval.
    CancelInvoke("CheckVideoAd");
    InvokeRepeating("CheckVideoAd", kCheckVideoAfterClick, kCheckVideoInterval, [this] { CheckVideoAd(); });
    stopOperation = true;
    CancelInvoke("SkipVideoAd");
    Invoke("SkipVideoAd", kSkipVideoDelay, [this] { SkipVideoAd(); });
}

bool BaseUI::RequestVideoAd(RewardVideoAdType type) {
    if (AdsController::ShowRewardVideoAd(type)) {
        ClickVideoAdBtnSuccess();
        return true;
    }
    engine::Log::Warning("{}: no video could be shown for {}; the button waits for one again", Name(),
                         RewardVideoAdTypeName(type));
    // Asks the platform afresh, so the button shows loading only if no video is ready.
    InitVideoAd();
    return false;
}

void BaseUI::SkipVideoAd() { stopOperation = false; }

void BaseUI::FinishVideoAd(RewardVideoAdType) { CancelInvoke("SkipVideoAd"); }

void BaseUI::SetAdLoadActive(bool isActive) {
    if (engine::GameObject* go = adLoadItem.Get()) go->SetActive(isActive);
}

void BaseUI::StopVideoChecks() {
    CancelInvoke("CheckVideoAd");
    CancelInvoke("SkipVideoAd");
}

}  // namespace game
