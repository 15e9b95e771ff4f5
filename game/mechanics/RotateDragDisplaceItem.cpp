/*
 * Drives a swap in four states, with OnDrag making the moves forward: holding the old item turns
 * it, dragging it to the bin empties the place, and dragging the new item near the target
 * finishes. OnPointDown decides which item is held and leaves that in currItem and isDragBad for
 * the other handlers, and isPointDown ties one touch together. OnPointUp puts back whatever was
 * let go too early, without undoing a state already reached. The target is stored in appliance
 * space and turned into a world position when needed, so the appliance may move in between.
 */
#include "game/mechanics/RotateDragDisplaceItem.h"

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
// Blends two rotations. A quaternion and its negative mean the same rotation, so b is flipped when
// the dot product is negative to take the shorter way round. The blend comes out shorter than unit
// length, hence the normalize.
engine::Quat Nlerp(const engine::Quat& a, engine::Quat b, float t) {
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(a * (1 - t) + b * t);
}
engine::Collider* FirstHit(const Vec3& pos) { return FingerDrag::Touched(MainCamera::SceneCamera(), pos); }
}  // namespace

// Null unless this part is a guided one, so callers need a single test before showing or hiding a
// hint.
GuidePanel* RotateDragDisplaceItem::Guides() const { return isGuide ? GuidePanel::Get() : nullptr; }

void RotateDragDisplaceItem::SetColliders(bool on) {
    if (engine::Collider* c = goodItemCollider.Get()) c->SetEnabled(on);
    if (engine::Collider* c = badItemCollider.Get()) c->SetEnabled(on);
}

void RotateDragDisplaceItem::SetMark(const std::shared_ptr<engine::Material>& m) {
    engine::MeshRenderer* r = markRenderer.Get();
    if (r && m) r->SetSharedMaterial(m);
}

// Acts only if this part started the vibration, so it can be called from any exit path without
// cutting off one started elsewhere.
void RotateDragDisplaceItem::StopVibrate() {
    if (!isVibrate) return;
    isVibrate = false;
    if (SenseManager* s = Sense()) s->StopVibrate();
}

void RotateDragDisplaceItem::Init() {
    Part::Init();
    isPointDown = false;
    goodShown_ = false;
    timer = 0;
    currItem = nullptr;
    space_.Bind(OwnerGroup());
    engine::GameObject* good = goodItem.Get();
    engine::GameObject* bad = badItem.Get();
    if (!good || !bad) {
        engine::Log::Error("rotate drag-displace part '{}' needs both a goodItem and a badItem", Name());
        // The good state makes OnStart and the touch handlers return early, so a part with an item
        // unset stays inert.
        currState = state::good;
        return;
    }
    if (!goodItemCollider) goodItemCollider = good->GetComponent<engine::Collider>();
    if (!badItemCollider) badItemCollider = bad->GetComponent<engine::Collider>();
    // A part that is not broken starts out finished: the new item stands in place and the old one
    // is hidden.
    currState = LevelController::IsBroken(partType) ? state::rotate : state::good;
    bad->SetActive(currState == state::rotate);
    good->SetActive(currState == state::good);
    // Kept relative to the appliance: its pose for this part comes only later.
    oriPosition = space_.ToLocal(bad->transform()->Position());
    // Layer, turn and scales are read while both items still rest as the scene placed them; later
    // resets go back to these values. The old item's layer also serves for the new one once it is
    // placed.
    oriLayer = bad->Layer();
    startEuler = bad->transform()->LocalEulerAngles();
    oriScale = bad->transform()->LocalScale();
    goodOriScale_ = good->transform()->LocalScale();
    SetMark(currState == state::good ? goodMartMat : badMarkMat);
    // Nothing can be touched until OnStart turns the colliders on.
    SetColliders(false);
}

// Only the touch is dropped here. currState and timer stay, so a half-done turn or an emptied
// place is kept.
void RotateDragDisplaceItem::ResetPhase() {
    Part::ResetPhase();
    isPointDown = false;
}

