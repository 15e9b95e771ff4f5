/*
 * Runs the key screen: a grid of boxes opened in batches of three, the first batch paid with keys
 * and later ones with rewarded videos. A tap goes from ClickKeyItem through a timed opening to
 * OpenPrize, which pays coins or unlocks the one best skin and shows its panel. Both ways lead to
 * CheckUnlockCount, which at the end of a batch offers a video or a continue button. HandOver then
 * leaves once, with layer 2. Shared state ties this together: stopOperation blocks presses during
 * animations, offering_ marks when a video counts, and keyUIItemIndexList holds the boxes still
 * closed.
 */
#include "game/ui/SuccessUI_KeyUI.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/events/EventCenter.h"
#include "engine/tween/Tweens.h"
#include "game/base/ConstantVar.h"
#include "game/base/DevSwitches.h"
#include "game/data/DataManager.h"
#include "game/platform/AdsController.h"
#include "game/platform/FlurryManager.h"
#include "game/progress/LevelController.h"
#include "game/tools/ToolController.h"
#include "game/ui/CommonUI.h"
#include "game/ui/CurrencyController.h"
#include "game/ui/ScreenPops.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UIManager.h"

namespace game {

namespace tw = engine::tween;
using engine::tween::Ease;
using engine::Vec3;

// The text given with some fields describes them. The home positions and homesTaken are not
// declared; OnActive fills them in at run time.
void KeyUIItem::DeclareFields(engine::reflect::RecordBuilder<KeyUIItem>& f) {
    f.Field("unlockItem", &KeyUIItem::unlockItem, "behind an opened coin box")
        .Field("bestItem", &KeyUIItem::bestItem, "behind the opened best-reward box")
        .Field("screwDriverItem", &KeyUIItem::screwDriverItem)
        .Field("screwDriverImage", &KeyUIItem::screwDriverImage)
        .Field("screwDriverModel", &KeyUIItem::screwDriverModel, "the won skin as a model")
        .Field("moneyItem", &KeyUIItem::moneyItem)
        .Field("moneyCount", &KeyUIItem::moneyCount)
        .Field("buttonListener", &KeyUIItem::buttonListener)
        .Field("boxItem", &KeyUIItem::boxItem, "the closed box")
        .Field("boxItemAnimator", &KeyUIItem::boxItemAnimator);
}

void SuccessUI_KeyUI::DeclareFields(engine::reflect::RecordBuilder<SuccessUI_KeyUI>& f) {
    using S = SuccessUI_KeyUI;
    // Builds on BaseUI because SuccessBaseUI has no data of its own. Progress such as unlockCount,
    // showADTimes and the chosen best box is left out, as OnActive starts it afresh.
    f.Base<BaseUI>()
        .Field("keyItemBg", &S::keyItemBg)
        .Field("keyUIItemPrefab", &S::keyUIItemPrefab, "the first cell, copied for the other eight")
        .Field("keyUIItemRoot", &S::keyUIItemRoot)
        .Field("adItems", &S::adItems)
        .Field("continueItems", &S::continueItems)
        .Field("bestRewardItems", &S::bestRewardItems)
        .Field("noneBestRewardItems", &S::noneBestRewardItems)
        .Field("bestRewardItem", &S::bestRewardItem)
        .Field("bestRewardModel", &S::bestRewardModel)
        .Field("keyImageArr", &S::keyImageArr)
        .Field("keyEnableSprite", &S::keyEnableSprite)
        .Field("keyDisableSprite", &S::keyDisableSprite)
        .Field("adBtnItem", &S::adBtnItem)
        .Field("nothanksBtnItem", &S::nothanksBtnItem)
        .Field("continueBtnItem", &S::continueBtnItem)
        .Field("lineItem", &S::lineItem)
        .Field("adBtn", &S::adBtn)
        .Field("nothanksBtn", &S::nothanksBtn)
        .Field("continueBtn", &S::continueBtn)
        .Field("newToolUIBg", &S::newToolUIBg)
        .Field("newToolEffect", &S::newToolEffect)
        .Field("newToolText", &S::newToolText)
        .Field("newToolCollectBtnItem", &S::newToolCollectBtnItem)
        .Field("newToolItemImage", &S::newToolItemImage)
        .Field("newToolModel", &S::newToolModel)
        .Field("newToolCollectBtn", &S::newToolCollectBtn)
        .Field("buttonBlink", &S::buttonBlink)
        .Field("openBoxTip", &S::openBoxTip)
        .Field("startAnimationName", &S::startAnimationName)
        .Field("isOpenAnimatorPara", &S::isOpenAnimatorPara)
        .Field("isJumpAnimatorPara", &S::isJumpAnimatorPara)
        .Field("freeAddKeyBtn", &S::freeAddKeyBtn)
        .Field("coveredByNewToolUI", &S::coveredByNewToolUI, "hidden while the won-skin panel is up");
}

void SuccessUI_KeyUI::OnActive() {
    SuccessBaseUI::OnActive();
    gameObject()->SetActive(true);
    // The screen object is reused between visits, so what the last visit left in these flags must
    // go before a box or an offer can be handled.
    handedOver_ = false;
    offering_ = false;
    revealingBest_ = false;
    offeredAt_ = -1;
    coinsPaid_ = 0;
    // The grid is built once and kept. The template itself becomes cell 0 and copies fill the
    // indices from 1 to kCellCount - 1, so a cell's place in keyUIItemList is also its id.
    if (!isInit) {
        isInit = true;
        if (KeyUIItem* tpl = keyUIItemPrefab.Get()) {
            keyUIItemList.push_back(tpl);
            engine::Transform* root = keyUIItemRoot ? keyUIItemRoot->transform() : tpl->transform()->Parent();
            for (int i = 1; i < kCellCount; ++i) {
                engine::GameObject* copy = engine::World::Current().Instantiate(tpl->gameObject(), root);
                copy->SetName(tpl->gameObject()->Name() + " " + std::to_string(i));
                // Position, rotation and scale are written out in local terms, so each copy has
                // the same local pose under the root as the template has under its parent.
                copy->transform()->SetLocalPose(tpl->transform()->LocalPosition(), tpl->transform()->LocalRotation());
                copy->transform()->SetLocalScale(tpl->transform()->LocalScale());
                keyUIItemList.push_back(copy->GetComponent<KeyUIItem>());
            }
        } else {
            engine::Log::Error("SuccessUI_KeyUI: no box cell (keyUIItemPrefab); no box can be opened");
        }
        // Taken before the first pop changes the scale; ShowNewToolUI grows the effect back to
        // this size instead of to 1.
        if (auto* fx = newToolEffect.Get()) oriEffectScale = fx->transform()->LocalScale();
    }
    // Whatever the won-skin panel hid last visit is shown again.
    for (auto& r : coveredByNewToolUI) pops::SetActive(r, true);
    // Refilled with the index of each existing cell, since ClickKeyItem takes opened boxes out of
    // it. Both taps and the idle jump choose from this list.
    keyUIItemIndexList.clear();
    for (int i = 0; i < static_cast<int>(keyUIItemList.size()); ++i) {
        KeyUIItem* cell = keyUIItemList[i].Get();
        if (!cell) continue;
        keyUIItemIndexList.push_back(i);
        // Homes are read once, before any drop. OpenPrize lifts these items above home, so a visit
        // closed in mid-drop would otherwise leave a wrong home for the next one.
        if (!cell->homesTaken) {
            cell->homesTaken = true;
            if (auto* m = cell->moneyItem.Get()) cell->moneyItemHome = m->transform()->LocalPosition();
            if (auto* d = cell->screwDriverItem.Get()) cell->screwDriverItemHome = d->transform()->LocalPosition();
        }
        for (auto* r : {&cell->unlockItem, &cell->bestItem, &cell->screwDriverItem, &cell->moneyItem}) pops::SetActive(*r, false);
        if (auto* box = cell->boxItem.Get()) {
            box->SetActive(true);
            pops::SetScale(box, {1, 1, 1});
        }
        // Returns the box to its closed state. The jump trigger is cleared as well, so one left
        // pending from the last visit does not fire now.
        if (auto* anim = cell->boxItemAnimator.Get()) {
            anim->SetBool(isOpenAnimatorPara, false);
            anim->ResetTrigger(isJumpAnimatorPara);
            anim->Play(startAnimationName);
        }
        if (auto* b = cell->buttonListener.Get()) {
            // The id that a press passes on is the list index, which ClickKeyItem and OpenPrize
            // use to find the cell.
            b->id = i;
            b->onClick = [this](int id) { ClickKeyItem(id); };
        }
    }
    pops::SetActive(adItems, false);
    pops::SetActive(continueItems, false);
    // Passing the number of icons lights all of them, since each index is below it.
    SetKeyIcons(static_cast<int>(keyImageArr.size()));
    unlockCount = 0;
    showADTimes = 0;

    ToolController* tools = ToolController::InstanceOrNull();
    // Without a tool controller the list is empty, and the screen still works with coins in each
    // box.
    const std::vector<int> locked = tools ? tools->GetLockedDriverIDs() : std::vector<int>{};
    if (!tools) engine::Log::Error("SuccessUI_KeyUI: no tool controller; every box pays coins");
    pops::SetActive(bestRewardItems, !locked.empty());
    pops::SetActive(noneBestRewardItems, locked.empty());
    // With -1 no cell id matches, so OpenPrize takes the coin path for all boxes when there is no
    // skin left to win.
    bestRewardIndex = -1;
    bestRewardId = -1;
    if (!locked.empty() && !keyUIItemList.empty()) {
        // The best box is drawn before any box is opened, and the skin in it is drawn separately
        // from the locked ones. Range is used with the list size as an upper bound that is not
        // drawn: nine cells give 0 to 8.
        bestRewardIndex = engine::Random::Range(0, static_cast<int>(keyUIItemList.size()));
        bestRewardId = locked[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))];
        ShowSkin(bestRewardItem.Get(), bestRewardModel.Get(), bestRewardId);
    }

    stopOperation = true;
    // Presses stay blocked until the grid has finished growing.
    pops::Pop(*this, keyItemBg.Get(), 0.0f, [this] { stopOperation = false; });
    pops::Pop(*this, openBoxTip.Get(), 0.0f);

    if (auto* b = adBtn.Get()) b->onClick = [this](int id) { ClickAdBtn(id); };
    if (auto* b = nothanksBtn.Get()) b->onClick = [this](int id) { ClickNoThanksBtn(id); };
    if (auto* b = continueBtn.Get()) b->onClick = [this](int id) { ClickContinueBtn(id); };
    // Removing first keeps a repeated opening from adding a second listener, which would count one
    // video twice.
    engine::EventCenter::RemoveListener(ConstantVar::Messenger::OnFinishVideoAd, this);
    engine::EventCenter::AddListener<RewardVideoAdType>(ConstantVar::Messenger::OnFinishVideoAd, this,
                                                        [this](RewardVideoAdType t) { FinishVideoAd(t); });

    // The first batch is paid for on opening, not box by box. Batches won by video take no keys.
    CurrencyController::CostKey(kKeysPerBatch);

    CancelInvoke("DoJumpAnima");
    // A random closed box jumps after 2 s and then once a second. The cancel above prevents two
    // such timers from running side by side.
    InvokeRepeating("DoJumpAnima", 2.0f, 1.0f, [this] { DoJumpAnima(); });

    pops::SetActive(newToolUIBg, false);
    if (auto* b = newToolCollectBtn.Get()) b->onClick = [this](int id) { ClickNewToolCollectBtn(id); };
    InitVideoAd();
    if (auto* blink = buttonBlink.Get()) blink->StopBlink_Scale();
    startCheckVideoAd = false;
    if (CommonUI* c = UIManager::Overlay()) c->ShowMoney();
    const bool freeKeys = DevSwitches::Current().freeAddKey;
    if (ButtonListener* dev = freeAddKeyBtn.Get()) {
        // Hidden until ShowOffer reveals it; its handler stands in for a finished video, which
        // counts only while offering_ is set.
        dev->gameObject()->SetActive(false);
        dev->onClick = freeKeys ? std::function<void(int)>([this](int) { FinishVideoAd(RewardVideoAdType::AddKey); })
                                : nullptr;
    }
    CancelInvoke("ShowNoThanks");
    isShowBestRewardUI = false;
}

