/*
 * Holds the settings and running state for wiping dust patches with a tool, and overrides the
 * pointer and phase hooks of Part. The patches live in dustArr, where each Dust record ties an
 * object and its renderer to its own progress. DeclareFields registers the tool pose, the patch
 * list, the reach and the movement limits for reflection, while the flags, the count and the tool
 * references stay out of it and start from their initialisers.
 */
#pragma once
// A dusty part: the player moves a brush over it; every patch within reach
// fades while the brush stays there and is wiped away at half opacity.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/appliance/Part.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class ToolBase;
class Brush;

class ClearDust : public engine::ComponentOf<ClearDust, Part> {
public:
    // Going from alpha 1 down to kWipedAlpha at this rate takes (1 - 0.5) / 0.38, about 1.3
    // seconds.
    static constexpr float kFadeRate = 0.38f;  // alpha per second in reach
    static constexpr float kWipedAlpha = 0.5f;
    static constexpr float kFinishDelay = 0.75f;

    struct Dust {
        engine::Ref<engine::GameObject> dustTrans;
        bool isFinished = false;
        engine::Vec3 screenPos{0};
        engine::Ref<engine::MeshRenderer> renderer;
        // isFinished and screenPos are per-run state, so they are left unregistered and start as
        // false and zero.
        static void DeclareFields(engine::reflect::RecordBuilder<Dust>& b) {
            b.Field("dustTrans", &Dust::dustTrans).Field("renderer", &Dust::renderer);
        }
    };

    ClearDust() = default;

    engine::Ref<ToolBase> currTool;
    engine::Vec3 toolPos{0};
    engine::Vec3 toolEul{0};
    float toolScale = 0.4f;
    engine::Vec3 startToolScreenPosition{0};
    std::vector<Dust> dustArr;
    float screenDis = 50;
    bool isPointDown = false;
    int clearCount = 0;
    engine::Vec2 toolMoveMinScreenPos{90, 260};
    engine::Vec2 toolMoveMaxScreenPos{590, 1060};
    bool isPlaySound = false;
    engine::Ref<Brush> brush;
    bool isFinish = false;

    void Init() override;
    void OnPointDown(const engine::Vec3& pos) override;
    void OnPointUp(const engine::Vec3& pos) override;
    void OnDrag(const engine::Vec3& pos) override;
    void OnStart() override;
    void OnFinished() override;
    void TestPassPart() override;
    void ResetPhase() override;

    // The rectangle the brush's screen point stays in, scaled to the screen.
    engine::Vec2 MinScreen() const { return minScreen_; }
    engine::Vec2 MaxScreen() const { return maxScreen_; }

    static void DeclareFields(engine::reflect::RecordBuilder<ClearDust>& b) {
        b.Base<Part>()
            .Field("toolPos", &ClearDust::toolPos)
            .Field("toolEul", &ClearDust::toolEul)
            .Field("toolScale", &ClearDust::toolScale)
            .Field("dustArr", &ClearDust::dustArr)
            .Field("screenDis", &ClearDust::screenDis)
            .Field("toolMoveMinScreenPos", &ClearDust::toolMoveMinScreenPos)
            .Field("toolMoveMaxScreenPos", &ClearDust::toolMoveMaxScreenPos);
    }

private:
    void StopFeedback();
    engine::MeshRenderer* RendererOf(Dust& d);
    // Starts equal to the registered limits, so the getters give a 500 by 800 rectangle until
    // other values are stored.
    engine::Vec2 minScreen_{90, 260};
    engine::Vec2 maxScreen_{590, 1060};
};

}  // namespace game
