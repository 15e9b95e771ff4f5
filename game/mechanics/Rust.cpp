/*
 * Rubs a texture by stamping it where camera rays through the touch meet the layer. Init gives the
 * material a working copy of its texture and hands that to canvas_, which the touch handlers stamp
 * and then upload once per call. lastPos, penultPos and twoPoints carry the stroke from one drag
 * call to the next, and alphaCount adds up what the stamps report.
 */
#include "game/mechanics/Rust.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "game/presentation/MainCamera.h"

namespace game {

using engine::Vec3;

void Rust::Init() {
    Part::Init();
    alphaCount = 0;
    twoPoints = false;
    if (!meshRenderer) meshRenderer = gameObject()->GetComponent<engine::MeshRenderer>();
    if (!meshFilter) meshFilter = gameObject()->GetComponent<engine::MeshFilter>();
    if (!rustCollider) rustCollider = gameObject()->GetComponent<engine::Collider>();
    engine::MeshRenderer* r = meshRenderer.Get();
    engine::Material* m = r ? r->GetMaterial() : nullptr;
    std::shared_ptr<engine::Texture> src = m ? m->MainTexture() : nullptr;
    if (!src) {
        engine::Log::Error("Rust '{}': no rust layer with a texture to rub", Name());
        return;
    }
    // Stamps go to a copy of the same size, so the source texture keeps its pixels.
    texture = std::make_shared<engine::Texture>(src->Width(), src->Height(), engine::TextureFormat::RGBA32, false);
    texture->SetName(src->Name() + " (working)");
    texture->filterMode = src->filterMode;
    texture->wrapMode = engine::WrapMode::Clamp;
    texture->SetPixels32(src->Pixels32());
    m->SetMainTexture(texture);
    canvas_.Reset(texture);
}

void Rust::ResetPhase() {
    Part::ResetPhase();
    twoPoints = false;
}

// The middle point only pulls the curve; at t = 0.5 the weights are 0.25, 0.5 and 0.25. With
// radius 25, a distance of 120 gives 4 steps and 5 points, 30 gives just the two ends, and 400
// would give 16 but is cut to 10. A radius of zero or less takes the full 10 steps and avoids the
// division.
std::vector<Vec3> Rust::CurvePoints(const Vec3& last, const Vec3& penult, const Vec3& touch, int radius) {
    const float dist = glm::length(engine::Vec2(touch.x - last.x, touch.y - last.y));
    int n = radius > 0 ? static_cast<int>(std::floor(dist / static_cast<float>(radius))) : kMaxCurveSteps;
    if (n < 2) n = 1;
    n = std::min(n, kMaxCurveSteps);
    std::vector<Vec3> out;
    out.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const float a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
        out.push_back(last * a + penult * b + touch * c);
    }
    return out;
}

void Rust::StampAtScreen(const Vec3& screen) {
    engine::Camera* cam = MainCamera::SceneCamera();
    if (!cam) return;
    engine::RaycastHit hit;
    // Only the rust layer's own coordinates mean anything on its texture.
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(screen), hit) || !hit.collider ||
        hit.collider != rustCollider.Get())
        return;
    const engine::Vec2 texel = canvas_.TexelOf(hit.textureCoord);
    SetTexturePixel(static_cast<int>(texel.x), static_cast<int>(texel.y));
}

void Rust::SetTexturePixel(int cx, int cy) {
    RustStampRule rule;  // the ring whitens: a finger leaves no scorch
    alphaCount += canvas_.Stamp(cx, cy, radius, changeColorRadius, rule, rule).counted;
}

// 300 of 1200 gives 0.25. A total of zero counts as fully cleared, which also avoids dividing by
// zero.
float Rust::GetTransparentPercent() const {
    return totalRustCount > 0 ? static_cast<float>(alphaCount) / static_cast<float>(totalRustCount) : 1.0f;
}

void Rust::OnPointDown(const Vec3& pos) {
    Part::OnPointDown(pos);
    // The bend point starts at the touch itself, so nothing from an earlier stroke bends this one.
    // lastPos is set by the first drag call.
    penultPos = pos;
    StampAtScreen(pos);
    canvas_.Upload();
}

void Rust::OnDrag(const Vec3& pos) {
    const engine::Vec2 step(pos.x - lastPos.x, pos.y - lastPos.y);
    // The first drag call of a stroke has no valid lastPos yet, so it only records one. Steps no
    // longer than derustingRange do the same and stamp nothing.
    if (!twoPoints || glm::dot(step, step) <= derustingRange * derustingRange) {
        lastPos = pos;
        twoPoints = true;
        return;
    }
    StampAtScreen(pos);
    const std::vector<Vec3> curve = CurvePoints(lastPos, penultPos, pos, radius);
    for (const Vec3& p : curve) StampAtScreen(p);
    lastPos = pos;
    // The next stroke bends towards the point just before this one's end, which keeps the join
    // smooth; with 4 steps that is the point at t = 0.75. A curve of two points has none between
    // its ends, so the old bend point stays.
    if (curve.size() >= 3) penultPos = curve[curve.size() - 2];
    // Every stamp of this frame goes up as one rectangle.
    canvas_.Upload();
}

void Rust::OnPointUp(const Vec3& pos) {
    Part::OnPointUp(pos);
    twoPoints = false;
}

}  // namespace game
