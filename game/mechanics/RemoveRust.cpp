/*
 * Turns a drag into texels ground off a private copy of a texture, and ends the part once enough
 * of them are counted. A press records where the tool is on the screen, drags move it from there
 * and cast a ray, and a hit on the layer becomes a stamp whose count goes into alphaCount. Init
 * has to come first, because it makes the working texture, the canvas and the screen limits that
 * dragging relies on. Grinding, a rust total of zero or less and the developer pass all end in
 * Finish, which isFinished keeps from running twice.
 */
#include "game/mechanics/RemoveRust.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "game/presentation/GuidePanel.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/SenseManager.h"
#include "game/progress/LevelController.h"
#include "game/tools/ToolBase.h"
#include "game/tools/ToolController.h"

namespace game {

using engine::Vec3;

void RemoveRust::Init() {
    Part::Init();
    isFinished = false;
    isPointDown = false;
    twoPoints = false;
    alphaCount = 0;
    engine::MeshRenderer* r = mRenderer.Get();
    if (!r) {
        engine::Log::Error("RemoveRust '{}': no rust layer renderer", Name());
        return;
    }
    // An unbroken part hides its layer and gets no working copy here; SetTexturePixel returns
    // early while currTexture is null.
    if (!LevelController::IsBroken(partType)) {
        r->SetEnabled(false);
        return;
    }
    r->SetEnabled(true);
    engine::Material* m = r->GetMaterial();
    std::shared_ptr<engine::Texture> src = m ? m->MainTexture() : nullptr;
    if (!src) {
        engine::Log::Error("RemoveRust '{}': the rust layer has no texture", Name());
        return;
    }
    // The working copy: scraped texels must never reach the shared texture.
    currTexture = std::make_shared<engine::Texture>(src->Width(), src->Height(), engine::TextureFormat::RGBA32, false);
    currTexture->SetName(src->Name() + " (working)");
    currTexture->filterMode = src->filterMode;
    currTexture->wrapMode = engine::WrapMode::Clamp;
    currTexture->SetPixels32(src->Pixels32());
    m->SetMainTexture(currTexture);
    // The canvas gets the same texture the material now shows, so an uploaded stamp appears on the
    // part.
    canvas_.Reset(currTexture);
    engine::World* w = gameObject()->GetWorld();
    // The tool limits are laid out for a 720 x 1280 screen. At 1440 x 2560 both factors are 2, so
    // the default minimum {70, 260} becomes {140, 520}.
    const float sx = static_cast<float>(w->screenWidth) / 720.0f;
    const float sy = static_cast<float>(w->screenHeight) / 1280.0f;
    minScreen_ = {toolMoveMinScreenPos.x * sx, toolMoveMinScreenPos.y * sy};
    maxScreen_ = {toolMoveMaxScreenPos.x * sx, toolMoveMaxScreenPos.y * sy};
}

// Drops the press and a queued Finish, but leaves alphaCount and the working texture alone, so
// rust already ground off still counts.
void RemoveRust::ResetPhase() {
    Part::ResetPhase();
    CancelInvoke("Finish");
    isPointDown = false;
    twoPoints = false;
}

void RemoveRust::OnStart() {
    Part::OnStart();
    if (!isStartSuccess) return;
    if (totalRustCount <= 0) {
        // Nothing is counted against: the part could never end, so it ends now.
        engine::Log::Warning("RemoveRust '{}': totalRustCount is {}; finished without grinding", Name(), totalRustCount);
        // Queued under the name that ResetPhase cancels, so a reset before it fires stops it.
        Invoke("Finish", 0.0f, [this] { Finish(); });
        return;
    }
    if (GuidePanel* g = isGuide ? GuidePanel::Get() : nullptr) g->ShowGuide(GuidePanel::GuideType::freeMove);
    ToolController* tc = ToolController::InstanceOrNull();
    ToolBase* t = tc ? tc->GetTool(toolId, toolPos, engine::math::Euler(toolEuler), 1.0f) : nullptr;
    // Stored even when null: OnDrag then returns before moving or casting, and StopTool does
    // nothing.
    currTool = t;
    if (!t) {
        engine::Log::Warning("RemoveRust '{}': no tool {} to grind with", Name(), toolId);
        return;
    }
    t->transform()->SetLocalScale(toolScale);
    DoToolAppearAnima(t->transform());
}

void RemoveRust::OnPointDown(const Vec3& pos) {
    if (isFinished || !isStartSuccess) return;
    Part::OnPointDown(pos);
    isPointDown = true;
    engine::Camera* front = MainCamera::ItemCamera();
    if (ToolBase* t = currTool.Get(); t && front) startToolScreenPosition = front->WorldToScreenPoint(t->transform()->Position());
}

void RemoveRust::OnDrag(const Vec3& pos) {
    if (!isPointDown) return;
    // The first drag event after a press only sets the flag. No movement is lost, since the offset
    // is measured from startMousePos and not from the previous event.
    if (!twoPoints) {
        twoPoints = true;
        return;
    }
    engine::Camera* cam = MainCamera::SceneCamera();
    ToolBase* t = currTool.Get();
    if (!cam || !t) return;
    Vec3 target = startToolScreenPosition + (pos - startMousePos);
    target.x = std::clamp(target.x, minScreen_.x, maxScreen_.x);
    target.y = std::clamp(target.y, minScreen_.y, maxScreen_.y);
    // Keeps the depth taken at the press, so the drag changes only the screen x and y.
    target.z = startToolScreenPosition.z;
    t->transform()->SetPosition(cam->ScreenToWorldPoint(target));
    RayCast(t->transform()->Position());
}

void RemoveRust::RayCast(const Vec3& from) {
    engine::RaycastHit hit;
    // The rust must be the first thing hit; another collider in front of it, or a miss, stops the
    // tool instead of stamping.
    if (engine::Physics::Raycast(from, rayDir, hit) && hit.collider && hit.collider == rustCollider.Get()) {
        _Hit = hit;
        const engine::Vec2 texel = canvas_.TexelOf(hit.textureCoord);
        SetTexturePixel(static_cast<int>(texel.x), static_cast<int>(texel.y));
        return;
    }
    StopTool();
}

void RemoveRust::SetTexturePixel(int cx, int cy) {
    if (!currTexture) return;
    RustStampRule rule;
    rule.edge = engine::Color32::From(edgeColor);
    const StampResult res = canvas_.Stamp(cx, cy, radius, changeColorRadius, rule, rule);
    alphaCount += res.counted;
    // One upload of the changed rectangle; a drag sends one stamp a frame.
    canvas_.Upload();
    // With totalRustCount 20000 the part ends once alphaCount reaches 19000. Without a press a
    // stamp still counts but cannot end the part.
    if (res.counted > 0 && isPointDown && GetTransparentPercent() >= kFinishShare) Finish();
    // Finish may just have run above, so isFinished is read again to keep the hidden tool from
    // being started once more. A stamp that counts nothing, as over bare metal, also stops the
    // tool.
    if (res.counted > 0 && !isFinished) {
        if (ToolBase* t = currTool.Get()) t->DoAction();
    } else {
        StopTool();
    }
}

// A total of zero or less gives 1, which avoids a division by zero and reads as done.
float RemoveRust::GetTransparentPercent() const {
    return totalRustCount > 0 ? static_cast<float>(alphaCount) / static_cast<float>(totalRustCount) : 1.0f;
}

void RemoveRust::StopTool() {
    if (ToolBase* t = currTool.Get()) t->StopAction();
}

void RemoveRust::Finish() {
    if (isFinished) return;
    if (engine::MeshRenderer* r = mRenderer.Get()) r->SetEnabled(false);
    isPointDown = false;
    twoPoints = false;
    if (ToolController* tc = ToolController::InstanceOrNull(); tc && currTool) tc->HideTool(toolId);
    // Set before OnFinished, so a call that comes back into Finish returns at the guard. With
    // isPointDown cleared as well, the rest of the same drag and its release are ignored.
    isFinished = true;
    OnFinished();
    if (SenseManager* s = SenseManager::InstanceOrNull()) {
        s->StopLoopSound();
        s->StopVibrate();
    }
    StopTool();
    if (GuidePanel* g = isGuide ? GuidePanel::Get() : nullptr) g->HideGuide(GuidePanel::GuideType::freeMove);
}

void RemoveRust::OnPointUp(const Vec3& pos) {
    if (!isPointDown) return;
    Part::OnPointUp(pos);
    isPointDown = false;
    twoPoints = false;
    StopTool();
}

void RemoveRust::TestPassPart() {
    Part::TestPassPart();
    // The same end as grinding it off: the layer and the hint go too.
    Finish();
}

}  // namespace game
