/*
 * Runs one visit to the lucky box screen: it draws the prize, plays the entrance, opens the box
 * when a rewarded video finishes, and hands over to the next screen. OnActive settles the prize
 * before anything can be pressed, and FinishVideoAd grants it before OpenedBox shows it, so the
 * animations only present what is already owned. The two ways out, ClickContinueBtn and
 * ClickNothanksBtn, meet in HandOver. stopOperation blocks presses while things move, while
 * opened_, declined_ and handedOver_ record how far the visit has got and keep a late or repeated
 * event from acting twice.
 */
#include "game/ui/SuccessUI_LuckyBox.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/events/EventCenter.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "game/base/ConstantVar.h"
#include "game/base/DevSwitches.h"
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

// The drawn prize and the progress flags are not declared here, because OnActive sets them afresh
// on each opening.
void SuccessUI_LuckyBox::DeclareFields(engine::reflect::RecordBuilder<SuccessUI_LuckyBox>& f) {
    using S = SuccessUI_LuckyBox;
    f.Base<BaseUI>()
        .Field("adItems", &S::adItems)
        .Field("continueItems", &S::continueItems)
        .Field("adBtnItem", &S::adBtnItem)
        .Field("nothanksBtnItem", &S::nothanksBtnItem)
        .Field("collectBtnItem", &S::collectBtnItem)
        .Field("nothanksLineItem", &S::nothanksLineItem)
        .Field("adBtn", &S::adBtn)
        .Field("nothanksBtn", &S::nothanksBtn)
        .Field("collectBtn", &S::collectBtn)
        .Field("buttonBlink", &S::buttonBlink)
        .Field("luckyBoxRoot", &S::luckyBoxRoot, "the box model on its stand")
        .Field("openBoxEffect", &S::openBoxEffect)
        .Field("standAnimator", &S::standAnimator)
        .Field("subAnimator", &S::subAnimator, "the box on the stand")
        .Field("idleAnimationName", &S::idleAnimationName)
        .Field("isRotateAnimatorPara", &S::isRotateAnimatorPara)
        .Field("isIdleAnimatorPara", &S::isIdleAnimatorPara)
        .Field("startAnimationName", &S::startAnimationName)
        .Field("isOpenAnimatorPara", &S::isOpenAnimatorPara)
        .Field("rewardItem", &S::rewardItem, "rises out of the opened box")
        .Field("moneyItem", &S::moneyItem)
        .Field("colorItem", &S::colorItem)
        .Field("painterMeshRenderer", &S::painterMeshRenderer, "wears the won colour")
        .Field("painterExtraRenderers", &S::painterExtraRenderers)
        .Field("moneyCountText", &S::moneyCountText)
        .Field("tittleItem", &S::tittleItem)
        .Field("descItem", &S::descItem)
        .Field("lineItem", &S::lineItem)
        .Field("freeOpenLuckyBox", &S::freeOpenLuckyBox);
}