// Lights the first icons and dims the rest: with three icons and two keys left, icons 0 and 1 are
// lit and icon 2 is dimmed.
void SuccessUI_KeyUI::SetKeyIcons(int left) {
    for (int i = 0; i < static_cast<int>(keyImageArr.size()); ++i)
        if (auto* img = keyImageArr[i].Get()) img->SetSprite(i < left ? keyEnableSprite : keyDisableSprite);
}

// Follows the skin to its tool and joins the tool's folder with the skin's prefab name. If either
// record is absent the result is empty, which ShowSkin logs instead of loading.
std::string SuccessUI_KeyUI::SkinModelPath(int skinID) const {
    const ToolSkinData* skin = DataManager::GetToolSkin(skinID);
    const ToolData* tool = skin ? DataManager::GetToolData(skin->toolID) : nullptr;
    return tool ? tool->skinPath + skin->prefabName : std::string();
}

// Shows a skin in one of two ways, chosen by whether it has a sprite. The unused way is switched
// off, because the same image and slot serve different skins from visit to visit.
void SuccessUI_KeyUI::ShowSkin(engine::ui::Image* image, ScreenModelSlot* slot, int skinID) {
    ToolController* tools = ToolController::InstanceOrNull();
    const std::string sprite = tools ? tools->GetToolSkinItemSprite(skinID) : std::string();
    // A skin with a store picture shows it; the others show their model.
    if (image) {
        image->SetEnabled(!sprite.empty());
        if (!sprite.empty()) {
            image->SetSprite(sprite);
            image->SetNativeSize();
        }
    }
    if (slot) {
        if (sprite.empty()) {
            const std::string path = SkinModelPath(skinID);
            if (path.empty() || !slot->Show(path)) engine::Log::Error("SuccessUI_KeyUI: skin {} has no model to show", skinID);
        } else {
            slot->Clear();
        }
    }
}

