#pragma once
// Base of every part kind: brings the camera and the appliance into the part's
// working pose, opens the fasteners before the part and closes them after it,
// and reports to the appliance's assembly tree.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/appliance/ItemBase.h"
#include "game/data/PartType.h"
#include "game/base/PartIconType.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace game {

class Group;
class OnOff;
struct PartNode;

class Part : public ItemBase {
public:
    // "Not authored" for GroupPos and GroupEul: take the appliance's pose at set-up.
    static constexpr engine::Vec3 kUnsetGroupPose{0, -100, 0};

    Part() = default;

    PartNode* mNode = nullptr;  // set when the tree is built
    engine::Vec3 cameraPos{0, 0, 0};
    engine::Vec3 cameraEul{0, 0, 0};
    engine::Vec3 onCloseCameraPos{0, 0, 0};
    engine::Vec3 onCloseCameraEul{0, 0, 0};
    engine::Vec3 GroupPos = kUnsetGroupPose;
    engine::Vec3 GroupEul = kUnsetGroupPose;
    PartType partType = PartType::None;
    int toolId = 0;
    engine::Ref<Group> mGroup;
    bool isChangeGroupTrans = false;
    bool isChangeCameraTrans = false;
    PartIconType currPartIconType = PartIconType::none;
    bool isGuide = false;
    bool isStartSuccessBeforeOnOff = false;

    void Init() override;
    void OnStart() override;
    void OnOpened() override;
    void OnStartClosed() override;
    void OnFinished() override;
    void OnUpdatePart01() override {}
    void OnUpdate() override {}
    virtual void OnOffOpened(OnOff* onOff);
    virtual void OnOffFinished(OnOff* onOff);
    // Developer skip: kinds complete themselves at once.
    virtual void TestPassPart();
    void ResetPhase() override;

    void InitGuide(bool flag) { isGuide = flag; }
    // Lifts an item into the front layer at the HUD's next shelf slot; returns its new world position.
    engine::Vec3 ShowUIItem(engine::GameObject* item, float scale);
    // True when the ray from the main camera through pos hits collider first.
    bool IsRayHit(const engine::Vec3& pos, const engine::Collider* collider) const;
    // Shrinks an item away into the HUD's trash.
    void HideLevelPartItem(engine::GameObject* item);
    // A short scale shake for an item dropped in the wrong place.
    void DoDragBackTween(engine::GameObject* item);

    void RemapReferences(const engine::CloneMap& map) override;

    // The appliance this part belongs to: the authored one, else its node's.
    Group* OwnerGroup() const;

    static void DeclareFields(engine::reflect::RecordBuilder<Part>& b);

private:
    void MoveGroupToPose(bool thenStart);
    bool closeCameraMoved_ = false;  // this closing already moved the camera once
};

}  // namespace game
