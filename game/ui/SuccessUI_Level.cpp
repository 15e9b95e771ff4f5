/*
 * Offers the level reward as a money bag and settles it once per visit: a finished MoneyBag video
 * pays it, no thanks gives it up. OnActive resets the visit, wires the buttons and the video
 * event, and PlayTween runs the entrance, with stopOperation blocking taps until the ad button has
 * grown in. paid_ and declined_ shut each other out, so a video that ends late cannot pay a
 * declined bag. Both outcomes lead to FinishSuccessUI(3) while the screen is still active, and
 * OnInactive takes the wiring down again.
 */
#include "game/ui/SuccessUI_Level.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/events/EventCenter.h"
#include "engine/tween/Tweens.h"
#include "game/base/ConstantVar.h"
#include "game/base/DevSwitches.h"
#include "game/platform/AdsController.h"
#include "game/progress/LevelController.h"
#include "game/ui/CommonUI.h"
#include "game/ui/CurrencyController.h"
#include "game/ui/ScreenPops.h"
#include "game/ui/ScreenTweens.h"
#include "game/ui/UIManager.h"

namespace game {

namespace tw = engine::tween;
using engine::tween::Ease;
using engine::Vec3;

void SuccessUI_Level::DeclareFields(engine::reflect::RecordBuilder<SuccessUI_Level>& f) {
    using S = SuccessUI_Level;
    f.Base<BaseUI>()
        .Field("flyMoneyItemArr", &S::flyMoneyItemArr, "decorative coins that float up and down")
        .Field("topBgItem", &S::topBgItem, "the banner")
        .Field("moneyItem", &S::moneyItem, "the money bag; the coins fly from it")
        .Field("adBtnItem", &S::adBtnItem)
        .Field("nothanksBtnItem", &S::nothanksBtnItem)
        .Field("adBtn", &S::adBtn)
        .Field("nothanksBtn", &S::nothanksBtn)
        .Field("tittle", &S::tittle)
        .Field("buttonBlink", &S::buttonBlink)
        .Field("lineItem", &S::lineItem)
        .Field("moneyText", &S::moneyText)
        .Field("topBgItemMoveOffset", &S::topBgItemMoveOffset)
        .Field("collectMoneyBtn", &S::collectMoneyBtn);
}

std::string SuccessUI_Level::TitleFor(int currentLevel) {
    // With 8 as the current level the title reads LEVEL 7 COMPLETE!
    return "LEVEL " + std::to_string(currentLevel - 1) + " COMPLETE!";
}

void SuccessUI_Level::OnActive() {
    SuccessBaseUI::OnActive();
    gameObject()->SetActive(true);
    paid_ = declined_ = noThanksShown_ = false;
    // Once only: the banner's resting place must be read before PlayTween shifts it, and the coin
    // tweens never end, so a second FloatCoins would stack new ones on them.
    if (!isInit) {
        isInit = true;
        FloatCoins();
        if (auto* b = topBgItem.Get()) topBgItemOriPos = b->transform()->LocalPosition();
        if (auto* l = lineItem.Get()) oriLineScale = l->transform()->LocalScale();
    }
    if (auto* t = tittle.Get()) t->SetText(TitleFor(LevelController::GetCurrLevel()));
    moneyCount = LevelController::GetLevelMoney();
    if (auto* t = moneyText.Get()) t->SetText("$" + std::to_string(moneyCount));
    PlayTween();
    // Removing first keeps a repeated activation from leaving two handlers.
    engine::EventCenter::RemoveListener(ConstantVar::Messenger::OnFinishVideoAd, this);
    engine::EventCenter::AddListener<RewardVideoAdType>(ConstantVar::Messenger::OnFinishVideoAd, this,
                                                        [this](RewardVideoAdType t) { FinishVideoAd(t); });
    if (auto* b = adBtn.Get()) b->onClick = [this](int id) { ClickAdBtn(id); };
    if (auto* b = nothanksBtn.Get()) b->onClick = [this](int id) { ClickNoThanksBtn(id); };
    InitVideoAd();
    // A video that turns ready later is recorded in CheckVideoAd instead.
    if (isVideoAdReady) AdsController::RecordVideoADAppearFlurry(RewardVideoAdType::MoneyBag);
    const bool free = DevSwitches::Current().freeCollectLevelMoney;
    if (ButtonListener* dev = collectMoneyBtn.Get()) {
        dev->gameObject()->SetActive(free);
        // The shortcut goes through FinishVideoAd, so the same checks and payout apply as after a
        // real video.
        dev->onClick = free ? std::function<void(int)>([this](int) {
            if (!stopOperation) FinishVideoAd(RewardVideoAdType::MoneyBag);
        })
                            : nullptr;
    }
}

void SuccessUI_Level::FloatCoins() {
    for (auto& r : flyMoneyItemArr) {
        engine::GameObject* coin = r.Get();
        if (!coin) continue;
        engine::Transform* t = coin->transform();
        const Vec3 home = t->LocalPosition();
        const float side = engine::Random::Value() < 0.5f ? 1.0f : -1.0f;
        // With home at 100, side 1 and draws of 15 and 12, the coin starts at 115 and swings to 88
        // and back for good; the random side and time keep the coins out of step.
        t->SetLocalPosition(home + Vec3(0, side * engine::Random::Range(10.0f, 20.0f), 0));
        const float to = home.y - side * engine::Random::Range(10.0f, 20.0f);
        tw::DOLocalMoveY(t, to, engine::Random::Range(2.0f, 3.0f))
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, tw::LoopType::Yoyo);
    }
}

