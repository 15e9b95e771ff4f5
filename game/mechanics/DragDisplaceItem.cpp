/*
 * Swaps a broken model for a new one by dragging, as a one-way walk through the states bad, empty
 * and good. Init picks the starting state, and OnStart records both home positions and enables the
 * colliders. Dragging the bad item to the bin leads to empty and puts the good item on the shelf;
 * dragging that near its recorded place leads to good through TryPlace and Place. Both changes
 * happen during OnDrag, so OnPointUp only has to return an item that reached neither goal. Once
 * the state is good, the pointer handlers ignore input.
 */
#include "game/mechanics/DragDisplaceItem.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/appliance/BenchScreens.h"
#include "game/appliance/Group.h"
#include "game/base/ConstantVar.h"
#include "game/base/DevSwitches.h"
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
// Blends two rotations along the shorter way. A quaternion and its negative are the same rotation,
// so b is flipped when the two point apart. For unit inputs the blend is then never shorter than
// about 0.71, so normalising it cannot divide by zero.
engine::Quat Nlerp(const engine::Quat& a, engine::Quat b, float t) {
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(a * (1 - t) + b * t);
}
// The first collider a ray from the main camera through pos hits, or none.
engine::Collider* FirstHit(const Vec3& pos) { return FingerDrag::Touched(MainCamera::SceneCamera(), pos); }
}  // namespace

// Folds the isGuide test into the pointer, so callers need only one null check.
GuidePanel* DragDisplaceItem::Guides() const { return isGuide ? GuidePanel::Get() : nullptr; }

void DragDisplaceItem::SetColliders(bool on) {
    if (engine::Collider* c = goodItemCollider.Get()) c->SetEnabled(on);
    if (engine::Collider* c = badItemCollider.Get()) c->SetEnabled(on);
}

void DragDisplaceItem::Init() {
    Part::Init();
    isPointDown = false;
    goodShown_ = false;
    currItem = nullptr;
    space_.Bind(OwnerGroup());
    engine::GameObject* good = goodItem.Get();
    engine::GameObject* bad = badItem.Get();
    if (!good || !bad) {
        engine::Log::Error("drag-displace part '{}' needs both a goodItem and a badItem", Name());
        // The good state makes OnStart and the pointer handlers return early, so the missing model
        // is not used there.
        currState = state::good;
        return;
    }
    if (!goodItemCollider) goodItemCollider = good->GetComponent<engine::Collider>();
    if (!badItemCollider) badItemCollider = bad->GetComponent<engine::Collider>();
    // Exactly one of the two models is active after this, matching the state.
    currState = LevelController::IsBroken(partType) ? state::bad : state::good;
    bad->SetActive(currState == state::bad);
    good->SetActive(currState == state::good);
    oriLayer = bad->Layer();
    // Neither item can be hit until OnStart has recorded the home positions.
    SetColliders(false);
    // Read before the shelf and drag scales are applied, since Place and OnPointUp restore these
    // sizes.
    goodItemOriScale = good->transform()->LocalScale();
    badItemOriScale = bad->transform()->LocalScale();
    // Raises smaller settings to the minimum, so the default of 70 becomes 140.
    if (checkTrashScreenDistance < kMinTrashDistance) checkTrashScreenDistance = kMinTrashDistance;
    // Keeps a carried item visibly smaller than the modelled one. Only x is compared, but the
    // whole scale is replaced: with a modelled scale of 1 the default 1 exceeds 0.9 and becomes
    // 0.85.
    if (dragBadAwayScale.x > 0.9f * goodItemOriScale.x) dragBadAwayScale = 0.85f * goodItemOriScale;

    // Developer set-up: the microwave's new part arrives turned over.
    const DevSwitches& dev = DevSwitches::Current();
    const int lp = LevelController::GetCurrLevelPart();
    isSpecialRevertPart = false;
    if (dev.isMicrowavePartReverse && lp >= 4000 && lp <= 4999 && partType == PartType::Part10) {
        // The modelled rotation has to be saved before the turn, because BlendRevert and Place
        // lead back to it.
        oriQua = good->transform()->LocalRotation();
        revertQua = engine::math::Euler(90, -90, 90);
        good->transform()->SetLocalRotation(revertQua);
        isSpecialRevertPart = true;
    }
}

void DragDisplaceItem::ResetPhase() {
    Part::ResetPhase();
    isPointDown = false;
}

// Can be called from OnStart and again when the bad item is binned; goodShown_ makes the second
// call do nothing. The returned slot position is kept so that a missed drop can go back to it.
void DragDisplaceItem::ShowGoodOnShelf() {
    engine::GameObject* good = goodItem.Get();
    if (goodShown_ || !good) return;
    goodShown_ = true;
    oriGoodItemPos = ShowUIItem(good, uiScale.x);
    good->transform()->SetLocalScale(uiScale);
}

