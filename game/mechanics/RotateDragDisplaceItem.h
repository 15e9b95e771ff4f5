#pragma once
// A broken component that must first be turned loose: holding on it turns it
// over a few seconds; then it is dragged into the HUD's bin and the new one,
// waiting on the parts shelf from the start, is dragged onto its place.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/appliance/Part.h"
#include "game/mechanics/ApplianceSpace.h"

namespace game {

class GuidePanel;

class RotateDragDisplaceItem : public engine::ComponentOf<RotateDragDisplaceItem, Part> {
public:
    enum class state { rotate = 0, bad = 1, empty = 2, good = 3 };

    RotateDragDisplaceItem() = default;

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
    float rotateTime = 2;
    engine::Vec3 rotateToEuler{0};
    float timer = 0;
    engine::Vec3 startEuler{0};
    engine::Ref<engine::MeshRenderer> markRenderer;
    std::shared_ptr<engine::Material> badMarkMat;
    std::shared_ptr<engine::Material> goodMartMat;
    bool isDragBad = false;
    float checkTrashScreenDistance = 70;
    engine::Vec3 oriScale{1};
    engine::Vec3 dragBadAwayScale{1, 1, 1};
    bool isVibrate = false;
    // A long thin part would show its edge on the shelf: there it is turned to shelfEuler
    // (local Euler angles), and it takes its own turn again when picked up.
    bool isTurnOnShelf = false;
    engine::Vec3 shelfEuler{0};

    void Init() override;
    void OnPointDown(const engine::Vec3& pos) override;
    void OnPointUp(const engine::Vec3& pos) override;
    void OnDrag(const engine::Vec3& pos) override;
    void OnStart() override;
    void OnFinished() override;
    void ResetPhase() override;
    void TestPassPart() override;

    // Where the new item goes, wherever the appliance stands now.
    engine::Vec3 TargetPosition() const { return space_.ToWorld(oriPosition); }
    // How far the turn has come, 0 to 1.
    float Progress() const { return rotateTime > 0 ? engine::math::Clamp01(timer / rotateTime) : 1.0f; }

    static void DeclareFields(engine::reflect::RecordBuilder<RotateDragDisplaceItem>& b) {
        b.Base<Part>()
            .Field("goodItemCollider", &RotateDragDisplaceItem::goodItemCollider)
            .Field("badItemCollider", &RotateDragDisplaceItem::badItemCollider)
            .Field("goodItem", &RotateDragDisplaceItem::goodItem)
            .Field("badItem", &RotateDragDisplaceItem::badItem)
            .Field("uiScale", &RotateDragDisplaceItem::uiScale)
            .Field("resetDistance", &RotateDragDisplaceItem::resetDistance)
            .Field("rotateTime", &RotateDragDisplaceItem::rotateTime)
            .Field("rotateToEuler", &RotateDragDisplaceItem::rotateToEuler)
            .Field("markRenderer", &RotateDragDisplaceItem::markRenderer)
            .Field("badMarkMat", &RotateDragDisplaceItem::badMarkMat)
            .Field("goodMartMat", &RotateDragDisplaceItem::goodMartMat)
            .Field("checkTrashScreenDistance", &RotateDragDisplaceItem::checkTrashScreenDistance)
            .Field("dragBadAwayScale", &RotateDragDisplaceItem::dragBadAwayScale)
            .Field("isTurnOnShelf", &RotateDragDisplaceItem::isTurnOnShelf)
            .Field("shelfEuler", &RotateDragDisplaceItem::shelfEuler);
    }

private:
    GuidePanel* Guides() const;
    void SetColliders(bool on);
    void SetMark(const std::shared_ptr<engine::Material>& m);
    void StopVibrate();
    void Turn(float t);
    // The new item's turn on the shelf, or its own when off it.
    void ShelfTurn(engine::GameObject* good, bool onShelf);
    ApplianceSpace space_;
    engine::Vec3 goodOriScale_{1};
    engine::Quat goodOriRotation_{1, 0, 0, 0};
    bool goodShown_ = false;
};

}  // namespace game

RB_ENUM_NAMES(game::RotateDragDisplaceItem::state, {"rotate", game::RotateDragDisplaceItem::state::rotate},
              {"bad", game::RotateDragDisplaceItem::state::bad}, {"empty", game::RotateDragDisplaceItem::state::empty},
              {"good", game::RotateDragDisplaceItem::state::good})