void SuccessUI_Level::PlayTween() {
    if (CommonUI* c = UIManager::Overlay()) c->ShowMoney();
    stopOperation = true;
    if (engine::GameObject* banner = topBgItem.Get()) {
        tw::Kill(banner->transform());
        banner->transform()->SetLocalPosition(topBgItemOriPos + Vec3(0, topBgItemMoveOffset, 0));
        tw::DOLocalMove(banner->transform(), topBgItemOriPos, pops::kTime).SetEase(Ease::OutBack);
    }
    pops::Pop(*this, moneyItem.Get(), pops::kTime);
    // The line is flattened in x alone, so it later spreads sideways.
    pops::SetScale(lineItem, {0, 1, 1});
    pops::SetScale(adBtnItem, {0, 0, 0});
    pops::SetScale(nothanksBtnItem, {0, 0, 0});
    pops::Grow(*this, adBtnItem.Get(), {1, 1, 1}, 2.0f * pops::kTime, [this] {
        // Taps count from here on; no thanks follows two seconds later, leaving the video as the
        // only choice until then.
        stopOperation = false;
        CancelInvoke("ShowNothanksBtn");
        Invoke("ShowNothanksBtn", 2.0f, [this] { ShowNothanksBtn(); });
        if (auto* blink = buttonBlink.Get()) blink->StartBlink();
    });
}

void SuccessUI_Level::ShowNothanksBtn() {
    noThanksShown_ = true;
    pops::Grow(*this, nothanksBtnItem.Get(), {1, 1, 1});
    pops::Grow(*this, lineItem.Get(), oriLineScale);
}

void SuccessUI_Level::CheckVideoAd() {
    // Comparing before and after the base call catches only the change to ready, so repeated
    // checks do not record one offer again and again.
    const bool was = isVideoAdReady;
    SuccessBaseUI::CheckVideoAd();
    if (!was && isVideoAdReady && !paid_ && !declined_) AdsController::RecordVideoADAppearFlurry(RewardVideoAdType::MoneyBag);
}

void SuccessUI_Level::ClickAdBtn(int) {
    if (stopOperation || !isVideoAdReady || paid_ || declined_) return;
    RequestVideoAd(RewardVideoAdType::MoneyBag);
}

void SuccessUI_Level::FinishVideoAd(RewardVideoAdType type) {
    // The event carries the type of the video, so endings of other offers are dropped here.
    if (type != RewardVideoAdType::MoneyBag) return;
    SuccessBaseUI::FinishVideoAd(type);
    // The bag is not paid once the player declined it or the screen moved on.
    if (uiState != UIState::active || paid_ || declined_) return;
    // Set before the payout so that a second event for the same bag is turned away.
    paid_ = true;
    stopOperation = true;
    CancelInvoke("ShowNothanksBtn");
    pops::Shrink(*this, adBtnItem.Get());
    pops::Shrink(*this, nothanksBtnItem.Get());
    pops::Shrink(*this, lineItem.Get(), nullptr, {0, 1, 1});
    if (auto* blink = buttonBlink.Get()) blink->StopBlink_Scale();
    // Paid before the coins fly, so the money does not hang on the animation reaching its end.
    CurrencyController::EarnMoney(moneyCount, false);
    const Vec3 from = moneyItem ? moneyItem->transform()->Position() : transform()->Position();
    // The callback may outlive this screen, so it holds a Ref and checks it rather than using a
    // raw this.
    engine::Ref<SuccessUI_Level> self = this;
    auto next = [self] {
        SuccessUI_Level* s = self.Get();
        if (!s || s->uiState != UIState::active) return;
        pops::Shrink(*s, s->moneyItem.Get());
        s->FinishSuccessUI(3);
    };
    if (CommonUI* c = UIManager::Overlay())
        c->PlayFlyAnima(from, moneyCount, next);
    else
        Invoke("FlyDone", 0.0f, next);
}

void SuccessUI_Level::ClickNoThanksBtn(int) {
    // The button is pressable only once it has appeared.
    if (stopOperation || paid_ || declined_ || !noThanksShown_) return;
    stopOperation = true;
    declined_ = true;
    CancelInvoke("ShowNothanksBtn");
    if (auto* blink = buttonBlink.Get()) blink->StopBlink_Scale();
    pops::Shrink(*this, nothanksBtnItem.Get());
    pops::Shrink(*this, lineItem.Get(), nullptr, {0, 1, 1});
    pops::Shrink(*this, moneyItem.Get());
    // The last shrink carries the finish; the state is checked again because the screen can be
    // left meanwhile.
    pops::Shrink(*this, adBtnItem.Get(), [this] {
        if (uiState == UIState::active) FinishSuccessUI(3);
    });
}

void SuccessUI_Level::OnInactive() {
    SuccessBaseUI::OnInactive();
    CancelInvoke("ShowNothanksBtn");
    engine::EventCenter::RemoveAllListeners(this);
    if (auto* blink = buttonBlink.Get()) blink->StopBlink_Scale();
    gameObject()->SetActive(false);
    // The handlers hold a raw this and must not stay on the buttons.
    for (auto* b : {adBtn.Get(), nothanksBtn.Get()})
        if (b) b->onClick = nullptr;
    if (ButtonListener* dev = collectMoneyBtn.Get()) dev->onClick = nullptr;
}

}  // namespace game