void SuccessUI_KeyUI::ClickKeyItem(int id) {
    // The won-skin panel stands over the boxes: no box opens behind it, even once its button is live.
    if (stopOperation || handedOver_ || IsBestRewardShowing() || KeysLeft() <= 0) return;
    // A box already opened is no longer in the list, so a second tap on it ends here.
    auto at = std::find(keyUIItemIndexList.begin(), keyUIItemIndexList.end(), id);
    if (at == keyUIItemIndexList.end() || id < 0 || id >= static_cast<int>(keyUIItemList.size())) return;
    KeyUIItem* cell = keyUIItemList[id].Get();
    if (!cell) return;
    ScreenServices::PlaySound("Button");
    // Taken out at the tap and not when the prize appears, so the box can neither be opened again
    // nor picked for a jump while it is opening.
    keyUIItemIndexList.erase(at);
    unlockCount += 1;
    // Must follow the raised unlockCount, so the icon of the key just spent goes dark at once.
    SetKeyIcons(KeysLeft());
    if (auto* b = cell->buttonListener.Get()) b->onClick = nullptr;
    if (auto* anim = cell->boxItemAnimator.Get()) {
        anim->SetBool(isOpenAnimatorPara, true);
        anim->ResetTrigger(isJumpAnimatorPara);
    }
    // Only the best box blocks further presses, until its panel is ready. Coin boxes leave input
    // free, so several can be opening at the same time.
    if (id == bestRewardIndex) {
        stopOperation = true;
        revealingBest_ = true;
    }
    engine::Ref<SuccessUI_KeyUI> self = this;
    // The id in the timer's name, such as OpenBox4, keeps boxes opened in quick succession apart.
    // After 0.65 s the box shrinks, and then the prize appears; the screen is looked up and
    // checked again at both steps because it may have closed meanwhile.
    Invoke("OpenBox" + std::to_string(id), 0.65f, [self, id] {
        SuccessUI_KeyUI* s = self.Get();
        if (!s || s->uiState != UIState::active) return;
        KeyUIItem* c = s->keyUIItemList[id].Get();
        engine::GameObject* box = c ? c->boxItem.Get() : nullptr;
        pops::Shrink(*s, box, [self, id] {
            SuccessUI_KeyUI* s2 = self.Get();
            if (!s2 || s2->uiState != UIState::active) return;
            s2->OpenPrize(id);
        });
    });
}

