#pragma once
// The home screen between level parts: the level and its finished parts,
// play, store, upgrade and settings, hint badges, the back key to the quit
// dialog and the rate dialog when the progression asks for it.
#include "engine/reflect/Reflect.h"
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/BaseUI.h"
#include "game/ui/ButtonListener.h"
#include "game/ui/DevPanel.h"

namespace game {

class MainUI : public engine::ComponentOf<MainUI, BaseUI> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<MainUI>& f);
    using Callback = std::function<void()>;
    static constexpr float kTransTime = 0.35f;

    engine::Ref<ButtonListener> startBtn, storeBtn, upgradeBtn, settingBtn;
    engine::Ref<engine::GameObject> levelTittleItem, levelItem, startBtnItem;
    engine::Ref<engine::GameObject> storeBtnItem, upgradeBtnItem, settingsBtnItem;
    std::vector<engine::Ref<engine::ui::Image>> levelPartArr;
    engine::Ref<engine::ui::Text> currLevelText, nextLevelText, levelText;
    std::string levelPartEnableSprite = "UI/Circle";
    std::string levelPartDisableSprite = "UI/Circle";
    engine::Color levelPartEnableColor{0.30f, 0.78f, 0.36f, 1.0f};
    engine::Color levelPartDisableColor{0.80f, 0.82f, 0.86f, 1.0f};
    engine::Vec3 storeBtnOriPos{0, 0, 0}, upgradeBtnOriPos{0, 0, 0}, settingBtnOriPos{0, 0, 0};
    float btnMoveOffset = 160.0f;
    bool isInit = false;
    std::vector<engine::Ref<engine::ui::Image>> imageArr;
    std::vector<engine::Ref<engine::ui::Text>> textArr;
    engine::Ref<engine::GameObject> storeTip, UpgradeTip;
    bool isVideoReady = false;
    // Shown for a moment when a screen that has not been built yet is asked for.
    engine::Ref<engine::GameObject> comingSoonItem;
    // The developer items (optional).
    engine::Ref<DevPanel> devPanel;

    void OnActive() override;
    void OnInactive() override;
    void OnFreeze() override;
    void OnUnFreeze() override;

    void ClickStartBtn(int id);
    // The level title, numbers and level-part pips from the progression.
    void ShowLevel();
    void ClickStoreBtn(int id);
    void ClickUpgradeBtn(int id);
    void ClickSettingsBtn(int id);
    void ShowUI_DoTrans(Callback onFinished);
    void CloseUI_DoTrans(Callback onFinished);
    void ShowUI_DoFade_Immediately();
    void CloseUI_DoFade(Callback onFinished);
    void OpenRateUI();
    void CheckVideoReady();
    void DoScaleTween(engine::GameObject* item);

    bool StoreBadgeShown() const { return storeTip && storeTip->ActiveSelf(); }
    bool UpgradeBadgeShown() const { return UpgradeTip && UpgradeTip->ActiveSelf(); }

protected:
    void Update() override;

private:
    void DoTrans(bool show, const char* name, Callback onFinished);
    void Wire(bool on);
    void UpdateBadges();
    void ComingSoon();
};

}  // namespace game
