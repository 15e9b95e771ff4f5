/*
 * DialogUI gives the three dialogs their scale animations and back-key polling, and each dialog
 * supplies OnBack to say which of its own handlers the key stands for. They share the
 * stopOperation lock: an opening sets it, a timer releases it, and a handler that closes the
 * dialog sets it again. The button handlers are in place between OnActive and OnInactive.
 */
#pragma once
// The dialogs over the home screen: rating, settings and quit. Each ignores
// input while its window animates and treats the back key as its close button.
#include "engine/reflect/Reflect.h"
#include <vector>

#include "engine/ui/Text.h"
#include "game/ui/BaseUI.h"
#include "game/ui/ButtonListener.h"

namespace game {

// Shared: the window animations and the back key.
class DialogUI : public BaseUI {
public:
    DialogUI() { isHideOthers = false; }
protected:
    void Update() override;
    // The back key while input is accepted.
    virtual void OnBack() = 0;
    // Starts from scale zero after stopping a running scale tween, so it can be called again
    // midway.
    void PopIn(engine::GameObject* window, float time, float delay = 0.0f);
    // done is also called, after the same time, when window is null.
    void PopOut(engine::GameObject* window, float time, std::function<void()> done);
};

class RateUI : public engine::ComponentOf<RateUI, DialogUI> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<RateUI>& f);
    std::vector<engine::Ref<engine::GameObject>> windowArr;
    engine::Ref<ButtonListener> closeBtn01, closeBtn02, closeBtn03, win01_NotReallyBtn, win01_LikeBtn,
        win02_SubmitBtn, win03_OkBtn;
    // Position in windowArr of the window on show; it moves on once that window has shrunk away.
    int index = 0;

    void OnActive() override;
    void OnInactive() override;
    void ClickCloseBtn(int id);
    void ClickLikeBtn(int id);
    void ClickSubmitBtn(int id);

protected:
    void OnBack() override { ClickCloseBtn(0); }

private:
    void NextWindow();
    // Sets the handlers when on is true and clears them otherwise.
    void Wire(bool on);
};

class SettingsUI : public engine::ComponentOf<SettingsUI, DialogUI> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<SettingsUI>& f);
    engine::Ref<engine::GameObject> window, continueBtnTrans;
    engine::Ref<ButtonListener> hapticBtn, soundsBtn, continueBtn;
    engine::Ref<engine::GameObject> hapticSelectItem, hapticUnselectItem, soundsSelectItem, soundsUnselectItem;
    // Copies for display, read from the services on each opening.
    bool isHapticOpen = true, isSoundOpen = true;
    std::vector<engine::Ref<engine::ui::Text>> optionNameArr;

    void OnActive() override;
    void OnInactive() override;
    void UpdateOnOff();
    void ClickHapticBtn(int id);
    void ClickSoundsBtn(int id);
    void ClickContinueBtn(int id);

protected:
    void OnBack() override { ClickContinueBtn(0); }
};

class QuitUI : public engine::ComponentOf<QuitUI, DialogUI> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<QuitUI>& f);
    engine::Ref<engine::GameObject> windowItem;
    engine::Ref<ButtonListener> closeBtn, yesBtn, noBtn;

    void OnActive() override;
    void OnInactive() override;
    void ClickNoBtn(int id);
    void ClickYesBtn(int id);

protected:
    void OnBack() override { ClickNoBtn(0); }
};

}  // namespace game
