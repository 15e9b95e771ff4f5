#pragma once
// Rust rubbed off with the finger itself: a ray from the scene camera through
// the touch stamps the rust layer, and fast strokes are filled in along a
// curve through the last touches so they leave no gaps. It keeps no score and
// never finishes; scenes use it for play, not as a repair step.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/appliance/Part.h"
#include "game/mechanics/SurfaceStamp.h"

namespace game {

class Rust : public engine::ComponentOf<Rust, Part> {
public:
    static constexpr float derustingRange = 1.0f;
    static constexpr int kMaxCurveSteps = 10;

    Rust() = default;

    engine::Ref<engine::MeshFilter> meshFilter;
    engine::Ref<engine::MeshRenderer> meshRenderer;
    // Only hits on this collider stamp (default: the collider on the part's object).
    engine::Ref<engine::Collider> rustCollider;
    std::shared_ptr<engine::Texture> texture;
    engine::Vec3 lastPos{0};
    int radius = 25;
    int changeColorRadius = 7;
    engine::Vec3 penultPos{0};
    bool twoPoints = false;
    engine::Color transparentColor{1, 1, 1, 0};
    int alphaCount = 0;
    int totalRustCount = 0;

    void Init() override;
    void OnPointDown(const engine::Vec3& pos) override;
    void OnPointUp(const engine::Vec3& pos) override;
    void OnDrag(const engine::Vec3& pos) override;
    void ResetPhase() override;

    // The screen points a stroke from `last` to `touch` is stamped at, bent
    // through `penult`: the quadratic curve at t = 0, 1/n, ..., 1 with
    // n = floor(distance / radius), 1 below 2, at most 10.
    static std::vector<engine::Vec3> CurvePoints(const engine::Vec3& last, const engine::Vec3& penult,
                                                 const engine::Vec3& touch, int radius);
    // Stamps where the camera ray through a screen point meets the rust layer first.
    void StampAtScreen(const engine::Vec3& screen);
    void SetTexturePixel(int cx, int cy);
    float GetTransparentPercent() const;

    const StampCanvas& Canvas() const { return canvas_; }

    static void DeclareFields(engine::reflect::RecordBuilder<Rust>& b) {
        b.Base<Part>()
            .Field("meshFilter", &Rust::meshFilter)
            .Field("meshRenderer", &Rust::meshRenderer)
            .Field("rustCollider", &Rust::rustCollider)
            .Field("radius", &Rust::radius)
            .Field("changeColorRadius", &Rust::changeColorRadius)
            .Field("totalRustCount", &Rust::totalRustCount);
    }

private:
    StampCanvas canvas_;
};

}  // namespace game