// Hands out the content of one box. Coins and skins are granted here, before their animations, so
// nothing is lost if the player leaves during them.
void SuccessUI_KeyUI::OpenPrize(int id) {
    KeyUIItem* cell = keyUIItemList[id].Get();
    if (!cell) return;
    pops::SetActive(cell->boxItem, false);
    // Drops in from 30 units above while it grows.
    auto drop = [](engine::GameObject* item, const Vec3& home, Ease grow) {
        if (!item) return;
        item->SetActive(true);
        engine::Transform* t = item->transform();
        // An earlier drop still running on this item would fight with the new position and scale.
        tw::Kill(t);
        t->SetLocalScale({0, 0, 0});
        // A home at y = 0 starts at y = 30. InBack first draws the item a little further up and
        // then lets it fall.
        t->SetLocalPosition(home + Vec3(0, 30, 0));
        tw::DOLocalMove(t, home, pops::kTime).SetEase(Ease::InBack);
        tw::DOScale(t, 1.0f, pops::kTime).SetEase(grow);
    };
    if (id == bestRewardIndex) {
        if (ToolController* tools = ToolController::InstanceOrNull()) {
            // The skin is unlocked first and then worn. This happens as the box opens, so the
            // collect button on the panel only closes the panel.
            tools->UnlockToolSkin(kScrewDriver, bestRewardId);
            tools->ChangeCurrSkinID(kScrewDriver, bestRewardId);
        }
        FlurryManager::RecordFlurry(FlurryManager::Shop::Screwdriver_KeyBox, -1);
        pops::Pop(*this, cell->bestItem.Get(), 0.0f);
        ShowSkin(cell->screwDriverImage.Get(), cell->screwDriverModel.Get(), bestRewardId);
        // The picture is enabled only when ShowSkin found a sprite and reset it to native size.
        // Shrinking to 0.8, for example 200 by 100 to 160 by 80, therefore does not add up over
        // repeated wins.
        if (auto* img = cell->screwDriverImage.Get(); img && img->Enabled()) {
            auto* rt = img->gameObject()->GetComponent<engine::ui::RectTransform>();
            if (rt) rt->SetSize(rt->Size() * 0.8f);
        }
        drop(cell->screwDriverItem.Get(), cell->screwDriverItemHome, Ease::OutSine);
        // The panel waits for the drop to end, which takes the same pops::kTime.
        Invoke("ShowNewToolUI", pops::kTime, [this] { ShowNewToolUI(); });
        return;
    }
    // Read once so that the payment, the label and the flight agree on the amount.
    const int amount = LevelController::GetKeyBoxMoney();
    CurrencyController::EarnMoney(amount, false);
    coinsPaid_ += amount;
    pops::Pop(*this, cell->unlockItem.Get(), 0.0f);
    if (auto* t = cell->moneyCount.Get()) t->SetText(std::to_string(amount));
    drop(cell->moneyItem.Get(), cell->moneyItemHome, Ease::OutSine);
    const Vec3 from = cell->transform()->Position();
    engine::Ref<SuccessUI_KeyUI> self = this;
    // The batch is checked when the coins have landed, so an offer does not come up before the
    // flight is over. Without an overlay the zero timer leads to the same check.
    auto check = [self] {
        if (SuccessUI_KeyUI* s = self.Get(); s && s->uiState == UIState::active) s->CheckUnlockCount();
    };
    if (CommonUI* c = UIManager::Overlay())
        c->PlayFlyAnima_KeyBox(from, amount, check);
    else
        Invoke("FlyDone", 0.0f, check);
}

