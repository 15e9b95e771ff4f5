#pragma once
// The appliance: its parts as a tree, the step list from the outermost part
// down to the broken ones, and the walk down and back up that play follows.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Geometry.h"
#include "game/appliance/PartNode.h"
#include "game/data/PartType.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Material;
}  // namespace engine

namespace game {

class ApplianceBase;
class Part;

class Group : public engine::ComponentOf<Group> {
public:
    struct BonusRenderer {
        engine::Ref<engine::MeshRenderer> renderer;
        std::shared_ptr<engine::Material> bonusMaterial;
        std::shared_ptr<engine::Material> unBonusMaterial;
        void SetRenderer(bool isBonus) const;
        static void DeclareFields(engine::reflect::RecordBuilder<BonusRenderer>& b);
    };

    Group() = default;

    std::map<int, PartNode*> partNodeDic;
    std::vector<PartNodeDic> partNodeDicArr;
    std::vector<PartNodeKey> partNodeStringDicArr;
    std::unique_ptr<PartNodeKey_Tree> partNodeKey_TreeRoot;
    int currIndex = 0;
    PartNodeKey_Tree* currTreeNode = nullptr;
    std::vector<std::vector<int>> currStepList;
    int currListIndex = 0;
    std::map<PartType, int> partTypeIDDic;
    engine::Vec3 successPosition{0, 0, 0};
    engine::Vec3 successEul{0, 0, 0};
    engine::Ref<ApplianceBase> applianceBase;
    bool isUIItem = false;
    std::vector<engine::Ref<engine::GameObject>> bonusItemArr;
    std::vector<engine::Ref<engine::GameObject>> unBonusItemArr;
    std::vector<BonusRenderer> bonusRenderer;
    bool isBonus = false;
    std::vector<engine::Ref<engine::MeshRenderer>> changeColorRenderer;
    engine::Color changeToColor{1, 1, 1, 1};
    engine::Color normalColor{1, 1, 1, 0};
    std::vector<PartType> unChangeColorPartType;
    bool isChangeColor = false;
    bool isChangeColorState = false;
    std::vector<engine::Ref<engine::GameObject>> uiItemDisableItemArr;
    std::vector<engine::Ref<engine::GameObject>> uiItemEnableItemArr;
    engine::Ref<Part> currPart;
    std::vector<engine::Ref<Part>> currDragDisplaceItemList;  // drag-displace parts placed freely
    bool isSuccess = false;

    void Init();
    // The world box round what the appliance shows on the bench (its scene-layer renderers).
    engine::Bounds ModelBounds() const;
    void SetBonus();
    void OnStart();
    void OnBreakOff();
    void OnFinish(int id);
    void OnFinishGroup();
    Part* GetPart(PartType type) const;
    PartNodeKey_Tree* FindPartTypeNode(PartType type) const;
    bool IsChangeColorState() const { return isChangeColorState; }
    void AddDragDisplaceItem(Part* item);
    void RemoveDragDisplaceItem(Part* item);

    // The node of an id, or none.
    PartNode* FindNode(int id) const;
    // The index in currStepList of the step that holds the current stage's
    // broken parts, or -1 once they are all repaired.
    int StageStepIndex() const { return stageStepIndex_; }

    void RemapReferences(const engine::CloneMap& map) override;
    static void DeclareFields(engine::reflect::RecordBuilder<Group>& b);

protected:
    void OnDestroy() override;

private:
    void BuildTree();
    void BuildNode(PartNodeKey_Tree* node, int depth);
    void InitTreeNode(PartNodeKey_Tree* node, bool uiItem);
    void InitStepList();
    void StartStep(int index);
    // Back to idle for every part and fastener of the node, so a new stage takes it apart again.
    void PrepareNodes(const std::vector<int>& ids);
    void ApplyColors();
    void AfterSuccessMove();
    void AfterSuccess();
    std::string Where() const;

    int stageStepIndex_ = -1;
};

}  // namespace game
