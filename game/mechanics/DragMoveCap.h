#pragma once
// A cap or cover slid off along one direction with a finger: past a threshold
// it flies away; on closing it is slid back until it reaches home.
#include "engine/core/Math.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/appliance/Part.h"
#include "game/mechanics/ApplianceSpace.h"

namespace engine {
class Collider;
}

namespace game {

class DragMoveCap : public engine::ComponentOf<DragMoveCap, Part> {
public:
    enum class state { good = 0, dragAway = 1, away = 2, dragBack = 3 };

    DragMoveCap() = default;

    engine::Ref<engine::Collider> mCollider;
    engine::Ref<engine::GameObject> capTrans;  // the cap model; the part's own object when unset
    float dragAwayOffset = 0.3f;
    float moveAwayOffset = 1.5f;
    engine::Vec3 moveDir{-1, 0, 0};
    // Axis of the flight and of the return test, in the appliance's space.
    engine::Vec3 realMoveDir{0, 0, 1};
    bool isTwoWay = true;  // false: the cap may only be dragged against realMoveDir
    state currState = state::good;
    bool isPointDown = false;
    engine::Vec3 oriPosition{0};  // appliance space
    engine::Vec3 capOriScreenPosition{0};
    bool moveRealDir = false;
    int oriLayer = 0;
    float distance = 0.1f;
    engine::Vec3 dragGuideOffset{0};
    bool isSetLayer = false;
    bool isNoScrew = false;

    void Init() override;
    void OnPointDown(const engine::Vec3& pos) override;
    void OnPointUp(const engine::Vec3& pos) override;
    void OnDrag(const engine::Vec3& pos) override;
    void OnStart() override;
    void OnStartClosed() override;
    void ResetPhase() override;

    // Home when the cap has come back at least as far as its place along the
    // flight axis (signed, so a cap far from the origin is not home at once),
    // or when it is within `distance` of it.
    // World position of the part's place on the appliance, wherever the appliance stands now.
    engine::Vec3 HomePosition() const { return space_.ToWorld(oriPosition); }

    static bool IsHome(const engine::Vec3& p, const engine::Vec3& home, const engine::Vec3& axis, bool flewAgainstAxis,
                       float distance);

    static void DeclareFields(engine::reflect::RecordBuilder<DragMoveCap>& b) {
        b.Base<Part>()
            .Field("mCollider", &DragMoveCap::mCollider)
            .Field("capTrans", &DragMoveCap::capTrans)
            .Field("dragAwayOffset", &DragMoveCap::dragAwayOffset)
            .Field("moveAwayOffset", &DragMoveCap::moveAwayOffset)
            .Field("moveDir", &DragMoveCap::moveDir)
            .Field("realMoveDir", &DragMoveCap::realMoveDir)
            .Field("isTwoWay", &DragMoveCap::isTwoWay)
            .Field("distance", &DragMoveCap::distance)
            .Field("dragGuideOffset", &DragMoveCap::dragGuideOffset)
            .Field("isSetLayer", &DragMoveCap::isSetLayer);
    }

private:
    engine::GameObject* Cap() const;
    void HideArrow();
    ApplianceSpace space_;
    bool started_ = false;  // the drag-away set-up ran for this opening
};

}  // namespace game

RB_ENUM_NAMES(game::DragMoveCap::state, {"good", game::DragMoveCap::state::good},
              {"dragAway", game::DragMoveCap::state::dragAway}, {"away", game::DragMoveCap::state::away},
              {"dragBack", game::DragMoveCap::state::dragBack})