void DragDisplaceItem::OnStart() {
    Part::OnStart();
    if (!isStartSuccess || currState == state::good) return;
    engine::GameObject* good = goodItem.Get();
    engine::GameObject* bad = badItem.Get();
    if (!good || !bad) return;
    // Both places are stored in appliance space, so they stay right if the appliance moves. This
    // must come before ShowGoodOnShelf, after which the good item may no longer stand at its
    // modelled place.
    oriPosition = space_.ToLocal(bad->transform()->Position());
    oriGoodPosition = space_.ToLocal(good->transform()->Position());
    if (isPreShowGoodItem) ShowGoodOnShelf();
    SetColliders(true);
    if (GuidePanel* g = Guides()) {
        g->HideGuide(Guide::clickItem);
        if (LevelHud* hud = Hud()) g->ShowGuide(Guide::Arrow, bad->transform()->Position(), hud->GetTrashScreenPos(), true);
    }
    // Makes this part's place available to the free-drop search in TryPlace.
    if (Group* group = OwnerGroup()) group->AddDragDisplaceItem(this);
}

void DragDisplaceItem::OnPointDown(const Vec3& pos) {
    Part::OnPointDown(pos);
    if (currState == state::good || !isStartSuccess) return;
    engine::Collider* hit = FirstHit(pos);
    engine::Collider* goodC = goodItemCollider.Get();
    engine::Collider* badC = badItemCollider.Get();
    // Only the first collider hit counts, so an item behind something else cannot be grabbed.
    if (!hit || (hit != goodC && hit != badC)) return;
    engine::GameObject* item = hit == badC ? badItem.Get() : goodItem.Get();
    if (!item || !FingerDrag::Grab(MainCamera::SceneCamera(), item->transform(), pos, hitScreenPosition, pointDownMousePosition))
        return;
    isPointDown = true;
    currItem = item;
    isDragBad = hit == badC;
    UtilityTool::SetLayer(item, ConstantVar::Layer::FrontItem, true);
    // A good item shown early can be picked up while the bad one is still fitted, but OnDrag tests
    // placement only in the empty state, so it goes back to the shelf on release.
    engine::GameObject* grown = currState == state::bad && isDragBad ? badItem.Get() : goodItem.Get();
    if (grown) {
        // Ends a scale tween still running from the last release, which would otherwise compete
        // with the new one.
        tw::Kill(grown->transform());
        tw::DOScale(grown->transform(), dragBadAwayScale, 0.15f);
    }
}

void DragDisplaceItem::EndDrag() { isPointDown = false; }

// Turns the good item from revertQua to oriQua as it nears the target. With the shelf slot 2 units
// away and 0.5 left to go, t is 1 - 0.5 / 2 = 0.75. Farther out than the slot t is clamped to 0,
// and a slot lying on the target gives 1 instead of a division by zero.
void DragDisplaceItem::BlendRevert(const Vec3& target) {
    engine::GameObject* good = goodItem.Get();
    if (!good || !isSpecialRevertPart || !DevSwitches::Current().isMicrowavePartInGoodPos) return;
    const float whole = glm::length(target - oriGoodItemPos);
    const float left = glm::length(target - good->transform()->Position());
    const float t = whole > 0 ? engine::math::Clamp01(1 - left / whole) : 1.0f;
    good->transform()->SetLocalRotation(Nlerp(revertQua, oriQua, t));
}

void DragDisplaceItem::OnDrag(const Vec3& pos) {
    if (currState == state::good || !isPointDown) return;
    engine::GameObject* item = currItem.Get();
    engine::Camera* cam = MainCamera::SceneCamera();
    if (!item || !cam) return;
    item->transform()->SetPosition(FingerDrag::Follow(cam, hitScreenPosition, pointDownMousePosition, pos));
    if (currState == state::bad && isDragBad) {
        LevelHud* hud = Hud();
        if (!hud || !hud->CheckTrash(item->transform(), checkTrashScreenDistance)) return;
        if (SenseManager* s = Sense()) s->Vibrate();
        currState = state::empty;
        tw::Kill(item->transform());
        HideLevelPartItem(item);
        // Ends this stroke, so further movement of the same finger is ignored and the good item
        // needs a press of its own.
        EndDrag();
        ShowGoodOnShelf();
        if (GuidePanel* g = Guides())
            if (engine::GameObject* good = goodItem.Get())
                g->ShowGuide(Guide::Arrow, good->transform()->Position(), GetOriGoodPosition(), false);
        return;
    }
    if (currState == state::empty) {
        // The turn is updated before the placement test, because Place sets the exact final
        // rotation and must have the last word.
        BlendRevert(GetOriGoodPosition());
        TryPlace();
    }
}

