/*
 * Runs the repair of one appliance as a list of steps through a tree of part nodes. Init indexes
 * the nodes, builds the tree and lets InitStepList turn the current stage's broken parts into a
 * path from the outside in. OnStart begins the first step, OnBreakOff goes one step deeper, and
 * OnFinish removes finished nodes and then resumes the step above, opens the next stage or ends
 * the repair. The end runs from OnFinishGroup through AfterSuccessMove to AfterSuccess.
 * currListIndex and stageStepIndex_ must stay in line with currStepList throughout.
 */
#include "game/appliance/Group.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ResourceFields.h"
#include "engine/tween/Tweens.h"
#include "game/appliance/ApplianceBase.h"
#include "game/appliance/OnOff.h"
#include "game/appliance/Part.h"
#include "game/base/ConstantVar.h"
#include "game/base/DevSwitches.h"
#include "game/progress/LevelController.h"
#include "game/base/UtilityTool.h"
#include "game/platform/FlurryManager.h"
#include "game/presentation/MainCamera.h"
#include "game/appliance/BenchScreens.h"

namespace game {

using engine::Log;
using engine::Ref;
using engine::Vec3;
namespace tw = engine::tween;

namespace {
// Deeper trees are an authoring fault; the bound keeps a broken file from exhausting the stack.
constexpr int kMaxTreeDepth = 256;
// Seconds for the tween back to the pose stored in Init.
constexpr float kSuccessMoveTime = 1.0f;
// Seconds the appliance's own show gets before AfterSuccess opens the success screen.
constexpr float kSuccessBehaviourTime = 3.0f;

std::string PartName(PartType t) { return engine::reflect::TypeOf<PartType>().EnumName(static_cast<int>(t)); }

// Separates the ids with single spaces: 3 and 7 give "3 7", and an empty list gives an empty
// string.
std::string JoinIds(const std::vector<int>& ids) {
    std::string s;
    for (int id : ids) s += (s.empty() ? "" : " ") + std::to_string(id);
    return s;
}

}  // namespace

void Group::BonusRenderer::DeclareFields(engine::reflect::RecordBuilder<BonusRenderer>& b) {
    b.Field("renderer", &BonusRenderer::renderer)
        .Field("bonusMaterial", &BonusRenderer::bonusMaterial)
        .Field("unBonusMaterial", &BonusRenderer::unBonusMaterial);
}

// The lookup maps, the tree and the step list are not declared, because Init rebuilds them from
// these fields.
void Group::DeclareFields(engine::reflect::RecordBuilder<Group>& b) {
    b.Field("partNodeDicArr", &Group::partNodeDicArr)
        .Field("partNodeStringDicArr", &Group::partNodeStringDicArr)
        .Field("applianceBase", &Group::applianceBase)
        .Field("isUIItem", &Group::isUIItem)
        .Field("bonusItemArr", &Group::bonusItemArr)
        .Field("unBonusItemArr", &Group::unBonusItemArr)
        .Field("bonusRenderer", &Group::bonusRenderer)
        .Field("changeColorRenderer", &Group::changeColorRenderer)
        .Field("changeToColor", &Group::changeToColor)
        .Field("normalColor", &Group::normalColor)
        .Field("unChangeColorPartType", &Group::unChangeColorPartType)
        .Field("uiItemDisableItemArr", &Group::uiItemDisableItemArr)
        .Field("uiItemEnableItemArr", &Group::uiItemEnableItemArr);
}

// partNodeID is left out because Init copies it from the pair's key; treeNode and group are set in
// InitTreeNode.
void PartNode::DeclareFields(engine::reflect::RecordBuilder<PartNode>& b) {
    b.Field("onOffList", &PartNode::onOffList).Field("mPart", &PartNode::mPart);
}

// A missing renderer or material leaves the present look as it is.
void Group::BonusRenderer::SetRenderer(bool bonus) const {
    if (engine::MeshRenderer* r = renderer.Get()) {
        const auto& m = bonus ? bonusMaterial : unBonusMaterial;
        if (m) r->SetSharedMaterial(m);
    }
}

// Passes the references held in the declared fields through the clone map, so that a copy points
// at its own parts rather than the source's. A new Ref field on Group or PartNode needs a line
// here too.
void Group::RemapReferences(const engine::CloneMap& map) {
    for (auto& pair : partNodeDicArr) {
        pair.value.mPart = map.Remap(pair.value.mPart);
        for (auto& f : pair.value.onOffList) f = map.Remap(f);
    }
    applianceBase = map.Remap(applianceBase);
    for (auto* list : {&bonusItemArr, &unBonusItemArr, &uiItemDisableItemArr, &uiItemEnableItemArr})
        for (auto& r : *list) r = map.Remap(r);
    for (auto& b : bonusRenderer) b.renderer = map.Remap(b.renderer);
    for (auto& r : changeColorRenderer) r = map.Remap(r);
}

std::string Group::Where() const { return "appliance '" + Name() + "'"; }

PartNode* Group::FindNode(int id) const {
    auto it = partNodeDic.find(id);
    return it == partNodeDic.end() ? nullptr : it->second;
}

// The order matters: the tree walk looks nodes up in the maps, and InitStepList needs the treeNode
// links that the walk sets. SetBonus has to come before Init for isBonus to count in the colour
// rules below.
void Group::Init() {
    // The pose at this moment is the one OnFinishGroup moves the appliance back to.
    successPosition = transform()->Position();
    successEul = transform()->EulerAngles();

    partNodeDic.clear();
    partTypeIDDic.clear();
    for (size_t i = 0; i < partNodeDicArr.size(); ++i) {
        PartNodeDic& pair = partNodeDicArr[i];
        if (partNodeDic.count(pair.key)) {
            Log::Error("{}: partNodeDicArr[{}]: node id {} is used twice; the first one is kept", Where(), i, pair.key);
            continue;
        }
        pair.value.partNodeID = pair.key;
        // The map points into partNodeDicArr, so that array must not grow or shrink after Init.
        partNodeDic[pair.key] = &pair.value;
        Part* part = pair.value.mPart.Get();
        if (part && part->partType != PartType::None) {
            // The first node keeps a repeated part type. The later node stays reachable by its id
            // but not by its type.
            if (partTypeIDDic.count(part->partType))
                Log::Error("{}: partNodeDicArr[{}]: part type {} already belongs to node {}", Where(), i,
                           PartName(part->partType), partTypeIDDic[part->partType]);
            else
                partTypeIDDic[part->partType] = pair.key;
        }
    }

    BuildTree();
    if (partNodeKey_TreeRoot) {
        bool uiItem = LevelController::State().isUIItem;
        // Starts with the root's children: the root only holds the tree together, so its own node
        // gets no treeNode and its part is not initialised here.
        for (auto& child : partNodeKey_TreeRoot->subPartNodeIdList) InitTreeNode(child.get(), uiItem);
    }

    currStepList.clear();
    // -1 means that the list holds no step made of a stage's own parts.
    stageStepIndex_ = -1;
    InitStepList();

    if (ApplianceBase* base = applianceBase.Get()) {
        // Unless the switch is on, the success behaviour stays off until AfterSuccessMove enables
        // it.
        if (!DevSwitches::Current().isMicrowaveFlyOut) base->SetEnabled(false);
    }

    // Two separate answers: isChangeColor decides whether ApplyColors paints the new colour, and
    // isChangeColorState whether AfterSuccessMove resets the colour change.
    isChangeColor = LevelController::IsApplicationChangeColor() && !isBonus;
    isChangeColorState = !isBonus;
    if (!LevelController::State().isUIItem && !isBonus) {
        // One broken part from this list is enough to call off both the new colour and its reset.
        for (PartType t : unChangeColorPartType) {
            if (LevelController::IsBroken(t)) {
                isChangeColor = false;
                isChangeColorState = false;
                break;
            }
        }
    }
    if (LevelController::State().isUIItem) {
        isChangeColor = false;
        isChangeColorState = false;
        if (!isBonus) {
            for (auto& o : uiItemDisableItemArr)
                if (o) o->SetActive(false);
            for (auto& o : uiItemEnableItemArr)
                if (o) o->SetActive(true);
        }
    }
    ApplyColors();
}

// Joins the world boxes of the child renderers, leaving out those on the three UI and front
// layers.
engine::Bounds Group::ModelBounds() const {
    engine::Bounds box;
    bool any = false;
    for (engine::MeshRenderer* r : gameObject()->GetComponentsInChildren<engine::MeshRenderer>(false)) {
        const int layer = r->gameObject()->Layer();
        if (layer == ConstantVar::Layer::UI || layer == ConstantVar::Layer::FrontItem || layer == ConstantVar::Layer::UI3DItem)
            continue;
        const engine::Bounds b = r->WorldBounds();
        // The first box replaces the default one instead of being joined to it, so the default
        // values cannot stretch the result.
        if (any) box.Encapsulate(b);
        else box = b;
        any = true;
    }
    // With no renderer counted, the result is a box of zero size at the appliance's position.
    if (!any) box = engine::Bounds(transform()->Position(), engine::Vec3(0));
    return box;
}

// The array lists the tree in preorder, each entry with its number of children. Ids 0, 1, 2, 3
// with counts 2, 1, 0, 0 make root 0 with children 1 and 3, and 2 under 1.
void Group::BuildTree() {
    partNodeKey_TreeRoot.reset();
    currIndex = 0;
    if (partNodeStringDicArr.empty()) {
        Log::Error("{}: partNodeStringDicArr is empty: the appliance has no tree", Where());
        return;
    }
    partNodeKey_TreeRoot = std::make_unique<PartNodeKey_Tree>(partNodeStringDicArr[0].partNodeID, nullptr);
    BuildNode(partNodeKey_TreeRoot.get(), 0);
    // currIndex rests on the last entry used, so anything after it was not claimed by a parent.
    if (currIndex + 1 < static_cast<int>(partNodeStringDicArr.size()))
        Log::Warning("{}: partNodeStringDicArr[{}]: entries after the root's subtree are not part of the tree",
                     Where(), currIndex + 1);
}

void Group::BuildNode(PartNodeKey_Tree* node, int depth) {
    // Kept in a local because the recursive calls move currIndex on, while the messages must name
    // this node's entry.
    const int entry = currIndex;
    const int count = partNodeStringDicArr[entry].childCount;
    if (count < 0) {
        Log::Error("{}: partNodeStringDicArr[{}]: childCount {} is negative", Where(), entry, count);
        return;
    }
    if (depth >= kMaxTreeDepth) {
        Log::Error("{}: partNodeStringDicArr[{}]: the tree is deeper than {}", Where(), entry, kMaxTreeDepth);
        return;
    }
    for (int i = 0; i < count; ++i) {
        // A count that is too large ends this node's children early; the nodes attached so far
        // stay in the tree.
        if (currIndex + 1 >= static_cast<int>(partNodeStringDicArr.size())) {
            Log::Error("{}: partNodeStringDicArr[{}]: childCount {} runs past the end of the tree ({} entries)",
                       Where(), entry, count, partNodeStringDicArr.size());
            return;
        }
        ++currIndex;
        auto child = std::make_unique<PartNodeKey_Tree>(partNodeStringDicArr[currIndex].partNodeID, node);
        PartNodeKey_Tree* raw = child.get();
        node->subPartNodeIdList.push_back(std::move(child));
        BuildNode(raw, depth + 1);
    }
}

// Links each node to its tree entry and this group, then initialises its part and fasteners,
// parents before children. An id without a node ends the walk there, so its subtree stays without
// links too.
void Group::InitTreeNode(PartNodeKey_Tree* tree, bool uiItem) {
    PartNode* node = FindNode(tree->partNodeID);
    if (!node) {
        Log::Warning("have not partNode : {}", tree->partNodeID);
        return;
    }
    node->treeNode = tree;
    node->group = this;
    if (Part* part = node->mPart.Get()) {
        // A part can be marked for the guide by its type or by its node id.
        if (!uiItem)
            part->InitGuide(LevelController::IsGuidePart(part->partType) || LevelController::IsGuidePart(node->partNodeID));
        part->mNode = node;
        part->Init();
    } else {
        Log::Error("{}: node {} has no part", Where(), node->partNodeID);
    }
    for (size_t i = 0; i < node->onOffList.size(); ++i) {
        if (OnOff* f = node->onOffList[i].Get()) {
            f->Init();
            f->mNode = node;
        } else {
            Log::Error("{}: node {}: onOffList[{}] is empty", Where(), node->partNodeID, i);
        }
    }
    for (auto& child : tree->subPartNodeIdList) InitTreeNode(child.get(), uiItem);
}

// Builds the path for the current stage. If the broken parts are nodes 7 and 8 under 4, under 1,
// under the root, the list grows as [7 8], [4], [1] and is reversed to [1], [4], [7 8], with
// stageStepIndex_ at 2.
void Group::InitStepList() {
    currListIndex = 0;
    const std::vector<PartType>* stage = LevelController::GetCurrBrokenPart();
    // Without a current stage the old list stays, though currListIndex has already gone back to 0.
    if (!stage) return;
    currStepList.clear();
    std::vector<int> first;
    PartNodeKey_Tree* last = nullptr;
    for (PartType t : *stage) {
        auto it = partTypeIDDic.find(t);
        PartNode* node = it == partTypeIDDic.end() ? nullptr : FindNode(it->second);
        if (!node || !node->treeNode) {
            Log::Error("{}: the broken part {} has no node in the tree", Where(), PartName(t));
            continue;
        }
        // The climb below starts from the last part found, so parts under another parent are only
        // reported and their own ancestors are not added.
        if (last && node->treeNode->parentPartNodeKey_Tree != last->parentPartNodeKey_Tree)
            Log::Error("{}: the broken parts of one stage lie under different parents ({} and node {})", Where(),
                       PartName(t), last->partNodeID);
        first.push_back(node->partNodeID);
        last = node->treeNode;
    }
    if (first.empty()) {
        Log::Error("{}: the current stage has no part that this appliance can play", Where());
        return;
    }
    currStepList.push_back(first);
    // Stops below the root, which is the one node without a parent and is never a step.
    for (PartNodeKey_Tree* up = last->parentPartNodeKey_Tree; up && up->parentPartNodeKey_Tree;
         up = up->parentPartNodeKey_Tree)
        currStepList.push_back({up->partNodeID});
    for (auto& step : currStepList) {
        // The phases are reset before InitOnOff runs on the same fasteners.
        PrepareNodes(step);
        for (int id : step)
            if (PartNode* node = FindNode(id))
                for (auto& f : node->onOffList)
                    if (OnOff* onOff = f.Get()) onOff->InitOnOff();
    }
    std::reverse(currStepList.begin(), currStepList.end());
    stageStepIndex_ = static_cast<int>(currStepList.size()) - 1;
}

// Resets the phases of the parts and fasteners of these nodes, both for a fresh list and for a
// stage that OnFinish adds to a running one. Unknown ids are skipped.
void Group::PrepareNodes(const std::vector<int>& ids) {
    for (int id : ids) {
        PartNode* node = FindNode(id);
        if (!node) continue;
        if (Part* part = node->mPart.Get()) part->ResetPhase();
        for (auto& f : node->onOffList)
            if (OnOff* onOff = f.Get()) onOff->ResetPhase();
    }
}

// The index is not checked, so callers must pass one inside currStepList. With several nodes in
// the step, currPart ends as the part of the last one found.
void Group::StartStep(int index) {
    UtilityTool::Log("start step " + std::to_string(index) + " : " + JoinIds(currStepList[index]));
    for (int id : currStepList[index]) {
        PartNode* node = FindNode(id);
        if (!node) continue;
        node->OnStart();
        currPart = node->mPart;
    }
}

// Also called by OnFinish after a new list has been built, so a stage that yields no steps ends
// the repair here instead of leaving it waiting.
void Group::OnStart() {
    if (currStepList.empty()) {
        // Nothing is broken: there is nothing to take apart, so the repair is complete.
        Log::Error("{}: the level part marks no part of this appliance broken; finishing at once", Where());
        OnFinishGroup();
        return;
    }
    StartStep(currListIndex);
    if (BenchScreens* screens = BenchScreens::Current()) screens->ShowSceneMask();
}

// Goes one step deeper. On the last step, the stage's own parts, there is nothing below and the
// call does nothing.
void Group::OnBreakOff() {
    if (currListIndex < static_cast<int>(currStepList.size()) - 1) {
        ++currListIndex;
        StartStep(currListIndex);
    }
}

// Takes one node out of the active step and goes on only when the step is empty. With [1], [4], [7
// 8], finishing 7 leaves [8]; finishing 8 removes the step, completes the stage and brings 4 into
// play.
void Group::OnFinish(int id) {
    PartNode* node = FindNode(id);
    if (!node || currListIndex < 0 || currListIndex >= static_cast<int>(currStepList.size())) {
        Log::Error("{}: node {} finished outside the step list", Where(), id);
        return;
    }
    Part* part = node->mPart.Get();
    PartType type = part ? part->partType : PartType::None;
    if (type != PartType::None && !isBonus)
        FlurryManager::RecordFlurry(FlurryManager::LevelPartPart::Level, LevelController::GetCurrLevel(),
                                    LevelController::GetCurrLevelPartIndex(), type);

    auto& step = currStepList[currListIndex];
    auto it = std::find(step.begin(), step.end(), id);
    if (it == step.end()) {
        Log::Error("{}: node {} is not in the active step", Where(), id);
        return;
    }
    step.erase(it);
    UtilityTool::Log("finish part node : " + std::to_string(id));
    if (!step.empty()) return;

    // Has to be compared before currListIndex changes on the next line.
    const bool stageStep = currListIndex == stageStepIndex_;
    // Index and list shrink together, for instance from index 2 with three steps to index 1 with
    // two.
    --currListIndex;
    currStepList.pop_back();
    // Only the step of the stage's own parts counts the stage: a part that
    // was merely put back must not complete the stage it belongs to.
    if (stageStep) {
        stageStepIndex_ = -1;
        LevelController::FinishPart(type);
    }
    // Read only after FinishPart, so that it reflects the stage just counted.
    const std::vector<PartType>* stage = LevelController::GetCurrBrokenPart();

    if (!stage && currStepList.empty()) {
        OnFinishGroup();
        return;
    }
    // Everything is back in place but a stage remains, so a new path is built and started from the
    // outside.
    if (currStepList.empty()) {
        InitStepList();
        OnStart();
        return;
    }
    PartNode* above = FindNode(currStepList.back().front());
    if (!above) return;
    // If the next stage's parts lie directly under the node that is open now, they are added as a
    // new step and the cover stays off. With [1], [4] left and part 9 under 4, the list becomes
    // [1], [4], [9] and currListIndex goes from 1 to 2. Only the stage's first part is compared.
    if (stage && !stage->empty() && stageStepIndex_ < 0) {
        PartNodeKey_Tree* firstTree = FindPartTypeNode(stage->front());
        if (firstTree && firstTree->parentPartNodeKey_Tree && above->treeNode &&
            firstTree->parentPartNodeKey_Tree->partNodeID == above->treeNode->partNodeID) {
            std::vector<int> ids;
            for (PartType t : *stage) {
                auto found = partTypeIDDic.find(t);
                if (found != partTypeIDDic.end()) ids.push_back(found->second);
                else Log::Error("{}: the broken part {} has no node in the tree", Where(), PartName(t));
            }
            PrepareNodes(ids);
            currStepList.push_back(ids);
            ++currListIndex;
            stageStepIndex_ = currListIndex;
            StartStep(currListIndex);
            return;
        }
    }
    // No further work lies directly below, so the part above resumes through OnStartClosed rather
    // than OnStart.
    above->OnResume();
}

// Runs once; isSuccess turns later calls away. Without a main camera AfterSuccessMove follows at
// once, before the tweens start.
void Group::OnFinishGroup() {
    if (isSuccess) return;
    isSuccess = true;
    UtilityTool::Log("group success : " + Name());
    // The camera may call back after the appliance is gone, so the callback holds a Ref and checks
    // it.
    Ref<Group> self(this);
    if (MainCamera* cam = MainCamera::Instance()) {
        cam->Success([self] {
            if (Group* g = self.Get()) g->AfterSuccessMove();
        });
    } else {
        AfterSuccessMove();
    }
    tw::DOMove(transform(), successPosition, kSuccessMoveTime).SetEase(tw::Ease::InOutSine);
    tw::DORotate(transform(), successEul, kSuccessMoveTime).SetEase(tw::Ease::InOutSine);
    if (BenchScreens* screens = BenchScreens::Current()) screens->HideSceneMask();
}

// Counts the group as finished, then starts the appliance's show. With no applianceBase there is
// nothing to wait for and AfterSuccess runs at once.
void Group::AfterSuccessMove() {
    if (isChangeColorState) LevelController::ResetChangeColor();
    LevelController::FinishGroup();
    ApplianceBase* base = applianceBase.Get();
    if (!base) {
        AfterSuccess();
        return;
    }
    base->SetEnabled(true);
    base->DoSuccessBehaviour();
    // Held as an invoke so that CancelInvoke in OnDestroy can stop it.
    Invoke("AfterSuccess", kSuccessBehaviourTime, [this] { AfterSuccess(); });
}

void Group::AfterSuccess() {
    if (ApplianceBase* base = applianceBase.Get()) base->AfterDestroy();
    BenchScreens* screens = BenchScreens::Current();
    // A bonus level leaves here and so never reaches the rating rule below.
    if (LevelController::State().isBonusLevel) {
        if (screens) screens->OpenLevelPartSuccess(true);
        return;
    }
    if (screens) screens->OpenLevelPartSuccess(false);
    int level = LevelController::GetCurrLevel();
    // The rating is asked for after the part with index 0 of levels 2, 4 and 6, unless
    // isSubmitRate is set: level 4 with index 0 sets isOpenRate, level 4 with index 1 does not.
    if (!LevelController::State().isSubmitRate && LevelController::GetCurrLevelPartIndex() == 0 &&
        (level == 2 || level == 4 || level == 6))
        LevelController::State().isOpenRate = true;
}

// Switches the bonus objects on, the ordinary ones off and the renderers to their bonus material.
void Group::SetBonus() {
    isBonus = true;
    for (auto& o : bonusItemArr)
        if (o) o->SetActive(true);
    for (auto& o : unBonusItemArr)
        if (o) o->SetActive(false);
    for (auto& b : bonusRenderer) b.SetRenderer(true);
}

// Paints either the new colour or the normal one. An audio appliance under its switch gives up the
// new colour but can still get the normal one, because that branch does not return.
void Group::ApplyColors() {
    if (DevSwitches::Current().isChangeAudioMatTex && applianceBase && applianceBase->IsAudioKind()) {
        isChangeColor = false;
    } else if (isChangeColor) {
        for (auto& r : changeColorRenderer)
            if (r)
                for (engine::Material* m : r->GetMaterials()) m->SetMainColor(changeToColor);
        return;
    }
    // An alpha of 0 in normalColor means that no normal colour is set, and the materials keep
    // their own.
    if (normalColor.a > 0 && !isBonus) {
        for (auto& r : changeColorRenderer)
            if (r)
                for (engine::Material* m : r->GetMaterials()) m->SetMainColor(normalColor);
    }
}

// Null when no node has this type, or when its node was not reached by the tree walk and so has no
// treeNode.
PartNodeKey_Tree* Group::FindPartTypeNode(PartType type) const {
    auto it = partTypeIDDic.find(type);
    if (it == partTypeIDDic.end()) return nullptr;
    PartNode* node = FindNode(it->second);
    return node ? node->treeNode : nullptr;
}

Part* Group::GetPart(PartType type) const {
    auto it = partTypeIDDic.find(type);
    if (it == partTypeIDDic.end()) return nullptr;
    PartNode* node = FindNode(it->second);
    return node ? node->mPart.Get() : nullptr;
}

// Tracks dragged parts only while the switch is on; a null item is ignored.
void Group::AddDragDisplaceItem(Part* item) {
    if (!DevSwitches::Current().isFreeSetDragItem || !item) return;
    currDragDisplaceItemList.emplace_back(item);
}

void Group::RemoveDragDisplaceItem(Part* item) {
    if (!DevSwitches::Current().isFreeSetDragItem) return;
    auto& l = currDragDisplaceItemList;
    // Removes every entry for the item, so a part added twice is gone after one call.
    l.erase(std::remove_if(l.begin(), l.end(), [item](const Ref<Part>& r) { return r.Get() == item; }), l.end());
}

void Group::OnDestroy() {
    // The parts go with the appliance; nothing may call back into them.
    CancelInvoke();
    StopAllRoutines();
    tw::Kill(transform());
    // The nodes hold plain pointers to the tree and the group. They are cleared before the tree is
    // freed, after which PartNode::OnFinish does nothing.
    for (auto& pair : partNodeDicArr) {
        pair.value.treeNode = nullptr;
        pair.value.group = nullptr;
    }
    partNodeDic.clear();
    partNodeKey_TreeRoot.reset();
}

// PartNode

void PartNode::OnStart() {
    if (Part* p = mPart.Get()) p->OnStart();
}

void PartNode::OnResume() {
    // Enters the part by its closed start, since the work beneath it is done.
    if (Part* p = mPart.Get()) p->OnStartClosed();
}

void PartNode::OnFinish() {
    // The group is null before InitTreeNode and after the group's OnDestroy; a finish reported
    // then is dropped.
    if (group) group->OnFinish(partNodeID);
}

void PartNode::InitOnOffList(const std::vector<engine::Ref<OnOff>>& list) {
    for (auto& f : list)
        if (OnOff* onOff = f.Get()) onOff->Init();
}

}  // namespace game
