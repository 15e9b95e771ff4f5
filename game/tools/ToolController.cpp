/*
 * Builds the tools and their skins from the data tables at Awake, then serves parts and the store
 * from maps keyed by id. toolDic holds the tools, toolSkinDic the skin models with their unlock
 * flags, toolSkinIDDic each tool's ordered skins and toolSkinDataDic the skin worn. Models come in
 * through LoadSkin, at startup, on demand or one a frame in LateUpdate, and one that fails is
 * dropped from the lists the store counts. Unlocks and choices made through the public methods go
 * to memory and SavedSettings together, and Awake reads them back at the next start.
 */
#include "game/tools/ToolController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/store/SettingsStore.h"
#include "engine/tween/Tweens.h"
#include "game/base/ConstantVar.h"
#include "game/data/DataManager.h"
#include "game/base/DevSwitches.h"
#include "game/base/ResourcesTool.h"
#include "game/platform/FlurryManager.h"
#include "game/tools/ToolAnimator.h"
#include "game/tools/ToolBase.h"

namespace game {

using engine::SavedSettings;
using engine::Vec3;
namespace tw = engine::tween;

engine::Transform* ToolController::SkinItem::transform() const {
    engine::GameObject* go = gameObject.Get();
    // The tried flag keeps a model that failed from being asked for again; an item without an
    // owner cannot load and gives null.
    if (!go && owner && !tried) go = owner->SkinObject(id);
    return go ? go->transform() : nullptr;
}

void ToolController::Awake() {
    MSingleton<ToolController>::Awake();
    // Stopping here keeps a second instance from loading its own copies of the tools; its maps and
    // its paint colour list stay empty.
    if (!IsRegisteredInstance()) {
        engine::Log::Warning("a second ToolController on '{}' is ignored", Name());
        return;
    }
    // The order matters: InitSkinStates mounts skins on the tools from InitTools and picks
    // defaults from the lists that InitSkins has sorted and cleared of failed models.
    InitTools();
    InitSkins();
    InitSkinStates();
    InitPaintColors();
    InitIcons();
}

engine::Transform* ToolController::ToolRootTransform() {
    if (!toolRoot) toolRoot = gameObject()->GetWorld()->CreateObject("ToolRoot", transform());
    return toolRoot->transform();
}

engine::Transform* ToolController::SkinRootTransform() {
    if (!toolSkinRoot) {
        engine::GameObject* go = gameObject()->GetWorld()->CreateObject("ToolSkinRoot", transform());
        // An inactive parent keeps the parked skins out of the scene whatever their own active
        // flag says.
        go->SetActive(false);
        toolSkinRoot = go;
    }
    return toolSkinRoot->transform();
}

void ToolController::InitTools() {
    for (int id : DataManager::GetToolIDList()) {
        ToolData* data = DataManager::GetToolData(id);
        if (!data) continue;
        auto* tool = ResourcesTool::LoadItem<ToolBase>(data->path);
        if (!tool) {
            // LoadItem named the path; the object it may have made is not a tool.
            continue;
        }
        toolDic[id] = tool;
        tool->transform()->SetParent(ToolRootTransform(), false);
        tool->gameObject()->SetActive(false);
    }
}

void ToolController::InitSkins() {
    for (int skinID : DataManager::GetToolSkinIDList()) {
        ToolSkinData* skin = DataManager::GetToolSkin(skinID);
        if (!skin) continue;
        ToolData* tool = DataManager::GetToolData(skin->toolID);
        if (!tool) {
            engine::Log::Error("DataTable/ToolSkin: skin {} names tool {}, which DataTable/Tools lacks", skinID,
                               skin->toolID);
            continue;
        }
        SkinItem item;
        item.owner = this;
        item.id = skinID;
        // The two parts are joined as they are, so skinPath has to end with its own separator.
        item.modelPath = tool->skinPath + skin->prefabName;
        toolSkinDic[skinID] = item;
        auto& list = toolSkinIDDic[skin->toolID];
        list.push_back(skinID);
        std::sort(list.begin(), list.end());
    }
    // The lists are already in id order, and a stable sort keeps that order for equal posIndex
    // values. Skins 12 and 10 sharing a posIndex therefore end up as 10, 12 on every run.
    for (auto& [toolID, list] : toolSkinIDDic)
        std::stable_sort(list.begin(), list.end(), [](int a, int b) {
            return DataManager::GetToolSkin(a)->posIndex < DataManager::GetToolSkin(b)->posIndex;
        });
    // Only the skins worn now are loaded now: the first that loads is the
    // tool's default, and the saved one is worn. Skins that fail leave the list.
    for (auto& [toolID, list] : toolSkinIDDic) {
        for (size_t i = 0; i < list.size();) {
            const int id = list[i];
            if (LoadSkin(toolSkinDic[id])) break;
            if (list[i] == id) ++i;
        }
        // The saved skin is loaded before InitSkinStates runs, so if its model fails it has
        // already left the list and the default is worn instead.
        const int saved = SavedSettings::GetInt(SavedKeys::ToolSkinSelected(toolID), -1);
        if (std::find(list.begin(), list.end(), saved) != list.end()) SkinObject(saved);
    }
    // Walking the tool table rather than toolSkinIDDic also reports a tool that has no rows at all
    // in the skin table.
    for (int id : DataManager::GetToolIDList()) {
        auto it = toolSkinIDDic.find(id);
        if (it == toolSkinIDDic.end() || it->second.empty())
            engine::Log::Error("tool {} has no skin that could be loaded (DataTable/ToolSkin)", id);
    }
}

bool ToolController::LoadSkin(SkinItem& item) {
    if (item.tried) return static_cast<bool>(item.gameObject);
    // Set before the load, so each model gets one attempt; later calls only report whether the
    // object is there.
    item.tried = true;
    engine::GameObject* go = ResourcesTool::LoadItem(item.modelPath);
    if (!go) {
        // Leaving the list moves the following skins down one position and lowers GetToolCount.
        // The entry in toolSkinDic stays, with no object.
        for (auto& [toolID, list] : toolSkinIDDic) std::erase(list, item.id);
        return false;
    }
    // A loaded skin stays hidden and parked until SelectSkin mounts it on its tool.
    go->SetActive(false);
    go->transform()->SetParent(SkinRootTransform(), false);
    item.gameObject = go;
    item.animator = go->GetComponentInChildren<ToolAnimator>(true);
    return true;
}

engine::GameObject* ToolController::SkinObject(int skinID) {
    auto it = toolSkinDic.find(skinID);
    if (it == toolSkinDic.end()) return nullptr;
    LoadSkin(it->second);
    return it->second.gameObject.Get();
}

void ToolController::LateUpdate() {
    // The first frame is left alone; then one skin a frame, so the store never waits.
    if (++lateFrames_ <= 1 || !IsRegisteredInstance()) return;
    // Skins go in id order, and a failed load uses up its frame too. Three untried skins take
    // frames 2, 3 and 4, after which the loop finds nothing to do.
    for (auto& [id, item] : toolSkinDic)
        if (!item.tried) {
            LoadSkin(item);
            return;
        }
}

void ToolController::InitSkinStates() {
    // Unlocks granted by this switch are written to the settings below, so they remain after it is
    // turned off.
    const bool unlockAll = DevSwitches::Current().isUnlockAllSkin;
    for (int toolID : DataManager::GetToolIDList()) {
        auto it = toolSkinIDDic.find(toolID);
        if (it == toolSkinIDDic.end() || it->second.empty()) continue;
        const std::vector<int>& skins = it->second;
        const int defaultSkin = skins.front();
        const std::string key = SavedKeys::ToolSkinSelected(toolID);
        int current = SavedSettings::GetInt(key, defaultSkin);
        if (std::find(skins.begin(), skins.end(), current) == skins.end()) {
            // A stale or damaged value would put another tool's skin, or nothing, on this tool.
            engine::Log::Warning("saved value '{}' = {} is not a skin of tool {}; wearing skin {}", key, current,
                                 toolID, defaultSkin);
            // Only the choice in memory is corrected; the stored value stays until
            // ChangeCurrSkinID writes a new one.
            current = defaultSkin;
        }
        toolSkinDataDic[toolID] = current;
        SelectSkin(toolID, current);
        for (int skinID : skins) {
            const std::string unlockKey = SavedKeys::ToolSkinUnlocked(toolID, skinID);
            int saved = SavedSettings::GetInt(unlockKey, -1);
            bool unlocked = saved > 0;
            // The first skin in the list counts as unlocked whatever is stored, so a tool with any
            // skins has one to wear. The 1 is written only when no value exists yet.
            if (skinID == defaultSkin) {
                if (saved < 0) SavedSettings::SetInt(unlockKey, 1);
                unlocked = true;
            } else if (!unlocked && unlockAll) {
                SavedSettings::SetInt(unlockKey, 1);
                unlocked = true;
            }
            toolSkinDic[skinID].isUnlock = unlocked;
        }
    }
}

void ToolController::InitPaintColors() {
    const bool unlockAll = DevSwitches::Current().isUnlockAllSkin;
    // Rebuilt from empty so that the list has exactly paintColorCount entries and an index in it
    // is the colour's number.
    paintColorDataList.clear();
    for (int i = 0; i < paintColorCount; ++i) {
        const std::string key = SavedKeys::PaintColor(i);
        int saved = SavedSettings::GetInt(key, 0);
        bool unlocked = saved > 0;
        // Colour 0 is the free one. Unlike a default skin, it also has a stored 0 replaced by 1.
        if (i == 0) {
            if (saved <= 0) SavedSettings::SetInt(key, 1);
            unlocked = true;
        } else if (!unlocked && unlockAll) {
            SavedSettings::SetInt(key, 1);
            unlocked = true;
        }
        paintColorDataList.push_back(unlocked);
    }
    // Too few swatches is not fatal: GetPaintColor logs an error and returns white for a colour
    // without one.
    if (paintTextureArr.size() < static_cast<size_t>(paintColorCount))
        engine::Log::Warning("ToolController '{}': {} paint swatches for {} paint colours", Name(),
                             paintTextureArr.size(), paintColorCount);
}

void ToolController::InitIcons() {
    // If an id is listed twice, the later sprite replaces the earlier one.
    for (const auto& pair : skinItemSpriteDataList) toolSkinItemSpriteDic[pair.id] = pair.sprite;
}

// Mounts and shows a skin without taking off the one worn before; ChangeCurrSkinID does that
// first. An unknown tool or skin, or a model that cannot be loaded, leaves everything as it was.
void ToolController::SelectSkin(int toolID, int skinID) {
    ToolBase* tool = FindTool(toolID);
    auto it = toolSkinDic.find(skinID);
    if (!tool || it == toolSkinDic.end() || !LoadSkin(it->second)) return;
    engine::Transform* t = it->second.transform();
    t->SetParent(tool->transform(), false);
    // SetParent with false keeps the local values the model came with, so position, scale and
    // rotation are each set outright. Mounting the same skin again therefore adds nothing up.
    t->SetLocalPosition(Vec3(0));
    t->SetLocalScale(Vec3(1));
    // Tools 5, 6 and 7 need their models turned to sit right on the tool; a new skin of those
    // tools must be authored for the same turn.
    switch (toolID) {
        case 5: t->SetLocalEulerAngles(Vec3(90, 0, 0)); break;
        case 6: t->SetLocalEulerAngles(Vec3(0, 0, 90)); break;
        case 7: t->SetLocalEulerAngles(Vec3(0, 0, 180)); break;
        default: t->SetLocalRotation(engine::Quat(1, 0, 0, 0)); break;
    }
    it->second.gameObject->SetActive(true);
}

ToolBase* ToolController::FindTool(int id) const {
    auto it = toolDic.find(id);
    return it == toolDic.end() ? nullptr : it->second.Get();
}

ToolBase* ToolController::GetTool(int id, const Vec3& position, const engine::Quat& rotation, float scale) {
    ToolBase* tool = FindTool(id);
    if (!tool) {
        engine::Log::Warning("toolDic dones't contains : {}", id);
        return nullptr;
    }
    // A hide still running would go on shrinking the tool and switch it off at its end, after it
    // had been handed out again.
    if (auto it = toolTweens.find(id); it != toolTweens.end()) {
        it->second.Kill();
        toolTweens.erase(it);
    }
    tool->Init();
    tool->transform()->SetPositionAndRotation(position, rotation);
    tool->gameObject()->SetActive(true);
    // HideTool shrinks to scale 0, so pass a positive scale to be sure of getting a visible tool
    // back; zero or less leaves the scale as it stands.
    if (scale > 0) tool->transform()->SetLocalScale(Vec3(scale));
    return tool;
}

void ToolController::HideTool(int id) {
    ToolBase* tool = FindTool(id);
    if (!tool) {
        engine::Log::Warning("toolDic dones't contains : {}", id);
        return;
    }
    // The killed tween's entry stays in the map and is overwritten below, so a second hide
    // restarts the full hideTime.
    if (auto it = toolTweens.find(id); it != toolTweens.end()) it->second.Kill();
    // The tool's own appear tween would fight the shrink.
    tw::Kill(tool->transform());
    // The callback holds a Ref and checks it, because the tool may be gone before the 0.35 s are
    // over.
    engine::Ref<engine::GameObject> go(tool->gameObject());
    toolTweens[id] = tw::DOScale(tool->transform(), Vec3(0), hideTime)
                         .SetEase(tw::Ease::InBack)
                         .OnComplete([go] {
                             if (engine::GameObject* g = go.Get()) g->SetActive(false);
                         });
}

int ToolController::GetCurrToolSkinID(int toolID) const {
    auto it = toolSkinDataDic.find(toolID);
    // -1 means the tool had no usable skin when the states were set up.
    return it == toolSkinDataDic.end() ? -1 : it->second;
}

void ToolController::ChangeCurrSkinID(int toolID, int skinID) {
    // Only membership of the tool's list is checked here, not whether the skin is unlocked.
    const auto& skins = GetToolSkinIDs(toolID);
    if (std::find(skins.begin(), skins.end(), skinID) == skins.end()) {
        engine::Log::Error("ChangeCurrSkinID: {} is not a skin of tool {}", skinID, toolID);
        return;
    }
    // The old skin has to come off before toolSkinDataDic changes, since that map is how it is
    // found. Choosing the skin already worn takes it off and mounts it again.
    if (auto it = toolSkinDic.find(GetCurrToolSkinID(toolID)); it != toolSkinDic.end() && it->second.gameObject) {
        it->second.gameObject->SetActive(false);
        it->second.transform()->SetParent(SkinRootTransform(), false);
    }
    toolSkinDataDic[toolID] = skinID;
    SelectSkin(toolID, skinID);
    SavedSettings::SetInt(SavedKeys::ToolSkinSelected(toolID), skinID);
}

void ToolController::UnlockToolSkin(int toolID, int skinID) {
    auto it = toolSkinDic.find(skinID);
    const auto& skins = GetToolSkinIDs(toolID);
    if (it == toolSkinDic.end() || std::find(skins.begin(), skins.end(), skinID) == skins.end()) {
        engine::Log::Error("UnlockToolSkin: {} is not a skin of tool {}", skinID, toolID);
        return;
    }
    // Set before the count below, which reads this flag, so that the new unlock is included. For
    // the screwdriver, 10 skins with 6 still locked report 10 - 6 - 1 = 3, the default left out.
    it->second.isUnlock = true;
    SavedSettings::SetInt(SavedKeys::ToolSkinUnlocked(toolID, skinID), 1);
    FlurryManager::RecordFlurry(FlurryManager::Shop::Screwdriver_Total,
                                GetToolCount(toolID) - GetScrewDriverLockedCount() - 1);
}

bool ToolController::IsToolSkinUnLock(int toolSkinID) const {
    auto it = toolSkinDic.find(toolSkinID);
    return it != toolSkinDic.end() && it->second.isUnlock;
}

// posIndex is a place in the sorted list, not the table's posIndex value: rows with 1, 3 and 4 are
// found at 0, 1 and 2.
int ToolController::GetToolSkinID(int toolID, int posIndex) const {
    const auto& skins = GetToolSkinIDs(toolID);
    if (posIndex < 0 || posIndex >= static_cast<int>(skins.size())) {
        engine::Log::Error("tool {} has no skin at position {}", toolID, posIndex);
        return -1;
    }
    return skins[static_cast<size_t>(posIndex)];
}

const std::vector<int>& ToolController::GetToolSkinIDs(int toolID) const {
    // Static so that the returned reference outlives the call. Otherwise the caller gets the live
    // list, which a failing LoadSkin shortens, so load no skins while iterating over it.
    static const std::vector<int> kNone;
    auto it = toolSkinIDDic.find(toolID);
    return it == toolSkinIDDic.end() ? kNone : it->second;
}

int ToolController::GetToolCount(int toolID) const { return static_cast<int>(GetToolSkinIDs(toolID).size()); }

std::string ToolController::GetToolSkinItemSprite(int toolSkinID) const {
    auto it = toolSkinItemSpriteDic.find(toolSkinID);
    return it == toolSkinItemSpriteDic.end() ? std::string() : it->second;
}

int ToolController::GetScrewDriverLockedCount() const { return static_cast<int>(GetLockedDriverIDs().size()); }

std::vector<int> ToolController::GetLockedDriverIDs() const {
    std::vector<int> out;
    for (int id : GetToolSkinIDs(screwDriverToolID))
        if (!IsToolSkinUnLock(id)) out.push_back(id);
    return out;
}

int ToolController::GetRandomID_LockedDriver() const {
    auto ids = GetLockedDriverIDs();
    if (ids.empty()) {
        engine::Log::Error("GetRandomID_LockedDriver: every screwdriver skin is unlocked");
        return -1;
    }
    // The result is used directly as an index, so this relies on Range leaving out its upper
    // bound.
    return ids[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ids.size())))];
}

