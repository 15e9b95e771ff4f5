/*
 * Runs a puzzle in which n wire plugs sit in n + 1 sockets and each must be brought to the socket
 * of its own index. Init takes the modelled plug positions as the home sockets, adds the spare one
 * as socket n and, for a broken part, deals the plugs out with Shuffle. Two arrays carry the
 * layout and must change together: realPosIndex maps wire to socket, and realPosIndexRevert maps
 * socket to wire, with -1 for a free one. A press picks a misplaced plug, a drag moves it, and a
 * release either books the free socket or sends the plug back, then checks for completion.
 * PlaceLine does the moving in each case, so plug and wire body stay joined.
 */
#include "game/mechanics/Connection.h"

#include <algorithm>

#include <glm/gtx/norm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/progress/LevelController.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/SenseManager.h"
#include "game/presentation/GuidePanel.h"

namespace game {

using engine::Vec3;

// Returns the socket for each wire, drawn without repeats from 0 to n, so one socket stays free.
// With n = 3, the draws 0, 1, 2 would be solved, so the last becomes 3 and the result is {0, 1,
// 3}. The guided layout is {0, 3, 2}.
std::vector<int> Connection::Shuffle(int n, bool guide, engine::RandomGenerator& random) {
    std::vector<int> candidates;
    for (int s = 0; s <= n; ++s) candidates.push_back(s);
    // The guided layout puts wire 1 in the spare socket 3, so it needs three wires.
    const bool guided = guide && n == 3;
    std::vector<int> out;
    bool anyMisplaced = false;
    for (int i = 0; i < n; ++i) {
        // Drawn for the guided layout too, where the result is then overridden, so the generator
        // advances equally in both cases.
        int k = random.Range(0, static_cast<int>(candidates.size()));
        int s = candidates[static_cast<size_t>(k)];
        if (guided) {
            s = i == 1 ? 3 : i;
            // The index must follow the overridden socket, or the erase below would remove the
            // drawn one instead. For wire 1 the list is {1, 2, 3}, so socket 3 is at index 2.
            k = static_cast<int>(std::find(candidates.begin(), candidates.end(), s) - candidates.begin());
        }
        candidates.erase(candidates.begin() + k);
        if (s != i) anyMisplaced = true;
        // Every earlier wire is home, so sockets i + 1 .. n are free: the last wire takes the next one.
        if (!anyMisplaced && i == n - 1) s = s + 1;
        out.push_back(s);
    }
    return out;
}

void Connection::Init() {
    Part::Init();
    const int n = WireCount();
    if (static_cast<int>(lineArr.size()) != n || static_cast<int>(lineEndArr.size()) != n ||
        static_cast<int>(lineHeadCollider.size()) != n) {
        engine::Log::Error("Connection '{}': {} plugs, {} wires, {} far ends and {} plug colliders must match", Name(), n,
                           lineArr.size(), lineEndArr.size(), lineHeadCollider.size());
        // With no plugs WireCount() is 0, so the loops over wires in the other methods do nothing
        // and the mismatched arrays are not indexed.
        lineHeadArr.clear();
        return;
    }
    for (int i = 0; i < n; ++i)
        if (!lineHeadArr[i] || !lineArr[i] || !lineEndArr[i]) {
            engine::Log::Error("Connection '{}': wire {} is missing a plug, body or far end", Name(), i);
            lineHeadArr.clear();
            return;
        }
    engine::Transform* self = transform();
    targetHeadPosArr.clear();
    targetHeadLocPosArr.clear();
    lineLength_.clear();
    plugRotation_.clear();
    bodyScaleZ_.clear();
    for (int i = 0; i < n; ++i) {
        engine::Transform* plug = lineHeadArr[i]->transform();
        // Must be read before PlaceLine moves any plug, since the modelled position of plug i
        // defines socket i.
        targetHeadPosArr.push_back(plug->Position());
        targetHeadLocPosArr.push_back(self->InverseTransformPoint(plug->Position()));
        plugRotation_.push_back(plug->LocalRotation());
        engine::Transform* body = lineArr[i]->transform();
        // The floor keeps PlaceLine from dividing by zero when a body starts exactly at its far
        // end.
        lineLength_.push_back(std::max(1e-4f, glm::length(lineEndArr[i]->transform()->Position() - body->Position())));
        bodyScaleZ_.push_back(body->LocalScale().z);
    }
    // The spare goes last, which gives it index n in both socket arrays.
    targetHeadLocPosArr.push_back(emptyPos);
    targetHeadPosArr.push_back(self->TransformPoint(emptyPos));
    oriDistance = n > 0 ? lineLength_[0] : 1.0f;
    realPosIndex.clear();
    realPosIndexRevert.assign(static_cast<size_t>(n + 1), -1);
    solved_ = false;
    // An unbroken part keeps each plug at home, and OnPointDown refuses plugs that are home, so
    // nothing can be dragged.
    if (!LevelController::IsBroken(partType)) {
        for (int i = 0; i < n; ++i) {
            realPosIndex.push_back(i);
            realPosIndexRevert[static_cast<size_t>(i)] = i;
        }
        return;
    }
    realPosIndex = Shuffle(n, isGuide, gameObject()->GetWorld()->random);
    for (int i = 0; i < n; ++i) realPosIndexRevert[static_cast<size_t>(realPosIndex[i])] = i;
    for (int i = 0; i < n; ++i) PlaceLine(i, targetHeadPosArr[static_cast<size_t>(realPosIndex[i])], false);
}

void Connection::OnStart() {
    Part::OnStart();
    if (!isStartSuccess) return;
    // The appliance may have moved since the sockets were read.
    for (size_t s = 0; s < targetHeadLocPosArr.size() && s < targetHeadPosArr.size(); ++s)
        targetHeadPosArr[s] = transform()->TransformPoint(targetHeadLocPosArr[s]);
    // Bodies are aimed and stretched in world space, so they are laid again once the sockets have
    // been recomputed.
    for (int i = 0; i < WireCount(); ++i) PlaceLine(i, targetHeadPosArr[static_cast<size_t>(realPosIndex[i])], false);
    // The guided layout's one move: wire 1 from the spare socket 3 to its own.
    if (GuidePanel* g = isGuide ? GuidePanel::Get() : nullptr; g && WireCount() == 3 && !IsSolved())
        g->ShowGuide(GuidePanel::GuideType::Arrow, targetHeadPosArr[3], targetHeadPosArr[1], false);
}

bool Connection::IsSolved() const {
    for (size_t i = 0; i < realPosIndex.size(); ++i)
        if (realPosIndex[i] != static_cast<int>(i)) return false;
    return true;
}

void Connection::OnPointDown(const Vec3& pos) {
    if (solved_ || !isPart01) return;
    Part::OnPointDown(pos);
    engine::Camera* cam = MainCamera::SceneCamera();
    if (!cam) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(pos), hit)) return;
    for (int i = 0; i < WireCount(); ++i) {
        if (lineHeadCollider[i].Get() != hit.collider) continue;
        if (realPosIndex[i] == i) return;  // wires already home stay put
        isPointDown = true;
        currIndex = i;
        // The drag starts from the plug's own screen point, not the finger's, so the plug does not
        // jump when grabbed. With the plug at x 300 and the press at 310, moving to 350 puts the
        // plug at 340.
        hitScreenPosition = cam->WorldToScreenPoint(lineHeadArr[i]->transform()->Position());
        pointDownMousePosition = pos;
        return;
    }
}