void SuccessUI_KeyUI::ShowNewToolUI() {
    // Blocks presses until the collect button has finished growing, which releases them below.
    stopOperation = true;
    engine::GameObject* panel = newToolUIBg.Get();
    if (panel) panel->SetActive(true);
    // These objects would show together with the panel. They come back when the panel is collected
    // or, failing that, at the next opening of the screen.
    for (auto& r : coveredByNewToolUI) pops::SetActive(r, false);
    ShowSkin(newToolItemImage.Get(), newToolModel.Get(), bestRewardId);
    pops::Pop(*this, newToolEffect.Get(), 0.0f, nullptr, oriEffectScale);
    if (auto* img = newToolItemImage.Get()) pops::Pop(*this, img->gameObject(), 0.0f);
    // The picture and the model slot may sit on one object, which the line above has already
    // popped; popping it again would run two tweens on it.
    if (auto* slot = newToolModel.Get(); slot && slot->gameObject() != (newToolItemImage ? newToolItemImage->gameObject() : nullptr))
        pops::Pop(*this, slot->gameObject(), 0.0f);
    pops::Pop(*this, newToolText.Get(), 0.0f);
    pops::Pop(*this, newToolCollectBtnItem.Get(), 0.0f, [this] { stopOperation = false; });
    ScreenServices::PlaySound("BestReward");
    isShowBestRewardUI = true;
}