// Each unlock raises the next price on its own page by 100. With 7 colours locked the price is
// 1300 - 700 = 600, and with 1 locked it is 1200; with only the default screwdriver skin unlocked
// it is 500 + 100 = 600.
int ToolController::GetCurrUnlockMoney(StorePage page) const {
    if (page == StorePage::Color) return 1300 - 100 * GetColorLockedCount();
    return 500 + 100 * (GetToolCount(screwDriverToolID) - GetScrewDriverLockedCount());
}

int ToolController::GetStoreItemCount() const { return GetToolCount(screwDriverToolID) + paintColorCount; }

namespace {
engine::Color SwatchColor(const std::shared_ptr<engine::Texture>& t, const char* what) {
    if (!t) {
        engine::Log::Error("ToolController: no {} swatch texture", what);
        return engine::Color::White();
    }
    // One pixel stands for the whole swatch, so the texture should be a single flat colour there.
    return t->GetPixel(1, 1);
}
}  // namespace

engine::Color ToolController::GetPaintColor(int index) const {
    // Checked against the swatches assigned rather than paintColorCount, since the array may be
    // the shorter of the two.
    if (index < 0 || index >= static_cast<int>(paintTextureArr.size())) {
        engine::Log::Error("ToolController: no paint swatch for colour {}", index);
        return engine::Color::White();
    }
    return SwatchColor(paintTextureArr[static_cast<size_t>(index)], "paint");
}

