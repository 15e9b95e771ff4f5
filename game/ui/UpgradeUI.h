#pragma once
// The workshop upgrade screen: one button per upgrade track with its level
// and a coin price, a video badge or a maximum badge. Coins upgrade a track at
// once and put its next upgrade on video until a later game level; a watched
// video upgrades for free. The screen fades out while the camera shows the
// change and comes back when it is done.
#include <array>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/BaseUI.h"
#include "game/ui/ButtonListener.h"

namespace game {

class UpgradeUI : public engine::ComponentOf<UpgradeUI, BaseUI> {
public:
    enum class UpgradeBtnState { money = 0, noneMoney = 1, maxLevel = 2, ad = 3 };
    using Callback = std::function<void()>;
    static constexpr int kTrackCount = 3;
    static constexpr float kTransTime = 0.35f;
    static constexpr float kShakeFirst = 1.0f;
    static constexpr float kShakeEvery = 2.0f;
    static constexpr float kShakeTime = 0.35f;
    static constexpr float kShakeGap = 0.3f;

    static void DeclareFields(engine::reflect::RecordBuilder<UpgradeUI>& f);

    engine::Ref<ButtonListener> backBtn;
    std::vector<engine::Ref<ButtonListener>> upgradeBtnArr;
    std::vector<engine::Ref<engine::ui::Button>> upgradeBtnStrArr;
    std::vector<engine::Ref<engine::GameObject>> upgradeBtnItemArr;
    std::vector<engine::Ref<engine::ui::Text>> upgradeLevelText;
    std::vector<engine::Ref<engine::ui::Text>> upgradeItemPrice;
    engine::Ref<engine::GameObject> backBtnItem;
    std::vector<engine::Ref<engine::GameObject>> moneyItems, maxLevelItems, adItems, adLoadItems, disableMoneyBg;
    std::vector<engine::Ref<engine::ui::Image>> moneyIconArr;
    // The coin icon of a price the player can pay, and of one out of reach.
    engine::Color moneyIconEnableColor{1, 1, 1, 1};
    engine::Color moneyIconDisableColor{0.55f, 0.55f, 0.55f, 1};
    engine::Vec3 backBtnItemOriPos{0, 0, 0};
    bool isInit = false;
    float backBtnItemMoveOffset = 100.0f;
    std::array<UpgradeBtnState, kTrackCount> currBtnState{};
    std::vector<engine::Ref<engine::ui::Image>> imageArr;
    std::vector<engine::Ref<engine::ui::Text>> textArr;
    int currShowVideoAdID = 0;
    int adStateLevel = -1;
    engine::Ref<engine::ui::Image> backBtnImage;
    engine::Ref<engine::ui::Button> backBtnUI;
    int upgradeTestLevel = 1;
    engine::Ref<engine::GameObject> testUpgradeBtn;

    void OnActive() override;
    void OnInactive() override;
    void CheckVideoAd() override;
    void FinishVideoAd(RewardVideoAdType type) override;
    void SetAdLoadActive(bool isActive) override;

    // The three states, evaluated as on opening, without showing the screen.
    std::array<UpgradeBtnState, kTrackCount> GetUpgradeState();
    void ClickUpgradeBtn(int id);
    void ClickBackBtn(int id);
    void ClickTestUpgradeBtn();
    void FinishUpgrade();
    void CloseUI_DoFade(Callback onFinished);
    void UpdateUpgradeBtn();

protected:
    void Update() override;

private:
    void Init();
    void InitUpgradeItem();
    void DoShakeTween();
    void ShowUI_DoTrans();
    void SetAlphaAll(float a);
    void EnableBtn(int t, bool on);
    // money, or noneMoney when the price of the track's current level is out of reach.
    UpgradeBtnState PriceState(int t) const;
    int Price(int t) const;
    int PriceAt(int t, int level) const;
    int Level(int t) const;
    int MaxLevel(int t) const;
    void UpgradeTrack(int t);
};

}  // namespace game

RB_ENUM_NAMES(game::UpgradeUI::UpgradeBtnState, {"money", game::UpgradeUI::UpgradeBtnState::money},
              {"noneMoney", game::UpgradeUI::UpgradeBtnState::noneMoney},
              {"maxLevel", game::UpgradeUI::UpgradeBtnState::maxLevel},
              {"ad", game::UpgradeUI::UpgradeBtnState::ad})