void SuccessUI_KeyUI::ClickNewToolCollectBtn(int) {
    // Input is released again when the effect has shrunk, so the second test keeps a late press
    // from closing the panel twice.
    if (stopOperation || !isShowBestRewardUI) return;
    stopOperation = true;
    engine::GameObject* picture = newToolItemImage ? newToolItemImage->gameObject() : nullptr;
    engine::GameObject* model = newToolModel ? newToolModel->gameObject() : nullptr;
    for (engine::GameObject* go : {newToolCollectBtnItem.Get(), newToolText.Get(), picture, model}) pops::Shrink(*this, go);
    pops::Shrink(*this, newToolEffect.Get(), [this] {
        pops::SetActive(newToolUIBg, false);
        for (auto& r : coveredByNewToolUI) pops::SetActive(r, true);
        stopOperation = false;
    });
    // Both flags drop before the count is checked, since CheckUnlockCount turns back while the
    // best reward is showing.
    isShowBestRewardUI = false;
    revealingBest_ = false;
    CheckUnlockCount();
}

// Decides what follows a finished batch. It is called after each coin flight and after the skin
// panel closes, so most of its tests only turn away calls that come too early or too often.
void SuccessUI_KeyUI::CheckUnlockCount() {
    if (IsBestRewardShowing() || handedOver_) return;
    if (unlockCount != 3 && unlockCount != 6 && unlockCount != 9) return;
    // The flights of several boxes end once; a count is answered once.
    if (offeredAt_ == unlockCount) return;
    // Stays set after a video, so 3 is not answered again and the next answer comes at 6.
    offeredAt_ = unlockCount;
    pops::Shrink(*this, openBoxTip.Get());
    // After nine boxes nothing is left to open, and after kMaxVideos videos no more keys can be
    // won, so the only way on is the continue button.
    if (unlockCount == 9 || showADTimes >= kMaxVideos) {
        pops::SetActive(continueItems, true);
        pops::Pop(*this, continueBtnItem.Get(), 0.0f);
        return;
    }
    ShowOffer();
}