engine::Color ToolController::GetPolishColor() const { return SwatchColor(polishTexture, "polish"); }

bool ToolController::IsPaintColorUnlock(int index) const {
    // A number outside the list reads as locked instead of failing.
    return index >= 0 && index < static_cast<int>(paintColorDataList.size()) &&
           paintColorDataList[static_cast<size_t>(index)];
}

void ToolController::UnlockPaintColor(int index) {
    if (index < 0 || index >= static_cast<int>(paintColorDataList.size())) {
        engine::Log::Error("UnlockPaintColor: no paint colour {}", index);
        return;
    }
    paintColorDataList[static_cast<size_t>(index)] = true;
    SavedSettings::SetInt(SavedKeys::PaintColor(index), 1);
    // The 7 is paintColorCount without the free colour 0: with 4 still locked after this unlock, 3
    // is reported. It has to change along with paintColorCount.
    FlurryManager::RecordFlurry(FlurryManager::Shop::Color_Total, 7 - GetColorLockedCount());
}

int ToolController::GetColorLockedCount() const { return static_cast<int>(GetLockedColorIDs().size()); }

std::vector<int> ToolController::GetLockedColorIDs() const {
    std::vector<int> out;
    for (size_t i = 0; i < paintColorDataList.size(); ++i)
        if (!paintColorDataList[i]) out.push_back(static_cast<int>(i));
    return out;
}

int ToolController::GetRandomID_LockedColor() const {
    auto ids = GetLockedColorIDs();
    if (ids.empty()) {
        engine::Log::Error("GetRandomID_LockedColor: every paint colour is unlocked");
        return -1;
    }
    return ids[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ids.size())))];
}

}  // namespace game
