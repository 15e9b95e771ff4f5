#pragma once
// After a finished level part: the coin reward (tripled by a rewarded video
// or collected plainly) and the unlock progress of the next appliance; then
// the new-appliance screen when it reached 100 %, else the success chain.
#include "engine/reflect/Reflect.h"
#include <map>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/ButtonBlink.h"
#include "game/ui/ButtonListener.h"
#include "game/ui/SuccessBaseUI.h"

namespace game {

class SuccessUI_LevelPart : public engine::ComponentOf<SuccessUI_LevelPart, SuccessBaseUI> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<SuccessUI_LevelPart>& f);
    struct ApplianceItemData {
        int applianceID = 0;
        std::string applianceBgSprite;
        std::string applianceItemSprite;
    static void DeclareFields(engine::reflect::RecordBuilder<ApplianceItemData>& f);
    };

    engine::Ref<engine::ui::Image> uiBg, applianceBg, applianceImage;
    engine::Ref<engine::GameObject> applianceItem, moneyIconItem, tittleItem, moneyItem;
    engine::Ref<engine::ui::Text> moneyCountText, moneyCountTextShadow, percentText;
    engine::Ref<engine::GameObject> adBtnItem, collectBtnItem;
    engine::Ref<ButtonListener> adBtn, collectBtn;
    std::vector<ApplianceItemData> applianceItemDataList;
    engine::Color collectApplianceBgColor{0.16f, 0.24f, 0.42f, 0.92f};
    engine::Color collectMoneyBgColor{0.20f, 0.16f, 0.36f, 0.92f};
    bool isCollectAppliance = false;
    float showItemTweenTime = 0.35f;
    float applianceImageFillTweenTime = 1.0f;
    std::map<int, ApplianceItemData> applianceItemDataDic;
    bool isInit = false;
    int moneyCount = 0;
    bool isNewAppliance = false;
    engine::Ref<ButtonListener> moneyX3;
    engine::Ref<engine::GameObject> collectBtnItem_Test;
    engine::Ref<ButtonListener> collectBtn_Test;
    engine::Ref<ButtonBlink> buttonBlink;

    void OnActive() override;
    void OnInactive() override;
    void CheckVideoAd() override;
    void FinishVideoAd(RewardVideoAdType type) override;

    void ClickAdBtn(int id);
    void ClickCollectBtn(int id);
    void ShowCollectBtn();

    // The reward has been paid this opening; later rewards pay nothing.
    bool IsPaid() const { return paid_; }

private:
    void InitCenterItem();
    void ShowAllItem();
    void Pay(int amount);
    void CloseUI();
    void Pop(engine::GameObject* item, float delay, std::function<void()> done = nullptr);

    bool paid_ = false;
};

class SuccessUI_LevelPart_GetAppliance : public engine::ComponentOf<SuccessUI_LevelPart_GetAppliance, SuccessBaseUI> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<SuccessUI_LevelPart_GetAppliance>& f);
    engine::Ref<engine::GameObject> TittleItem, descItem, upLineItem, downLineItem, continueBtnItem;
    engine::Ref<ButtonListener> continueBtn;
    engine::Ref<engine::GameObject> applianceLightBgItem, applianceTextureItem;
    engine::Ref<engine::GameObject> placeholderItem;
    engine::Vec3 lightBgScale{1, 1, 1};
    int oriShadowQuality = 0;

    void OnActive() override;
    void OnInactive() override;
    void ClickContinueBtn(int id);

private:
    // The unlocked appliance turning in the picture, or the placeholder when it has no model.
    void ShowPreview();
};

}  // namespace game
