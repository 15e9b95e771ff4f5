/*
 * Moves the player along the success screens and, when none is left, back to play. A finished
 * screen calls FinishSuccessUI with its layer, which opens what NextInChain picks. With nothing to
 * pick, control goes through an optional interstitial and DoFade to the overload without
 * arguments, which opens the upgrade or main screen and loads the next appliance.
 */
#include "game/ui/SuccessBaseUI.h"

#include "game/base/DevSwitches.h"
#include "game/progress/LevelController.h"
#include "game/platform/AdsController.h"
#include "game/ui/CommonUI.h"
#include "game/ui/CurrencyController.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UIManager.h"

namespace game {

bool SuccessBaseUI::NextInChain(int layer, UIType& next) {
    UIManager* m = UIManager::InstanceOrNull();
    auto can = [m](UIType t) { return m && m->IsRegistered(t); };
    // The order of the tests is their priority, and the layer keeps a screen from coming round
    // again: with layer 2 the key test is skipped even when the keys are full, and with layer 3 no
    // test can pass. On false, next is left unset and must not be read.
    if (layer <= 1 && CurrencyController::GetKey() >= CurrencyController::MaxKeyCount && can(UIType::SuccessUI_KeyUI)) {
        next = UIType::SuccessUI_KeyUI;
        return true;
    }
    if (layer <= 2 && LevelController::IsShowLuckyBoxUI() && can(UIType::SuccessUI_LuckyBox)) {
        next = UIType::SuccessUI_LuckyBox;
        return true;
    }
    if (layer <= 2 && LevelController::IsShowBonusUI() && can(UIType::SuccessUI_BeforeBonus)) {
        next = UIType::SuccessUI_BeforeBonus;
        return true;
    }
    if (layer <= 2 && LevelController::GetCurrLevelPartIndex() == 0 && can(UIType::SuccessUI_Level)) {
        next = UIType::SuccessUI_Level;
        return true;
    }
    return false;
}

void SuccessBaseUI::FinishSuccessUI(int layer) {
    UIType next;
    if (NextInChain(layer, next)) {
        UIManager::Instance()->OpenUI(next);
        return;
    }
    const bool noAd = LevelController::GetCurrLevel() == 1 || LevelController::GetCurrLevelPartIndex() == 2;
    AdsController* ads = AdsController::InstanceOrNull();
    if (!noAd && ads) {
        ads->ShowFullScreedAd();
        // With an interstitial up the fade waits one second; otherwise it starts at once.
        if (ads->IsShowInterstitial()) {
            Invoke("DoFade", kFadeAfterInterstitial, [this] { DoFade(); });
            return;
        }
    }
    DoFade();
}

void SuccessBaseUI::DoFade() {
    UIManager* m = UIManager::InstanceOrNull();
    CommonUI* common = m ? m->commonUI.Get() : nullptr;
    if (!common) {
        FinishSuccessUI();
        return;
    }
    // The screen may be gone when the fade calls back, so the callback goes through a Ref and then
    // does nothing.
    engine::Ref<SuccessBaseUI> self = this;
    common->ShowFadeAnima(
        [self] {
            if (auto* s = self.Get()) s->FinishSuccessUI();
        },
        nullptr);
}

void SuccessBaseUI::FinishSuccessUI() {
    stopOperation = true;
    UIManager* m = UIManager::Instance();
    if (LevelController::GetCurrLevelPartIndex() == 0 && m && m->IsRegistered(UIType::UpgradeUI)) {
        if (auto& f = ScreenServices::Get().sceneViewImmediately) f();
        m->OpenUI(UIType::UpgradeUI);
    } else if (m) {
        // Without the upgrade screen a finished level returns home like any level part.
        m->OpenUI(UIType::MainUI);
    }
    LevelController::LoadAppliance(false);
    const DevSwitches* dev = &DevSwitches::Current();
    if (dev && dev->endlessKey) CurrencyController::EarnKey(3);
}

}  // namespace game
