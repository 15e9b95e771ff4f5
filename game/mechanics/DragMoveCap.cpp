/*
 * Runs the finger-drag removal and return of an appliance cap as a small state machine. OnStart
 * records the cap's home in appliance space and opens the drag-away state, and OnDrag turns finger
 * travel into a world position until the cap passes a threshold and a tween carries it off.
 * OnStartClosed then puts the cap back on the side it left by, and the same OnDrag brings it home
 * and finishes the part. The flight side kept in moveRealDir links the two halves, so closing
 * relies on an earlier drag-away. Touches count only in the two drag states, and the collider is
 * off until the first of them begins.
 */
#include "game/mechanics/DragMoveCap.h"

#include <glm/gtx/norm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/appliance/PartNode.h"
#include "game/base/ConstantVar.h"
#include "game/base/DevSwitches.h"
#include "game/progress/LevelController.h"
#include "game/base/UtilityTool.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/SenseManager.h"
#include "game/presentation/GuidePanel.h"
#include "game/mechanics/Screw.h"

namespace game {

using engine::Vec3;
namespace tw = engine::tween;

namespace {
void Pulse() {
    if (SenseManager* s = SenseManager::InstanceOrNull()) s->Vibrate();
}
using Guide = GuidePanel::GuideType;
}  // namespace

engine::GameObject* DragMoveCap::Cap() const { return capTrans ? capTrans.Get() : gameObject(); }

// The signed test ends the return once the cap reaches or overshoots home along the axis, however
// far it sits to the side. Short of home, the plain distance decides. With axis (0,0,1), a flight
// along it and distance 0.1, a cap at z +0.2 is not home, one at +0.05 with no sideways offset is,
// and so is one at -0.01.
bool DragMoveCap::IsHome(const Vec3& p, const Vec3& home, const Vec3& axis, bool flewAgainstAxis, float distance) {
    const float along = glm::dot(p - home, axis);
    if (flewAgainstAxis ? along >= 0 : along <= 0) return true;
    return glm::length2(p - home) <= distance * distance;
}

void DragMoveCap::Init() {
    Part::Init();
    if (!mCollider) mCollider = Cap()->GetComponent<engine::Collider>();
    if (engine::Collider* c = mCollider.Get()) c->SetEnabled(false);
    // The binding has to exist before OnStart converts the cap's position with space_.
    space_.Bind(OwnerGroup());
    const DevSwitches& tc = DevSwitches::Current();
    int lp = LevelController::State().currLevelPartID;
    if (tc.isMicrowavePartReverse && !tc.isMicrowaveCapHasScrew && mNode && mNode->partNodeID == 1011 && lp >= 4000 &&
        lp <= 4999) {
        isNoScrew = true;
        // With the list emptied, the search in OnStart finds no closed fastener for this part.
        mNode->onOffList.clear();
    }
}

void DragMoveCap::ResetPhase() {
    Part::ResetPhase();
    currState = state::good;
    isPointDown = false;
    started_ = false;
}

void DragMoveCap::OnStart() {
    Part::OnStart();
    currState = state::good;
    GuidePanel* guide = isGuide ? GuidePanel::Get() : nullptr;
    if (!isStartSuccess) {
        // Waiting for a fastener: point at the cap, unless the fastener is a
        // screw, whose own hand shows where to press.
        OnOff* next = nullptr;
        if (mNode)
            for (auto& f : mNode->onOffList)
                if (f && !f->IsOpened()) {
                    next = f.Get();
                    break;
                }
        // The cast also gives null when no closed fastener was found, so the hand is shown in that
        // case too.
        if (guide && isStartSuccessBeforeOnOff && !dynamic_cast<Screw*>(next))
            guide->ShowGuide(Guide::clickItem, Cap()->transform()->Position());
        // currState is still good here, so the touch handlers ignore input until a later start
        // succeeds.
        return;
    }
    if (isGuide) isTwoWay = false;
    if (guide) guide->HideGuide(Guide::clickItem);
    // Home is kept in appliance space and converted back on use, so it stays right if the
    // appliance moves between opening and closing.
    oriPosition = space_.ToLocal(Cap()->transform()->Position());
    currState = state::dragAway;
    // The layer must be read before SetLayer changes it, because OnDrag restores this value once
    // the cap is home.
    oriLayer = Cap()->Layer();
    if (isSetLayer) UtilityTool::SetLayer(Cap(), ConstantVar::Layer::FrontItem, true);
    if (engine::Collider* c = mCollider.Get()) c->SetEnabled(true);
    if (guide) guide->ShowGuide(Guide::Arrow, Cap()->transform()->Position() + dragGuideOffset, true);
}

void DragMoveCap::HideArrow() {
    if (GuidePanel* g = isGuide ? GuidePanel::Get() : nullptr) g->HideGuide(Guide::Arrow);
}

void DragMoveCap::OnPointDown(const Vec3& pos) {
    if (currState != state::dragAway && currState != state::dragBack) return;
    Part::OnPointDown(pos);
    engine::Camera* cam = MainCamera::SceneCamera();
    // A press that misses the collider leaves isPointDown false, so the drag events after it do
    // nothing.
    if (!cam || !IsRayHit(pos, mCollider.Get())) return;
    isPointDown = true;
    capOriScreenPosition = cam->WorldToScreenPoint(Cap()->transform()->Position());
}

void DragMoveCap::OnPointUp(const Vec3& pos) {
    if (currState != state::dragAway && currState != state::dragBack) return;
    Part::OnPointUp(pos);
    isPointDown = false;
}

void DragMoveCap::OnDrag(const Vec3& pos) {
    if (!isPointDown || (currState != state::dragAway && currState != state::dragBack)) return;
    engine::Camera* front = MainCamera::ItemCamera();
    if (!front) return;
    // The sign of moveDir decides how the cap follows the finger. With the default (-1,0,0), a
    // finger going from x 100 to 160 gives (100 - 160) * -1 = +60 pixels, and vertical travel is
    // dropped. A zero z keeps the grabbed depth.
    const Vec3 w = (startMousePos - pos) * moveDir;
    // The finger's travel in pixels, weighted per axis, moves the cap's screen point from where it was grabbed.
    const Vec3 p = front->ScreenToWorldPoint(capOriScreenPosition + w);
    const Vec3 home = space_.ToWorld(oriPosition);
    const Vec3 axis = glm::normalize(space_.DirectionToWorld(realMoveDir));
    engine::Transform* cap = Cap()->transform();
    if (currState == state::dragAway) {
        // One way: only against the flight axis, the way a guided cap flies off.
        if (!isTwoWay && glm::dot(p - home, axis) > 1e-4f) return;
        cap->SetPosition(p);
        // Both sides are squared to spare a root: an offset of 0.3 is passed once the squared
        // distance exceeds 0.09.
        if (glm::length2(p - home) <= dragAwayOffset * dragAwayOffset) return;
        Pulse();
        // Leaving dragAway before the tween starts makes OnDrag ignore the finger during the
        // flight.
        currState = state::away;
        // One positive component in the weighted travel is enough to choose the flight against the
        // axis. A travel of (60,0,0) sends the cap to home - axis * moveAwayOffset, and (-60,0,0)
        // sends it to the opposite side.
        moveRealDir = w.x > 0 || w.y > 0 || w.z > 0;
        const Vec3 to = moveRealDir ? home - axis * moveAwayOffset : home + axis * moveAwayOffset;
        isPointDown = false;
        HideArrow();
        // The callback runs half a second later, so it goes through a Ref and does nothing if the
        // part can no longer be reached.
        engine::Ref<DragMoveCap> self(this);
        tw::DOMove(cap, to, 0.5f).OnComplete([self] {
            DragMoveCap* c = self.Get();
            if (!c) return;
            c->OnOpened();
            c->Cap()->SetActive(false);
        });
        return;
    }
    // Points farther from home than twice dragAwayOffset are ignored and the cap stays where it
    // was. The factor 4 is that 2 squared, and the limit matches the place where OnStartClosed
    // puts the cap.
    if (glm::length2(p - home) > 4 * dragAwayOffset * dragAwayOffset) return;
    cap->SetPosition(p);
    if (!IsHome(p, home, axis, moveRealDir, distance)) return;
    Pulse();
    currState = state::good;
    isPointDown = false;
    // IsHome accepts points slightly short of home or past it, so the cap is snapped to the exact
    // place.
    cap->SetPosition(home);
    if (isSetLayer) UtilityTool::SetLayer(Cap(), oriLayer, true);
    if (engine::Collider* c = mCollider.Get()) c->SetEnabled(false);
    HideArrow();
    OnFinished();
}

void DragMoveCap::OnStartClosed() {
    Part::OnStartClosed();
    if (!isStartSuccess) return;
    currState = state::dragBack;
    engine::GameObject* cap = Cap();
    // The end of the opening flight switched the cap off.
    cap->SetActive(true);
    const Vec3 home = space_.ToWorld(oriPosition);
    const Vec3 axis = glm::normalize(space_.DirectionToWorld(realMoveDir));
    const Vec3 off = axis * (2 * dragAwayOffset);
    // The cap reappears on the side it flew to, which IsHome relies on. After a flight against the
    // axis with offset 0.3 it stands at -0.6 along the axis, so it is not home until it is dragged
    // back.
    cap->transform()->SetPosition(moveRealDir ? home - off : home + off);
    if (engine::Collider* c = mCollider.Get()) c->SetEnabled(true);
    if (GuidePanel* g = isGuide ? GuidePanel::Get() : nullptr) g->ShowGuide(Guide::Arrow, home + dragGuideOffset, true, true);
}

}  // namespace game