void SuccessUI_LuckyBox::OnActive() {
    SuccessBaseUI::OnActive();
    gameObject()->SetActive(true);
    // The same object serves repeated visits, so flags left from the last one must be cleared
    // before any callback can read them.
    opened_ = declined_ = handedOver_ = noThanksShown_ = false;
    pops::SetActive(adItems, true);
    pops::SetActive(continueItems, false);
    pops::SetActive(luckyBoxRoot, true);
    pops::SetActive(rewardItem, false);
    // The resting position and scale are read once, before anything is animated. PlayStartAnima
    // sets the box scale to zero and OpenedBox moves the reward, so reading them on a later visit
    // could take a mid-animation value as the resting one.
    if (!isInit) {
        isInit = true;
        if (auto* r = rewardItem.Get()) rewardItemOriLocalPos = r->transform()->LocalPosition();
        if (auto* b = luckyBoxRoot.Get()) luckyBoxRootScale = b->transform()->LocalScale();
    }

    ToolController* tools = ToolController::InstanceOrNull();
    // A missing controller gives an empty list and so takes the coin branch below. In the other
    // branch tools is therefore known to be non-null.
    const std::vector<int> locked = tools ? tools->GetLockedColorIDs() : std::vector<int>{};
    if (!tools) engine::Log::Error("SuccessUI_LuckyBox: no tool controller; the box holds coins");
    if (locked.empty()) {
        moneyCount = LevelController::GetLuckyBoxMoney();
        // A colorIndex of -1 marks a coin prize and a moneyCount of -1 marks a colour prize.
        // FinishVideoAd and OpenedBox test the first, ClickContinueBtn the second, so exactly one
        // of the two must be set to a real value.
        colorIndex = -1;
        if (auto* t = moneyCountText.Get()) t->SetText("+" + std::to_string(moneyCount));
    } else {
        moneyCount = -1;
        // The draw is used directly as an index, so it relies on Range leaving out its upper
        // bound: with three locked colours it has to give 0, 1 or 2.
        colorIndex = locked[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))];
        const engine::Color c = tools->GetPaintColor(colorIndex);
        Paint(painterMeshRenderer.Get(), c);
        for (auto& r : painterExtraRenderers) Paint(r.Get(), c);
    }

    // Must come after the isInit block, since the box grows back to the luckyBoxRootScale stored
    // there.
    PlayStartAnima();
    InitBox();
    InitVideoAd();
    if (auto* blink = buttonBlink.Get()) blink->StopBlink_Scale();
    pops::SetActive(openBoxEffect, false);
    if (auto* b = adBtn.Get()) b->onClick = [this](int id) { ClickAdBtn(id); };
    if (auto* b = nothanksBtn.Get()) b->onClick = [this](int id) { ClickNothanksBtn(id); };
    if (auto* b = collectBtn.Get()) b->onClick = [this](int id) { ClickContinueBtn(id); };
    // Removing first keeps a single registration for this object if the screen is activated again
    // without OnInactive in between; two would run FinishVideoAd twice per video.
    engine::EventCenter::RemoveListener(ConstantVar::Messenger::OnFinishVideoAd, this);
    engine::EventCenter::AddListener<RewardVideoAdType>(ConstantVar::Messenger::OnFinishVideoAd, this,
                                                        [this](RewardVideoAdType t) { FinishVideoAd(t); });
    // Counts the offer when a video is ready at opening. CheckVideoAd counts it when one becomes
    // ready later.
    if (isVideoAdReady) AdsController::RecordVideoADAppearFlurry(RewardVideoAdType::LuckyBox);
    // The coin display stays hidden until FinishVideoAd shows it again, which happens only for a
    // coin prize.
    if (CommonUI* c = UIManager::Overlay()) c->HideMoneyItemImmediately();
    const bool free = DevSwitches::Current().freeOpenLuckyBox;
    if (ButtonListener* dev = freeOpenLuckyBox.Get()) {
        dev->gameObject()->SetActive(free);
        // The developer button goes straight to FinishVideoAd, so it opens the box without a video
        // yet still passes the same state checks there. With the switch off the button is hidden
        // and has no callback.
        dev->onClick = free ? std::function<void(int)>([this](int) {
            if (!stopOperation) FinishVideoAd(RewardVideoAdType::LuckyBox);
        })
                            : nullptr;
    }
}

void SuccessUI_LuckyBox::Paint(engine::MeshRenderer* r, const engine::Color& c) {
    if (!r) return;
    if (engine::Material* m = r->GetMaterial()) m->SetMainColor(c);
}

// Shrinks the parts to nothing and grows them back in. Presses stay blocked until the ad button
// has fully grown; its completion callback releases them and starts the two-second wait for the no
// thanks button.
void SuccessUI_LuckyBox::PlayStartAnima() {
    stopOperation = true;
    pops::SetScale(tittleItem, {0, 0, 0});
    pops::SetScale(descItem, {0, 0, 0});
    // The underlines are flattened in x only, so they draw out sideways instead of swelling from a
    // point.
    pops::SetScale(lineItem, {0, 1, 1});
    pops::SetScale(nothanksLineItem, {0, 1, 1});
    pops::SetScale(adBtnItem, {0, 0, 0});
    pops::SetScale(luckyBoxRoot, {0, 0, 0});
    pops::Grow(*this, luckyBoxRoot.Get(), luckyBoxRootScale);
    pops::Grow(*this, tittleItem.Get(), {1, 1, 1});
    pops::Grow(*this, descItem.Get(), {1, 1, 1});
    pops::Grow(*this, lineItem.Get(), {1, 1, 1});
    pops::SetScale(nothanksBtnItem, {0, 0, 0});
    pops::Grow(*this, adBtnItem.Get(), {1, 1, 1}, 0.0f, [this] {
        Invoke("ShowNoThanksBtn", 2.0f, [this] { ShowNoThanksBtn(); });
        if (auto* blink = buttonBlink.Get()) blink->StartBlink();
        stopOperation = false;
    });
}

