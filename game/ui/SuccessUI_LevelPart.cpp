/*
 * Runs two result screens in sequence: the first pays the money of a level part, plain or tripled
 * by a video, and the second presents an appliance once its progress reaches 100 percent.
 * InitCenterItem decides whether the centre shows appliance progress or a money icon, and
 * ShowAllItem times the buttons by that choice, so it has to run afterwards. Every payout passes
 * through Pay and CloseUI, which flies the coins and then either opens the appliance screen or
 * finishes. The appliance id travels between the screens in LevelController::State(), and
 * stopOperation blocks taps during the transitions of both.
 */
#include "game/ui/SuccessUI_LevelPart.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/events/EventCenter.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/Tweens.h"
#include "game/base/ConstantVar.h"
#include "game/base/DevSwitches.h"
#include "game/progress/LevelController.h"
#include "game/platform/AdsController.h"
#include "game/platform/Platform.h"
#include "game/ui/CommonUI.h"
#include "game/ui/CurrencyController.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UI3DItemController.h"
#include "game/ui/UIManager.h"

namespace game {

namespace tw = engine::tween;
using engine::tween::Ease;

namespace {
void Hide(const engine::Ref<engine::GameObject>& r) {
    if (auto* go = r.Get()) {
        // A tween still running would scale the item up again after the reset.
        tw::Kill(go->transform());
        go->transform()->SetLocalScale({0, 0, 0});
    }
}
void Shrink(const engine::Ref<engine::GameObject>& r, float time) {
    if (auto* go = r.Get()) {
        tw::Kill(go->transform());
        tw::DOScale(go->transform(), 0.0f, time).SetEase(Ease::InBack);
    }
}
}  // namespace

void SuccessUI_LevelPart::Pop(engine::GameObject* item, float delay, std::function<void()> done) {
    if (!item) {
        // Without an item the callback still comes when the pop would have ended, so an unlock
        // passed as done is not lost.
        if (done) Invoke("PopDone", delay + showItemTweenTime, std::move(done));
        return;
    }
    item->SetActive(true);
    tw::Kill(item->transform());
    item->transform()->SetLocalScale({0, 0, 0});
    auto t = tw::DOScale(item->transform(), 1.0f, showItemTweenTime).SetDelay(delay).SetEase(Ease::OutBack);
    if (done) t.OnComplete(std::move(done));
}

void SuccessUI_LevelPart::OnActive() {
    SuccessBaseUI::OnActive();
    gameObject()->SetActive(true);
    paid_ = false;
    if (!isInit) {
        isInit = true;
        // For a repeated id the later entry wins.
        for (auto& d : applianceItemDataList) applianceItemDataDic[d.applianceID] = d;
    }
    if (auto* b = adBtn.Get()) b->onClick = [this](int id) { ClickAdBtn(id); };
    if (auto* b = collectBtn.Get()) b->onClick = [this](int id) { ClickCollectBtn(id); };
    if (auto* b = collectBtn_Test.Get()) b->onClick = [this](int id) { ClickCollectBtn(id); };
    InitVideoAd();
    // Must precede ShowAllItem, which reads isCollectAppliance for its delays.
    InitCenterItem();
    moneyCount = LevelController::GetLevelPartMoney();
    const std::string amount = "+" + std::to_string(moneyCount);
    if (auto* t = moneyCountText.Get()) t->SetText(amount);
    if (auto* t = moneyCountTextShadow.Get()) t->SetText(amount);
    // Everything starts at scale zero, including the collect button that pops in much later.
    for (auto* r : {&tittleItem, &applianceItem, &moneyIconItem, &moneyItem, &adBtnItem, &collectBtnItem,
                    &collectBtnItem_Test})
        Hide(*r);
    CancelInvoke("ShowCollectBtn");
    ShowAllItem();
    engine::EventCenter::RemoveListener(ConstantVar::Messenger::OnFinishVideoAd, this);
    engine::EventCenter::AddListener<RewardVideoAdType>(ConstantVar::Messenger::OnFinishVideoAd, this,
                                                        [this](RewardVideoAdType t) { FinishVideoAd(t); });
    if (isVideoAdReady) AdsController::RecordVideoADAppearFlurry(RewardVideoAdType::MoneyX3);
    const DevSwitches* dev = &DevSwitches::Current();
    if (ButtonListener* x3 = moneyX3.Get()) {
        bool on = dev && dev->freeMoneyX3;
        x3->gameObject()->SetActive(on);
        x3->onClick = on ? std::function<void(int)>([this](int) {
            if (!stopOperation) {
                stopOperation = true;
                Pay(moneyCount * 3);
            }
        })
                         : nullptr;
    }
}

void SuccessUI_LevelPart::InitCenterItem() {
    auto progress = LevelController::GetApplianceProgress(LevelController::GetCurrLevel(),
                                                          LevelController::GetCurrLevelPartIndex());
    isCollectAppliance = progress.has_value();
    if (auto* bg = uiBg.Get()) bg->color = isCollectAppliance ? collectApplianceBgColor : collectMoneyBgColor;
    // Cleared before the early return, or a part without an appliance would inherit the flag and
    // CloseUI would open the appliance screen.
    isNewAppliance = false;
    if (auto* go = applianceItem.Get()) go->SetActive(isCollectAppliance);
    if (auto* go = moneyIconItem.Get()) go->SetActive(!isCollectAppliance);
    if (!progress) return;
    auto it = applianceItemDataDic.find(progress->applianceID);
    if (it != applianceItemDataDic.end()) {
        if (auto* img = applianceBg.Get()) img->SetSprite(it->second.applianceItemSprite);
        if (auto* img = applianceImage.Get()) img->SetSprite(it->second.applianceBgSprite);
    } else {
        engine::Log::Error("SuccessUI_LevelPart: no pictures for appliance {} in applianceItemDataList",
                           progress->applianceID);
    }
    const int last = progress->lastPercent, curr = progress->currPercent;
    if (auto* t = percentText.Get()) t->SetText(std::to_string(last) + "%");
    engine::ui::Image* fill = applianceImage.Get();
    // Fill runs from 0 to 1: with 40 before and 65 now it starts at 0.4 and is tweened to 0.65
    // once the item has popped in.
    if (fill) fill->SetFillAmount(last / 100.0f);
    if (curr >= 100) {
        // The appliance screen takes the id from here, so it must be stored before CloseUI opens
        // that screen.
        LevelController::State().unlockNewApplianceID = progress->applianceID;
        isNewAppliance = true;
    }
    ScreenServices::PlaySound("Percent");
    if (!fill) return;
    engine::Ref<engine::ui::Text> label = percentText;
    tw::To([fill] { return fill->fillAmount; }, [fill](float v) { fill->SetFillAmount(v); }, curr / 100.0f,
           applianceImageFillTweenTime)
        .SetDelay(showItemTweenTime)
        .SetTarget(fill)
        .OnUpdate([fill, label] {
            // The cast drops the fraction, so a fill of 0.527 reads 52%; OnComplete then writes
            // the exact target.
            if (auto* t = label.Get()) t->SetText(std::to_string(static_cast<int>(fill->fillAmount * 100.0f)) + "%");
        })
        .OnComplete([label, curr] {
            if (auto* t = label.Get()) t->SetText(std::to_string(curr) + "%");
        });
}

void SuccessUI_LevelPart::ShowAllItem() {
    stopOperation = true;
    if (CommonUI* c = UIManager::Overlay()) c->ShowMoney();
    Pop(tittleItem.Get(), 0.0f);
    const DevSwitches* dev = &DevSwitches::Current();
    const bool noAdBtn = dev && dev->isSuccessUI_LevelPartNoAdBtn;
    // The fill waits for one pop and then runs, so with a pop of 0.3 s and a fill of 1 s it ends
    // at 1.3 s.
    const float afterFill = applianceImageFillTweenTime + showItemTweenTime;
    Pop(isCollectAppliance ? applianceItem.Get() : moneyIconItem.Get(), 0.0f);
    if (noAdBtn) {
        if (auto* go = adBtnItem.Get()) go->SetActive(false);
        Pop(collectBtnItem_Test.Get(), afterFill, [this] { stopOperation = false; });
    } else {
        const float delay = isCollectAppliance ? afterFill : 0.0f;
        // Counted from the end of the ad button's pop. With the same times an appliance gives 3.6
        // s after 1.6 s, so plain collect appears at 5.2 s; a money part gives 2.3 s after 0.3 s,
        // so at 2.6 s.
        const float collectAfter = isCollectAppliance ? showItemTweenTime + afterFill + 2.0f : showItemTweenTime + 2.0f;
        Pop(adBtnItem.Get(), delay, [this, collectAfter] {
            stopOperation = false;
            if (auto* blink = buttonBlink.Get()) blink->StartBlink();
            Invoke("ShowCollectBtn", collectAfter, [this] { ShowCollectBtn(); });
        });
    }
    Pop(moneyItem.Get(), 0.0f);
}

void SuccessUI_LevelPart::ShowCollectBtn() { Pop(collectBtnItem.Get(), 0.0f); }

void SuccessUI_LevelPart::CheckVideoAd() {
    // Records the offer only when readiness changes from false to true; OnActive covers a video
    // that was ready from the start.
    bool was = isVideoAdReady;
    SuccessBaseUI::CheckVideoAd();
    if (!was && isVideoAdReady) AdsController::RecordVideoADAppearFlurry(RewardVideoAdType::MoneyX3);
}

void SuccessUI_LevelPart::ClickAdBtn(int) {
    if (stopOperation || !isVideoAdReady || paid_) return;
    RequestVideoAd(RewardVideoAdType::MoneyX3);
}

void SuccessUI_LevelPart::FinishVideoAd(RewardVideoAdType type) {
    if (type != RewardVideoAdType::MoneyX3) return;
    SuccessBaseUI::FinishVideoAd(type);
    // A reward that arrives after the player collected plainly pays nothing more.
    if (paid_ || uiState != UIState::active) return;
    stopOperation = true;
    // The delayed collect button would otherwise pop in during the closing.
    CancelInvoke("ShowCollectBtn");
    Pay(moneyCount * 3);
}

void SuccessUI_LevelPart::ClickCollectBtn(int) {
    if (stopOperation || paid_) return;
    stopOperation = true;
    Pay(moneyCount);
}

// moneyCount is overwritten so that label, payout and coin flight agree. A second call in one
// visit would build on the raised sum, 50 becoming 150 and then 450, which is why the callers
// check paid_ or stopOperation first.
void SuccessUI_LevelPart::Pay(int amount) {
    paid_ = true;
    moneyCount = amount;
    const std::string text = "+" + std::to_string(moneyCount);
    if (auto* t = moneyCountText.Get()) t->SetText(text);
    if (auto* t = moneyCountTextShadow.Get()) t->SetText(text);
    CurrencyController::EarnMoney(moneyCount, false);
    CloseUI();
}

void SuccessUI_LevelPart::CloseUI() {
    // The flight can end after this screen has closed or gone, so the callback checks both the Ref
    // and the state.
    engine::Ref<SuccessUI_LevelPart> self = this;
    auto next = [self] {
        SuccessUI_LevelPart* s = self.Get();
        if (!s || s->uiState != UIState::active) return;
        // The appliance screen ends with FinishSuccessUI(1) itself, so both ways report the same
        // value.
        if (s->isNewAppliance)
            UIManager::Instance()->OpenUI(UIType::SuccessUI_LevelPart_GetAppliance);
        else
            s->FinishSuccessUI(1);
    };
    engine::Vec3 from = moneyItem ? moneyItem->transform()->Position() : engine::Vec3{0, 0, 0};
    Shrink(collectBtnItem, showItemTweenTime);
    Shrink(adBtnItem, showItemTweenTime);
    Shrink(collectBtnItem_Test, showItemTweenTime);
    if (auto* blink = buttonBlink.Get()) blink->StopBlink_Scale();
    if (CommonUI* c = UIManager::Overlay())
        c->PlayFlyAnima(from, moneyCount, next);
    else
        Invoke("FlyDone", 0.0f, next);
}

void SuccessUI_LevelPart::OnInactive() {
    SuccessBaseUI::OnInactive();
    CancelInvoke("ShowCollectBtn");
    if (auto* blink = buttonBlink.Get()) blink->StopBlink_Scale();
    // The lambdas on buttons and events hold a raw this, so all are dropped here.
    for (auto* b : {adBtn.Get(), collectBtn.Get(), collectBtn_Test.Get()})
        if (b) b->onClick = nullptr;
    gameObject()->SetActive(false);
    engine::EventCenter::RemoveAllListeners(this);
    if (auto* x3 = moneyX3.Get()) x3->onClick = nullptr;
}

// Plays in three steps: texts and lines from 0 s, the light and the appliance from 0.7 s, the
// button from 1.05 s. Each pop takes 0.35 s, so taps are accepted at 1.4 s, with or without a
// button object.
void SuccessUI_LevelPart_GetAppliance::OnActive() {
    SuccessBaseUI::OnActive();
    gameObject()->SetActive(true);
    ShowPreview();
    stopOperation = true;
    for (auto* r : {&TittleItem, &descItem, &continueBtnItem})
        if (auto* go = r->Get()) go->transform()->SetLocalScale({0, 0, 0});
    for (auto* r : {&upLineItem, &downLineItem})
        if (auto* go = r->Get()) go->transform()->SetLocalScale({0, 1, 1});
    if (auto* go = applianceLightBgItem.Get()) {
        // Zero is not taken over: a visit closed before the light appeared leaves it at 0, and the
        // next pop would then grow it to nothing.
        if (go->transform()->LocalScale().x > 0) lightBgScale = go->transform()->LocalScale();
        go->transform()->SetLocalScale({0, 0, 0});
    }
    if (auto* go = applianceTextureItem.Get()) go->transform()->SetLocalScale({0, 0, 0});
    for (auto* r : {&TittleItem, &descItem, &upLineItem, &downLineItem})
        if (auto* go = r->Get()) tw::DOScale(go->transform(), 1.0f, 0.35f).SetEase(Ease::OutBack);
    if (auto* go = applianceLightBgItem.Get())
        tw::DOScale(go->transform(), lightBgScale, 0.35f).SetDelay(0.7f).SetEase(Ease::OutBack);
    if (auto* go = applianceTextureItem.Get())
        tw::DOScale(go->transform(), 1.0f, 0.35f).SetDelay(0.7f).SetEase(Ease::OutBack);
    if (auto* go = continueBtnItem.Get())
        tw::DOScale(go->transform(), 1.0f, 0.35f).SetDelay(1.05f).SetEase(Ease::OutBack).OnComplete([this] {
            stopOperation = false;
        });
    else
        Invoke("Shown", 1.4f, [this] { stopOperation = false; });
    if (auto* b = continueBtn.Get()) b->onClick = [this](int id) { ClickContinueBtn(id); };
    // Shadows are switched off globally while the screen is up, and OnInactive restores them. Each
    // activation needs its own OnInactive, since a second one in a row would save Disable as the
    // original.
    oriShadowQuality = static_cast<int>(engine::QualitySettings::Current().shadows);
    engine::QualitySettings::Current().shadows = engine::ShadowQuality::Disable;
    if (CommonUI* c = UIManager::Overlay()) c->HideMoneyItemImmediately();
    ScreenServices::PlaySound("GetNewAppliance");
}

void SuccessUI_LevelPart_GetAppliance::ClickContinueBtn(int) {
    if (stopOperation) return;
    stopOperation = true;
    // The finish waits for the shrink, or runs at once when there is no button.
    auto done = [this] { FinishSuccessUI(1); };
    if (auto* go = continueBtnItem.Get())
        tw::DOScale(go->transform(), 0.0f, 0.35f).SetEase(Ease::InBack).OnComplete(done);
    else
        done();
}

void SuccessUI_LevelPart_GetAppliance::OnInactive() {
    SuccessBaseUI::OnInactive();
    if (auto* b = continueBtn.Get()) b->onClick = nullptr;
    gameObject()->SetActive(false);
    engine::QualitySettings::Current().shadows = static_cast<engine::ShadowQuality>(oriShadowQuality);
    if (UI3DItemController* preview = UI3DItemController::InstanceOrNull()) preview->HideAppliance();
}

void SuccessUI_LevelPart_GetAppliance::ShowPreview() {
    UI3DItemController* preview = UI3DItemController::InstanceOrNull();
    const int id = LevelController::State().unlockNewApplianceID;
    engine::GameObject* item = applianceTextureItem.Get();
    auto* rt = item ? item->GetComponent<engine::ui::RectTransform>() : nullptr;
    // A width of 400 under a parent scale of 1.5 asks for 600 pixels. This needs both the rect and
    // the preview; without them the fit is skipped.
    if (engine::Transform* parent = rt && preview ? item->transform()->Parent() : nullptr)
        // Its size in screen pixels once popped in; its own scale may still be 0.
        preview->FitTextureTo(rt->Size().x * parent->LossyScale().x);
    // False with no preview in the scene or when ShowAppliance reports failure; the picture is
    // then emptied and disabled and the placeholder takes its place.
    const bool shown = preview && preview->ShowAppliance(id, false);
    if (!preview) engine::Log::Error("SuccessUI_LevelPart_GetAppliance: no 3D preview in the scene for appliance {}", id);
    if (auto* picture = item ? item->GetComponent<engine::ui::RawImage>() : nullptr) {
        picture->SetTexture(shown ? preview->PreviewTexture() : nullptr);
        picture->SetEnabled(shown);
    }
    if (auto* go = placeholderItem.Get()) go->SetActive(!shown);
}

}  // namespace game
