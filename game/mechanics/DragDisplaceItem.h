#pragma once
// A broken component that is replaced, not repaired: its broken model is
// dragged off the appliance into the HUD's bin, then the new one is dragged
// from the parts shelf onto the place where the new one was modelled.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "game/appliance/Part.h"
#include "game/mechanics/ApplianceSpace.h"

namespace game {

class GuidePanel;

class DragDisplaceItem : public engine::ComponentOf<DragDisplaceItem, Part> {
public:
    enum class state { bad = 0, empty = 1, good = 2 };
    // A bin closer than this (reference pixels) would be too fiddly to hit with the whole part.
    static constexpr float kMinTrashDistance = 140.0f;

    DragDisplaceItem() = default;

    engine::Vec3 oriPosition{0};      // appliance space
    engine::Vec3 oriGoodPosition{0};  // appliance space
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
    bool isPreShowGoodItem = false;
    bool isDragBad = false;
    engine::Vec3 goodItemOriScale{1};
    float checkTrashScreenDistance = 70;
    engine::Vec3 dragBadAwayScale{1, 1, 1};
    engine::Vec3 badItemOriScale{1};
    engine::Quat oriQua{1, 0, 0, 0};
    engine::Quat revertQua{1, 0, 0, 0};
    bool isSpecialRevertPart = false;

    void Init() override;
    void OnPointDown(const engine::Vec3& pos) override;
    void OnPointUp(const engine::Vec3& pos) override;
    void OnDrag(const engine::Vec3& pos) override;
    void OnStart() override;
    void ResetPhase() override;
    void TestPassPart() override;

    // The good item's place on the appliance, wherever the appliance stands now.
    engine::Vec3 GetOriGoodPosition() const { return space_.ToWorld(oriGoodPosition); }
    // The broken item's place on the appliance, likewise.
    engine::Vec3 BadHomePosition() const { return space_.ToWorld(oriPosition); }
    // Whether the good item already waits on the shelf.
    bool IsGoodOnShelf() const { return goodShown_; }

    static void DeclareFields(engine::reflect::RecordBuilder<DragDisplaceItem>& b) {
        b.Base<Part>()
            .Field("goodItemCollider", &DragDisplaceItem::goodItemCollider)
            .Field("badItemCollider", &DragDisplaceItem::badItemCollider)
            .Field("goodItem", &DragDisplaceItem::goodItem)
            .Field("badItem", &DragDisplaceItem::badItem)
            .Field("uiScale", &DragDisplaceItem::uiScale)
            .Field("resetDistance", &DragDisplaceItem::resetDistance)
            .Field("isPreShowGoodItem", &DragDisplaceItem::isPreShowGoodItem)
            .Field("checkTrashScreenDistance", &DragDisplaceItem::checkTrashScreenDistance)
            .Field("dragBadAwayScale", &DragDisplaceItem::dragBadAwayScale);
    }

private:
    GuidePanel* Guides() const;
    void ShowGoodOnShelf();
    void EndDrag();
    // The placement test while the good item is carried; true when it snapped.
    bool TryPlace();
    void Place(const engine::Vec3& target);
    void SetColliders(bool on);
    void BlendRevert(const engine::Vec3& target);
    ApplianceSpace space_;
    bool goodShown_ = false;
};

}  // namespace game

RB_ENUM_NAMES(game::DragDisplaceItem::state, {"bad", game::DragDisplaceItem::state::bad},
              {"empty", game::DragDisplaceItem::state::empty}, {"good", game::DragDisplaceItem::state::good})
