#pragma once
// A plate pried off with a tool by holding a finger down; it is carried away
// by itself and put back by dragging it from the parts shelf onto its place.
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

class GuidePanel;

class ToolBase;

class GussetPlate : public engine::ComponentOf<GussetPlate, Part> {
public:
    enum class state { NotRemove = 0, AutoMove = 1, Remove = 2 };
    static constexpr float kSnapDistance = 0.04f;

    GussetPlate() = default;

    engine::Ref<ToolBase> currTool;
    engine::Vec3 toolPos{0};
    engine::Vec3 toolEuler{0};
    engine::Vec3 targetEuler{0};
    float timer = 0;
    float rotateTime = 2;
    engine::Vec3 startEuler{0};
    engine::Vec3 endEuler{0};
    engine::Ref<engine::Collider> meshCollider;
    state currState = state::NotRemove;
    engine::Vec3 uiScale{0.2f, 0.2f, 0.2f};
    bool isPointDown = false;
    engine::Vec3 hitScreenPosition{0};
    engine::Vec3 pointDownMousePosition{0};
    engine::Vec3 oriPosition{0};  // appliance space
    int oriLayer = 0;
    engine::Vec3 oriUIPosition{0};
    engine::Quat oriRotation{1, 0, 0, 0};  // appliance space
    float toolScaleX = 0.5f;
    // Where the pried plate is carried: first sideways to this world x, then up to this world y.
    float flyAwayX = -1.351f;
    float flyAwayY = 2.0f;

    void Init() override;
    void OnPointDown(const engine::Vec3& pos) override;
    void OnPointUp(const engine::Vec3& pos) override;
    void OnDrag(const engine::Vec3& pos) override;
    void OnStart() override;
    void OnStartClosed() override;
    void ResetPhase() override;

    bool IsFitted() const { return fitted_; }
    // World position of the part's place on the appliance, wherever the appliance stands now.
    engine::Vec3 HomePosition() const { return space_.ToWorld(oriPosition); }

    // The plate is one of the broken parts of the current stage (not a cover over them).
    bool IsStageStep() const;

    static void DeclareFields(engine::reflect::RecordBuilder<GussetPlate>& b) {
        b.Base<Part>()
            .Field("meshCollider", &GussetPlate::meshCollider)
            .Field("toolPos", &GussetPlate::toolPos)
            .Field("toolEuler", &GussetPlate::toolEuler)
            .Field("targetEuler", &GussetPlate::targetEuler)
            .Field("rotateTime", &GussetPlate::rotateTime)
            .Field("endEuler", &GussetPlate::endEuler)
            .Field("uiScale", &GussetPlate::uiScale)
            .Field("toolScaleX", &GussetPlate::toolScaleX)
            .Field("flyAwayX", &GussetPlate::flyAwayX)
            .Field("flyAwayY", &GussetPlate::flyAwayY);
    }

private:
    GuidePanel* Guides() const;
    void Pry(float t);
    ApplianceSpace space_;
    engine::Vec3 oriScale_{1};
    bool fitted_ = false;  // back in place; later releases are not the player's
};

}  // namespace game

RB_ENUM_NAMES(game::GussetPlate::state, {"NotRemove", game::GussetPlate::state::NotRemove},
              {"AutoMove", game::GussetPlate::state::AutoMove}, {"Remove", game::GussetPlate::state::Remove})