// Puts both animators back to the closed box. An opening leaves the idle and open parameters true,
// so without the reset a second visit would carry them over.
void SuccessUI_LuckyBox::InitBox() {
    if (auto* a = standAnimator.Get()) {
        a->SetBool(isRotateAnimatorPara, false);
        a->SetBool(isIdleAnimatorPara, false);
        a->Play(idleAnimationName);
    }
    if (auto* a = subAnimator.Get()) {
        a->SetBool(isOpenAnimatorPara, false);
        a->Play(startAnimationName);
    }
    // Cancelling first leaves only one rotation start pending, however often the box is set up.
    CancelInvoke("StartBoxRotate");
    Invoke("StartBoxRotate", 0.3f, [this] { StartBoxRotate(); });
}

void SuccessUI_LuckyBox::StartBoxRotate() {
    if (auto* a = standAnimator.Get()) a->SetBool(isRotateAnimatorPara, true);
}

void SuccessUI_LuckyBox::ShowNoThanksBtn() {
    noThanksShown_ = true;
    pops::Grow(*this, nothanksLineItem.Get(), {1, 1, 1});
    pops::Grow(*this, nothanksBtnItem.Get(), {1, 1, 1});
}

void SuccessUI_LuckyBox::CheckVideoAd() {
    const bool was = isVideoAdReady;
    SuccessBaseUI::CheckVideoAd();
    // Only the change from not ready to ready counts as an appearance, so repeated checks with a
    // ready video add nothing. Once the box is opened or declined there is no offer left to count.
    if (!was && isVideoAdReady && !opened_ && !declined_) AdsController::RecordVideoADAppearFlurry(RewardVideoAdType::LuckyBox);
}

void SuccessUI_LuckyBox::ClickAdBtn(int) {
    if (stopOperation || !isVideoAdReady || opened_ || declined_) return;
    RequestVideoAd(RewardVideoAdType::LuckyBox);
}

void SuccessUI_LuckyBox::FinishVideoAd(RewardVideoAdType type) {
    if (type != RewardVideoAdType::LuckyBox) return;
    // The base handling runs for every lucky box video, even one whose reward is then refused by
    // the check below.
    SuccessBaseUI::FinishVideoAd(type);
    // A reward after no thanks, after the box opened or once the screen moved on grants nothing.
    if (uiState != UIState::active || opened_ || declined_ || handedOver_) return;
    opened_ = true;
    // A quick video can finish within the two-second wait, and the no thanks button must not
    // appear beside an opened box.
    CancelInvoke("ShowNoThanksBtn");
    // The prize is booked here, ahead of the opening animation, so leaving the screen during the
    // animation does not lose it.
    if (colorIndex < 0) {
        if (CommonUI* c = UIManager::Overlay()) c->ShowMoney();
        CurrencyController::EarnMoney(moneyCount, false);
    } else {
        if (ToolController* tools = ToolController::InstanceOrNull()) tools->UnlockPaintColor(colorIndex);
        FlurryManager::RecordFlurry(FlurryManager::Shop::Color_LuckyBox, -1);
    }
    if (auto* a = standAnimator.Get()) a->SetBool(isIdleAnimatorPara, true);
    if (auto* a = subAnimator.Get()) a->SetBool(isOpenAnimatorPara, true);
    Invoke("OpenedBox", 1.2f, [this] { OpenedBox(); });
    // Blocks presses until OpenedBox has removed the box: 1.2 seconds to its call, then 1.0 second
    // plus pops::kTime.
    stopOperation = true;
    if (auto* blink = buttonBlink.Get()) blink->StopBlink_Scale();
    pops::SetActive(adItems, false);
    // The subtitle asks for the video; once the box opens it and its underline leave.
    pops::Shrink(*this, descItem.Get());
    pops::Shrink(*this, lineItem.Get(), nullptr, {0, 1, 1});
    ScreenServices::PlaySound("LuckyboxOpen");
}