void RotateDragDisplaceItem::OnStart() {
    Part::OnStart();
    if (!isStartSuccess || currState == state::good) return;
    SetColliders(true);
    engine::GameObject* good = goodItem.Get();
    // A second start must not put the item on the shelf again. The flag also tells the finishing
    // code that a shelf place has to be given back. ShowUIItem's result is kept as the spot an
    // unplaced item returns to.
    if (good && !goodShown_) {
        goodShown_ = true;
        oriGoodItemPos = ShowUIItem(good, uiScale.x);
        good->transform()->SetLocalScale(uiScale);
    }
    if (GuidePanel* g = Guides())
        if (engine::GameObject* bad = badItem.Get()) g->ShowGuide(Guide::clickItem, bad->transform()->Position());
}

void RotateDragDisplaceItem::OnPointDown(const Vec3& pos) {
    Part::OnPointDown(pos);
    if (currState == state::good || !isStartSuccess) return;
    engine::Collider* hit = FirstHit(pos);
    engine::Collider* goodC = goodItemCollider.Get();
    engine::Collider* badC = badItemCollider.Get();
    if (!hit) return;
    // The old item counts as hit until it is in the bin. The new one can be picked up in any
    // unfinished state, but OnDrag lets it settle only when the place is empty.
    const bool badHit = hit == badC && currState != state::empty;
    if (!badHit && hit != goodC) return;
    if (GuidePanel* g = Guides(); g && currState == state::rotate) g->HideGuide(Guide::clickItem);
    engine::GameObject* item = badHit ? badItem.Get() : goodItem.Get();
    // If the grab fails, isPointDown stays false and the drag and release that follow are ignored.
    if (!item || !FingerDrag::Grab(MainCamera::SceneCamera(), item->transform(), pos, hitScreenPosition, pointDownMousePosition))
        return;
    isPointDown = true;
    isDragBad = badHit;
    currItem = item;
    UtilityTool::SetLayer(item, ConstantVar::Layer::FrontItem, true);
    // A loose old item takes its drag scale, and the new one leaves its small shelf scale for full
    // size. An old item still being turned keeps its scale, since it has not left its place.
    if (currState == state::bad && badHit)
        item->transform()->SetLocalScale(dragBadAwayScale);
    else if (!(currState == state::rotate && badHit))
        item->transform()->SetLocalScale(Vec3(1));
}

// Blends from the fixed start angle, not the current one, so calling it each frame does not add
// up: t = 0.5 is always the halfway pose.
void RotateDragDisplaceItem::Turn(float t) {
    if (engine::GameObject* bad = badItem.Get())
        bad->transform()->SetLocalRotation(
            Nlerp(engine::math::Euler(startEuler), engine::math::Euler(rotateToEuler), engine::math::Clamp01(t)));
}