bool DragDisplaceItem::TryPlace() {
    engine::GameObject* item = currItem.Get();
    if (!item) return false;
    const Vec3 at = item->transform()->Position();
    // Distances are compared squared, so the default reach of 0.3 is tested as 0.09 and needs no
    // square root.
    const float r2 = resetDistance * resetDistance;
    Group* group = OwnerGroup();
    // Developer free drop: the first registered part whose place is near takes it.
    if (group && DevSwitches::Current().isFreeSetDragItem && !group->currDragDisplaceItemList.empty()) {
        // Walks a copy of the list, because an entry is removed through the group while the loop
        // is running.
        for (const auto& ref : std::vector<engine::Ref<Part>>(group->currDragDisplaceItemList)) {
            auto* other = dynamic_cast<DragDisplaceItem*>(ref.Get());
            if (!other) continue;
            const Vec3 target = other->GetOriGoodPosition();
            if (Len2(at - target) > r2) continue;
            group->RemoveDragDisplaceItem(other);
            Place(target);
            return true;
        }
        return false;
    }
    const Vec3 target = GetOriGoodPosition();
    if (Len2(at - target) > r2) return false;
    Place(target);
    return true;
}

// Fixes currItem at target and completes the part. The state changes and the drag ends first, so
// later drag and release events return early.
void DragDisplaceItem::Place(const Vec3& target) {
    engine::GameObject* item = currItem.Get();
    if (!item) return;
    currState = state::good;
    EndDrag();
    item->transform()->SetPosition(target);
    if (isSpecialRevertPart && DevSwitches::Current().isMicrowavePartInGoodPos) item->transform()->SetLocalRotation(oriQua);
    // The shelf count drops only if the good item was put there; TestPassPart can arrive here
    // without that. The flag must be read before it is cleared below.
    if (goodShown_)
        if (LevelHud* hud = Hud()) hud->ReduceMaxIndex();
    goodShown_ = false;
    UtilityTool::SetLayer(item, oriLayer, true);
    SetColliders(false);
    // Stops the grow tween from OnPointDown, which could otherwise go on changing the scale after
    // the modelled size is restored below.
    tw::Kill(item->transform());
    DoDragBackTween(item);
    item->transform()->SetLocalScale(goodItemOriScale);
    if (GuidePanel* g = Guides()) g->HideGuide(Guide::Arrow);
    if (SenseManager* s = Sense()) {
        s->PlaySound(SenseManager::SoundType::Place);
        s->Vibrate(0.1f);
    }
    OnFinished();
}

// After a successful placement or binning isPointDown is already false, so the release that
// follows moves nothing.
void DragDisplaceItem::OnPointUp(const Vec3& pos) {
    Part::OnPointUp(pos);
    if (currState == state::good || !isPointDown) return;
    EndDrag();
    engine::GameObject* item = currItem.Get();
    if (item) {
        // Covers the good item in both states where it can be carried: after the bad one is gone,
        // and early from a pre-filled shelf.
        if (currState == state::empty || (currState == state::bad && !isDragBad)) {
            // Not on its place: back to its shelf slot.
            item->transform()->SetPosition(oriGoodItemPos);
            tw::Kill(item->transform());
            tw::DOScale(item->transform(), uiScale, 0.15f);
            // The item is back at its slot, so the distance left equals the whole way and the
            // rotation returns to revertQua.
            BlendRevert(GetOriGoodPosition());
        } else if (currState == state::bad) {
            // Short of the bin: back onto the appliance.
            item->transform()->SetPosition(BadHomePosition());
            UtilityTool::SetLayer(item, oriLayer, true);
            tw::Kill(item->transform());
            tw::DOScale(item->transform(), badItemOriScale, 0.15f);
        }
    }
    // A fresh hit test next time: the item may have moved through other colliders.
    SetColliders(false);
    SetColliders(true);
}

void DragDisplaceItem::TestPassPart() {
    Part::TestPassPart();
    if (currState == state::good) return;
    if (engine::GameObject* bad = badItem.Get()) bad->SetActive(false);
    engine::GameObject* good = goodItem.Get();
    if (!good) return;
    good->SetActive(true);
    // Place works on currItem, which may be unset or still the bad item when no drag of the good
    // one came before.
    currItem = good;
    Place(GetOriGoodPosition());
}

}  // namespace game
