/*
 * Decides for the three upgrade tracks whether the next level costs coins, costs a video or does
 * not exist, and draws the buttons from that decision. InitUpgradeItem derives currBtnState from
 * saved settings, level and balance; UpdateUpgradeBtn only paints it, so a state change needs a
 * repaint to be seen. A click or a finished video first settles the track's next state, then
 * UpgradeTrack fades the screen, raises the level and ends in FinishUpgrade, which brings the
 * screen back. stopOperation is the lock shared by these steps: clicks and the back key are
 * ignored while a transition or an upgrade is running.
 */
#include "game/ui/UpgradeUI.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/events/EventCenter.h"
#include "engine/store/SettingsStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UISystem.h"
#include "game/base/ConstantVar.h"
#include "game/base/DevSwitches.h"
#include "game/data/DataManager.h"
#include "game/presentation/EnvironmentController.h"
#include "game/progress/LevelController.h"
#include "game/ui/CommonUI.h"
#include "game/ui/CurrencyController.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/ScreenTweens.h"
#include "game/ui/UIManager.h"

namespace game {

namespace tw = engine::tween;
using engine::GameObject;
using engine::SavedSettings;
using engine::tween::Ease;
using engine::Vec3;
using State = UpgradeUI::UpgradeBtnState;

namespace {


// Gives null for a negative index, an index past the end or an empty reference, so a screen with
// fewer widgets wired than tracks still works: callers test the pointer and skip that widget.
template <class T>
T* At(const std::vector<engine::Ref<T>>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[i].Get() : nullptr;
}

void Show(const std::vector<engine::Ref<GameObject>>& v, int i, bool on) {
    if (GameObject* go = At(v, i)) go->SetActive(on);
}

}  // namespace

int UpgradeUI::MaxLevel(int t) const { return DataManager::GetMaxUpgradeLevel(t); }

int UpgradeUI::Level(int t) const {
    if (EnvironmentController* env = EnvironmentController::InstanceOrNull()) return env->GetUpgradeLevel(t);
    // Without the room (a bare screen) the saved level is the truth.
    const int max = std::max(1, MaxLevel(t));
    // The lower bound of 1 on max keeps the clamp's range valid even when the data gives a maximum
    // of 0. With a maximum of 5, a saved 0 reads as 1 and a saved 9 reads as 5.
    return std::clamp(SavedSettings::GetInt(SavedKeys::UpgradeLevel(t), SavedKeys::UpgradeLevelDefault), 1, max);
}

// The data lookup takes level first and track second, the reverse of this method. A level with no
// upgrade row costs 0.
int UpgradeUI::PriceAt(int t, int level) const {
    Upgrade* up = DataManager::GetUpgrade(level, t);
    return up ? up->spend : 0;
}

int UpgradeUI::Price(int t) const { return PriceAt(t, Level(t)); }

// A balance equal to the price is enough: 100 coins against a price of 100 gives money, 99 gives
// noneMoney.
State UpgradeUI::PriceState(int t) const {
    return CurrencyController::GetMoney() < Price(t) ? State::noneMoney : State::money;
}

// Runs once, from OnActive or GetUpgradeState, whichever comes first. The back item's resting
// place has to be read before OnActive shifts it aside; reading it again on a later opening could
// take the shifted place as the resting one. The image and text lists are collected from the
// children only when they were not filled beforehand.
void UpgradeUI::Init() {
    if (isInit) return;
    isInit = true;
    if (GameObject* back = backBtnItem.Get()) {
        engine::Vec2 a = uib::AnchorPos(back);
        backBtnItemOriPos = {a.x, a.y, 0};
    }
    if (imageArr.empty())
        for (auto* i : gameObject()->GetComponentsInChildren<engine::ui::Image>(true)) imageArr.push_back(i);
    if (textArr.empty())
        for (auto* t : gameObject()->GetComponentsInChildren<engine::ui::Text>(true)) textArr.push_back(t);
}

void UpgradeUI::EnableBtn(int t, bool on) {
    if (ButtonListener* l = At(upgradeBtnArr, t)) l->SetEnabled(on);
    if (engine::ui::Button* b = At(upgradeBtnStrArr, t)) b->interactable = on;
}

// Rebuilds the three states from what is saved. A track below its maximum is on video only if its
// saved flag is above 0 and the game level has not passed the one stored when a track was last put
// on video. GetUpgradeState comes through here too, so asking for the states also wires the click
// handlers, may clear saved flags and repaints the buttons.
void UpgradeUI::InitUpgradeItem() {
    adStateLevel = SavedSettings::GetInt(ConstantVar::Prefs::UpgradeAdLevel, SavedKeys::UpgradeAdLevelDefault);
    const int level = LevelController::GetCurrLevel();
    for (int t = 0; t < kTrackCount; ++t) {
        if (ButtonListener* l = At(upgradeBtnArr, t)) l->onClick = [this](int id) { ClickUpgradeBtn(id); };
        if (Level(t) < MaxLevel(t)) {
            const std::string key = SavedKeys::UpgradeBtnState(t);
            if (SavedSettings::GetInt(key, SavedKeys::UpgradeBtnStateDefault) <= 0) {
                // The saved flag only tells video from coins. Whether the coins suffice is worked
                // out afresh here, as the balance may have changed since.
                currBtnState[t] = PriceState(t);
            } else if (adStateLevel < level) {
                // The video offer has expired. Put on video at level 4, a track still asks for a
                // video at level 4, but at level 5 the flag is cleared for good and the coin price
                // returns.
                SavedSettings::SetInt(key, 0);
                currBtnState[t] = PriceState(t);
            } else {
                currBtnState[t] = State::ad;
            }
        } else {
            currBtnState[t] = State::maxLevel;
        }
    }
    UpdateUpgradeBtn();
}

std::array<State, UpgradeUI::kTrackCount> UpgradeUI::GetUpgradeState() {
    Init();
    InitUpgradeItem();
    return currBtnState;
}

void UpgradeUI::UpdateUpgradeBtn() {
    for (int t = 0; t < kTrackCount; ++t) {
        const State s = currBtnState[t];
        // A track on video stays enabled even while no video is ready; ClickUpgradeBtn ignores the
        // press in that case and the loading item shows why.
        EnableBtn(t, s == State::money || s == State::ad);
        Show(moneyItems, t, s == State::money || s == State::noneMoney);
        Show(disableMoneyBg, t, s == State::noneMoney);
        Show(maxLevelItems, t, s == State::maxLevel);
        Show(adItems, t, s == State::ad);
        Show(adLoadItems, t, s == State::ad && !isVideoAdReady);
        if (engine::ui::Text* label = At(upgradeLevelText, t)) {
            label->gameObject()->SetActive(s != State::maxLevel);
            label->SetText("LEVEL " + std::to_string(Level(t)));
        }
        // The price and the coin icon are refreshed only while their group is shown; in the other
        // two states the old text stays in the hidden group.
        if (s == State::money || s == State::noneMoney) {
            if (engine::ui::Text* price = At(upgradeItemPrice, t)) price->SetText("$" + std::to_string(Price(t)));
            if (engine::ui::Image* icon = At(moneyIconArr, t)) {
                // Both icon colours default to full alpha, and this can run while the screen is
                // faded out during an upgrade. Keeping the icon's own alpha stops it from popping
                // back into view early.
                const float a = icon->color.a;
                icon->color = s == State::money ? moneyIconEnableColor : moneyIconDisableColor;
                icon->color.a = a;
            }
        }
    }
}

// Kills a running fade before setting the alpha, as the tween would otherwise overwrite the value
// on its next step.
void UpgradeUI::SetAlphaAll(float a) {
    for (auto& r : imageArr)
        if (auto* i = r.Get()) {
            tw::Kill(i);
            i->SetAlpha(a);
        }
    for (auto& r : textArr)
        if (auto* t = r.Get()) {
            tw::Kill(t);
            t->SetAlpha(a);
        }
}

void UpgradeUI::OnActive() {
    BaseUI::OnActive();
    gameObject()->SetActive(true);
    stopOperation = false;
    Init();
    if (ButtonListener* b = backBtn.Get()) b->onClick = [this](int id) { ClickBackBtn(id); };
    if (GameObject* back = backBtnItem.Get())
        uib::SetAnchorPos(back, {backBtnItemOriPos.x - backBtnItemMoveOffset, backBtnItemOriPos.y});
    for (auto& r : upgradeBtnItemArr)
        if (GameObject* go = r.Get()) go->transform()->SetLocalScale({0, 0, 0});
    // The last close may have left the images and texts faded to 0.
    SetAlphaAll(1.0f);
    InitUpgradeItem();
    InitVideoAd();
    // Painted again after InitVideoAd, because the loading items depend on isVideoAdReady as well
    // as on the states.
    UpdateUpgradeBtn();
    for (int t = 0; t < kTrackCount; ++t)
        if (currBtnState[t] == State::ad && isVideoAdReady)
            AdsController::RecordVideoADAppearFlurry(RewardVideoAdType::UpgradeEnvironment);
    for (auto& r : upgradeBtnItemArr)
        if (GameObject* go = r.Get()) {
            // A shake cut short leaves its item tilted, so its tween is stopped before the
            // rotation is straightened.
            tw::Kill(go->transform());
            go->transform()->SetLocalEulerAngles({0, 0, 0});
        }
    // Cancelling first keeps a second opening from running two shake timers side by side. The
    // first shake comes after 1 second, then one every 2 seconds.
    CancelInvoke("DoShakeTween");
    InvokeRepeating("DoShakeTween", kShakeFirst, kShakeEvery, [this] { DoShakeTween(); });
    ShowUI_DoTrans();
    // Removed before it is added, so that one finished video cannot be handled twice and raise the
    // track by two levels.
    engine::EventCenter::RemoveListener(ConstantVar::Messenger::OnFinishVideoAd, this);
    engine::EventCenter::AddListener<RewardVideoAdType>(ConstantVar::Messenger::OnFinishVideoAd, this,
                                                        [this](RewardVideoAdType t) { FinishVideoAd(t); });
    if (CommonUI* c = UIManager::Overlay()) c->ShowMoneyImmediately();

    const bool package = DevSwitches::Current().isUpgradePackage;
    if (GameObject* test = testUpgradeBtn.Get()) test->SetActive(package);
    // In this mode the upgrade items are hidden, the back button is faded to almost nothing and
    // disabled, and the room's stand is switched off. OnInactive switches the stand on again.
    if (package) {
        for (auto& r : upgradeBtnItemArr)
            if (GameObject* go = r.Get()) go->SetActive(false);
        if (engine::ui::Image* img = backBtnImage.Get()) img->SetAlpha(1.0f / 255.0f);
        if (engine::ui::Button* b = backBtnUI.Get()) b->interactable = false;
        if (EnvironmentController* env = EnvironmentController::InstanceOrNull())
            if (GameObject* stand = env->appliancePlatform.Get()) stand->SetActive(false);
    }
}

// Plays the entrance: the items grow from nothing while the back button slides in from the side.
// The lock is released when the slide ends, not when the items finish growing.
void UpgradeUI::ShowUI_DoTrans() {
    stopOperation = true;
    for (auto& r : upgradeBtnItemArr)
        if (GameObject* go = r.Get()) {
            go->transform()->SetLocalScale({0, 0, 0});
            tw::DOScale(go->transform(), 1.0f, kTransTime).SetEase(Ease::OutBack);
        }
    // The callbacks hold a reference that can turn null rather than a bare this, since the screen
    // may be gone when they run.
    engine::Ref<UpgradeUI> self(this);
    auto done = [self] {
        if (UpgradeUI* s = self.Get()) s->stopOperation = false;
    };
    if (GameObject* back = backBtnItem.Get()) {
        tw::Kill(back);
        uib::SetAnchorPos(back, {backBtnItemOriPos.x - backBtnItemMoveOffset, backBtnItemOriPos.y});
        uib::DOAnchorPos(back, {backBtnItemOriPos.x, backBtnItemOriPos.y}, kTransTime)
            .SetEase(Ease::OutBack)
            .OnComplete(done);
    } else {
        // With no back item there is no slide to wait for, so a timer of the same length releases
        // the lock. OnInactive cancels it by this name, so the two strings have to match.
        Invoke("ShowUI_DoTrans", kTransTime, done);
    }
}

// Shakes the tracks that can be upgraded right now, one after another. The delay grows only for a
// track that does shake: with tracks 0 and 2 ready they start at 0 and 0.3 seconds. A shake lasts
// 0.35 seconds, so neighbours overlap slightly.
void UpgradeUI::DoShakeTween() {
    float delay = 0.0f;
    for (int t = 0; t < kTrackCount; ++t) {
        const bool shake = currBtnState[t] == State::money || (currBtnState[t] == State::ad && isVideoAdReady);
        GameObject* go = At(upgradeBtnItemArr, t);
        if (!shake || !go || !go->ActiveInHierarchy()) continue;
        engine::Ref<GameObject> ref(go);
        tw::DOShakeRotation(go->transform(), kShakeTime, Vec3{0, 0, 10}, 10, 90, true)
            .SetDelay(delay)
            .OnComplete([ref] {
                if (GameObject* g = ref.Get()) g->transform()->SetLocalEulerAngles({0, 0, 0});
            });
        delay += kShakeGap;
    }
}

// Callers settle currBtnState before this call, while Level still gives the old level. The room
// raises the level and reports back twice: the first callback repaints the buttons behind the
// fade, the second brings the screen back.
void UpgradeUI::UpgradeTrack(int t) {
    CloseUI_DoFade(nullptr);
    engine::Ref<UpgradeUI> self(this);
    auto lookedAt = [self] {
        if (UpgradeUI* s = self.Get()) s->UpdateUpgradeBtn();
    };
    auto finished = [self] {
        if (UpgradeUI* s = self.Get()) s->FinishUpgrade();
    };
    if (EnvironmentController* env = EnvironmentController::InstanceOrNull()) {
        env->Upgrade(t, lookedAt, finished);
        return;
    }
    // No room to show it in: the level is still earned and saved.
    const int level = std::min(Level(t) + 1, MaxLevel(t));
    SavedSettings::SetInt(SavedKeys::UpgradeLevel(t), level);
    // Both callbacks run at once here, so FinishUpgrade kills the fade that was started a few
    // lines above.
    lookedAt();
    finished();
}

void UpgradeUI::ClickUpgradeBtn(int id) {
    if (stopOperation || id < 0 || id >= kTrackCount) return;
    const State s = currBtnState[id];
    if (s == State::maxLevel || s == State::noneMoney) return;
    if (s == State::ad && !isVideoAdReady) return;
    stopOperation = true;
    ScreenServices::PlaySound("Button");
    if (s == State::ad) {
        // Remembered because the finished video reports only its type; FinishVideoAd reads the
        // track from here.
        currShowVideoAdID = id;
        if (!RequestVideoAd(RewardVideoAdType::UpgradeEnvironment)) stopOperation = false;
        return;
    }
    // The price is that of the current level, so it has to be charged before UpgradeTrack raises
    // the level.
    if (!CurrencyController::CostMoney(Price(id), true)) {
        // The balance moved under the screen: show the price as out of reach.
        currBtnState[id] = State::noneMoney;
        UpdateUpgradeBtn();
        stopOperation = false;
        return;
    }
    const int newLevel = std::min(Level(id) + 1, MaxLevel(id));
    // The payment may have put the other tracks out of reach, so those still offered for coins are
    // priced again.
    for (int t = 0; t < kTrackCount; ++t)
        if (t != id && currBtnState[t] == State::money) currBtnState[t] = PriceState(t);
    // With a maximum of 5, paying at level 3 leads to 4 and puts the track on video, while paying
    // at level 4 leads to 5 and shows the maximum badge.
    if (newLevel < MaxLevel(id)) {
        currBtnState[id] = State::ad;
        SavedSettings::SetInt(SavedKeys::UpgradeBtnState(id), 1);
        adStateLevel = LevelController::GetCurrLevel();
        SavedSettings::SetInt(ConstantVar::Prefs::UpgradeAdLevel, adStateLevel);
        if (isVideoAdReady) AdsController::RecordVideoADAppearFlurry(RewardVideoAdType::UpgradeEnvironment);
    } else {
        currBtnState[id] = State::maxLevel;
    }
    // When all three tracks would ask for a video, a random one goes back to its coin price, and
    // its saved flag is cleared so that a reopened screen agrees. A track at its maximum makes
    // this test fail.
    if (std::all_of(currBtnState.begin(), currBtnState.end(), [](State st) { return st == State::ad; })) {
        const int r = engine::Random::Range(0, kTrackCount);
        SavedSettings::SetInt(SavedKeys::UpgradeBtnState(r), 0);
        // The paid track's price is the one of the level it is about to reach.
        const int price = r == id ? PriceAt(r, newLevel) : Price(r);
        currBtnState[r] = CurrencyController::GetMoney() < price ? State::noneMoney : State::money;
    }
    UpgradeTrack(id);
}

void UpgradeUI::FinishVideoAd(RewardVideoAdType type) {
    if (type != RewardVideoAdType::UpgradeEnvironment) return;
    BaseUI::FinishVideoAd(type);
    stopOperation = true;
    const int t = currShowVideoAdID;
    if (t < 0 || t >= kTrackCount) return;
    // The video is used up, so the track's next upgrade is offered for coins again.
    SavedSettings::SetInt(SavedKeys::UpgradeBtnState(t), 0);
    const int newLevel = std::min(Level(t) + 1, MaxLevel(t));
    if (newLevel >= MaxLevel(t))
        currBtnState[t] = State::maxLevel;
    else
        currBtnState[t] = CurrencyController::GetMoney() < PriceAt(t, newLevel) ? State::noneMoney : State::money;
    UpgradeTrack(t);
}

// Acts only on the change from not ready to ready, so the appearance of an offer is recorded once
// per change and not on each check.
void UpgradeUI::CheckVideoAd() {
    const bool was = isVideoAdReady;
    BaseUI::CheckVideoAd();
    if (was || !isVideoAdReady) return;
    UpdateUpgradeBtn();
    for (int t = 0; t < kTrackCount; ++t)
        if (currBtnState[t] == State::ad)
            AdsController::RecordVideoADAppearFlurry(RewardVideoAdType::UpgradeEnvironment);
}

void UpgradeUI::SetAdLoadActive(bool isActive) {
    BaseUI::SetAdLoadActive(isActive);
    for (int t = 0; t < kTrackCount; ++t) Show(adLoadItems, t, isActive && currBtnState[t] == State::ad);
}

// The lock opened here closes again at once in ShowUI_DoTrans and opens for good when the entrance
// ends. Alpha is restored before the entrance, or the items would grow unseen.
void UpgradeUI::FinishUpgrade() {
    stopOperation = false;
    UpdateUpgradeBtn();
    SetAlphaAll(1.0f);
    ShowUI_DoTrans();
}

// Fades the texts and images out over the same time. The callback hangs on the last image's tween
// alone, so it runs once; with no images a timer stands in. Setting each tween's target is what
// lets a later Kill on the image or text find it.
void UpgradeUI::CloseUI_DoFade(Callback onFinished) {
    stopOperation = true;
    for (auto& r : textArr)
        if (auto* t = r.Get()) {
            tw::Kill(t);
            t->SetAlpha(1.0f);
            tw::ToAlpha([t] { return t->color; }, [t](engine::Color c) { t->color = c; }, 0.0f, kTransTime).SetTarget(t);
        }
    tw::Tween last;
    for (auto& r : imageArr)
        if (auto* i = r.Get()) {
            tw::Kill(i);
            i->SetAlpha(1.0f);
            last = tw::ToAlpha([i] { return i->color; }, [i](engine::Color c) { i->color = c; }, 0.0f, kTransTime)
                       .SetTarget(i);
        }
    if (!onFinished) return;
    if (last)
        last.OnComplete(std::move(onFinished));
    else
        Invoke("CloseUI_DoFade", kTransTime, std::move(onFinished));
}

// On a first open, or when no camera move is provided, the main screen opens after the fade.
// Otherwise the camera move receives that step and the fade runs beside it without a callback. A
// missing isFirstOpen counts as a first open.
void UpgradeUI::ClickBackBtn(int) {
    if (stopOperation) return;
    stopOperation = true;
    auto home = [] {
        if (UIManager* m = UIManager::InstanceOrNull()) m->OpenUI(UIType::MainUI);
    };
    auto& s = ScreenServices::Get();
    const bool firstOpen = s.isFirstOpen ? s.isFirstOpen() : true;
    if (firstOpen || !s.changeToGameView) {
        CloseUI_DoFade(home);
        return;
    }
    CloseUI_DoFade(nullptr);
    s.changeToGameView(home);
}

void UpgradeUI::ClickTestUpgradeBtn() {
    if (stopOperation) return;
    if (auto& test = ScreenServices::Get().upgradeTest)
        test();
    else
        engine::Log::Info("upgrade screen: no developer upgrade test in this scene");
}

void UpgradeUI::Update() {
    if (stopOperation || uiState != UIState::active) return;
    auto* ui = gameObject()->GetWorld()->FindSystem<engine::ui::UISystem>();
    if (ui && ui->BackKeyReleasedThisFrame()) ClickBackBtn(0);
}

// Undoes what OnActive set up: timers, item tweens, click handlers and event listeners, so nothing
// calls into the hidden screen through them.
void UpgradeUI::OnInactive() {
    BaseUI::OnInactive();
    CancelInvoke("DoShakeTween");
    CancelInvoke("ShowUI_DoTrans");
    CancelInvoke("CloseUI_DoFade");
    for (auto& r : upgradeBtnItemArr)
        if (GameObject* go = r.Get()) tw::Kill(go->transform());
    if (ButtonListener* b = backBtn.Get()) b->onClick = nullptr;
    for (auto& r : upgradeBtnArr)
        if (ButtonListener* l = r.Get()) l->onClick = nullptr;
    engine::EventCenter::RemoveAllListeners(this);
    if (DevSwitches::Current().isUpgradePackage)
        if (EnvironmentController* env = EnvironmentController::InstanceOrNull())
            if (GameObject* stand = env->appliancePlatform.Get()) stand->SetActive(true);
    gameObject()->SetActive(false);
}

}  // namespace game
