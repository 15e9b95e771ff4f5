/*
 * Wipes dust patches off an appliance with a tool that follows the finger. Init shows the patches
 * if the part is broken and makes them opaque, and OnStart fetches the tool and notes where each
 * patch lies on screen. OnDrag then moves the tool and fades the patches within screenDis of it.
 * When the last one is wiped, isFinish is set and OnFinished follows after a delay. Sound,
 * vibration and brush effect share the flag isPlaySound, which pairs each start with one stop.
 */
#include "game/mechanics/ClearDust.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/progress/LevelController.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/SenseManager.h"
#include "game/presentation/GuidePanel.h"
#include "game/tools/SurfaceTools.h"
#include "game/tools/ToolController.h"

namespace game {

using engine::Vec3;
namespace tw = engine::tween;

// Looks the renderer up on first use and keeps it in the patch; the result is null if the patch
// has no object or no renderer.
engine::MeshRenderer* ClearDust::RendererOf(Dust& d) {
    if (!d.renderer && d.dustTrans) d.renderer = d.dustTrans->GetComponent<engine::MeshRenderer>();
    return d.renderer.Get();
}

void ClearDust::Init() {
    Part::Init();
    const bool broken = LevelController::IsBroken(partType);
    for (size_t i = 0; i < dustArr.size(); ++i) {
        Dust& d = dustArr[i];
        if (!d.dustTrans) {
            engine::Log::Error("ClearDust '{}': dust patch {} has no object", Name(), i);
            continue;
        }
        d.dustTrans->SetActive(broken);
        d.isFinished = false;
        if (engine::MeshRenderer* r = RendererOf(d); r && broken) {
            // Each patch fades on its own copy, fully opaque at the start.
            engine::Material* m = r->GetMaterial();
            engine::Color c = m->GetMainColor();
            c.a = 1;
            m->SetMainColor(c);
        }
    }
    engine::World* w = gameObject()->GetWorld();
    // The limits are authored for 720 by 1280, so on a screen 1080 wide an x of 100 becomes 150.
    const float sx = static_cast<float>(w->screenWidth) / 720.0f;
    const float sy = static_cast<float>(w->screenHeight) / 1280.0f;
    minScreen_ = {toolMoveMinScreenPos.x * sx, toolMoveMinScreenPos.y * sy};
    maxScreen_ = {toolMoveMaxScreenPos.x * sx, toolMoveMaxScreenPos.y * sy};
    clearCount = 0;
    isFinish = false;
    isPlaySound = false;
}

void ClearDust::ResetPhase() {
    Part::ResetPhase();
    // Without this, a finish still waiting out its delay would arrive after the phase was reset.
    CancelInvoke("OnFinished");
    isPointDown = false;
}

void ClearDust::OnStart() {
    Part::OnStart();
    if (!isStartSuccess) return;
    ToolController* tc = ToolController::InstanceOrNull();
    ToolBase* t = tc ? tc->GetTool(toolId, toolPos, engine::math::Euler(toolEul), toolScale) : nullptr;
    currTool = t;
    // Another kind of tool leaves brush null: the wiping still works, only the brush effect is
    // skipped.
    brush = dynamic_cast<Brush*>(t);
    if (t) DoToolAppearAnima(t->transform());
    if (engine::Camera* cam = MainCamera::SceneCamera())
        for (Dust& d : dustArr) {
            if (!d.dustTrans) continue;
            // Measured once through the scene camera and reused for each drag, so the patches and
            // that camera have to stay put while the dust is wiped.
            d.screenPos = cam->WorldToScreenPoint(d.dustTrans->transform()->Position());
            d.screenPos.z = 0;
        }
    if (GuidePanel* g = isGuide ? GuidePanel::Get() : nullptr) g->ShowGuide(GuidePanel::GuideType::freeMove);
}

void ClearDust::OnPointDown(const Vec3& pos) {
    if (!isStartSuccess || !isPart01) return;
    Part::OnPointDown(pos);
    engine::Camera* front = MainCamera::ItemCamera();
    ToolBase* t = currTool.Get();
    if (!front || !t) return;
    // isPointDown is set only after this anchor is taken, so OnDrag cannot run with a start
    // position left from an earlier touch.
    startToolScreenPosition = front->WorldToScreenPoint(t->transform()->Position());
    isPointDown = true;
}

// Returns at once when nothing is playing, so drag, release and finish can each call it without
// tracking who came first.
void ClearDust::StopFeedback() {
    if (!isPlaySound) return;
    isPlaySound = false;
    if (Brush* b = brush.Get()) b->HideEffect();
    if (SenseManager* s = SenseManager::InstanceOrNull()) {
        s->StopLoopSound();
        s->StopVibrate();
    }
}

void ClearDust::OnDrag(const Vec3& pos) {
    if (!isPointDown) return;
    engine::Camera* front = MainCamera::ItemCamera();
    ToolBase* t = currTool.Get();
    if (!front || !t) return;
    Vec3 target = startToolScreenPosition + (pos - startMousePos);
    target.x = std::clamp(target.x, minScreen_.x, maxScreen_.x);
    target.y = std::clamp(target.y, minScreen_.y, maxScreen_.y);
    target.z = startToolScreenPosition.z;
    t->transform()->SetPosition(front->ScreenToWorldPoint(target));
    // Read back after clamping, so reach is judged from where the tool really is and not from the
    // finger.
    const Vec3 toolScreen = front->WorldToScreenPoint(t->transform()->Position());
    bool inReach = false;
    const float dt = engine::Time::DeltaTime();
    for (Dust& d : dustArr) {
        if (d.isFinished || !d.dustTrans) continue;
        const Vec3 diff = d.screenPos - toolScreen;
        if (glm::dot(diff, diff) > screenDis * screenDis) continue;
        // Started once on entering reach, not on each drag call. The isFinish test keeps it silent
        // during the delay before OnFinished.
        if (!isPlaySound && !isFinish) {
            isPlaySound = true;
            if (Brush* b = brush.Get()) b->PlayEffect();
            if (SenseManager* s = SenseManager::InstanceOrNull()) {
                s->PlayLoopSound(SenseManager::SoundType::Brush);
                s->VibrateRepeat();
            }
        }
        t->DoAction();
        inReach = true;
        engine::MeshRenderer* r = RendererOf(d);
        engine::Material* m = r ? r->GetMaterial() : nullptr;
        if (!m) {
            d.isFinished = true;
            ++clearCount;
            continue;
        }
        engine::Color c = m->GetMainColor();
        // Scaled by frame time, so wiping takes equally long at any frame rate: at a rate of 0.5,
        // a frame of 0.1 seconds takes off 0.05.
        c.a -= kFadeRate * dt;
        m->SetMainColor(c);
        if (c.a > kWipedAlpha) continue;
        // The last faint remainder fades to zero without the tool, so the player need not rub
        // until nothing is left.
        tw::ToAlpha([m] { return m->GetMainColor(); }, [m](engine::Color v) { m->SetMainColor(v); }, 0.0f, 1.0f)
            .SetTarget(d.dustTrans.Get());
        d.isFinished = true;
        ++clearCount;
        // Setting isFinish before the delay keeps the finish from being scheduled twice, here or
        // in TestPassPart.
        if (clearCount >= static_cast<int>(dustArr.size()) && !isFinish) {
            isFinish = true;
            Invoke("OnFinished", kFinishDelay, [this] { OnFinished(); });
        }
        // A wiped patch ends the feedback even with another in reach; that one starts it again as
        // long as the part is not finished.
        StopFeedback();
    }
    if (!inReach) StopFeedback();
}

void ClearDust::OnPointUp(const Vec3& pos) {
    if (!isPointDown) return;
    Part::OnPointUp(pos);
    isPointDown = false;
    StopFeedback();
}

// May arrive in the middle of a press because of the delay, so the press is ended here and the
// later release is ignored.
void ClearDust::OnFinished() {
    Part::OnFinished();
    isPointDown = false;
    StopFeedback();
    if (ToolController* tc = ToolController::InstanceOrNull()) tc->HideTool(toolId);
    if (GuidePanel* g = isGuide ? GuidePanel::Get() : nullptr) g->HideGuide(GuidePanel::GuideType::freeMove);
}

void ClearDust::TestPassPart() {
    Part::TestPassPart();
    // A finish already scheduled by wiping is left to run its course.
    if (isFinish) return;
    isFinish = true;
    Invoke("OnFinished", kFinishDelay, [this] { OnFinished(); });
}

}  // namespace game
