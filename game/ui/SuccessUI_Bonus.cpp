/*
 * Runs the two screens around a bonus level. The offer picks the bonus level part, shows its
 * appliance and plays a chain of tweens; a finished video marks the level as a bonus level and
 * opens the game screen, while a refusal ends the success chain with layer 3. The result screen
 * clears that mark, pays the money on collect and ends the chain the same way. In both,
 * stopOperation holds presses back until the opening tweens are through and again once a choice is
 * made.
 */
#include "game/ui/SuccessUI_Bonus.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/events/EventCenter.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/Tweens.h"
#include "game/base/ConstantVar.h"
#include "game/base/DevSwitches.h"
#include "game/data/DataManager.h"
#include "game/platform/AdsController.h"
#include "game/progress/LevelController.h"
#include "game/ui/CommonUI.h"
#include "game/ui/CurrencyController.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UI3DItemController.h"
#include "game/ui/UIManager.h"

namespace game {

namespace tw = engine::tween;
using engine::tween::Ease;

namespace {
constexpr float kPopTime = 0.35f;
constexpr float kSlideTime = 0.5f;
constexpr float kTitleFadeTime = 0.2f;
constexpr float kTitleStartScale = 4.0f;

// Kills the running tweens of the transform before writing the scale; a tween left over from the
// last visit would otherwise overwrite the value on its next step.
void ScaleNow(const engine::Ref<engine::GameObject>& r, float s) {
    if (auto* go = r.Get()) {
        tw::Kill(go->transform());
        go->transform()->SetLocalScale({s, s, s});
    }
}
// An empty ref gives an empty tween. Callers that need to know when the pop ends therefore test
// the ref first and call their continuation directly when there is no object.
tw::Tween Pop(const engine::Ref<engine::GameObject>& r, float to, float time, Ease ease) {
    if (auto* go = r.Get()) return tw::DOScale(go->transform(), to, time).SetEase(ease);
    return {};
}
}  // namespace

// ---- The offer ----

void SuccessUI_BeforeBonus::OnActive() {
    SuccessBaseUI::OnActive();
    gameObject()->SetActive(true);
    // The banner homes are read once, before the first slide. PlayStartTween pushes both banners
    // aside, so reading them again on a later opening could take a place halfway through a slide
    // as home.
    if (!isInit) {
        isInit = true;
        if (auto* l = tittleBgLeftItem.Get()) tittleBgLeftOriPos = l->transform()->LocalPosition();
        if (auto* r = tittleBgRightItem.Get()) tittleBgRightOriPos = r->transform()->LocalPosition();
    }
    InitVideoAd();
    if (auto* blink = buttonBlink.Get()) blink->StopBlink_Scale();
    PlayStartTween();
    if (auto* t = rewardMoneyCount.Get()) t->SetText("$" + std::to_string(LevelController::GetBonusLevelMoney()));
    // Has to be stored before ShowPreview, which reads the part from the level state.
    LevelController::State().currBonusLevelPartID = DataManager::GetBonusLevelPart(LevelController::GetCurrLevel());
    ShowPreview();
    if (auto* b = adBtn.Get()) b->onClick = [this](int id) { ClickAdBtn(id); };
    if (auto* b = nothanksBtn.Get()) b->onClick = [this](int id) { ClickNoThanksBtn(id); };
    // Removing first keeps a second opening from registering the handler twice, which would handle
    // one video two times.
    engine::EventCenter::RemoveListener(ConstantVar::Messenger::OnFinishVideoAd, this);
    engine::EventCenter::AddListener<RewardVideoAdType>(ConstantVar::Messenger::OnFinishVideoAd, this,
                                                        [this](RewardVideoAdType t) { FinishVideoAd(t); });
    // Counts the appearance only if a video is ready at opening; if it becomes ready later,
    // CheckVideoAd counts it instead.
    if (isVideoAdReady) AdsController::RecordVideoADAppearFlurry(RewardVideoAdType::Bonus);
    // Shadows are off while the offer is up. The former setting is kept here and put back by
    // OnInactive, so the two must stay paired.
    oriShadowQuality = static_cast<int>(engine::QualitySettings::Current().shadows);
    engine::QualitySettings::Current().shadows = engine::ShadowQuality::Disable;
    if (CommonUI* c = UIManager::Overlay()) c->HideMoneyItemImmediately();
    ScreenServices::PlaySound("ShowBonusUI");
    const bool free = DevSwitches::Current().freeEnterBonus;
    if (ButtonListener* dev = enterBonusBtn.Get()) {
        dev->gameObject()->SetActive(free);
        // This button calls the reward handler with no video, though still not before the opening
        // tweens have released stopOperation.
        dev->onClick = free ? std::function<void(int)>([this](int) {
            if (!stopOperation) FinishVideoAd(RewardVideoAdType::Bonus);
        })
                            : nullptr;
    }
}

void SuccessUI_BeforeBonus::ShowPreview() {
    // A part of 0 or below means there is no bonus part: no data is fetched, an error is logged
    // and the picture is turned off instead of showing an old texture.
    const int part = LevelController::State().currBonusLevelPartID;
    LevelPartData* data = part > 0 ? DataManager::GetLevelPartData(part) : nullptr;
    UI3DItemController* preview = UI3DItemController::InstanceOrNull();
    engine::GameObject* item = applianceTexItem.Get();
    auto* rt = item ? item->GetComponent<engine::ui::RectTransform>() : nullptr;
    // The preview texture is fitted to the picture's width after the parent's scale: a width of
    // 400 under a scale of 0.5 asks for 200. Without a RectTransform, preview or parent the
    // fitting is skipped.
    if (engine::Transform* parent = rt && preview ? item->transform()->Parent() : nullptr)
        preview->FitTextureTo(rt->Size().x * parent->LossyScale().x);
    const bool shown = data && preview && preview->ShowAppliance(data->applianceID, true);
    if (!data) engine::Log::Error("SuccessUI_BeforeBonus: level {} has no bonus level part", LevelController::GetCurrLevel());
    if (auto* picture = item ? item->GetComponent<engine::ui::RawImage>() : nullptr) {
        picture->SetTexture(shown ? preview->PreviewTexture() : nullptr);
        picture->SetEnabled(shown);
    }
}

void SuccessUI_BeforeBonus::PlayStartTween() {
    // With all items present, the banners slide for 0.5 s, the title pops for 0.35 s and the ad
    // button for another 0.35 s, so presses are taken after about 1.2 s. The no-thanks button
    // starts to grow 2 s after that, at about 3.2 s.
    stopOperation = true;
    ScaleNow(applianceTexItem, 0);
    ScaleNow(applianceBgTexItem, 0);
    ScaleNow(adBtnItem, 0);
    ScaleNow(noThanksBtnItem, 0);
    ScaleNow(tittleItem, kTitleStartScale);
    if (auto* t = tittleItem.Get()) t->SetActive(false);
    if (auto* img = tittleImage.Get()) img->SetAlpha(0);
    // Both banners start offset units outside their homes, the left one further left and the right
    // one further right; with the default 700, a home at x = -100 starts at -800.
    if (auto* l = tittleBgLeftItem.Get()) l->transform()->SetLocalPosition(tittleBgLeftOriPos - engine::Vec3(offset, 0, 0));
    if (auto* r = tittleBgRightItem.Get())
        r->transform()->SetLocalPosition(tittleBgRightOriPos + engine::Vec3(offset, 0, 0));
    Pop(applianceTexItem, 1, kPopTime, Ease::OutBack);
    Pop(applianceBgTexItem, 1, kPopTime, Ease::OutBack);
    if (auto* l = tittleBgLeftItem.Get())
        tw::DOLocalMove(l->transform(), tittleBgLeftOriPos, kSlideTime).SetEase(Ease::OutBack);
    // The tweens can outlive the screen, so each step looks it up again through this Ref and stops
    // the chain if it is gone or no longer active. The Ref holds the base type, hence the casts
    // back.
    engine::Ref<SuccessBaseUI> self(this);
    auto buttons = [self] {
        auto* s = static_cast<SuccessUI_BeforeBonus*>(self.Get());
        if (!s || s->uiState != UIState::active) return;
        auto shown = [self] {
            auto* me = static_cast<SuccessUI_BeforeBonus*>(self.Get());
            if (!me || me->uiState != UIState::active) return;
            me->stopOperation = false;
            // Runs under a name so that FinishVideoAd and OnInactive can cancel it before the
            // button appears.
            me->Invoke("ShowNoThanksBtn", kShowNoThanksDelay, [me] { me->ShowNoThanksBtn(); });
            if (auto* blink = me->buttonBlink.Get()) blink->StartBlink();
        };
        // Without an ad button the chain still has to finish, or stopOperation would stay set and
        // the screen would take no presses.
        if (s->adBtnItem)
            Pop(s->adBtnItem, 1, kPopTime, Ease::OutBack).OnComplete(shown);
        else
            shown();
    };
    auto title = [self, buttons] {
        auto* s = static_cast<SuccessUI_BeforeBonus*>(self.Get());
        if (!s || s->uiState != UIState::active) return;
        if (auto* t = s->tittleItem.Get()) t->SetActive(true);
        // The banner fades in over 0.2 s while its object shrinks from four times its size to one
        // over 0.35 s, so it is opaque before it lands.
        if (auto* img = s->tittleImage.Get())
            tw::ToAlpha([img] { return img->color; }, [img](engine::Color c) { img->color = c; }, 1.0f, kTitleFadeTime)
                .SetTarget(img);
        if (s->tittleItem)
            Pop(s->tittleItem, 1, kPopTime, Ease::OutBack).OnComplete(buttons);
        else
            buttons();
    };
    // Only the right banner's slide carries the chain on to the title; the left one moves beside
    // it for show. If the right banner is absent, the title starts at once.
    if (auto* r = tittleBgRightItem.Get())
        tw::DOLocalMove(r->transform(), tittleBgRightOriPos, kSlideTime).SetEase(Ease::OutBack).OnComplete(title);
    else
        title();
}

void SuccessUI_BeforeBonus::ShowNoThanksBtn() { Pop(noThanksBtnItem, 1, kPopTime, Ease::OutBack); }

// Compares readiness before and after the base check, so an appearance is recorded on the change
// from not ready to ready and not on later checks.
void SuccessUI_BeforeBonus::CheckVideoAd() {
    const bool was = isVideoAdReady;
    SuccessBaseUI::CheckVideoAd();
    if (!was && isVideoAdReady) AdsController::RecordVideoADAppearFlurry(RewardVideoAdType::Bonus);
}

void SuccessUI_BeforeBonus::ClickAdBtn(int) {
    // Pressing only requests the video. The reward comes back through the OnFinishVideoAd event to
    // FinishVideoAd.
    if (stopOperation || !isVideoAdReady) return;
    RequestVideoAd(RewardVideoAdType::Bonus);
}

void SuccessUI_BeforeBonus::FinishVideoAd(RewardVideoAdType type) {
    // The event carries rewards of other kinds too, and one may arrive after this screen has
    // closed; both are ignored.
    if (type != RewardVideoAdType::Bonus || uiState != UIState::active) return;
    SuccessBaseUI::FinishVideoAd(type);
    stopOperation = true;
    CancelInvoke("ShowNoThanksBtn");
    // Set before the fade, ahead of the loading and opening of the game screen in the first
    // callback.
    LevelController::State().isBonusLevel = true;
    // Neither callback captures the screen, because opening the game screen closes it while the
    // fade is still going. Without an overlay the two run back to back in the same order.
    auto between = [] {
        LevelController::LoadBonusAppliance();
        if (UIManager* m = UIManager::InstanceOrNull()) m->OpenUI(UIType::GameUI);  // closes this screen
        if (CommonUI* c = UIManager::Overlay()) c->HideMoneyItemImmediately();
    };
    auto finished = [] { LevelController::ActiveAppliance(); };
    if (CommonUI* c = UIManager::Overlay()) {
        c->ShowFadeAnima(between, finished);
    } else {
        between();
        finished();
    }
}

void SuccessUI_BeforeBonus::ClickNoThanksBtn(int) {
    if (stopOperation) return;
    stopOperation = true;
    // Layer 3 rules out each further success screen, so this goes on to the interstitial or the
    // fade. stopOperation stays set, which keeps a second press from ending the chain twice.
    FinishSuccessUI(3);
    Pop(adBtnItem, 0, kPopTime, Ease::InBack);
    Pop(noThanksBtnItem, 0, kPopTime, Ease::InBack);
    if (auto* blink = buttonBlink.Get()) blink->StopBlink_Scale();
}

void SuccessUI_BeforeBonus::OnInactive() {
    SuccessBaseUI::OnInactive();
    CancelInvoke("ShowNoThanksBtn");
    if (auto* blink = buttonBlink.Get()) blink->StopBlink_Scale();
    // The click handlers capture this screen, so they are dropped when it closes and set again by
    // the next OnActive.
    for (auto* b : {adBtn.Get(), nothanksBtn.Get()})
        if (b) b->onClick = nullptr;
    engine::EventCenter::RemoveAllListeners(this);
    gameObject()->SetActive(false);
    // Puts back the shadow setting that OnActive saved; leaving this out would carry the disabled
    // shadows into play.
    engine::QualitySettings::Current().shadows = static_cast<engine::ShadowQuality>(oriShadowQuality);
    if (UI3DItemController* preview = UI3DItemController::InstanceOrNull()) preview->HideAppliance();
    if (ButtonListener* dev = enterBonusBtn.Get()) dev->onClick = nullptr;
}

// ---- The result ----

void SuccessUI_AfterBonus::OnActive() {
    SuccessBaseUI::OnActive();
    gameObject()->SetActive(true);
    stopOperation = true;
    if (auto* b = collectBtn.Get()) b->onClick = [this](int id) { ClickCollectBtn(id); };
    // All four items start at zero, but the collect button pops on its own below, because the end
    // of its tween is what lets presses through.
    for (auto* r : {&tittleItem, &moneyTexItem, &moneyItem, &collectBtnItem}) ScaleNow(*r, 0);
    for (auto* r : {&tittleItem, &moneyTexItem, &moneyItem}) Pop(*r, 1, kPopTime, Ease::OutBack);
    engine::Ref<SuccessBaseUI> self(this);
    auto shown = [self] {
        if (auto* s = self.Get(); s && s->uiState == UIState::active) s->stopOperation = false;
    };
    if (collectBtnItem)
        Pop(collectBtnItem, 1, kPopTime, Ease::OutBack).OnComplete(shown);
    else
        Invoke("Shown", kPopTime, shown);
    // Kept in a field so that the label, the payment and the flying coins use one and the same
    // amount.
    moneyCount = LevelController::GetBonusLevelMoney();
    if (auto* t = moneyCountText.Get()) t->SetText("+" + std::to_string(moneyCount));
    // Ends the bonus state that the offer's FinishVideoAd began.
    LevelController::State().isBonusLevel = false;
    if (CommonUI* c = UIManager::Overlay()) c->ShowMoney();
}

void SuccessUI_AfterBonus::ClickCollectBtn(int) {
    if (stopOperation) return;
    stopOperation = true;
    Pop(collectBtnItem, 0, kPopTime, Ease::InBack);
    // Paid before the coins fly, so the money does not depend on the animation finishing. The
    // stopOperation check above keeps a double press from paying twice.
    CurrencyController::EarnMoney(moneyCount, false);
    engine::Ref<SuccessBaseUI> self(this);
    // The chain goes on only when the flight ends, and only if this screen is still the active
    // one.
    auto next = [self] {
        if (auto* s = self.Get(); s && s->uiState == UIState::active) s->FinishSuccessUI(3);
    };
    const engine::Vec3 from = moneyItem ? moneyItem->transform()->Position() : engine::Vec3{0, 0, 0};
    if (CommonUI* c = UIManager::Overlay())
        c->PlayFlyAnima(from, moneyCount, next);
    else
        Invoke("FlyDone", 0.0f, next);
}

void SuccessUI_AfterBonus::OnInactive() {
    SuccessBaseUI::OnInactive();
    gameObject()->SetActive(false);
    if (auto* b = collectBtn.Get()) b->onClick = nullptr;
}

// ---- Fields ----

void SuccessUI_BeforeBonus::DeclareFields(engine::reflect::RecordBuilder<SuccessUI_BeforeBonus>& f) {
    using T = SuccessUI_BeforeBonus;
    // SuccessBaseUI adds no data of its own, so the record builds on BaseUI directly. The banner
    // homes, isInit and the saved shadow quality are runtime state and are left out.
    f.Base<BaseUI>()
        .Field("tittleBgLeftItem", &T::tittleBgLeftItem)
        .Field("tittleBgRightItem", &T::tittleBgRightItem)
        .Field("tittleItem", &T::tittleItem)
        .Field("tittleImage", &T::tittleImage)
        .Field("applianceTexItem", &T::applianceTexItem)
        .Field("applianceBgTexItem", &T::applianceBgTexItem)
        .Field("adBtnItem", &T::adBtnItem)
        .Field("noThanksBtnItem", &T::noThanksBtnItem)
        .Field("adBtn", &T::adBtn)
        .Field("nothanksBtn", &T::nothanksBtn)
        .Field("buttonBlink", &T::buttonBlink)
        .Field("rewardMoneyCount", &T::rewardMoneyCount)
        .Field("offset", &T::offset)
        .Field("enterBonusBtn", &T::enterBonusBtn);
}

void SuccessUI_AfterBonus::DeclareFields(engine::reflect::RecordBuilder<SuccessUI_AfterBonus>& f) {
    using T = SuccessUI_AfterBonus;
    // moneyCount is left out because OnActive sets it anew on each opening.
    f.Base<BaseUI>()
        .Field("tittleItem", &T::tittleItem)
        .Field("moneyTexItem", &T::moneyTexItem)
        .Field("moneyItem", &T::moneyItem)
        .Field("collectBtnItem", &T::collectBtnItem)
        .Field("collectBtn", &T::collectBtn)
        .Field("moneyCountText", &T::moneyCountText);
}

}  // namespace game
