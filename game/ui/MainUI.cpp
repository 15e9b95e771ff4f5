/*
 * Runs the home screen as a set of transitions guarded by one flag, stopOperation: while it is
 * set, the four buttons and the back key do nothing. OnActive wires the buttons, refreshes level
 * and badges and slides the items in; DoTrans clears the flag when that ends. A click sets the
 * flag again and hands over to another screen through UIManager, for play and upgrade together
 * with a fade and a camera change supplied by ScreenServices. OnFreeze and OnUnFreeze slide the
 * items out and back, and OnInactive stops the timers and badge tweens.
 */
#include "game/ui/MainUI.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UISystem.h"
#include "game/base/DevSwitches.h"
#include "game/progress/LevelController.h"
#include "game/platform/FlurryManager.h"
#include "game/platform/Platform.h"
#include "game/ui/CommonUI.h"
#include "game/ui/CurrencyController.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UIManager.h"
#include "game/ui/ScreenTweens.h"

namespace game {

namespace tw = engine::tween;
using engine::tween::Ease;
using engine::Vec3;

namespace {
// Gives null for an unset reference, which DoTrans skips.
engine::Transform* T(const engine::Ref<engine::GameObject>& r) { return r ? r->transform() : nullptr; }
}  // namespace

// Switching off replaces the handlers with empty ones, so the buttons no longer hold callbacks
// that capture this screen.
void MainUI::Wire(bool on) {
    auto set = [on](const engine::Ref<ButtonListener>& b, std::function<void(int)> fn) {
        if (ButtonListener* l = b.Get()) l->onClick = on ? std::move(fn) : nullptr;
    };
    set(startBtn, [this](int id) { ClickStartBtn(id); });
    set(storeBtn, [this](int id) { ClickStoreBtn(id); });
    set(upgradeBtn, [this](int id) { ClickUpgradeBtn(id); });
    set(settingBtn, [this](int id) { ClickSettingsBtn(id); });
}

void MainUI::OnActive() {
    BaseUI::OnActive();
    gameObject()->SetActive(true);
    // The home positions must be read once, before the first slide moves the buttons; read later,
    // they could be taken from a button parked off to the side.
    if (!isInit) {
        isInit = true;
        auto ori = [](const engine::Ref<engine::GameObject>& r) {
            engine::Vec2 a = uib::AnchorPos(r.Get());
            return Vec3{a.x, a.y, 0};
        };
        storeBtnOriPos = ori(storeBtnItem);
        upgradeBtnOriPos = ori(upgradeBtnItem);
        settingBtnOriPos = ori(settingsBtnItem);
        // Lists that were already filled are kept; only empty ones are collected from the
        // children.
        if (imageArr.empty())
            for (auto* i : gameObject()->GetComponentsInChildren<engine::ui::Image>(true)) imageArr.push_back(i);
        if (textArr.empty())
            for (auto* t : gameObject()->GetComponentsInChildren<engine::ui::Text>(true)) textArr.push_back(t);
    }
    stopOperation = false;
    Wire(true);
    ShowLevel();
    // Undoes the fade that a click on play or upgrade leaves behind, which would otherwise keep
    // the images and texts at alpha 0.
    ShowUI_DoFade_Immediately();
    // DoTrans has just cleared stopOperation when this callback runs, so it is set again to keep
    // input out during the 0.1 seconds before the rate dialog.
    ShowUI_DoTrans([this] {
        if (LevelController::State().isOpenRate) {
            stopOperation = true;
            Invoke("OpenRateUI", 0.1f, [this] { OpenRateUI(); });
        }
    });
    if (CommonUI* c = UIManager::Overlay()) c->ShowMoneyImmediately();
    UpdateBadges();
    if (comingSoonItem) comingSoonItem->SetActive(false);
    if (DevPanel* d = devPanel.Get()) d->OnHomeOpened(this);
}

void MainUI::ShowLevel() {
    const int level = LevelController::GetCurrLevel();
    const int index = LevelController::GetCurrLevelPartIndex();
    const int count = LevelController::GetCurrLevelPartCount();
    if (auto* t = levelText.Get()) t->SetText("LEVEL " + std::to_string(level));
    if (auto* t = currLevelText.Get()) t->SetText(std::to_string(level));
    if (auto* t = nextLevelText.Get()) t->SetText(std::to_string(level + 1));
    // Pips before the current part look finished, the rest of the level's parts look open, and
    // spare pips are hidden. With index 2, count 4 and five pips, pips 0 and 1 are enabled, 2 and
    // 3 disabled, and 4 hidden.
    for (int i = 0; i < static_cast<int>(levelPartArr.size()); ++i) {
        engine::ui::Image* pip = levelPartArr[i].Get();
        if (!pip) continue;
        if (i < index) {
            pip->gameObject()->SetActive(true);
            pip->SetSprite(levelPartEnableSprite);
            pip->color = levelPartEnableColor;
        } else if (i < count) {
            pip->gameObject()->SetActive(true);
            pip->SetSprite(levelPartDisableSprite);
            pip->color = levelPartDisableColor;
        } else {
            pip->gameObject()->SetActive(false);
        }
    }
}

void MainUI::UpdateBadges() {
    // Clears the previous poll and the endless badge tweens first, so calling this again does not
    // stack a second set on top.
    CancelInvoke("CheckVideoReady");
    for (auto* tip : {storeTip.Get(), UpgradeTip.Get()})
        if (tip) tw::Kill(tip->transform());
    if (engine::GameObject* tip = storeTip.Get()) {
        // No price source, or a source with no price to give, both end as an empty optional and
        // hide the badge.
        std::optional<int> price = ScreenServices::Get().nextStorePrice ? ScreenServices::Get().nextStorePrice()
                                                                        : std::nullopt;
        bool show = price && CurrencyController::GetMoney() >= *price;
        tip->SetActive(show);
        if (show) DoScaleTween(tip);
    }
    if (engine::GameObject* tip = UpgradeTip.Get()) {
        std::vector<int> states =
            ScreenServices::Get().upgradeStates ? ScreenServices::Get().upgradeStates() : std::vector<int>{};
        isVideoReady = Platform::IsVideoAdsReady();
        // One entry of 0 is enough to show the badge. An entry of 3 counts only while a video ad
        // is ready; if that is all there is, the badge stays hidden and CheckVideoReady polls once
        // a second.
        bool money = std::find(states.begin(), states.end(), 0) != states.end();
        bool ad = std::find(states.begin(), states.end(), 3) != states.end();
        bool show = money || (ad && isVideoReady);
        tip->SetActive(show);
        if (show)
            DoScaleTween(tip);
        else if (ad)
            InvokeRepeating("CheckVideoReady", 1.0f, 1.0f, [this] { CheckVideoReady(); });
    }
}

// Polled by the timer from UpdateBadges; it cancels that timer itself on the first ready answer.
void MainUI::CheckVideoReady() {
    if (!Platform::IsVideoAdsReady()) return;
    isVideoReady = true;
    CancelInvoke("CheckVideoReady");
    if (engine::GameObject* tip = UpgradeTip.Get()) tip->SetActive(true);
}

void MainUI::DoScaleTween(engine::GameObject* item) {
    item->transform()->SetLocalScale({0.9f, 0.9f, 0.9f});
    // Loops between 0.9 and 1.1 without end, so it has to be killed by UpdateBadges or OnInactive.
    tw::DOScale(item->transform(), 1.1f, 0.2f).SetLoops(-1, engine::tween::LoopType::Yoyo);
}

void MainUI::ShowUI_DoTrans(Callback onFinished) { DoTrans(true, "ShowUI_DoTrans", std::move(onFinished)); }

void MainUI::CloseUI_DoTrans(Callback onFinished) { DoTrans(false, "CloseUI_DoTrans", std::move(onFinished)); }

// The centre items pop in or out while the side buttons slide in from or out to the edges.
void MainUI::DoTrans(bool show, const char* name, Callback onFinished) {
    // Locks input for the length of the transition; done below releases it.
    stopOperation = true;
    for (auto* t : {T(levelTittleItem), T(levelItem), T(startBtnItem)}) {
        if (!t) continue;
        tw::Kill(t);
        // The tween ends at 1 - from: showing grows from 0 to 1, hiding shrinks from 1 to 0.
        const float from = show ? 0.0f : 1.0f;
        t->SetLocalScale({from, from, from});
        tw::DOScale(t, 1.0f - from, kTransTime).SetEase(show ? Ease::OutBack : Ease::InBack);
    }
    // Places the button at its starting end before moving it, so an interrupted slide does not
    // matter. With a home x of 100 and an offset of -160, showing runs from -60 to 100. A missing
    // button yields an empty tween.
    auto slide = [show](engine::GameObject* go, const Vec3& ori, float offset) {
        if (!go) return tw::Tween();
        tw::Kill(go);
        const engine::Vec2 home{ori.x, ori.y}, away{ori.x + offset, ori.y};
        uib::SetAnchorPos(go, show ? away : home);
        return uib::DOAnchorPos(go, show ? home : away, kTransTime).SetEase(show ? Ease::OutBack : Ease::InBack);
    };
    slide(storeBtnItem.Get(), storeBtnOriPos, -btnMoveOffset);
    slide(settingsBtnItem.Get(), settingBtnOriPos, -btnMoveOffset);
    auto done = [this, onFinished] {
        // The flag is cleared before onFinished runs, so a callback that wants the screen to stay
        // locked can set it again.
        stopOperation = false;
        if (onFinished) onFinished();
    };
    // All the tweens last kTransTime, so the upgrade button's stands for the whole transition. If
    // that button is missing, a timer of the same length calls done instead.
    tw::Tween last = slide(upgradeBtnItem.Get(), upgradeBtnOriPos, btnMoveOffset);
    if (last)
        last.OnComplete(done);
    else
        Invoke(name, kTransTime, done);
}

// Kills running fades before setting alpha, as a live tween would pull it back towards 0. This
// works because CloseUI_DoFade registers each image and text as its tween's target.
void MainUI::ShowUI_DoFade_Immediately() {
    for (auto& r : imageArr)
        if (auto* i = r.Get()) {
            tw::Kill(i);
            i->SetAlpha(1.0f);
        }
    for (auto& r : textArr)
        if (auto* t = r.Get()) {
            tw::Kill(t);
            t->SetAlpha(1.0f);
        }
}

// Unlike DoTrans, this leaves stopOperation set when it ends, so the faded screen takes no more
// input until it is shown again.
void MainUI::CloseUI_DoFade(Callback onFinished) {
    stopOperation = true;
    tw::Tween last;
    for (auto& r : textArr)
        if (auto* t = r.Get()) {
            t->SetAlpha(1.0f);
            tw::ToAlpha([t] { return t->color; }, [t](engine::Color c) { t->color = c; }, 0.0f, kTransTime).SetTarget(t);
        }
    for (auto& r : imageArr)
        if (auto* i = r.Get()) {
            i->SetAlpha(1.0f);
            // Each image overwrites last, so the callback hangs on the final image's tween; the
            // others have the same length. With no images at all, a timer takes its place.
            last = tw::ToAlpha([i] { return i->color; }, [i](engine::Color c) { i->color = c; }, 0.0f, kTransTime)
                       .SetTarget(i);
        }
    if (last)
        last.OnComplete([onFinished] {
            if (onFinished) onFinished();
        });
    else if (onFinished)
        Invoke("CloseUI_DoFade", kTransTime, onFinished);
}

void MainUI::ClickStartBtn(int) {
    if (stopOperation) return;
    stopOperation = true;
    // Captures nothing, so it stays valid whichever tween or camera callback ends up holding it.
    auto play = [] {
        if (UIManager* m = UIManager::InstanceOrNull()) m->OpenUI(UIType::GameUI);
        LevelController::ActiveAppliance();
    };
    auto& s = ScreenServices::Get();
    // play is handed to one path only. If the camera is already in the game view, the end of the
    // fade starts the game; otherwise the camera change does, or play runs at once when no camera
    // hook is set.
    if (ScreenServices::View() == ScreenServices::CameraView::game) {
        CloseUI_DoFade(play);
        if (s.changeToGameView) s.changeToGameView(nullptr);
    } else {
        CloseUI_DoFade(nullptr);
        if (s.changeToGameView)
            s.changeToGameView(play);
        else
            play();
    }
    // Runs at the click itself, without waiting for the fade or the camera.
    if (auto& play = ScreenServices::Get().playGame) play();
    if (CommonUI* c = UIManager::Overlay()) c->HideMoney();
    FlurryManager::RecordFlurry(FlurryManager::Level::Level_Start, LevelController::GetCurrLevel(),
                                LevelController::GetCurrLevelPartIndex());
    ScreenServices::PlaySound("Button");
}

void MainUI::ComingSoon() {
    engine::GameObject* item = comingSoonItem.Get();
    if (!item) return;
    item->SetActive(true);
    // A repeated tap restarts both the pop and the hide timer, so the notice stays up for 1.5
    // seconds after the last tap.
    tw::Kill(item->transform());
    item->transform()->SetLocalScale({0, 0, 0});
    tw::DOScale(item->transform(), 1.0f, 0.25f).SetEase(Ease::OutBack);
    CancelInvoke("HideComingSoon");
    Invoke("HideComingSoon", 1.5f, [this] {
        if (auto* i = comingSoonItem.Get()) i->SetActive(false);
    });
}

void MainUI::ClickStoreBtn(int) {
    if (stopOperation) return;
    UIManager* m = UIManager::InstanceOrNull();
    // Checked before stopOperation is set, so the home screen stays usable after the notice.
    if (!m || !m->IsRegistered(UIType::StoreUI)) {
        ComingSoon();
        return;
    }
    stopOperation = true;
    if (CommonUI* c = UIManager::Overlay())
        c->ShowFadeMask([] { UIManager::Instance()->OpenUI(UIType::StoreUI); }, nullptr);
    else
        m->OpenUI(UIType::StoreUI);
}

void MainUI::ClickUpgradeBtn(int) {
    if (stopOperation) return;
    const DevSwitches* dev = &DevSwitches::Current();
    // Either switch makes the button do nothing, not even show the coming-soon notice.
    if (dev && (dev->isGreenBg || dev->isHideSceneItem)) return;
    UIManager* m = UIManager::InstanceOrNull();
    if (!m || !m->IsRegistered(UIType::UpgradeUI)) {
        ComingSoon();
        return;
    }
    stopOperation = true;
    auto open = [] { UIManager::Instance()->OpenUI(UIType::UpgradeUI); };
    auto& s = ScreenServices::Get();
    // Mirrors ClickStartBtn for the scene view: open goes to the fade if the camera is already
    // there, otherwise to the camera change.
    if (ScreenServices::View() == ScreenServices::CameraView::scene) {
        CloseUI_DoFade(open);
        if (s.changeToSceneView) s.changeToSceneView(nullptr);
    } else {
        CloseUI_DoFade(nullptr);
        if (s.changeToSceneView)
            s.changeToSceneView(open);
        else
            open();
    }
}

void MainUI::ClickSettingsBtn(int) {
    if (stopOperation) return;
    stopOperation = true;
    if (UIManager* m = UIManager::InstanceOrNull()) m->OpenUI(UIType::SettingsUI);
}

void MainUI::Update() {
    // The back key is ignored during transitions and while this screen is not the active one, so
    // it cannot open the quit dialog over another change.
    if (stopOperation || uiState != UIState::active) return;
    auto* ui = gameObject()->GetWorld()->FindSystem<engine::ui::UISystem>();
    if (ui && ui->BackKeyReleasedThisFrame())
        if (UIManager* m = UIManager::InstanceOrNull()) m->OpenUI(UIType::QuitUI);
}

void MainUI::OpenRateUI() {
    stopOperation = true;
    CloseUI_DoTrans(nullptr);
    if (UIManager* m = UIManager::InstanceOrNull()) m->OpenUI(UIType::RateUI);
    // Clears the request, so the next time the home screen opens it does not ask again unless the
    // flag is set anew.
    LevelController::State().isOpenRate = false;
}

void MainUI::OnFreeze() {
    BaseUI::OnFreeze();
    // DoTrans clears stopOperation at the end of the slide; the callback sets it back so a frozen
    // screen stays locked.
    CloseUI_DoTrans([this] { stopOperation = true; });
    if (ScreenServices::View() == ScreenServices::CameraView::scene)
        if (auto& f = ScreenServices::Get().cameraListen) f(false);
}

void MainUI::OnUnFreeze() {
    BaseUI::OnUnFreeze();
    stopOperation = true;
    // The camera starts listening again only after the items are back in place, and only in the
    // scene view.
    ShowUI_DoTrans([this] {
        stopOperation = false;
        if (ScreenServices::View() == ScreenServices::CameraView::scene)
            if (auto& f = ScreenServices::Get().cameraListen) f(true);
    });
}

void MainUI::OnInactive() {
    BaseUI::OnInactive();
    // A pending ad poll or rate dialog would otherwise still fire after the screen has closed.
    CancelInvoke("CheckVideoReady");
    CancelInvoke("OpenRateUI");
    for (auto* tip : {storeTip.Get(), UpgradeTip.Get()})
        if (tip) tw::Kill(tip->transform());
    Wire(false);
    gameObject()->SetActive(false);
}

}  // namespace game
