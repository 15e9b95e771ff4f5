#pragma once
// The bonus level's two screens: the offer (a spinning preview of the bonus
// appliance and its reward; a rewarded video enters it, no-thanks goes on to
// the chain's end) and the result after the bonus appliance is repaired,
// which pays the reward. Both hand over straight to the chain's end.
#include "engine/reflect/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/ButtonBlink.h"
#include "game/ui/ButtonListener.h"
#include "game/ui/SuccessBaseUI.h"

namespace game {

class SuccessUI_BeforeBonus : public engine::ComponentOf<SuccessUI_BeforeBonus, SuccessBaseUI> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<SuccessUI_BeforeBonus>& f);
    static constexpr float kShowNoThanksDelay = 2.0f;

    engine::Ref<engine::GameObject> tittleBgLeftItem, tittleBgRightItem, tittleItem;
    engine::Ref<engine::ui::Graphic> tittleImage;  // the title banner, faded in
    engine::Ref<engine::GameObject> applianceTexItem, applianceBgTexItem;
    engine::Ref<engine::GameObject> adBtnItem, noThanksBtnItem;
    engine::Ref<ButtonListener> adBtn, nothanksBtn;
    engine::Ref<ButtonBlink> buttonBlink;
    engine::Ref<engine::ui::Text> rewardMoneyCount;
    engine::Vec3 tittleBgLeftOriPos{0, 0, 0}, tittleBgRightOriPos{0, 0, 0};
    bool isInit = false;
    float offset = 700.0f;
    int oriShadowQuality = 0;
    engine::Ref<ButtonListener> enterBonusBtn;

    void OnActive() override;
    void OnInactive() override;
    void CheckVideoAd() override;
    void FinishVideoAd(RewardVideoAdType type) override;

    void PlayStartTween();
    void ShowNoThanksBtn();
    void ClickAdBtn(int id);
    void ClickNoThanksBtn(int id);

private:
    void ShowPreview();
};

class SuccessUI_AfterBonus : public engine::ComponentOf<SuccessUI_AfterBonus, SuccessBaseUI> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<SuccessUI_AfterBonus>& f);

    engine::Ref<engine::GameObject> tittleItem, moneyTexItem, moneyItem, collectBtnItem;
    engine::Ref<ButtonListener> collectBtn;
    engine::Ref<engine::ui::Text> moneyCountText;
    int moneyCount = 0;

    void OnActive() override;
    void OnInactive() override;
    void ClickCollectBtn(int id);
};

}  // namespace game
