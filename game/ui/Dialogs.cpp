/*
 * Runs the rating, settings and quit dialogs from opening to closing. OnActive shows the window,
 * sets stopOperation, starts the pop-in and wires the buttons; a timer then releases the lock.
 * Click handlers refuse to act while the lock is set, take it themselves before closing, and let
 * the end of the pop-out ask the UI manager to close the dialog. OnInactive hides the object and
 * clears the button handlers, which hold a bare pointer to the dialog.
 */
#include "game/ui/Dialogs.h"

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UISystem.h"
#include "game/progress/LevelController.h"
#include "game/platform/Platform.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UIManager.h"

namespace game {

namespace tw = engine::tween;
using engine::tween::Ease;

namespace {
// Closing goes through the manager, not through the dialog itself; without a manager the request
// does nothing.
void CloseDialog() {
    if (UIManager* m = UIManager::InstanceOrNull()) m->CloseUI();
}
void Set(const engine::Ref<ButtonListener>& b, std::function<void(int)> fn) {
    if (ButtonListener* l = b.Get()) l->onClick = std::move(fn);
}
}  // namespace

// The lock is tested before the key, so a back press during an animation is dropped, not kept for
// later.
void DialogUI::Update() {
    if (stopOperation || uiState != UIState::active) return;
    auto* ui = gameObject()->GetWorld()->FindSystem<engine::ui::UISystem>();
    if (ui && ui->BackKeyReleasedThisFrame()) OnBack();
}

void DialogUI::PopIn(engine::GameObject* w, float time, float delay) {
    if (!w) return;
    w->SetActive(true);
    tw::Kill(w->transform());
    // Set at once, before the tween's delay runs, so a window with a delayed start does not flash
    // at full size.
    w->transform()->SetLocalScale({0, 0, 0});
    tw::DOScale(w->transform(), 1.0f, time).SetDelay(delay).SetEase(Ease::OutBack);
}

// The callback runs after the same time with or without a window, so a dialog whose window is
// missing can still close.
void DialogUI::PopOut(engine::GameObject* w, float time, std::function<void()> done) {
    if (!w) {
        Invoke("PopOut", time, std::move(done));
        return;
    }
    tw::Kill(w->transform());
    tw::DOScale(w->transform(), 0.0f, time).SetEase(Ease::InBack).OnComplete(std::move(done));
}

// Rating

void RateUI::Wire(bool on) {
    // The five ways to decline or dismiss share one handler. Passing false clears all the handlers
    // set here.
    auto close = on ? std::function<void(int)>([this](int id) { ClickCloseBtn(id); }) : nullptr;
    for (auto* b : {&closeBtn01, &closeBtn02, &closeBtn03, &win01_NotReallyBtn, &win03_OkBtn}) Set(*b, close);
    Set(win01_LikeBtn, on ? std::function<void(int)>([this](int id) { ClickLikeBtn(id); }) : nullptr);
    Set(win02_SubmitBtn, on ? std::function<void(int)>([this](int id) { ClickSubmitBtn(id); }) : nullptr);
}

void RateUI::OnActive() {
    DialogUI::OnActive();
    stopOperation = true;
    gameObject()->SetActive(true);
    // The dialog may have been closed on a later window, so each opening goes back to the first.
    for (size_t i = 0; i < windowArr.size(); ++i)
        if (auto* w = windowArr[i].Get()) w->SetActive(i == 0);
    index = 0;
    // Without a first window there is no animation to wait for, and the lock must be released here
    // or no button would respond.
    if (!windowArr.empty() && windowArr[0]) {
        PopIn(windowArr[0].Get(), 0.5f);
        Invoke("Shown", 0.5f, [this] { stopOperation = false; });
    } else {
        stopOperation = false;
    }
    Wire(true);
}

void RateUI::ClickCloseBtn(int) {
    if (stopOperation) return;
    // Stays set after the close; the next OnActive starts the lock afresh.
    stopOperation = true;
    engine::GameObject* w = index < static_cast<int>(windowArr.size()) ? windowArr[index].Get() : nullptr;
    PopOut(w, 0.5f, [] { CloseDialog(); });
}

// Shrinks the current window to 0.75, swaps it for the next and grows that one to 1, 0.35 + 0.35 =
// 0.7 seconds in all. The caller must hold the lock, which is released at the end. After the last
// window the dialog closes instead.
void RateUI::NextWindow() {
    engine::GameObject* w = index < static_cast<int>(windowArr.size()) ? windowArr[index].Get() : nullptr;
    auto show = [this] {
        if (index < static_cast<int>(windowArr.size()))
            if (auto* cur = windowArr[index].Get()) cur->SetActive(false);
        ++index;
        engine::GameObject* next = index < static_cast<int>(windowArr.size()) ? windowArr[index].Get() : nullptr;
        if (!next) {
            CloseDialog();
            return;
        }
        next->SetActive(true);
        next->transform()->SetLocalScale({0.75f, 0.75f, 0.75f});
        tw::DOScale(next->transform(), 1.0f, 0.35f).SetEase(Ease::OutBack).OnComplete([this] { stopOperation = false; });
    };
    if (!w) {
        show();
        return;
    }
    tw::Kill(w->transform());
    tw::DOScale(w->transform(), 0.75f, 0.35f).SetEase(Ease::InBack).OnComplete(show);
}

void RateUI::ClickLikeBtn(int) {
    if (stopOperation) return;
    stopOperation = true;
    NextWindow();
}

void RateUI::ClickSubmitBtn(int) {
    if (stopOperation) return;
    // Both calls happen once per accepted press, since the lock is taken before this handler
    // returns.
    LevelController::SubmitRate();
    Platform::Rating();
    stopOperation = true;
    Invoke("SubmitNext", 0.2f, [this] { NextWindow(); });
}

void RateUI::OnInactive() {
    DialogUI::OnInactive();
    gameObject()->SetActive(false);
    Wire(false);
}

// Settings

void SettingsUI::OnActive() {
    DialogUI::OnActive();
    gameObject()->SetActive(true);
    auto& s = ScreenServices::Get();
    // A service that is not provided counts as switched on.
    isHapticOpen = s.isHapticOn ? s.isHapticOn() : true;
    isSoundOpen = s.isSoundOn ? s.isSoundOn() : true;
    UpdateOnOff();
    stopOperation = true;
    PopIn(window.Get(), 0.45f);
    if (auto* c = continueBtnTrans.Get()) {
        PopIn(c, 0.35f, 0.35f);
    }
    // The continue button starts 0.35 seconds late and takes 0.35, so input opens at 0.7, when
    // both animations have ended.
    Invoke("Shown", 0.7f, [this] { stopOperation = false; });
    Set(hapticBtn, [this](int id) { ClickHapticBtn(id); });
    Set(soundsBtn, [this](int id) { ClickSoundsBtn(id); });
    Set(continueBtn, [this](int id) { ClickContinueBtn(id); });
    const bool left = Platform::IsTypeA();
    for (auto& r : optionNameArr)
        if (auto* t = r.Get()) t->alignment = left ? engine::ui::TextAnchor::MiddleLeft : engine::ui::TextAnchor::MiddleCenter;
}

void SettingsUI::UpdateOnOff() {
    auto show = [](const engine::Ref<engine::GameObject>& r, bool on) {
        if (auto* go = r.Get()) go->SetActive(on);
    };
    show(hapticSelectItem, isHapticOpen);
    show(hapticUnselectItem, !isHapticOpen);
    show(soundsSelectItem, isSoundOpen);
    show(soundsUnselectItem, !isSoundOpen);
}

void SettingsUI::ClickHapticBtn(int) {
    if (stopOperation) return;
    // The service call carries no value, so this flag is a copy for display; it is read afresh at
    // the next opening.
    isHapticOpen = !isHapticOpen;
    if (auto& f = ScreenServices::Get().setHaptic) f();
    UpdateOnOff();
}

void SettingsUI::ClickSoundsBtn(int) {
    if (stopOperation) return;
    isSoundOpen = !isSoundOpen;
    if (auto& f = ScreenServices::Get().setSound) f();
    UpdateOnOff();
}

void SettingsUI::ClickContinueBtn(int) {
    if (stopOperation) return;
    stopOperation = true;
    PopOut(window.Get(), 0.35f, [] { CloseDialog(); });
}

void SettingsUI::OnInactive() {
    DialogUI::OnInactive();
    gameObject()->SetActive(false);
    for (auto* b : {&hapticBtn, &soundsBtn, &continueBtn}) Set(*b, nullptr);
}

// Quit

void QuitUI::OnActive() {
    DialogUI::OnActive();
    gameObject()->SetActive(true);
    stopOperation = true;
    PopIn(windowItem.Get(), 0.5f);
    Invoke("Shown", 0.5f, [this] { stopOperation = false; });
    Set(closeBtn, [this](int id) { ClickNoBtn(id); });
    Set(noBtn, [this](int id) { ClickNoBtn(id); });
    Set(yesBtn, [this](int id) { ClickYesBtn(id); });
}

void QuitUI::ClickNoBtn(int) {
    if (stopOperation) return;
    stopOperation = true;
    PopOut(windowItem.Get(), 0.5f, [] { CloseDialog(); });
}

void QuitUI::ClickYesBtn(int) {
    if (stopOperation) return;
    stopOperation = true;
    // Set before the quit request, after which no further code here may get to run.
    Platform::SetNotificationAlarm();
    if (auto& f = ScreenServices::Get().quitApplication) f();
}

void QuitUI::OnInactive() {
    DialogUI::OnInactive();
    gameObject()->SetActive(false);
    for (auto* b : {&closeBtn, &noBtn, &yesBtn}) Set(*b, nullptr);
}

}  // namespace game
