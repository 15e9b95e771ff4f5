/*
 * Drives the overlay's coin counter, coin flights, screen transitions and scene mask through
 * tweens and timed calls. Start caches the counter's parts and resting place and builds the coin
 * pool, which a flight needs before it can run. During a flight each landing coin raises the shown
 * number, and the end of the last running flight sets it to the balance held by
 * CurrencyController. Transitions share one set of callbacks and the isPlayFade flag, so they run
 * one at a time and later requests wait in pending_.
 */
#include "game/ui/CommonUI.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/base/DevSwitches.h"
#include "game/platform/AdsController.h"
#include "game/ui/CurrencyController.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/ScreenTweens.h"

namespace game {

namespace tw = engine::tween;
using engine::tween::Ease;
using engine::Vec3;

void CommonUI::Start() {
    if (engine::GameObject* item = moneyItem.Get()) {
        moneyItemImageArr.clear();
        moneyItemTextArr.clear();
        for (auto* img : item->GetComponentsInChildren<engine::ui::Image>(true)) moneyItemImageArr.push_back(img);
        for (auto* txt : item->GetComponentsInChildren<engine::ui::Text>(true)) moneyItemTextArr.push_back(txt);
        // The show and hide methods place the counter relative to this point, so it is read before
        // any of them moves the item.
        engine::Vec2 a = uib::AnchorPos(item);
        moneyItemOriPos = {a.x, a.y, 0};
    }
    InitFlyMoney();
    if (isShowSceneMask) SetSceneMaskValue(0.0f);
    // ShowSceneMaskImage returns at once while this is set, so a flag left on here would swallow
    // the first request.
    isShowSceneMask = false;
    // The wipe's panel is stretched over the canvas, so it spans wide screens as it is;
    // widening the wipe as well would only squash its mark.
    UpdateMoneyCount(CurrencyController::GetMoney());
    InitBanner();
    started_ = true;
}

void CommonUI::InitBanner() {
    const DevSwitches& dev = DevSwitches::Current();
    engine::ui::RectTransform* strip = fitBanner ? fitBanner->bannerBg.Get() : nullptr;
    engine::ui::Image* stripImage = strip ? strip->gameObject()->GetComponent<engine::ui::Image>() : nullptr;
    if (stripImage && dev.isHideBanner) stripImage->SetAlpha(0.01f);
    // The strip only takes touches when dragging on it turns the painted part.
    if (stripImage) stripImage->raycastTarget = dev.isPaintDragRotate;
    if (BannerTrigger* trigger = bannerTrigger.Get()) trigger->SetEnabled(dev.isPaintDragRotate);
}

// Builds kMaxFlights * flyMoneyCount coins and as many flashes, 3 * 10 = 30 of each by default.
// The template serves as coin 0, so one clone fewer is made for the coins.
void CommonUI::InitFlyMoney() {
    engine::GameObject* tmpl = flyMoneyPrefab.Get();
    if (!tmpl || flyMoneyCount <= 0) return;
    flyMoneyItemList.clear();
    flyToMoneyItemList.clear();
    const int total = kMaxFlights * flyMoneyCount;
    engine::Transform* parent = tmpl->transform()->Parent();
    engine::World* w = gameObject()->GetWorld();
    // Switched off before it is cloned, as the template is itself one of the resting coins.
    tmpl->SetActive(false);
    flyMoneyItemList.push_back(tmpl);
    for (int i = 1; i < total; ++i) {
        engine::GameObject* c = w->Instantiate(tmpl, parent);
        c->transform()->SetLocalPosition({0, 0, 0});
        c->SetActive(false);
        flyMoneyItemList.push_back(c);
    }
    Vec3 icon = moneyItemIcon ? moneyItemIcon->transform()->Position() : Vec3{0, 0, 0};
    for (int i = 0; i < total; ++i) {
        engine::GameObject* f = w->Instantiate(tmpl, parent);
        f->SetName("FlyToMoney");
        // The flashes wait at the counter's icon but keep the template's depth.
        f->transform()->SetPosition({icon.x, icon.y, tmpl->transform()->Position().z});
        f->SetActive(false);
        flyToMoneyItemList.push_back(f->GetComponent<engine::ui::Image>());
    }
}

void CommonUI::UpdateMoneyCount(int count) {
    currMoneyCount = count;
    if (auto* t = moneyCountText.Get()) t->SetText(std::to_string(count));
}

void CommonUI::SetCounterAlpha(float a) {
    for (auto& img : moneyItemImageArr)
        if (auto* i = img.Get()) i->SetAlpha(a);
    for (auto& txt : moneyItemTextArr)
        if (auto* t = txt.Get()) t->SetAlpha(a);
}

// Ends a running slide first, otherwise it would go on moving the item after it was put in place.
void CommonUI::ShowMoneyImmediately() {
    UpdateMoneyCount(CurrencyController::GetMoney());
    SetCounterAlpha(1.0f);
    if (engine::GameObject* item = moneyItem.Get()) {
        tw::Kill(item);
        uib::SetAnchorPos(item, {moneyItemOriPos.x, moneyItemOriPos.y});
    }
}

// Moves the counter up by moneyItemMoveOffset and leaves its alpha alone.
void CommonUI::HideMoneyItemImmediately() {
    if (engine::GameObject* item = moneyItem.Get()) {
        tw::Kill(item);
        uib::SetAnchorPos(item, {moneyItemOriPos.x, moneyItemOriPos.y + moneyItemMoveOffset});
    }
}

// Restores the alpha as well as the position, because HideMoney fades the counter out where it
// stands.
void CommonUI::ShowMoney() {
    UpdateMoneyCount(CurrencyController::GetMoney());
    SetCounterAlpha(1.0f);
    engine::GameObject* item = moneyItem.Get();
    if (!item) return;
    tw::Kill(item);
    uib::SetAnchorPos(item, {moneyItemOriPos.x, moneyItemOriPos.y + moneyItemMoveOffset});
    uib::DOAnchorPos(item, {moneyItemOriPos.x, moneyItemOriPos.y}, 0.35f).SetEase(Ease::OutBack);
}

void CommonUI::HideMoney() {
    for (auto& ref : moneyItemImageArr)
        if (auto* img = ref.Get())
            tw::ToAlpha([img] { return img->color; }, [img](engine::Color c) { img->color = c; }, 0.0f, 0.35f)
                .SetTarget(img->gameObject());
    for (auto& ref : moneyItemTextArr)
        if (auto* txt = ref.Get()) {
            txt->SetAlpha(1.0f);
            tw::ToAlpha([txt] { return txt->color; }, [txt](engine::Color c) { txt->color = c; }, 0.0f, 0.35f)
                .SetTarget(txt->gameObject());
        }
}

// Swapping the field for the length of the call is enough: PlayFlyAnima works out each coin's
// burst point before it returns, and the delayed steps don't read the range again.
void CommonUI::PlayFlyAnima_KeyBox(const Vec3& startPos, int getMoneyCount, Callback onFinish) {
    engine::Vec4 normal = moneyFlyOutRandomPos;
    moneyFlyOutRandomPos = moneyFlyOutRandomPos_Key;
    PlayFlyAnima(startPos, getMoneyCount, std::move(onFinish));
    moneyFlyOutRandomPos = normal;
}

void CommonUI::PlayFlyAnima(const Vec3& startPos, int getMoneyCount, Callback onFinish) {
    // False until Start has built the pool, and also when flyMoneyCount is zero, which keeps the
    // divisions below from dividing by zero.
    const bool poolReady = static_cast<int>(flyMoneyItemList.size()) >= kMaxFlights * flyMoneyCount &&
                           flyMoneyCount > 0 && moneyItemIcon;
    if (flyAnimaCount >= kMaxFlights || !poolReady) {
        // No coins can fly: the counter catches up at once and the caller still goes on.
        Invoke("DroppedFlight", 0.0f, [this, onFinish = std::move(onFinish)] {
            // While another flight runs the number is still being counted up coin by coin; jumping
            // to the balance now would make the later coins overshoot it.
            if (flyAnimaCount == 0) UpdateMoneyCount(CurrencyController::GetMoney());
            if (onFinish) onFinish();
        });
        return;
    }
    ScreenServices::PlaySound("GetMoney");
    playFlyMoneyOnFinish = std::move(onFinish);
    ++flyAnimaCount;
    // The block of coins follows from the number of flights now running: with 10 coins each, the
    // second flight uses 10..19.
    const int first = flyMoneyCount * (flyAnimaCount - 1);
    const float z = flyMoneyPrefab ? flyMoneyPrefab->transform()->Position().z : 0.0f;
    Vec3 icon = moneyItemIcon->transform()->Position();
    Vec3 land{icon.x, icon.y, z};
    // Rounded down: a reward of 105 over 10 coins adds 10 each, 100 in total, and
    // FinishPlayFlyMoney brings in the last 5 by showing the real balance.
    const int perCoin = getMoneyCount / flyMoneyCount;
    float maxDelay = 0.0f;
    for (int i = first; i < first + flyMoneyCount; ++i) {
        float delay = engine::Random::Range(0.0f, randomMaxMoneyFlyDelayTime);
        maxDelay = std::max(maxDelay, delay);
        FlyCoin(i, startPos, z, land, moneyFlyOutRandomPos, delay, perCoin);
    }
    // Timed for the coin that starts last, including its flash. With the default times and a
    // longest delay of 0.25 this is 0.25 + 0.45 + 0.55 + 0.2 = 1.45 seconds.
    Invoke("FinishPlayFlyMoney", maxDelay + moneyFlyDelayTime + moneyFlyUpTime + flyToAnimaTime,
           [this] { FinishPlayFlyMoney(); });
}

void CommonUI::FlyCoin(int index, const Vec3& start, float z, const Vec3& land, const engine::Vec4& range,
                       float delay, int perCoin) {
    engine::GameObject* coin = flyMoneyItemList[index].Get();
    if (!coin) return;
    engine::Transform* t = coin->transform();
    // Coins are reused, so tweens left from an earlier flight are ended before the coin is placed.
    tw::Kill(t);
    coin->SetActive(true);
    t->SetPosition({start.x, start.y, z});
    t->SetLocalScale({0, 0, 0});
    // The range holds the vertical limits in x and y and the sideways limits in z and w. The
    // default sends a coin 80 to 100 up and as much as 180 to either side.
    Vec3 burst = t->LocalPosition() + Vec3{engine::Random::Range(range.z, range.w),
                                           engine::Random::Range(range.x, range.y), 0.0f};
    tw::DOScale(t, 1.0f, moneyFlyOutTime).SetDelay(delay).SetEase(Ease::OutSine);
    tw::DOLocalMove(t, burst, moneyFlyOutTime).SetDelay(delay).SetEase(Ease::InOutSine);
    engine::Ref<engine::ui::Image> flash = index < static_cast<int>(flyToMoneyItemList.size())
                                               ? flyToMoneyItemList[index]
                                               : engine::Ref<engine::ui::Image>();
    engine::Ref<engine::GameObject> coinRef = coin;
    // Starts moneyFlyDelayTime after the coin's delay, while the burst takes moneyFlyOutTime. By
    // default the coin hangs for 0.45 - 0.35 = 0.1 seconds; a delay shorter than the burst would
    // have two tweens moving it at once.
    tw::DOMove(t, land, moneyFlyUpTime)
        .SetDelay(delay + moneyFlyDelayTime)
        .SetEase(Ease::InSine)
        .OnComplete([this, coinRef, flash, perCoin] {
            if (auto* c = coinRef.Get()) c->SetActive(false);
            if (auto* f = flash.Get()) {
                engine::GameObject* go = f->gameObject();
                go->SetActive(true);
                go->transform()->SetLocalScale({1, 1, 1});
                f->SetAlpha(1.0f);
                tw::DOScale(go->transform(), 1.5f, flyToAnimaTime).SetEase(Ease::OutSine);
                tw::ToAlpha([f] { return f->color; }, [f](engine::Color c) { f->color = c; }, 0.0f, flyToAnimaTime)
                    .SetTarget(f)
                    .OnComplete([go] { go->SetActive(false); });
            }
            // Changes the shown number alone; the saved balance is the caller's business.
            UpdateMoneyCount(currMoneyCount + perCoin);
            ScreenServices::Vibrate();
        });
}

// Flights that end while others still run just lower the count. The last one shows the exact
// balance and runs the stored callback.
void CommonUI::FinishPlayFlyMoney() {
    flyAnimaCount = std::max(0, flyAnimaCount - 1);
    if (flyAnimaCount > 0) return;
    // Taken out of the field before it runs, since the callback may start a new flight that stores
    // its own.
    Callback done = std::move(playFlyMoneyOnFinish);
    playFlyMoneyOnFinish = nullptr;
    UpdateMoneyCount(CurrencyController::GetMoney());
    if (done) done();
}

void CommonUI::Banner(bool show) {
    if (AdsController* ads = AdsController::InstanceOrNull()) show ? ads->ShowBanner() : ads->HideBanner();
}

void CommonUI::ShowFadeMask(Callback onBetween, Callback onFinished) {
    StartTransition({false, std::move(onBetween), std::move(onFinished)});
}

void CommonUI::ShowFadeAnima(Callback onBetween, Callback onFinished) {
    StartTransition({true, std::move(onBetween), std::move(onFinished)});
}

void CommonUI::StartTransition(Transition t) {
    if (isPlayFade) {
        pending_.push_back(std::move(t));
        return;
    }
    Banner(false);
    // Set before any callback can run, so a transition requested from onBetween is queued.
    isPlayFade = true;
    currOnBetween_ = std::move(t.onBetween);
    currOnFinished_ = std::move(t.onFinished);
    if (t.wipe) {
        if (auto* block = transparentMask.Get()) block->SetActive(true);
        if (auto* wipe = fadeAnimaGmo.Get()) wipe->SetActive(true);
        PlayWipe(1.0f, "UI_chaPing_Animation", 0.0f);
        // The halves are timed here and not by the animator, so the wipe reaches its callbacks
        // even without one.
        Invoke("AfterFadeAnima", kWipeHalfTime, [this] { AfterFadeAnima(); });
        return;
    }
    engine::ui::Image* mask = fadeMask.Get();
    auto between = [this] {
        // The mask is looked up again after the callback, which may have changed the screen.
        if (Callback b = std::move(currOnBetween_)) b();
        engine::ui::Image* m = fadeMask.Get();
        auto finish = [this] {
            if (auto* m2 = fadeMask.Get()) m2->gameObject()->SetActive(false);
            EndTransition();
        };
        if (!m) {
            Invoke("FadeMaskOut", kFadeTime, finish);
            return;
        }
        tw::ToAlpha([m] { return m->color; }, [m](engine::Color c) { m->color = c; }, 0.01f, kFadeTime)
            .SetTarget(m)
            .SetEase(Ease::InOutSine)
            .OnComplete(finish);
    };
    // With no mask image, timers of the same length take the place of the tweens and the callbacks
    // keep their timing.
    if (!mask) {
        Invoke("FadeMaskIn", kFadeTime, between);
        return;
    }
    mask->gameObject()->SetActive(true);
    tw::Kill(mask);
    mask->SetAlpha(0.01f);
    tw::ToAlpha([mask] { return mask->color; }, [mask](engine::Color c) { mask->color = c; }, 1.0f, kFadeTime)
        .SetTarget(mask)
        .SetEase(Ease::InOutSine)
        .OnComplete(between);
}

// The start point goes from 0 to 1 along the clip: speed 1 from 0 covers the screen, speed -1 from
// 1 uncovers it.
void CommonUI::PlayWipe(float speed, const char* state, float from) {
    engine::anim::Animator* anim = fadeAnima.Get();
    if (!anim) return;
    anim->SetEnabled(true);
    anim->SetFloat("Speed Multiplier", speed);
    anim->Play(state, from);
}

void CommonUI::AfterFadeAnima() {
    // The same clip backwards, from the covered screen.
    PlayWipe(-1.0f, "Awl", 1.0f);
    // Runs at the moment the screen is covered, so what it swaps is not seen changing.
    if (Callback b = std::move(currOnBetween_)) b();
    Invoke("FinishFadeAnima", kWipeHalfTime, [this] { FinishFadeAnima(); });
}

void CommonUI::FinishFadeAnima() {
    if (auto* wipe = fadeAnimaGmo.Get()) wipe->SetActive(false);
    if (auto* mask = fadeMask.Get()) mask->gameObject()->SetActive(false);
    if (auto* block = transparentMask.Get()) block->SetActive(false);
    EndTransition();
}

// Order matters here: the callback is moved out and isPlayFade cleared before it runs, so it can
// start a transition of its own without losing that one's callbacks.
void CommonUI::EndTransition() {
    Banner(true);
    Callback done = std::move(currOnFinished_);
    currOnFinished_ = nullptr;
    isPlayFade = false;
    if (done) done();
    // If the callback has just started a transition, the queue stays as it is and is taken up when
    // that one ends. Otherwise the oldest request runs next.
    if (!isPlayFade && !pending_.empty()) {
        Transition next = std::move(pending_.front());
        pending_.pop_front();
        StartTransition(std::move(next));
    }
}

float CommonUI::SceneMaskValue() const { return sceneMaskValue_; }

void CommonUI::SetSceneMaskValue(float v) {
    // Kept even when there is no image or material, as the tweens read their starting value from
    // here.
    sceneMaskValue_ = v;
    if (auto* img = sceneMaskImage.Get())
        if (img->material) img->material->SetFloat(sceneMaskParaName, v);
}

void CommonUI::ShowSceneMaskImage() {
    if (isShowSceneMask) return;
    isShowSceneMask = true;
    sceneMaskTween_.Kill();
    // Starts from the current value, so a mask caught halfway through hiding turns back without a
    // jump.
    sceneMaskTween_ = tw::To([this] { return sceneMaskValue_; }, [this](float v) { SetSceneMaskValue(v); },
                             sceneMaskParaTargetValue, 0.3f)
                          .SetTarget(gameObject());
}

void CommonUI::HideSceneMaskImage() {
    if (!isShowSceneMask) return;
    isShowSceneMask = false;
    sceneMaskTween_.Kill();
    sceneMaskTween_ =
        tw::To([this] { return sceneMaskValue_; }, [this](float v) { SetSceneMaskValue(v); }, 0.0f, 0.3f)
            .SetTarget(gameObject());
}

}  // namespace game
