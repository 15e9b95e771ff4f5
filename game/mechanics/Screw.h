#pragma once
// A screw: hold a finger anywhere and the screwdriver spins it out of its hole
// (or back in); lifting lets the spin run down and keeps the progress.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/appliance/OnOff.h"
#include "game/mechanics/ApplianceSpace.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace game {

class ToolBase;
class ScrewDriver;

class Screw : public engine::ComponentOf<Screw, OnOff> {
public:
    static constexpr float kStartDelay = 0.2f;

    Screw() = default;

    // Kept in the appliance's space (see ApplianceSpace).
    engine::Vec3 oriPos{0};
    engine::Quat oriRot{1, 0, 0, 0};
    engine::Ref<ToolBase> tool;
    engine::Ref<ScrewDriver> screwDriver;
    float rotateSpeed = 0;
    engine::tween::Tween rotateSpeedTween;
    float targetRotateSpeed = 1000;
    float moveTime = 0.5f;
    float moveOffset = 0.1f;
    engine::Vec3 moveAwayPos{0, 0, -1};
    bool isRotate = false;
    engine::Vec3 startMovePosition{0};  // appliance space
    float timer = 0;
    float toolPosYOffset = -0.02f;
    engine::Vec3 toolEulOffset{90, 0, 0};
    float toolScale = 1;
    int oriLayer = 0;
    engine::Ref<engine::MeshRenderer> mRenderer;
    std::shared_ptr<engine::Material> oriMaterial;
    engine::Vec3 effectPos{0};  // appliance space
    bool isDelay = false;
    bool isPlaySound = false;

    void Init() override;
    void OnPointDown(const engine::Vec3& pos) override;
    void OnPointUp(const engine::Vec3& pos) override;
    void OnDrag(const engine::Vec3& pos) override;
    void OnStart() override;
    void OnOpened() override;
    void OnStartClosed() override;
    void OnFinished() override;
    void OnUpdate() override;
    void InitOnOff() override;
    void ResetPhase() override;

    // Progress of the current phase, 0..1.
    float Progress() const;

    static void DeclareFields(engine::reflect::RecordBuilder<Screw>& b) {
        b.Base<OnOff>()
            .Field("mRenderer", &Screw::mRenderer)
            .Field("targetRotateSpeed", &Screw::targetRotateSpeed)
            .Field("moveTime", &Screw::moveTime)
            .Field("moveOffset", &Screw::moveOffset)
            .Field("moveAwayPos", &Screw::moveAwayPos)
            .Field("toolPosYOffset", &Screw::toolPosYOffset)
            .Field("toolEulOffset", &Screw::toolEulOffset)
            .Field("toolScale", &Screw::toolScale);
    }

private:
    void PlayScrewSound();
    void StopPlayScrewSound();
    void RampTo(float speed, float duration);
    // Turns the screw (and the tool when its skin has no working animation).
    void Turn(float degrees);
    void PlaceTool();
    ToolBase* FetchTool();
    void PlayEffect();
    engine::Vec3 Up() const;
    // On a guide part the hand presses on the screw while it turns.
    bool IsGuided() const;
    void ShowGuide();
    void HideGuide();
    bool marked_ = false;  // wears the red material
    ApplianceSpace space_;
};

}  // namespace game
