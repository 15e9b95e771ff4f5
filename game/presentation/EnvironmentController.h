#pragma once
// The workshop room around the bench: three upgrade tracks, each with a saved
// level whose catalogue row lists the items in the room. An upgrade raises a
// track, swaps or adds the changed items with a short animation and a
// sparkle, and turns the camera to the first changed slot.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/base/MSingleton.h"

namespace game {

class EnvironmentController : public MSingleton<EnvironmentController> {
public:
    enum class UpgradeType { upgrade1 = 0, upgrade2 = 1, upgrade3 = 2 };
    using Callback = std::function<void()>;

    struct SceneItem {
        int id = 0;
        engine::Ref<engine::GameObject> gmo;
        int type = 0;                      // its slot, kept so lookups need no table
        engine::Vec3 scale{1, 1, 1};       // the scale it rests at (tweens start from it)
    };

    static constexpr int UpgradeTypeCount = 3;
    // A slot whose item, when present, centres the scene camera.
    static constexpr int kCenterCameraType = 203;
    // A slot whose items are swapped at once, without the shrink and grow.
    static constexpr int kImmediateType = 303;
    static constexpr float kChangeDelay = 1.0f;       // the camera turns first
    static constexpr float kSwapShrinkTime = 0.25f;
    static constexpr float kSwapGrowTime = 0.25f;
    static constexpr float kSwapScale = 0.7f;
    static constexpr float kAppendGrowTime = 0.5f;
    static constexpr float kEffectShowTime = 5.0f;
    static constexpr float kCameraTurnTime = 1.0f;

    std::vector<int> upgradeLevelDataList;
    engine::Ref<engine::GameObject> sceneItemRoot;
    std::vector<std::vector<SceneItem>> sceneItemList;
    bool isActiveScene = true;
    std::string upgradeEffectPrefab;  // resource path of the sparkle model
    engine::Ref<engine::GameObject> upgradeEffect;
    bool isShowEffect = false;
    bool isResetLayer = true;
    engine::Ref<engine::GameObject> wallMask;
    engine::Ref<engine::GameObject> appliancePlatform;

    engine::GameObject* GetUpgradeEffect() const { return upgradeEffect.Get(); }

    int GetUpgradeLevel(int upgradeType) const;
    // Raises the track by one level (never past its last) and presents the
    // change; the callbacks run when the camera has looked at the slot and
    // when it is back. With nothing to present they run at once.
    void Upgrade(int upgradeType, Callback onLookedAt, Callback onFinish);
    // Brings the track's items to the ids; the first id added or swapped, or -1.
    int UpdateSceneItem(const std::vector<int>& ids, int upgradeType);
    void ShowUpgradeEffect(int typeID);
    void HideUpgradeEffect();
    void ClearAllSceneItem();
    bool IsCameraCenter() const;

    // The item of a slot in the track's list, or none.
    const SceneItem* FindItem(int upgradeType, int typeID) const;

    static void DeclareFields(engine::reflect::RecordBuilder<EnvironmentController>& f);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::GameObject* LoadSceneItem(int id);
    void Place(engine::GameObject* go);
    void SwapLater(int upgradeType, SceneItem& item, float delay);
    void FinishSwap(int upgradeType, const engine::Ref<engine::GameObject>& old);
    bool awake_ = false;
};

}  // namespace game

RB_ENUM_NAMES(game::EnvironmentController::UpgradeType,
              {"upgrade1", game::EnvironmentController::UpgradeType::upgrade1},
              {"upgrade2", game::EnvironmentController::UpgradeType::upgrade2},
              {"upgrade3", game::EnvironmentController::UpgradeType::upgrade3})
