/*
 * Furnishes the workshop from the saved level of each upgrade track and presents each new upgrade.
 * Awake restores the levels and loads their items. Upgrade raises and saves a level, lets
 * UpdateSceneItem exchange the items that differ, and turns the camera to the first of them.
 * upgradeLevelDataList and sceneItemList are both indexed by track, and within a track a slot is
 * found by its item type. Replacements mostly run as delayed tweens, so their callbacks must cope
 * with slots, objects or the controller having gone in the meantime.
 */
#include "game/presentation/EnvironmentController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/tween/Tweens.h"
#include "game/base/ConstantVar.h"
#include "game/base/DevSwitches.h"
#include "game/base/ResourcesTool.h"
#include "game/base/UtilityTool.h"
#include "game/data/DataManager.h"
#include "game/platform/FlurryManager.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/SenseManager.h"

namespace game {

namespace tw = engine::tween;
using engine::GameObject;
using engine::Ref;
using engine::Vec3;

namespace {

// Either switch leaves the room unfurnished, yet levels are still restored, raised and saved.
bool ItemsHidden() {
    const DevSwitches& dev = DevSwitches::Current();
    return dev.isGreenBg || dev.isHideSceneItem;
}

// Returns a copy, and an empty list when the table has no such level, so callers can loop without
// a null check.
std::vector<int> LevelIds(int level, int upgradeType) {
    Upgrade* up = DataManager::GetUpgrade(level, upgradeType);
    const std::vector<int>* ids = up ? up->GetIds() : nullptr;
    return ids ? *ids : std::vector<int>{};
}

}  // namespace

void EnvironmentController::DeclareFields(engine::reflect::RecordBuilder<EnvironmentController>& f) {
    f.Field("sceneItemRoot", &EnvironmentController::sceneItemRoot, "parent of the items and the sparkle")
        .Field("isActiveScene", &EnvironmentController::isActiveScene, "off: nothing is loaded or registered")
        .Field("upgradeEffectPrefab", &EnvironmentController::upgradeEffectPrefab, "resource path of the sparkle")
        .Field("isResetLayer", &EnvironmentController::isResetLayer, "put loaded items on the scene layer")
        .Field("wallMask", &EnvironmentController::wallMask)
        .Field("appliancePlatform", &EnvironmentController::appliancePlatform);
}

void EnvironmentController::Awake() {
    if (!isActiveScene) return;
    MSingleton<EnvironmentController>::Awake();
    awake_ = true;
    // One entry per track must exist before the loop writes by index; the range checks in the
    // other methods go by these sizes.
    upgradeLevelDataList.assign(UpgradeTypeCount, SavedKeys::UpgradeLevelDefault);
    sceneItemList.assign(UpgradeTypeCount, {});
    for (int t = 0; t < UpgradeTypeCount; ++t) {
        const std::string key = SavedKeys::UpgradeLevel(t);
        const int saved = engine::SavedSettings::GetInt(key, SavedKeys::UpgradeLevelDefault);
        const int max = DataManager::GetMaxUpgradeLevel(t);
        int level = saved;
        // A damaged save must not ask the table for a level it lacks; the
        // saved value stays as it is until the next upgrade writes it.
        if (max > 0 && (saved < 1 || saved > max)) {
            // With a last level of 5, a saved 9 becomes 5 and a saved 0 becomes 1. The max > 0
            // test also keeps the bounds of clamp in order.
            level = std::clamp(saved, 1, max);
            engine::Log::Warning("saved settings: {} = {} is outside 1..{}; the workshop shows level {}", key, saved,
                                 max, level);
        }
        upgradeLevelDataList[t] = level;
        if (ItemsHidden() || max <= 0) continue;
        for (int id : LevelIds(level, t)) {
            SceneItemData* data = DataManager::GetSceneItem(id);
            if (!data) continue;
            GameObject* go = LoadSceneItem(id);
            // An item whose object failed to load still gets a slot, with scale 1. A later upgrade
            // then finds the type and fills the slot instead of adding a second one.
            SceneItem item{id, go, data->type, go ? go->transform()->LocalScale() : Vec3{1, 1, 1}};
            sceneItemList[t].push_back(item);
            if (go) {
                go->SetActive(true);
                Place(go);
            }
        }
    }
    if (!upgradeEffectPrefab.empty()) {
        if (GameObject* fx = ResourcesTool::LoadItem(upgradeEffectPrefab)) {
            // The sparkle is loaded once and kept hidden; ShowUpgradeEffect moves this same object
            // to each place it is needed.
            fx->SetActive(false);
            Place(fx);
            upgradeEffect = fx;
        }
    }
    if (GameObject* mask = wallMask.Get()) mask->SetActive(true);
    // The room arrives behind the loading screen, after start-up put the
    // camera in the scene view: aim it for the furnishing just loaded.
    if (MainCamera* cam = MainCamera::InstanceOrNull(); cam && cam->CurrState() == MainCamera::State::scene)
        cam->ChangeToSceneViewImmediately();
}

// On an inactive scene Awake returns before registering, so the base teardown runs only when the
// base Awake did.
void EnvironmentController::OnDestroy() {
    if (awake_) MSingleton<EnvironmentController>::OnDestroy();
}

int EnvironmentController::GetUpgradeLevel(int upgradeType) const {
    // 0 marks an unknown track; a track that has levels in the table never holds less than 1.
    if (upgradeType < 0 || upgradeType >= static_cast<int>(upgradeLevelDataList.size())) return 0;
    return upgradeLevelDataList[upgradeType];
}

// Resolves the id to its data, then to its type, whose folder path precedes the prefab name. A gap
// at either step gives null. The object comes back unparented by this class, so callers read its
// own scale before they call Place.
GameObject* EnvironmentController::LoadSceneItem(int id) {
    SceneItemData* data = DataManager::GetSceneItem(id);
    if (!data) return nullptr;
    SceneItemType* type = DataManager::GetSceneItemType(data->type);
    if (!type) return nullptr;
    GameObject* go = ResourcesTool::LoadItem(type->folderPath + data->prefabName);
    if (go && isResetLayer) UtilityTool::SetLayer(go, ConstantVar::Layer::Scene, true);
    return go;
}

void EnvironmentController::Place(GameObject* go) {
    if (GameObject* root = sceneItemRoot.Get()) go->transform()->SetParent(root->transform(), true);
}

// The pointer leads into the track's vector and is good only until a slot is added or the list is
// cleared.
const EnvironmentController::SceneItem* EnvironmentController::FindItem(int upgradeType, int typeID) const {
    if (upgradeType < 0 || upgradeType >= static_cast<int>(sceneItemList.size())) return nullptr;
    for (const SceneItem& it : sceneItemList[upgradeType])
        if (it.type == typeID) return &it;
    return nullptr;
}

// Each early return still runs both callbacks, onLookedAt before onFinish, so a caller may wait
// for them whatever happens here.
void EnvironmentController::Upgrade(int upgradeType, Callback onLookedAt, Callback onFinish) {
    auto callBackNow = [&] {
        if (onLookedAt) onLookedAt();
        if (onFinish) onFinish();
    };
    if (upgradeType < 0 || upgradeType >= static_cast<int>(upgradeLevelDataList.size())) {
        engine::Log::Error("workshop: no upgrade track {}", upgradeType);
        callBackNow();
        return;
    }
    CancelInvoke("HideUpgradeEffect");
    // Besides hiding the last sparkle this clears isShowEffect, without which ShowUpgradeEffect
    // would ignore the new upgrade.
    HideUpgradeEffect();

    // Stops at the last level: with a maximum of 5, level 4 becomes 5 and 5 stays 5. In that
    // second case items already in place have matching ids, so nothing is swapped.
    const int level = std::min(upgradeLevelDataList[upgradeType] + 1, DataManager::GetMaxUpgradeLevel(upgradeType));
    upgradeLevelDataList[upgradeType] = level;
    // Stored before anything is presented, so the new level does not depend on the tweens or the
    // camera turn finishing.
    engine::SavedSettings::SetInt(SavedKeys::UpgradeLevel(upgradeType), level);
    // The level reached, also when the track was already at its last.
    FlurryManager::RecordFlurry(static_cast<FlurryManager::SceneLevel>(upgradeType), level);

    const std::vector<int> ids = LevelIds(level, upgradeType);
    // Nothing to present: the caller must not wait for a camera that never turns.
    if (ids.empty() || ItemsHidden()) {
        callBackNow();
        return;
    }
    const int id = UpdateSceneItem(ids, upgradeType);
    // Adds the upgrade sound to the caller's callback, so the sound comes when the camera has
    // turned, or at once if it stays put.
    Callback lookedAt = [onLookedAt] {
        if (SenseManager* sense = SenseManager::InstanceOrNull()) sense->PlaySound(SenseManager::SoundType::Upgrade);
        if (onLookedAt) onLookedAt();
    };
    // An id of -1 means no slot changed; data and type then stay null and lead to the branch
    // without a camera turn.
    SceneItemData* data = id >= 0 ? DataManager::GetSceneItem(id) : nullptr;
    SceneItemType* type = data ? DataManager::GetSceneItemType(data->type) : nullptr;
    MainCamera* cam = MainCamera::InstanceOrNull();
    // Nothing changed (or no camera): the camera stays where it is.
    if (!type || !cam) {
        lookedAt();
        if (onFinish) onFinish();
        return;
    }
    // The callbacks go with the rotation alone, so the move below cannot run them a second time.
    // Both motions share time and easing and so keep step.
    cam->RotateToEul(type->GetCameraEul(), std::move(lookedAt), std::move(onFinish), kCameraTurnTime,
                     tw::Ease::InOutSine);
    cam->MoveToPos(type->GetCameraPos(), kCameraTurnTime, tw::Ease::InOutSine);
}

// Returns the first id that was exchanged or added, or -1 if none was. If the slots hold ids 11
// and 24 and the level lists 11 and 25, with 24 and 25 of one type, 11 is skipped, 25 takes over
// the slot of 24 and the result is 25. Slots whose type is not listed stay as they are.
int EnvironmentController::UpdateSceneItem(const std::vector<int>& ids, int upgradeType) {
    if (upgradeType < 0 || upgradeType >= static_cast<int>(sceneItemList.size())) return -1;
    const float d = DevSwitches::Current().isUpgradePackage ? 0.0f : kChangeDelay;
    int result = -1;
    for (int id : ids) {
        SceneItemData* data = DataManager::GetSceneItem(id);
        if (!data) continue;
        const int t = data->type;
        auto& items = sceneItemList[upgradeType];
        auto found = std::find_if(items.begin(), items.end(), [t](const SceneItem& it) { return it.type == t; });
        if (found != items.end()) {
            if (found->id == id) continue;
            // The slot takes the new id now, although the object may follow later; FinishSwap
            // reads the id from here when the old item has shrunk.
            found->id = id;
            if (result < 0) result = id;
            // This type is exchanged within the call, without delay or tween, and the slot takes
            // the new object's own scale.
            if (t == kImmediateType) {
                if (GameObject* old = found->gmo.Get()) engine::Destroy(old);
                GameObject* go = LoadSceneItem(id);
                found->gmo = go;
                if (go) found->scale = go->transform()->LocalScale();
                ShowUpgradeEffect(t);
                if (go) Place(go);
            } else {
                SwapLater(upgradeType, *found, d);
            }
            continue;
        }
        if (result < 0) result = id;
        GameObject* go = LoadSceneItem(id);
        // The scale is recorded before the object is set to zero below, as it is the size the item
        // must grow to.
        SceneItem item{id, go, t, go ? go->transform()->LocalScale() : Vec3{1, 1, 1}};
        items.push_back(item);
        if (!go) continue;
        const Vec3 e = item.scale;
        go->transform()->SetLocalScale({0, 0, 0});
        // The tween may start after the controller is destroyed, so it holds a Ref and checks it
        // rather than using this.
        Ref<EnvironmentController> self(this);
        // The sparkle is tied to the tween's start, so it waits out the same delay as the growing
        // item.
        tw::DOScale(go->transform(), e, kAppendGrowTime).SetDelay(d).SetEase(tw::Ease::OutBack).OnStart([self, t] {
            if (auto* c = self.Get()) c->ShowUpgradeEffect(t);
        });
        Place(go);
    }
    return result;
}

// The old item shrinks after the delay, then the new one grows in its place.
// A second swap of the slot before that takes over the pending one: the old
// item's tweens are killed, so only the latest id is ever loaded.
void EnvironmentController::SwapLater(int track, SceneItem& item, float delay) {
    GameObject* old = item.gmo.Get();
    // With no old object there is nothing to shrink, so the new one is loaded at once and the
    // delay is not used.
    if (!old) {
        GameObject* go = LoadSceneItem(item.id);
        item.gmo = go;
        if (go) {
            item.scale = go->transform()->LocalScale();
            ShowUpgradeEffect(item.type);
            Place(go);
        }
        return;
    }
    tw::Kill(old->transform());
    Ref<EnvironmentController> self(this);
    Ref<GameObject> oldRef(old);
    // The target comes from the slot's recorded scale and not the object's present one, so
    // interrupting a shrink and starting it again does not make the item ever smaller.
    tw::DOScale(old->transform(), item.scale * kSwapScale, kSwapShrinkTime)
        .SetDelay(delay)
        .SetEase(tw::Ease::InBack)
        .OnComplete([self, track, oldRef] {
            if (auto* c = self.Get()) c->FinishSwap(track, oldRef);
        });
}

// Looks the slot up by the old object, because a reference to the slot could dangle once the
// vector has grown. If the old object is gone or no slot holds it any more, nothing is loaded.
void EnvironmentController::FinishSwap(int upgradeType, const Ref<GameObject>& old) {
    if (upgradeType < 0 || upgradeType >= static_cast<int>(sceneItemList.size())) return;
    GameObject* oldGo = old.Get();
    if (!oldGo) return;
    for (SceneItem& it : sceneItemList[upgradeType]) {
        if (it.gmo.Get() != oldGo) continue;
        engine::Destroy(oldGo);
        GameObject* go = LoadSceneItem(it.id);
        it.gmo = go;
        if (go) {
            const Vec3 s = it.scale;
            // The new item starts at the reduced size the old one shrank to, so the two tweens
            // join without a jump.
            go->transform()->SetLocalScale(s * kSwapScale);
            tw::DOScale(go->transform(), s, kSwapGrowTime).SetEase(tw::Ease::OutBack);
            ShowUpgradeEffect(it.type);
            Place(go);
        }
        return;
    }
}

void EnvironmentController::ShowUpgradeEffect(int typeID) {
    // While a sparkle is showing, further requests are dropped, so an upgrade that changes several
    // items at once shows it at the first one only.
    if (isShowEffect || DevSwitches::Current().isUpgradePackage) return;
    GameObject* fx = upgradeEffect.Get();
    SceneItemType* type = DataManager::GetSceneItemType(typeID);
    if (!fx || !type) return;
    // Set only after the sparkle and the type are known to exist; a request that fails those
    // checks does not block the next one.
    isShowEffect = true;
    const SceneItemType::TransData& at = type->GetEffectTrans();
    // Placed before it is activated, so it does not start at the previous item's position.
    fx->transform()->SetPositionAndRotation(at.pos, engine::math::Euler(at.eul));
    fx->transform()->SetLocalScale(at.scale);
    fx->SetActive(true);
    CancelInvoke("HideUpgradeEffect");
    Invoke("HideUpgradeEffect", kEffectShowTime, [this] { HideUpgradeEffect(); });
}

void EnvironmentController::HideUpgradeEffect() {
    isShowEffect = false;
    if (GameObject* fx = upgradeEffect.Get()) fx->SetActive(false);
}

// Empties each track's list but keeps the tracks, so indexing by track still works, and leaves the
// levels alone. A swap still pending finds no slot in FinishSwap and ends there.
void EnvironmentController::ClearAllSceneItem() {
    for (auto& items : sceneItemList) {
        for (SceneItem& it : items)
            if (GameObject* go = it.gmo.Get()) engine::Destroy(go);
        items.clear();
    }
}

// Goes by the slots, so an item of this type counts even when its object could not be loaded.
bool EnvironmentController::IsCameraCenter() const {
    for (const auto& items : sceneItemList)
        for (const SceneItem& it : items)
            if (it.type == kCenterCameraType) return true;
    return false;
}

}  // namespace game