void SuccessUI_LuckyBox::OpenedBox() {
    if (uiState != UIState::active) return;
    if (engine::GameObject* r = rewardItem.Get()) {
        r->SetActive(true);
        pops::SetActive(moneyItem, colorIndex < 0);
        pops::SetActive(colorItem, colorIndex >= 0);
        engine::Transform* t = r->transform();
        // Ends tweens still running on the reward so they cannot fight the new ones over its scale
        // and position.
        tw::Kill(t);
        t->SetLocalScale({0, 0, 0});
        // The reward starts invisible, 100 units above its resting place, and drops onto it while
        // growing. Both tweens wait 0.5 seconds and last 0.5, so it has settled after one second,
        // just as the collect button starts to pop in.
        t->SetLocalPosition(rewardItemOriLocalPos + Vec3(0, 100, 0));
        tw::DOScale(t, 1.0f, 0.5f).SetDelay(0.5f).SetEase(Ease::OutSine);
        tw::DOLocalMove(t, rewardItemOriLocalPos, 0.5f).SetDelay(0.5f).SetEase(Ease::InBack);
    }
    auto done = [this] { stopOperation = false; };
    if (engine::GameObject* box = luckyBoxRoot.Get()) {
        tw::Kill(box->transform());
        tw::DOScale(box->transform(), 0.0f, pops::kTime).SetDelay(1.0f).SetEase(Ease::InSine).OnComplete(done);
    } else {
        // Without a box there is no tween to report completion, so a timer of the same length
        // frees the buttons. Otherwise the collect button would stay dead.
        Invoke("BoxGone", 1.0f + pops::kTime, done);
    }
    pops::SetActive(openBoxEffect, true);
    pops::SetActive(continueItems, true);
    pops::Pop(*this, collectBtnItem.Get(), 1.0f);
}

void SuccessUI_LuckyBox::ClickContinueBtn(int) {
    if (stopOperation || !opened_ || handedOver_ || !continueItems || !continueItems->ActiveSelf()) return;
    stopOperation = true;
    // A colour has moneyCount -1 and no coins to fly, so the screen moves on at once.
    if (moneyCount <= 0) {
        HandOver();
        pops::Shrink(*this, collectBtnItem.Get());
        return;
    }
    const Vec3 from = moneyItem ? moneyItem->transform()->Position() : transform()->Position();
    // The coin flight ends later, when this screen may be gone or inactive, so the callback looks
    // it up through the reference and checks its state instead of using this.
    engine::Ref<SuccessUI_LuckyBox> self = this;
    auto next = [self] {
        SuccessUI_LuckyBox* s = self.Get();
        if (!s || s->uiState != UIState::active) return;
        s->HandOver();
        pops::Shrink(*s, s->collectBtnItem.Get());
    };
    if (CommonUI* c = UIManager::Overlay())
        c->PlayFlyAnima(from, moneyCount, next);
    else
        Invoke("FlyDone", 0.0f, next);
}

void SuccessUI_LuckyBox::ClickNothanksBtn(int) {
    // The button is pressable only once it has appeared.
    if (stopOperation || opened_ || declined_ || handedOver_ || !noThanksShown_) return;
    // Not released again on this path: once declined, the screen takes no further presses this
    // visit.
    stopOperation = true;
    declined_ = true;
    CancelInvoke("ShowNoThanksBtn");
    HandOver();
    pops::Shrink(*this, nothanksBtnItem.Get());
    pops::Shrink(*this, nothanksLineItem.Get(), nullptr, {0, 1, 1});
    pops::Shrink(*this, adBtnItem.Get());
    if (auto* blink = buttonBlink.Get()) blink->StopBlink_Scale();
}

void SuccessUI_LuckyBox::HandOver() {
    // Lets FinishSuccessUI run once per visit, whichever button led here.
    if (handedOver_) return;
    handedOver_ = true;
    // The models leave with the screen so that none stands over the wipe.
    pops::Shrink(*this, luckyBoxRoot.Get());
    pops::Shrink(*this, rewardItem.Get());
    FinishSuccessUI(3);
}

void SuccessUI_LuckyBox::OnInactive() {
    SuccessBaseUI::OnInactive();
    // Drops every pending timer, so a delayed step such as OpenedBox cannot fire on a closed
    // screen. The button callbacks capture this and are cleared for the same reason.
    CancelInvoke();
    for (auto* b : {adBtn.Get(), nothanksBtn.Get(), collectBtn.Get()})
        if (b) b->onClick = nullptr;
    engine::EventCenter::RemoveAllListeners(this);
    if (auto* blink = buttonBlink.Get()) blink->StopBlink_Scale();
    gameObject()->SetActive(false);
    // The box may have been shrunk away, so its stored scale is put back for whatever uses the
    // model next.
    pops::SetScale(luckyBoxRoot, luckyBoxRootScale);
    if (ButtonListener* dev = freeOpenLuckyBox.Get()) dev->onClick = nullptr;
}

}  // namespace game
