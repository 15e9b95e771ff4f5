#pragma once
// After the last level part of a level: a money bag with the level reward,
// paid only by watching a rewarded video; no thanks declines it.
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"
#include "game/ui/ButtonBlink.h"
#include "game/ui/ButtonListener.h"
#include "game/ui/SuccessBaseUI.h"

namespace game {

class SuccessUI_Level : public engine::ComponentOf<SuccessUI_Level, SuccessBaseUI> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<SuccessUI_Level>& f);

    std::vector<engine::Ref<engine::GameObject>> flyMoneyItemArr;
    bool isInit = false;
    engine::Ref<engine::GameObject> topBgItem, moneyItem;
    engine::Ref<engine::GameObject> adBtnItem, nothanksBtnItem;
    engine::Ref<ButtonListener> adBtn, nothanksBtn;
    engine::Ref<engine::ui::Text> tittle;
    engine::Ref<ButtonBlink> buttonBlink;
    engine::Ref<engine::GameObject> lineItem;
    engine::Ref<engine::ui::Text> moneyText;
    int moneyCount = 0;
    engine::Vec3 topBgItemOriPos{0, 0, 0};
    float topBgItemMoveOffset = 330.0f;
    engine::Vec3 oriLineScale{1, 1, 1};
    engine::Ref<ButtonListener> collectMoneyBtn;

    void OnActive() override;
    void OnInactive() override;
    void CheckVideoAd() override;
    void FinishVideoAd(RewardVideoAdType type) override;

    void PlayTween();
    void ShowNothanksBtn();
    void ClickAdBtn(int id);
    void ClickNoThanksBtn(int id);

    // The title for the level just finished (the progression already shows the next one).
    static std::string TitleFor(int currentLevel);
    bool IsPaid() const { return paid_; }
    bool IsDeclined() const { return declined_; }

private:
    void FloatCoins();

    bool paid_ = false;
    bool declined_ = false;
    bool noThanksShown_ = false;
};

}  // namespace game
