/*
 * Takes a plate through three states: pried up while a finger holds, flown off by a tween, then
 * dragged back from the shelf to its place. The touch handlers branch on currState, and
 * isPointDown marks a hold or carry that OnPointDown has accepted, without which OnDrag does
 * nothing. Init has to run first, because it records the home pose in the space of space_, and the
 * later steps turn that pose back into world space. Once the plate has snapped home, fitted_ shuts
 * out further carrying.
 */
#include "game/mechanics/GussetPlate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include <algorithm>

#include "game/appliance/Group.h"
#include "game/appliance/PartNode.h"
#include "game/base/ConstantVar.h"
#include "game/base/UtilityTool.h"
#include "game/mechanics/PartKit.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/SenseManager.h"
#include "game/tools/ToolBase.h"
#include "game/tools/ToolController.h"
#include "game/appliance/BenchScreens.h"
#include "game/presentation/GuidePanel.h"

namespace game {

using engine::Vec3;
namespace tw = engine::tween;

namespace {
using partkit::Sense;
using partkit::Hud;
using Guide = GuidePanel::GuideType;
// The normalised linear blend of two rotations.
using partkit::Nlerp;
}  // namespace

// Records the rest pose while the plate is still in place; space_ must be bound before it can
// convert the position and rotation. The collider stays off until OnStartClosed, since prying
// needs no hit on the plate.
void GussetPlate::Init() {
    Part::Init();
    if (!meshCollider) meshCollider = gameObject()->GetComponent<engine::Collider>();
    if (engine::Collider* c = meshCollider.Get()) c->SetEnabled(false);
    space_.Bind(OwnerGroup());
    engine::Transform* t = transform();
    startEuler = t->LocalEulerAngles();
    oriPosition = space_.ToLocal(t->Position());
    oriRotation = space_.RotationToLocal(t->Rotation());
    oriScale_ = t->LocalScale();
    oriLayer = gameObject()->Layer();
    currState = state::NotRemove;
    timer = 0;
    fitted_ = false;
}

void GussetPlate::ResetPhase() {
    Part::ResetPhase();
    currState = state::NotRemove;
    timer = 0;
    isPointDown = false;
    fitted_ = false;
}

void GussetPlate::OnStart() {
    Part::OnStart();
    if (!isStartSuccess) return;
    ToolController* tc = ToolController::InstanceOrNull();
    // Without a tool the plate can still be pried; Pry then turns the plate alone.
    ToolBase* tool = tc ? tc->GetTool(toolId, toolPos, engine::math::Euler(toolEuler), toolScaleX) : nullptr;
    currTool = tool;
    if (tool) DoToolAppearAnima(tool->transform());
    // Holding anywhere pries it; the hand presses on the plate.
    if (GuidePanel* g = Guides()) g->ShowGuide(Guide::clickItem, transform()->Position());
}

GuidePanel* GussetPlate::Guides() const { return isGuide ? GuidePanel::Get() : nullptr; }

// While the plate is attached, a touch anywhere starts the pry if isPart01 is set. Once it is
// removed, the touch must hit the plate's own collider, with isPart02 set, to start a carry.
void GussetPlate::OnPointDown(const Vec3& pos) {
    Part::OnPointDown(pos);
    if (currState == state::NotRemove && isPart01) {
        isPointDown = true;
        if (SenseManager* s = Sense()) s->VibrateRepeat();
        return;
    }
    if (currState != state::Remove || fitted_ || !isPart02 || !IsRayHit(pos, meshCollider.Get())) return;
    engine::Camera* cam = MainCamera::SceneCamera();
    if (!cam) return;
    isPointDown = true;
    hitScreenPosition = cam->WorldToScreenPoint(transform()->Position());
    pointDownMousePosition = pos;
    UtilityTool::SetLayer(gameObject(), ConstantVar::Layer::FrontItem, true);
    transform()->SetLocalScale(oriScale_);
}

void GussetPlate::Pry(float t) {
    t = engine::math::Clamp01(t);
    transform()->SetLocalRotation(Nlerp(engine::math::Euler(startEuler), engine::math::Euler(endEuler), t));
    if (ToolBase* tool = currTool.Get())
        tool->transform()->SetLocalRotation(Nlerp(engine::math::Euler(toolEuler), engine::math::Euler(targetEuler), t));
}

void GussetPlate::OnDrag(const Vec3& pos) {
    if (!isPointDown) return;
    if (currState == state::NotRemove) {
        // Time adds up only on drag calls and is not cleared on release, so several short holds
        // finish one pry. With rotateTime 2, a timer of 0.5 gives t = 0.25; a rotateTime of 0 or
        // less finishes at once.
        timer += engine::Time::DeltaTime();
        const float t = rotateTime > 0 ? timer / rotateTime : 1.0f;
        Pry(t);
        if (t < 1) return;
        if (SenseManager* s = Sense()) s->Vibrate();
        // Neither branch of the touch handlers matches AutoMove, so a finger can't pry or carry
        // the plate during the flight.
        currState = state::AutoMove;
        isPointDown = false;
        if (GuidePanel* g = Guides()) g->HideGuide(Guide::clickItem);
        if (ToolController* tc = ToolController::InstanceOrNull()) tc->HideTool(toolId);
        // The callback runs a second later (0.35 + 0.65), when the plate may be gone, so it holds
        // a Ref and tests it.
        engine::Ref<GussetPlate> self(this);
        tw::NewSequence()
            .Append(tw::DOMoveX(transform(), flyAwayX, 0.35f).SetEase(tw::Ease::InSine))
            .Append(tw::DOMoveY(transform(), flyAwayY, 0.65f).SetEase(tw::Ease::Linear))
            .SetTarget(gameObject())
            .OnComplete([self] {
                GussetPlate* p = self.Get();
                if (!p) return;
                p->gameObject()->SetActive(false);
                p->currState = state::Remove;
                if (SenseManager* s = Sense()) s->StopVibrate();
                p->OnOpened();
                // A broken plate is itself the repair: nothing lies deeper, so its new one goes on from the shelf.
                if (p->IsStageStep()) p->OnStartClosed();
            });
        return;
    }
    if (currState != state::Remove || fitted_) return;
    engine::Camera* cam = MainCamera::SceneCamera();
    if (!cam) return;
    transform()->SetPosition(cam->ScreenToWorldPoint(hitScreenPosition + (pos - pointDownMousePosition)));
    const Vec3 home = space_.ToWorld(oriPosition);
    const Vec3 d = transform()->Position() - home;
    // Squared lengths spare the root: 0.04 squared is 0.0016, so an offset of 0.03 and 0.02
    // (0.0013) snaps, while 0.03 and 0.03 (0.0018) does not.
    if (glm::dot(d, d) > kSnapDistance * kSnapDistance) return;
    fitted_ = true;
    // Cleared so that the coming release does not send the fitted plate back to the shelf.
    isPointDown = false;
    if (LevelHud* hud = Hud()) hud->ReduceMaxIndex();
    transform()->SetPositionAndRotation(home, space_.RotationToWorld(oriRotation));
    transform()->SetLocalScale(oriScale_);
    UtilityTool::SetLayer(gameObject(), oriLayer, true);
    if (engine::Collider* c = meshCollider.Get()) c->SetEnabled(false);
    if (GuidePanel* g = Guides()) g->HideGuide(Guide::Arrow);
    if (SenseManager* s = Sense()) {
        s->PlaySound(SenseManager::SoundType::Place);
        s->Vibrate(0.1f);
    }
    OnFinished();
}

// The index is checked at both ends before it is used; a missing group or node, or an index out of
// range, counts as no.
bool GussetPlate::IsStageStep() const {
    Group* g = OwnerGroup();
    if (!g || !mNode || g->currListIndex != g->StageStepIndex() || g->currListIndex < 0 ||
        g->currListIndex >= static_cast<int>(g->currStepList.size()))
        return false;
    const auto& step = g->currStepList[static_cast<size_t>(g->currListIndex)];
    return std::find(step.begin(), step.end(), mNode->partNodeID) != step.end();
}

void GussetPlate::OnPointUp(const Vec3& pos) {
    Part::OnPointUp(pos);
    if (currState == state::Remove && isPointDown && !fitted_) {
        // Dropped short of its place: back to the shelf slot.
        transform()->SetPosition(oriUIPosition);
        transform()->SetLocalScale(uiScale);
    } else if (currState == state::NotRemove && isPointDown) {
        if (SenseManager* s = Sense()) s->StopVibrate();
    }
    isPointDown = false;
}

void GussetPlate::OnStartClosed() {
    Part::OnStartClosed();
    if (isStartSuccess) {
        fitted_ = false;
        gameObject()->SetActive(true);
        // The flight left the plate at flyAwayX and flyAwayY, so it goes home before ShowUIItem
        // shelves it. The returned point serves as the drop-back position and the arrow's start.
        transform()->SetPositionAndRotation(space_.ToWorld(oriPosition), space_.RotationToWorld(oriRotation));
        oriUIPosition = ShowUIItem(gameObject(), uiScale.x);
        transform()->SetLocalScale(uiScale);
        // From the shelf to its place.
        if (GuidePanel* g = Guides()) g->ShowGuide(Guide::Arrow, oriUIPosition, space_.ToWorld(oriPosition), false);
    }
    if (engine::Collider* c = meshCollider.Get()) c->SetEnabled(true);
    isPointDown = false;
}

}  // namespace game