// Opens the time in which a video counts. A finished video or the no-thanks button ends it by
// clearing offering_.
void SuccessUI_KeyUI::ShowOffer() {
    offering_ = true;
    noThanksShown_ = false;
    pops::SetActive(adItems, true);
    pops::SetScale(adBtnItem, {0, 0, 0});
    // The line starts with no width but full height, so it draws out sideways; ClickNoThanksBtn
    // folds it up the same way.
    pops::SetScale(lineItem, {0, 1, 0});
    pops::SetScale(nothanksBtnItem, {0, 0, 0});
    if (auto* blink = buttonBlink.Get()) blink->StopBlink_Scale();
    pops::Pop(*this, adBtnItem.Get(), 0.0f, [this] {
        CancelInvoke("ShowNoThanks");
        // The refusal appears 2 s after the ad button has finished growing, and the timer is named
        // so that an early video can cancel it.
        Invoke("ShowNoThanks", 2.0f, [this] { ShowNoThanks(); });
        if (auto* blink = buttonBlink.Get()) blink->StartBlink();
        // The appearance is recorded now if a video is ready. Otherwise the flag leaves it to
        // CheckVideoAd, which records it once when one becomes ready.
        if (isVideoAdReady)
            AdsController::RecordVideoADAppearFlurry(RewardVideoAdType::AddKey);
        else
            startCheckVideoAd = true;
        if (ButtonListener* dev = freeAddKeyBtn.Get(); dev && DevSwitches::Current().freeAddKey) dev->gameObject()->SetActive(true);
    });
}

void SuccessUI_KeyUI::ShowNoThanks() {
    // Set as the growing begins, so the button can be pressed while it is still getting larger.
    noThanksShown_ = true;
    pops::Grow(*this, lineItem.Get(), {1, 1, 1});
    pops::Grow(*this, nothanksBtnItem.Get(), {1, 1, 1});
}

void SuccessUI_KeyUI::DoJumpAnima() {
    // With no closed box left the timer ends itself; this also keeps the random draw below from
    // running on an empty list.
    if (keyUIItemIndexList.empty()) {
        CancelInvoke("DoJumpAnima");
        return;
    }
    const int pick = keyUIItemIndexList[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(keyUIItemIndexList.size())))];
    if (KeyUIItem* cell = keyUIItemList[pick].Get())
        if (auto* anim = cell->boxItemAnimator.Get()) anim->SetTrigger(isJumpAnimatorPara);
}

void SuccessUI_KeyUI::CheckVideoAd() {
    const bool was = isVideoAdReady;
    SuccessBaseUI::CheckVideoAd();
    // startCheckVideoAd keeps a video that becomes ready before the offer from being recorded as
    // shown.
    if (!was && isVideoAdReady && startCheckVideoAd) {
        startCheckVideoAd = false;
        AdsController::RecordVideoADAppearFlurry(RewardVideoAdType::AddKey);
    }
}

void SuccessUI_KeyUI::ClickAdBtn(int) {
    // Asks for a video only while an offer is open and the limit is not reached. Keys come with
    // the event that FinishVideoAd receives, not with the press.
    if (stopOperation || !offering_ || !isVideoAdReady || showADTimes >= kMaxVideos || handedOver_) return;
    RequestVideoAd(RewardVideoAdType::AddKey);
}