void RotateDragDisplaceItem::OnDrag(const Vec3& pos) {
    if (currState == state::good || !isPointDown) return;
    engine::GameObject* item = currItem.Get();
    engine::Camera* cam = MainCamera::SceneCamera();
    if (!item || !cam) return;
    if (currState == state::rotate && isDragBad) {
        // Held, moving or not: the part turns loose.
        timer += engine::Time::DeltaTime();
        // With rotateTime 2, half a second of holding gives 0.25. Release does not clear timer, so
        // the next hold carries on from there.
        const float t = Progress();
        Turn(t);
        if (!isVibrate) {
            isVibrate = true;
            if (SenseManager* s = Sense()) s->VibrateRepeat();
        }
        if (t < 1) return;
        StopVibrate();
        currState = state::bad;
        // The drag goes on from here without a jump.
        FingerDrag::Grab(cam, item->transform(), pos, hitScreenPosition, pointDownMousePosition);
        item->transform()->SetLocalScale(dragBadAwayScale);
        if (GuidePanel* g = Guides())
            if (LevelHud* hud = Hud()) g->ShowGuide(Guide::Arrow, item->transform()->Position(), hud->GetTrashScreenPos(), true);
        return;
    }
    // The item is moved first, so the bin and distance tests below judge where it is in this call.
    item->transform()->SetPosition(FingerDrag::Follow(cam, hitScreenPosition, pointDownMousePosition, pos));
    if (currState == state::bad && isDragBad) {
        LevelHud* hud = Hud();
        if (!hud || !hud->CheckTrash(item->transform(), checkTrashScreenDistance)) return;
        if (SenseManager* s = Sense()) s->Vibrate();
        // The empty state stops the old item from being picked up again. Clearing isPointDown ends
        // this touch, so the release does not bring the item back and the new one needs a touch of
        // its own.
        currState = state::empty;
        HideLevelPartItem(item);
        isPointDown = false;
        if (GuidePanel* g = Guides())
            if (engine::GameObject* good = goodItem.Get())
                g->ShowGuide(Guide::Arrow, good->transform()->Position(), TargetPosition(), false);
        return;
    }
    if (currState != state::empty || isDragBad) return;
    const Vec3 target = TargetPosition();
    // Squared lengths are compared to spare a root: with resetDistance 0.3 the limit is 0.09, so
    // 0.2 away (0.04) settles and 0.4 away (0.16) does not.
    if (Len2(item->transform()->Position() - target) > resetDistance * resetDistance) return;
    currState = state::good;
    isPointDown = false;
    item->transform()->SetPosition(target);
    if (goodShown_)
        if (LevelHud* h = Hud()) h->ReduceMaxIndex();
    // Cleared with the HUD count, so the shelf place is given back only once.
    goodShown_ = false;
    UtilityTool::SetLayer(item, oriLayer, true);
    // Tweens on the item are ended before the scale is set, so that none still running overwrites
    // it.
    tw::Kill(item->transform());
    item->transform()->SetLocalScale(goodOriScale_);
    DoDragBackTween(item);
    if (GuidePanel* g = Guides()) g->HideGuide(Guide::Arrow);
    if (SenseManager* s = Sense()) {
        s->PlaySound(SenseManager::SoundType::Place);
        s->Vibrate(0.1f);
    }
    OnFinished();
}

void RotateDragDisplaceItem::OnPointUp(const Vec3& pos) {
    Part::OnPointUp(pos);
    if (currState == state::good || !isPointDown) return;
    isPointDown = false;
    engine::GameObject* item = currItem.Get();
    if (currState == state::rotate) {
        StopVibrate();
        if (GuidePanel* g = Guides())
            if (engine::GameObject* bad = badItem.Get()) g->ShowGuide(Guide::clickItem, bad->transform()->Position());
        // The turn reached so far stays; the part goes back to its own layer.
        if (item && isDragBad) UtilityTool::SetLayer(item, oriLayer, true);
    }
    if (item) {
        // The new item goes back to its shelf spot and shelf scale. An old one dropped short of
        // the bin goes back to its place but keeps its turned pose and stays loose, so it need not
        // be turned again.
        if (!isDragBad) {
            item->transform()->SetPosition(oriGoodItemPos);
            item->transform()->SetLocalScale(uiScale);
        } else if (currState == state::bad) {
            item->transform()->SetPosition(TargetPosition());
            UtilityTool::SetLayer(item, oriLayer, true);
            item->transform()->SetLocalScale(oriScale);
        }
    }
    SetColliders(false);
    SetColliders(true);
}

// Both the normal ending and TestPassPart come through here, so the mark and the colliders end up
// the same either way.
void RotateDragDisplaceItem::OnFinished() {
    Part::OnFinished();
    SetMark(goodMartMat);
    SetColliders(false);
}

// Jumps to the finished pose from any unfinished state. It has to undo what a touch may have left
// behind: a running vibration, a held item, the front layer, the shelf scale and the shelf place.
void RotateDragDisplaceItem::TestPassPart() {
    Part::TestPassPart();
    if (currState == state::good) return;
    StopVibrate();
    currState = state::good;
    isPointDown = false;
    if (engine::GameObject* bad = badItem.Get()) bad->SetActive(false);
    if (engine::GameObject* good = goodItem.Get()) {
        good->SetActive(true);
        good->transform()->SetPosition(TargetPosition());
        good->transform()->SetLocalScale(goodOriScale_);
        UtilityTool::SetLayer(good, oriLayer, true);
    }
    if (goodShown_)
        if (LevelHud* h = Hud()) h->ReduceMaxIndex();
    goodShown_ = false;
    OnFinished();
}

}  // namespace game
