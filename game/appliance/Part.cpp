/*
 * Takes one part through opening and closing by re-entry: a step that has to wait starts a move or
 * a fastener and returns, and the completion calls the same method again to see what is left.
 * OnStart waits for the camera and the appliance's pose, then for the fasteners; OnFinished waits
 * for the fasteners before it reports to the Group. Fasteners answer through OnOffOpened and
 * OnOffFinished, which walk mNode's list from front to back in both directions. The isChange flags
 * limit the opening moves to one each until ResetPhase clears them.
 */
#include "game/appliance/Part.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/appliance/Group.h"
#include "game/appliance/OnOff.h"
#include "game/appliance/PartNode.h"
#include "game/base/ConstantVar.h"
#include "game/base/UtilityTool.h"
#include "game/presentation/MainCamera.h"
#include "game/appliance/BenchScreens.h"

namespace game {

using engine::Ref;
using engine::Vec3;
namespace tw = engine::tween;

namespace {
constexpr float kPoseMoveTime = 1.0f;

LevelHud* Hud() { return BenchScreens::CurrentHud(); }
}  // namespace

void Part::DeclareFields(engine::reflect::RecordBuilder<Part>& b) {
    b.Base<ItemBase>()
        .Field("cameraPos", &Part::cameraPos)
        .Field("cameraEul", &Part::cameraEul)
        .Field("onCloseCameraPos", &Part::onCloseCameraPos)
        .Field("onCloseCameraEul", &Part::onCloseCameraEul)
        .Field("GroupPos", &Part::GroupPos)
        .Field("GroupEul", &Part::GroupEul)
        .Field("partType", &Part::partType)
        .Field("toolId", &Part::toolId)
        .Field("mGroup", &Part::mGroup)
        .Field("isChangeGroupTrans", &Part::isChangeGroupTrans)
        .Field("isChangeCameraTrans", &Part::isChangeCameraTrans)
        .Field("currPartIconType", &Part::currPartIconType)
        .Field("isGuide", &Part::isGuide)
        .Field("isStartSuccessBeforeOnOff", &Part::isStartSuccessBeforeOnOff);
}

// After cloning, the reference must lead to the appliance that belongs to the copy, since
// OwnerGroup prefers it over the node's group.
void Part::RemapReferences(const engine::CloneMap& map) { mGroup = map.Remap(mGroup); }

Group* Part::OwnerGroup() const {
    if (Group* g = mGroup.Get()) return g;
    return mNode ? mNode->group : nullptr;
}

void Part::Init() {
    ItemBase::Init();
    Group* group = OwnerGroup();
    if (!group) {
        engine::Log::Error("part '{}' has no appliance", Name());
        return;
    }
    // Position and angles are tested separately, so an authored position can go with the rotation
    // found at set-up. The marker value itself, (0, -100, 0), cannot be used as an authored pose.
    if (GroupPos == kUnsetGroupPose) GroupPos = group->transform()->Position();
    if (GroupEul == kUnsetGroupPose) GroupEul = group->transform()->EulerAngles();
}

void Part::MoveGroupToPose(bool thenStart) {
    Group* group = OwnerGroup();
    if (!group) return;
    // Set before the move begins, so an OnStart that re-enters meanwhile does not count the
    // appliance as away and start a second move.
    isChangeGroupTrans = true;
    engine::Transform* t = group->transform();
    tw::DOMove(t, GroupPos, kPoseMoveTime).SetEase(tw::Ease::InOutSine);
    auto rot = tw::DORotate(t, GroupEul, kPoseMoveTime).SetEase(tw::Ease::InOutSine);
    // Both tweens last kPoseMoveTime, so one callback on the rotation is enough to continue. The
    // Ref is checked then in case the part has gone during that second.
    if (thenStart) {
        Ref<Part> self(this);
        rot.OnComplete([self] {
            if (Part* p = self.Get()) p->OnStart();
        });
    }
}

void Part::OnStart() {
    if (LevelHud* hud = Hud()) hud->OnStart(currPartIconType);
    Group* group = OwnerGroup();
    // Worked out before the camera branch because both moves may be needed at once.
    bool groupAway = group && !isChangeGroupTrans && !MainCamera::IsAtPose(group->transform(), GroupPos, GroupEul);
    MainCamera* cam = MainCamera::Instance();
    if (cam && !isChangeCameraTrans && !cam->IsAt(cameraPos, cameraEul)) {
        isChangeCameraTrans = true;
        Ref<Part> self(this);
        cam->MoveTo(cameraPos, cameraEul, [self] {
            if (Part* p = self.Get()) p->OnStart();
        }, kPoseMoveTime, tw::Ease::InOutSine);
        // The two moves run side by side for the same time. The camera's callback alone re-enters
        // OnStart, hence false here; passing true would start the part twice.
        if (groupAway) MoveGroupToPose(false);
        return;
    }
    if (groupAway) {
        MoveGroupToPose(true);
        return;
    }
    isStartSuccessBeforeOnOff = true;
    if (mNode && !mNode->onOffList.empty()) {
        // Checking the first fastener is enough, as OnOffOpened chains the rest and calls OnStart
        // again only after the last. With three, opening 0 starts 1, opening 1 starts 2, and
        // opening 2 comes back here to start the part itself.
        OnOff* first = mNode->onOffList.front().Get();
        if (first && !first->IsOpened()) {
            first->OnStart();
            return;
        }
    }
    isStartSuccess = true;
    ItemBase::OnStart();
}

void Part::OnOffOpened(OnOff* onOff) {
    if (!mNode) return;
    auto& list = mNode->onOffList;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].Get() != onOff) continue;
        if (i + 1 < list.size()) {
            if (OnOff* next = list[i + 1].Get()) next->OnStart();
        } else {
            OnStart();
        }
        return;
    }
    engine::Log::Error("part '{}': fastener '{}' is not one of its own", Name(), onOff ? onOff->Name() : "");
}