void SuccessUI_KeyUI::FinishVideoAd(RewardVideoAdType type) {
    if (type != RewardVideoAdType::AddKey) return;
    // The base handling runs for each AddKey video, also for one that comes too late to open
    // boxes.
    SuccessBaseUI::FinishVideoAd(type);
    // Keys that arrive once the player said no thanks, or after the screen moved on, open nothing.
    if (uiState != UIState::active || !offering_ || handedOver_ || showADTimes >= kMaxVideos) return;
    // Closed first, so a second event for the same offer adds no further batch. After three boxes
    // and one video, showADTimes is 1 and the icons are lit again for boxes four to six.
    offering_ = false;
    showADTimes += 1;
    SetKeyIcons(static_cast<int>(keyImageArr.size()));
    pops::SetActive(adItems, false);
    CancelInvoke("ShowNoThanks");
    if (auto* blink = buttonBlink.Get()) blink->StopBlink_Scale();
    stopOperation = false;
    if (ButtonListener* dev = freeAddKeyBtn.Get()) dev->gameObject()->SetActive(false);
    // CheckUnlockCount shrank the tip at the end of the batch, so it needs its full scale back as
    // well as being active.
    if (engine::GameObject* tip = openBoxTip.Get()) {
        tip->SetActive(true);
        pops::SetScale(tip, {1, 1, 1});
    }
    // Restarts the jumps so that the first comes a second after the keys, provided a closed box
    // remains.
    CancelInvoke("DoJumpAnima");
    if (!keyUIItemIndexList.empty())
        InvokeRepeating("DoJumpAnima", 1.0f, 1.0f, [this] { DoJumpAnima(); });
}

void SuccessUI_KeyUI::ClickNoThanksBtn(int) {
    // The button is pressable only once it has appeared.
    if (stopOperation || !offering_ || handedOver_ || !noThanksShown_) return;
    stopOperation = true;
    // Cleared at the press, so a video that finishes while the buttons shrink does not open a new
    // batch.
    offering_ = false;
    CancelInvoke("ShowNoThanks");
    pops::Shrink(*this, nothanksBtnItem.Get());
    pops::Shrink(*this, adBtnItem.Get());
    if (auto* blink = buttonBlink.Get()) blink->StopBlink_Scale();
    // The screen is left when the line has folded up, narrowing only in width.
    pops::Shrink(*this, lineItem.Get(), [this] { HandOver(); }, {0, 1, 1});
}

void SuccessUI_KeyUI::ClickContinueBtn(int) {
    // The continue button counts only while its group is active, which CheckUnlockCount brings
    // about once no offer can follow.
    if (stopOperation || handedOver_ || !continueItems || !continueItems->ActiveSelf()) return;
    stopOperation = true;
    pops::Shrink(*this, continueBtnItem.Get(), [this] { HandOver(); });
}

void SuccessUI_KeyUI::HandOver() {
    // Lets a single call through, so the success chain is not moved on twice, and ignores a shrink
    // that ends after the screen has closed.
    if (handedOver_ || uiState != UIState::active) return;
    handedOver_ = true;
    // The boxes leave with the screen so that no model stands over the wipe.
    pops::Shrink(*this, keyItemBg.Get());
    // Layer 2 skips the key screen itself, even if the player has full keys again, and goes on to
    // the later screens.
    FinishSuccessUI(2);
}

void SuccessUI_KeyUI::OnInactive() {
    SuccessBaseUI::OnInactive();
    // With no name given, this stops all timers of the screen, among them the jumps, the delayed
    // refusal and boxes still opening.
    CancelInvoke();
    offering_ = false;
    // The handlers in the cells and buttons capture this screen. They are cleared here and set
    // again by the next OnActive.
    for (auto& r : keyUIItemList)
        if (KeyUIItem* cell = r.Get())
            if (auto* b = cell->buttonListener.Get()) b->onClick = nullptr;
    for (auto* b : {adBtn.Get(), nothanksBtn.Get(), continueBtn.Get(), newToolCollectBtn.Get()})
        if (b) b->onClick = nullptr;
    engine::EventCenter::RemoveAllListeners(this);
    if (auto* blink = buttonBlink.Get()) blink->StopBlink_Scale();
    gameObject()->SetActive(false);
    if (ButtonListener* dev = freeAddKeyBtn.Get()) dev->onClick = nullptr;
}

}  // namespace game
