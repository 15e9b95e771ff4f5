#pragma once
// A rusty part: a thin rust layer over the metal, ground off with the rust
// remover. A ray from the tool's tip finds the layer; the texels within the
// radius become transparent and a ring around them darkens toward the edge
// colour. At 95 % of the rust the layer vanishes and the part is done.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/appliance/Part.h"
#include "game/mechanics/SurfaceStamp.h"

namespace game {

class ToolBase;

class RemoveRust : public engine::ComponentOf<RemoveRust, Part> {
public:
    static constexpr float kFinishShare = 0.95f;

    RemoveRust() = default;

    engine::Vec3 toolPos{0};
    engine::Vec3 toolEuler{0};
    engine::Vec3 startToolScreenPosition{0};
    engine::Ref<ToolBase> currTool;
    bool isPointDown = false;
    engine::Ref<engine::Collider> rustCollider;
    engine::RaycastHit _Hit;
    engine::Vec3 rayDir{0, 0, 1};
    std::shared_ptr<engine::Texture> currTexture;
    engine::Ref<engine::MeshRenderer> mRenderer;
    int alphaCount = 0;
    int radius = 25;
    int changeColorRadius = 7;
    int totalRustCount = 0;
    bool twoPoints = false;
    engine::Color edgeColor{0.3f, 0.17f, 0.1f, 1};
    engine::Vec3 toolScale{0.15f, 0.15f, 0.15f};
    engine::Vec2 toolMoveMinScreenPos{70, 260};
    engine::Vec2 toolMoveMaxScreenPos{650, 1060};
    bool isFinished = false;

    void Init() override;
    void OnStart() override;
    void OnPointDown(const engine::Vec3& pos) override;
    void OnPointUp(const engine::Vec3& pos) override;
    void OnDrag(const engine::Vec3& pos) override;
    void TestPassPart() override;
    void ResetPhase() override;

    // Casts the tool ray from a world point; stamps where it meets the rust layer first.
    void RayCast(const engine::Vec3& from);
    // One stamp at a texel of the working copy (clipped to the texture).
    void SetTexturePixel(int cx, int cy);
    // Share of the rust taken off so far.
    float GetTransparentPercent() const;

    const StampCanvas& Canvas() const { return canvas_; }
    engine::Vec2 MinScreen() const { return minScreen_; }
    engine::Vec2 MaxScreen() const { return maxScreen_; }

    static void DeclareFields(engine::reflect::RecordBuilder<RemoveRust>& b) {
        b.Base<Part>()
            .Field("toolPos", &RemoveRust::toolPos)
            .Field("toolEuler", &RemoveRust::toolEuler)
            .Field("rustCollider", &RemoveRust::rustCollider)
            .Field("rayDir", &RemoveRust::rayDir)
            .Field("mRenderer", &RemoveRust::mRenderer)
            .Field("radius", &RemoveRust::radius)
            .Field("changeColorRadius", &RemoveRust::changeColorRadius)
            .Field("totalRustCount", &RemoveRust::totalRustCount)
            .Field("edgeColor", &RemoveRust::edgeColor)
            .Field("toolScale", &RemoveRust::toolScale)
            .Field("toolMoveMinScreenPos", &RemoveRust::toolMoveMinScreenPos)
            .Field("toolMoveMaxScreenPos", &RemoveRust::toolMoveMaxScreenPos);
    }

private:
    // The end of the rust, reached by grinding or by the developer pass alike.
    void Finish();
    void StopTool();
    StampCanvas canvas_;
    engine::Vec2 minScreen_{70, 260};
    engine::Vec2 maxScreen_{650, 1060};
};

}  // namespace game
