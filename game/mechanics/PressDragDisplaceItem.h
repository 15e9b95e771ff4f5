#pragma once
// A broken component that must first be pushed out of its seat: holding on it
// slides it out over a few seconds; then it is dragged into the HUD's bin and
// the new one, waiting on the parts shelf from the start, is dragged onto its place.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "game/appliance/Part.h"
#include "game/mechanics/ApplianceSpace.h"

namespace game {

class GuidePanel;

class PressDragDisplaceItem : public engine::ComponentOf<PressDragDisplaceItem, Part> {
public:
    enum class state { move = 0, bad = 1, empty = 2, good = 3 };

    PressDragDisplaceItem() = default;

    engine::Vec3 oriPosition{0};  // appliance space: the broken item's place, the new one's target
    engine::Ref<engine::Collider> goodItemCollider;
    engine::Ref<engine::Collider> badItemCollider;
    engine::Ref<engine::GameObject> goodItem;
    engine::Ref<engine::GameObject> badItem;
    state currState = state::good;
    bool isPointDown = false;
    engine::Ref<engine::GameObject> currItem;
    engine::Vec3 hitScreenPosition{0};
    engine::Vec3 pointDownMousePosition{0};
    int oriLayer = 0;
    engine::Vec3 uiScale{0.25f, 0.25f, 0.25f};
    engine::Vec3 oriGoodItemPos{0};
    float resetDistance = 0.3f;
    float moveTime = 2;
    engine::Vec3 moveToPosition{0};
    float timer = 0;
    engine::Vec3 startPosition{0};
    engine::Vec3 oriPos1{0};  // appliance space: where the pushed-out item waits
    bool isDragGood = false;
    float checkTrashScreenDistance = 70;
    engine::Vec3 dragBadAwayScale{1, 1, 1};
    engine::Vec3 oribadScale{1};
    bool isVibrate = false;

    void Init() override;
    void OnPointDown(const engine::Vec3& pos) override;
    void OnPointUp(const engine::Vec3& pos) override;
    void OnDrag(const engine::Vec3& pos) override;
    void OnStart() override;
    void ResetPhase() override;
    void TestPassPart() override;

    engine::Vec3 TargetPosition() const { return space_.ToWorld(oriPosition); }
    // Where a pushed-out item let go of short of the bin goes back to.
    engine::Vec3 PressedOutPosition() const { return space_.ToWorld(oriPos1); }
    float Progress() const { return moveTime > 0 ? engine::math::Clamp01(timer / moveTime) : 1.0f; }

    static void DeclareFields(engine::reflect::RecordBuilder<PressDragDisplaceItem>& b) {
        b.Base<Part>()
            .Field("goodItemCollider", &PressDragDisplaceItem::goodItemCollider)
            .Field("badItemCollider", &PressDragDisplaceItem::badItemCollider)
            .Field("goodItem", &PressDragDisplaceItem::goodItem)
            .Field("badItem", &PressDragDisplaceItem::badItem)
            .Field("uiScale", &PressDragDisplaceItem::uiScale)
            .Field("resetDistance", &PressDragDisplaceItem::resetDistance)
            .Field("moveTime", &PressDragDisplaceItem::moveTime)
            .Field("moveToPosition", &PressDragDisplaceItem::moveToPosition)
            .Field("checkTrashScreenDistance", &PressDragDisplaceItem::checkTrashScreenDistance)
            .Field("dragBadAwayScale", &PressDragDisplaceItem::dragBadAwayScale);
    }

private:
    GuidePanel* Guides() const;
    void SetColliders(bool on);
    void StopVibrate();
    ApplianceSpace space_;
    engine::Vec3 goodOriScale_{1};
    bool goodShown_ = false;
};

}  // namespace game

RB_ENUM_NAMES(game::PressDragDisplaceItem::state, {"move", game::PressDragDisplaceItem::state::move},
              {"bad", game::PressDragDisplaceItem::state::bad}, {"empty", game::PressDragDisplaceItem::state::empty},
              {"good", game::PressDragDisplaceItem::state::good})