void Connection::OnDrag(const Vec3& pos) {
    if (!isPointDown || solved_) return;
    engine::Camera* cam = MainCamera::SceneCamera();
    if (!cam) return;
    Vec3 q = transform()->InverseTransformPoint(cam->ScreenToWorldPoint(hitScreenPosition + (pos - pointDownMousePosition)));
    const int axis = static_cast<int>(planeAxis);
    // Pins the dragged plug to one plane in the part's space, whatever the pointer does. With the
    // default values x stays at -0.0902416 - 0.025 = -0.1152416.
    q[axis] = emptyPos[axis] + posXOffset;
    PlaceLine(currIndex, transform()->TransformPoint(q), true);
}

// Settles the plug in the free socket if it was let go within pointRange of it, and otherwise
// returns it to the socket it is still booked in.
void Connection::OnPointUp(const Vec3& pos) {
    if (!isPointDown || solved_) return;
    Part::OnPointUp(pos);
    isPointDown = false;
    const int i = currIndex;
    const Vec3 plug = lineHeadArr[i]->transform()->Position();
    for (size_t s = 0; s < realPosIndexRevert.size(); ++s) {
        // The plug's old socket still counts as taken here, so a release near it changes no
        // booking and the plug just snaps back.
        if (realPosIndexRevert[s] >= 0) continue;
        if (glm::length2(plug - targetHeadPosArr[s]) > pointRange * pointRange) continue;
        // The old socket is freed before realPosIndex is overwritten, since that entry is what
        // names it. From {0, 3, 2}, moving wire 1 to socket 1 frees socket 3 and gives {0, 1, 2}.
        realPosIndexRevert[static_cast<size_t>(realPosIndex[i])] = -1;
        realPosIndex[i] = static_cast<int>(s);
        realPosIndexRevert[s] = i;
        break;
    }
    PlaceLine(i, targetHeadPosArr[static_cast<size_t>(realPosIndex[i])], false);
    if (SenseManager* sm = SenseManager::InstanceOrNull()) sm->Vibrate();
    CheckFinish();
}

