/*
 * Exchanges a part under the finger: holding the bad piece slides it out over time, then it is
 * dragged to the trash, then the good piece is dragged from its waiting place into the gap. After
 * Init, currState only moves forward through move, bad, empty and good, and the touch handlers
 * choose their branch from it and from isDragGood. OnDrag and OnPointUp act only once OnPointDown
 * has grabbed a piece. Init must come before OnStart, since it records the layer and scales that
 * later steps put back.
 */
#include "game/mechanics/PressDragDisplaceItem.h"

#include "engine/core/Time.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/appliance/BenchScreens.h"
#include "game/base/ConstantVar.h"
#include "game/base/UtilityTool.h"
#include "game/mechanics/FingerDrag.h"
#include "game/presentation/GuidePanel.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/SenseManager.h"
#include "game/progress/LevelController.h"

namespace game {

using engine::Vec3;
namespace tw = engine::tween;

namespace {
SenseManager* Sense() { return SenseManager::InstanceOrNull(); }
LevelHud* Hud() { return BenchScreens::CurrentHud(); }
using Guide = GuidePanel::GuideType;
float Len2(const Vec3& v) { return glm::dot(v, v); }
engine::Collider* FirstHit(const Vec3& pos) { return FingerDrag::Touched(MainCamera::SceneCamera(), pos); }
}  // namespace

// Null when isGuide is off, so callers test the pointer and need no check of the switch.
GuidePanel* PressDragDisplaceItem::Guides() const { return isGuide ? GuidePanel::Get() : nullptr; }

void PressDragDisplaceItem::SetColliders(bool on) {
    if (engine::Collider* c = goodItemCollider.Get()) c->SetEnabled(on);
    if (engine::Collider* c = badItemCollider.Get()) c->SetEnabled(on);
}

// The isVibrate flag pairs this with the VibrateRepeat in OnDrag, so a call while no slide is
// buzzing does nothing.
void PressDragDisplaceItem::StopVibrate() {
    if (!isVibrate) return;
    isVibrate = false;
    if (SenseManager* s = Sense()) s->StopVibrate();
}

void PressDragDisplaceItem::Init() {
    Part::Init();
    isPointDown = false;
    goodShown_ = false;
    timer = 0;
    currItem = nullptr;
    space_.Bind(OwnerGroup());
    engine::GameObject* good = goodItem.Get();
    engine::GameObject* bad = badItem.Get();
    if (!good || !bad) {
        engine::Log::Error("press drag-displace part '{}' needs both a goodItem and a badItem", Name());
        // The good state makes OnStart, the touch handlers and TestPassPart return before they use
        // the missing item.
        currState = state::good;
        return;
    }
    if (!goodItemCollider) goodItemCollider = good->GetComponent<engine::Collider>();
    if (!badItemCollider) badItemCollider = bad->GetComponent<engine::Collider>();
    currState = LevelController::IsBroken(partType) ? state::move : state::good;
    bad->SetActive(currState == state::move);
    good->SetActive(currState == state::good);
    // Kept relative to the appliance: its pose for this part comes only later.
    oriPosition = space_.ToLocal(bad->transform()->Position());
    // Read before OnDrag moves the bad item to the FrontItem layer; the good item is given this
    // layer when it takes the place.
    oriLayer = bad->Layer();
    startPosition = bad->transform()->LocalPosition();
    oribadScale = bad->transform()->LocalScale();
    // Taken before OnStart sets uiScale, so the seated item can return to its own size.
    goodOriScale_ = good->transform()->LocalScale();
    SetColliders(false);
}

void PressDragDisplaceItem::ResetPhase() {
    Part::ResetPhase();
    // Only the press is dropped here; currState and timer stay, so a piece already pushed out need
    // not be pushed again.
    isPointDown = false;
}

void PressDragDisplaceItem::OnStart() {
    Part::OnStart();
    if (!isStartSuccess || currState == state::good) return;
    SetColliders(true);
    engine::GameObject* good = goodItem.Get();
    // The goodShown_ flag keeps a repeated OnStart from showing the item twice, and later tells
    // whether ReduceMaxIndex has to be called for it.
    if (good && !goodShown_) {
        goodShown_ = true;
        oriGoodItemPos = ShowUIItem(good, uiScale.x);
        good->transform()->SetLocalScale(uiScale);
    }
    if (GuidePanel* g = Guides())
        if (engine::GameObject* bad = badItem.Get()) g->ShowGuide(Guide::clickItem, bad->transform()->Position());
}

void PressDragDisplaceItem::OnPointDown(const Vec3& pos) {
    Part::OnPointDown(pos);
    if (currState == state::good || !isStartSuccess) return;
    engine::Collider* hit = FirstHit(pos);
    engine::Collider* goodC = goodItemCollider.Get();
    engine::Collider* badC = badItemCollider.Get();
    // Tested before the comparisons below, where a null hit would equal a missing collider.
    if (!hit) return;
    // Once the state is empty the bad item is gone and only the good one can be taken. The good
    // item can be lifted earlier too, but OnDrag then just lets it follow the finger.
    const bool badHit = hit == badC && currState != state::empty;
    if (!badHit && hit != goodC) return;
    if (GuidePanel* g = Guides(); g && currState == state::move) g->HideGuide(Guide::clickItem);
    engine::GameObject* item = badHit ? badItem.Get() : goodItem.Get();
    if (!item || !FingerDrag::Grab(MainCamera::SceneCamera(), item->transform(), pos, hitScreenPosition, pointDownMousePosition))
        return;
    isPointDown = true;
    isDragGood = !badHit;
    currItem = item;
    if (isDragGood) item->transform()->SetLocalScale(dragBadAwayScale);
    // A pushed-out or new item grows a little as it is lifted.
    engine::GameObject* grown = currState == state::bad ? badItem.Get() : currState == state::empty ? goodItem.Get() : nullptr;
    if (grown && (grown == item)) {
        // A shrink begun in OnPointUp may still be running and would work against the new tween.
        tw::Kill(grown->transform());
        tw::DOScale(grown->transform(), dragBadAwayScale, 0.15f);
    }
}

void PressDragDisplaceItem::OnDrag(const Vec3& pos) {
    if (currState == state::good || !isPointDown) return;
    engine::GameObject* item = currItem.Get();
    engine::Camera* cam = MainCamera::SceneCamera();
    if (!item || !cam) return;
    if (currState == state::move && !isDragGood) {
        // The slide depends on how long the item is held, not on how far the finger moves. A
        // release does not reset timer, so the next hold goes on from the same point. At t = 0.25
        // the item is a quarter of the way from startPosition to moveToPosition, in local space.
        timer += engine::Time::DeltaTime();
        const float t = Progress();
        item->transform()->SetLocalPosition(startPosition + (moveToPosition - startPosition) * t);
        if (!isVibrate) {
            isVibrate = true;
            if (SenseManager* s = Sense()) s->VibrateRepeat();
        }
        if (t < 1) return;
        StopVibrate();
        currState = state::bad;
        UtilityTool::SetLayer(item, ConstantVar::Layer::FrontItem, true);
        oriPos1 = space_.ToLocal(item->transform()->Position());
        // The item has moved since the press, so the grab is taken anew from its present place. It
        // starts to follow the finger with the next OnDrag call.
        FingerDrag::Grab(cam, item->transform(), pos, hitScreenPosition, pointDownMousePosition);
        item->transform()->SetLocalScale(dragBadAwayScale);
        if (GuidePanel* g = Guides())
            if (LevelHud* hud = Hud()) g->ShowGuide(Guide::Arrow, item->transform()->Position(), hud->GetTrashScreenPos(), true);
        return;
    }
    item->transform()->SetPosition(FingerDrag::Follow(cam, hitScreenPosition, pointDownMousePosition, pos));
    if (currState == state::bad && !isDragGood) {
        LevelHud* hud = Hud();
        if (!hud || !hud->CheckTrash(item->transform(), checkTrashScreenDistance)) return;
        if (SenseManager* s = Sense()) s->Vibrate();
        currState = state::empty;
        tw::Kill(item->transform());
        HideLevelPartItem(item);
        // Ends this drag, so the good item needs a press of its own.
        isPointDown = false;
        if (GuidePanel* g = Guides())
            if (engine::GameObject* good = goodItem.Get())
                g->ShowGuide(Guide::Arrow, good->transform()->Position(), TargetPosition(), false);
        return;
    }
    if (currState != state::empty || !isDragGood) return;
    const Vec3 target = TargetPosition();
    // Squared lengths are compared, which saves a root. With a resetDistance of 0.5 the limit is
    // 0.25: an item 0.4 away (0.16) is seated, one 0.6 away (0.36) keeps following the finger.
    if (Len2(item->transform()->Position() - target) > resetDistance * resetDistance) return;
    currState = state::good;
    isPointDown = false;
    item->transform()->SetPosition(target);
    if (goodShown_)
        if (LevelHud* h = Hud()) h->ReduceMaxIndex();
    goodShown_ = false;
    UtilityTool::SetLayer(item, oriLayer, true);
    // The growth started in OnPointDown may still be running and would overwrite the scale set
    // below.
    tw::Kill(item->transform());
    DoDragBackTween(item);
    item->transform()->SetLocalScale(goodOriScale_);
    SetColliders(false);
    if (GuidePanel* g = Guides()) g->HideGuide(Guide::Arrow);
    if (SenseManager* s = Sense()) {
        s->PlaySound(SenseManager::SoundType::Place);
        s->Vibrate(0.1f);
    }
    // Called last, when the state, layer and scale are set and the colliders are off.
    OnFinished();
}

void PressDragDisplaceItem::OnPointUp(const Vec3& pos) {
    Part::OnPointUp(pos);
    // Seating or discarding an item has already cleared isPointDown, so lifting the finger
    // afterwards does not move it back.
    if (currState == state::good || !isPointDown) return;
    isPointDown = false;
    engine::GameObject* item = currItem.Get();
    if (currState == state::move && !isDragGood) {
        // The slide reached so far stays.
        StopVibrate();
        if (GuidePanel* g = Guides())
            if (engine::GameObject* bad = badItem.Get()) g->ShowGuide(Guide::clickItem, bad->transform()->Position());
    } else if (item && currState == state::bad && !isDragGood) {
        // Let go short of the trash, the bad item jumps back beside its old place; only the scale
        // is eased.
        item->transform()->SetPosition(PressedOutPosition());
        tw::Kill(item->transform());
        tw::DOScale(item->transform(), oribadScale, 0.15f);
    } else if (item && isDragGood) {
        // Serves a good item released in any unfinished state, and returns it to the position that
        // ShowUIItem gave in OnStart.
        item->transform()->SetPosition(oriGoodItemPos);
        tw::Kill(item->transform());
        tw::DOScale(item->transform(), uiScale, 0.15f);
    }
    SetColliders(false);
    SetColliders(true);
}

void PressDragDisplaceItem::TestPassPart() {
    Part::TestPassPart();
    // Keeps OnFinished from being called here for a part that is already done or was never broken.
    if (currState == state::good) return;
    StopVibrate();
    // Sets the same end as a drag into place, but from any earlier state and without the sound or
    // the tween.
    currState = state::good;
    isPointDown = false;
    if (engine::GameObject* bad = badItem.Get()) bad->SetActive(false);
    if (engine::GameObject* good = goodItem.Get()) {
        good->SetActive(true);
        good->transform()->SetPosition(TargetPosition());
        good->transform()->SetLocalScale(goodOriScale_);
        UtilityTool::SetLayer(good, oriLayer, true);
    }
    // If OnStart never showed the item, the HUD is left alone.
    if (goodShown_)
        if (LevelHud* h = Hud()) h->ReduceMaxIndex();
    goodShown_ = false;
    SetColliders(false);
    OnFinished();
}

}  // namespace game
