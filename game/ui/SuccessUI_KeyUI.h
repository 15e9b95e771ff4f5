#pragma once
// The key boxes: three keys open three of nine boxes; one box may hide a
// locked screwdriver skin (the best reward), the others pay coins. After
// three and six boxes a rewarded video gives three more keys, at most twice.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/ButtonBlink.h"
#include "game/ui/ButtonListener.h"
#include "game/ui/ScreenModels.h"
#include "game/ui/SuccessBaseUI.h"

namespace game {

// One box cell.
class KeyUIItem : public engine::ComponentOf<KeyUIItem> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<KeyUIItem>& f);
    engine::Ref<engine::GameObject> unlockItem, bestItem, screwDriverItem;
    engine::Ref<engine::ui::Image> screwDriverImage;
    // The won skin as a model, where the skin has no picture.
    engine::Ref<ScreenModelSlot> screwDriverModel;
    engine::Ref<engine::GameObject> moneyItem;
    engine::Ref<engine::ui::Text> moneyCount;
    engine::Ref<ButtonListener> buttonListener;
    engine::Ref<engine::GameObject> boxItem;
    engine::Ref<engine::anim::Animator> boxItemAnimator;

    // Where the prizes rest: they drop in from above it every time.
    bool homesTaken = false;
    engine::Vec3 moneyItemHome{0, 0, 0}, screwDriverItemHome{0, 0, 0};
};

class SuccessUI_KeyUI : public engine::ComponentOf<SuccessUI_KeyUI, SuccessBaseUI> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<SuccessUI_KeyUI>& f);
    static constexpr int kCellCount = 9;
    static constexpr int kKeysPerBatch = 3;
    static constexpr int kMaxVideos = 2;
    static constexpr int kScrewDriver = 1;

    engine::Ref<engine::GameObject> keyItemBg;
    engine::Ref<KeyUIItem> keyUIItemPrefab;
    engine::Ref<engine::GameObject> keyUIItemRoot;
    engine::Ref<engine::GameObject> adItems, continueItems;
    engine::Ref<engine::GameObject> bestRewardItems, noneBestRewardItems;
    engine::Ref<engine::ui::Image> bestRewardItem;
    engine::Ref<ScreenModelSlot> bestRewardModel;
    std::vector<engine::Ref<engine::ui::Image>> keyImageArr;
    std::string keyEnableSprite = "UI/Key", keyDisableSprite = "UI/KeySpent";
    engine::Ref<engine::GameObject> adBtnItem, nothanksBtnItem, continueBtnItem, lineItem;
    engine::Ref<ButtonListener> adBtn, nothanksBtn, continueBtn;
    engine::Ref<engine::GameObject> newToolUIBg;
    engine::Ref<engine::GameObject> newToolEffect, newToolText, newToolCollectBtnItem;
    engine::Ref<engine::ui::Image> newToolItemImage;
    engine::Ref<ScreenModelSlot> newToolModel;
    engine::Ref<ButtonListener> newToolCollectBtn;
    engine::Ref<ButtonBlink> buttonBlink;
    engine::Ref<engine::GameObject> openBoxTip;
    bool isInit = false;
    std::vector<engine::Ref<KeyUIItem>> keyUIItemList;
    std::vector<int> keyUIItemIndexList;
    std::string startAnimationName = "best_box@Start";
    std::string isOpenAnimatorPara = "IsOpen";
    std::string isJumpAnimatorPara = "IsJump";
    int unlockCount = 0;
    int showADTimes = 0;
    int bestRewardIndex = -1;
    int bestRewardId = -1;
    bool startCheckVideoAd = false;
    engine::Ref<ButtonListener> freeAddKeyBtn;
    bool isShowBestRewardUI = false;
    engine::Vec3 oriEffectScale{1, 1, 1};
    // Hidden while the won-skin panel is up: their models would stand in front of it.
    std::vector<engine::Ref<engine::GameObject>> coveredByNewToolUI;

    void OnActive() override;
    void OnInactive() override;
    void CheckVideoAd() override;
    void FinishVideoAd(RewardVideoAdType type) override;

    void ClickKeyItem(int id);
    void ShowNewToolUI();
    void ClickNewToolCollectBtn(int id);
    void CheckUnlockCount();
    void DoJumpAnima();
    void ShowNoThanks();
    void ClickAdBtn(int id);
    void ClickNoThanksBtn(int id);
    void ClickContinueBtn(int id);

    // Keys left to open boxes with in this visit.
    int KeysLeft() const { return kKeysPerBatch * showADTimes + kKeysPerBatch - unlockCount; }
    // Extra keys are on offer (the video button is up and no answer given yet).
    bool IsOffering() const { return offering_; }
    // The won skin is being revealed or its panel is up: the boxes take no taps.
    bool IsBestRewardShowing() const { return revealingBest_ || isShowBestRewardUI; }
    // Coins the opened boxes paid in this visit.
    int CoinsPaid() const { return coinsPaid_; }

private:
    void OpenPrize(int id);
    void ShowOffer();
    void HandOver();
    void SetKeyIcons(int left);
    std::string SkinModelPath(int skinID) const;
    void ShowSkin(engine::ui::Image* image, ScreenModelSlot* slot, int skinID);

    bool offering_ = false;
    bool noThanksShown_ = false;
    bool handedOver_ = false;
    bool revealingBest_ = false;
    int offeredAt_ = -1;
    int coinsPaid_ = 0;
};

}  // namespace game