void Part::OnOpened() {
    ItemBase::OnOpened();
    if (Group* g = OwnerGroup()) g->OnBreakOff();
}

void Part::OnStartClosed() {
    ItemBase::OnStartClosed();
    MainCamera* cam = MainCamera::Instance();
    // The second entry after our own move accepts the pose: a rotation read
    // back from a quaternion may not match the authored angles digit for digit.
    if (!cam || closeCameraMoved_ || cam->IsAt(onCloseCameraPos, onCloseCameraEul)) {
        isStartSuccess = true;
        return;
    }
    // The part is not ready while the camera travels. The callback enters again with
    // closeCameraMoved_ set, takes the branch above and sets isStartSuccess to true.
    isStartSuccess = false;
    closeCameraMoved_ = true;
    Ref<Part> self(this);
    cam->MoveTo(onCloseCameraPos, onCloseCameraEul, [self] {
        if (Part* p = self.Get()) p->OnStartClosed();
    }, kPoseMoveTime, tw::Ease::InOutSine);
}

void Part::OnFinished() {
    if (mNode && !mNode->onOffList.empty()) {
        OnOff* first = mNode->onOffList.front().Get();
        // The first pass stops here and starts the closing chain. OnOffFinished calls OnFinished
        // again after the last fastener, and by then the first one is finished, so the part goes
        // on to report.
        if (first && !first->IsFinish()) {
            // The part is back; its own gesture is over while the fasteners close.
            Unsubscribe();
            first->OnStartClosed();
            return;
        }
    }
    isStartSuccess = true;
    ItemBase::OnFinished();
    // Cleared so that a later closing may move the camera again.
    closeCameraMoved_ = false;
    if (Group* g = OwnerGroup()) {
        if (mNode) g->OnFinish(mNode->partNodeID);
    }
    if (LevelHud* hud = Hud()) hud->OnFinish(currPartIconType);
}

void Part::OnOffFinished(OnOff* onOff) {
    if (!mNode) return;
    auto& list = mNode->onOffList;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].Get() != onOff) continue;
        if (i + 1 < list.size()) {
            if (OnOff* next = list[i + 1].Get()) next->OnStartClosed();
        } else {
            OnFinished();
        }
        return;
    }
    engine::Log::Error("part '{}': fastener '{}' is not one of its own", Name(), onOff ? onOff->Name() : "");
}

void Part::TestPassPart() {
    UtilityTool::Log(std::string(engine::reflect::TypeOf<PartType>().EnumName(static_cast<int>(partType))) + " " + Name());
}

void Part::ResetPhase() {
    ItemBase::ResetPhase();
    isStartSuccessBeforeOnOff = false;
    isChangeCameraTrans = false;
    isChangeGroupTrans = false;
    closeCameraMoved_ = false;
}

Vec3 Part::ShowUIItem(engine::GameObject* item, float scale) {
    if (!item) return Vec3(0);
    // Hidden until the HUD's callback shows it; without a HUD it is switched back on at once and
    // the screen position stays at zero.
    item->SetActive(false);
    Vec3 screen(0);
    Ref<engine::GameObject> ref(item);
    if (LevelHud* hud = Hud()) {
        screen = hud->GetItemScreenPosition([ref] {
            if (engine::GameObject* go = ref.Get()) go->SetActive(true);
        });
        hud->OnShelved(item);
    } else {
        item->SetActive(true);
    }
    UtilityTool::SetLayer(item, ConstantVar::Layer::FrontItem, true);
    item->transform()->SetLocalScale(Vec3(scale));
    MainCamera* cam = MainCamera::Instance();
    engine::Camera* front = cam ? cam->frontCamera.Get() : nullptr;
    // Without a front camera the item keeps its position, though its layer and scale have already
    // changed.
    if (!front) return item->transform()->Position();
    // Reusing the item's own depth moves it across the screen without changing its distance along
    // the view. An item at depth 3 with a slot at (200, 100) is placed at the world point for
    // (200, 100, 3).
    float depth = front->WorldToScreenPoint(item->transform()->Position()).z;
    Vec3 world = front->ScreenToWorldPoint(Vec3(screen.x, screen.y, depth));
    item->transform()->SetPosition(world);
    return world;
}

bool Part::IsRayHit(const Vec3& pos, const engine::Collider* collider) const {
    MainCamera* cam = MainCamera::Instance();
    engine::Camera* main = cam ? cam->mCamera.Get() : nullptr;
    if (!main || !collider) return false;
    engine::RaycastHit hit;
    return engine::Physics::Raycast(main->ScreenPointToRay(pos), hit) && hit.collider == collider;
}

void Part::HideLevelPartItem(engine::GameObject* item) {
    if (!item) return;
    // Ends tweens still running on the transform, which would otherwise compete with the shrink.
    tw::Kill(item->transform());
    Ref<engine::GameObject> ref(item);
    // The item is switched off, not destroyed, and keeps scale 0, so whoever shows it again must
    // set its scale, as ShowUIItem does.
    tw::DOScale(item->transform(), Vec3(0), 0.15f).OnComplete([ref] {
        if (engine::GameObject* go = ref.Get()) go->SetActive(false);
    });
    if (LevelHud* hud = Hud()) hud->DoTrashAnima();
}

void Part::DoDragBackTween(engine::GameObject* item) {
    if (!item) return;
    tw::DOShakeScale(item->transform(), 0.35f, 0.2f, 1, 0.0f, true);
}

}  // namespace game