void Connection::CheckFinish() {
    if (solved_ || !IsSolved()) return;
    // Once: a late release or a second test must not report the repair twice.
    solved_ = true;
    if (GuidePanel* g = isGuide ? GuidePanel::Get() : nullptr) g->HideGuide(GuidePanel::GuideType::Arrow);
    OnFinished();
}

// Reports the part as finished without touching the layout. Setting solved_ first makes later
// presses and releases return early.
void Connection::TestPassPart() {
    Part::TestPassPart();
    if (solved_) return;
    solved_ = true;
    if (GuidePanel* g = isGuide ? GuidePanel::Get() : nullptr) g->HideGuide(GuidePanel::GuideType::Arrow);
    OnFinished();
}

// Order matters: the plug gets its final position and rotation first, because the body's start,
// direction and length are all worked out from them.
void Connection::PlaceLine(int i, const Vec3& position, bool dragging) {
    engine::Transform* plug = lineHeadArr[i]->transform();
    plug->SetPosition(position);
    Vec3 local = plug->LocalPosition();
    const int lock = static_cast<int>(lockDir);
    if (local[lock] < minDirValue) {
        local[lock] = minDirValue;
        plug->SetLocalPosition(local);
    }
    // A plug in hand tips back a little, as if lifted out of the panel.
    plug->SetLocalRotation(dragging ? plugRotation_[i] * engine::math::Euler(-20, 0, 0) : plugRotation_[i]);
    engine::Transform* body = lineArr[i]->transform();
    body->SetPosition(plug->Position() + plug->Rotation() * lineTailOffset);
    const Vec3 end = lineEndArr[i]->transform()->Position();
    const float dist = glm::length(end - body->Position());
    if (dist > 1e-5f) body->LookAt(end);
    Vec3 scale = body->LocalScale();
    // Stretches the body in proportion to the distance it now spans. A modelled scale of 2 and
    // length of 0.5, spanning 0.75 with lineScaleZ 1, gives 2 * 0.75 / 0.5 = 3.
    scale.z = bodyScaleZ_[i] * dist * lineScaleZ / lineLength_[i];
    body->SetLocalScale(scale);
}

}  // namespace game
