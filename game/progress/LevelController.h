#pragma once
// The player's progress and the appliance on the workbench: the saved level
// and level part, random levels after the designed ones, the stages of broken
// parts, unlock progress, colour flags, rewards and the gates the screens ask.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/data/PartType.h"

namespace game {

// The appliance model as the level progression drives it. The appliance
// module implements it over its Group; tests use fakes.
class ApplianceModel {
public:
    virtual ~ApplianceModel() = default;
    virtual void SetBonus() = 0;  // bonus look; before Init
    virtual void Init() = 0;      // build the part tree and steps from the current stages
    virtual void SetVisible(bool visible) = 0;
    virtual void OnStart() = 0;  // start the parts of the first step
    // Developer show animation that starts play itself (microwave fly-out).
    virtual void PlayShowAnimation() { OnStart(); }
    // The HUD icon kind of a part of this model.
    virtual int PartIconType(PartType type) const = 0;
    virtual bool IsChangeColorState() const = 0;
    // Removes the model from the scene; also called by the process reset, possibly after
    // the model's world has ended, so implementations hold a weak reference.
    virtual void Destroy() = 0;
};

class LevelController {
public:
    struct ApplianceUnlockData {
        int applianceID = 0;
        int firstLevel = 0;
        int firstLevelPart = 0;
    };
    struct ApplianceUnlockProgressData {
        int applianceID = 0;
        int lastPercent = 0;
        int currPercent = 0;
    };
    // Instantiates the model at a resource path; null when it cannot.
    using ApplianceLoader = std::function<std::unique_ptr<ApplianceModel>(const std::string& prefabPath)>;

    // Hooks into modules that are wired at start-up (HUD, effects, analytics).
    struct Hooks {
        ApplianceLoader loadAppliance;
        std::function<void()> finishGroupFeedback;            // HUD finish, success effect, one vibration
        std::function<void(int level, int levelPart)> levelComplete;  // analytics
    };
    static void SetHooks(Hooks hooks);
    static Hooks& GetHooks();

    static void Init();
    static int GetCurrLevel();
    static int GetCurrLevelPartIndex();
    static int GetCurrLevelPart();
    static int GetCurrLevelPartCount();
    static ApplianceModel* GetCurrAppliance() { return State().currAppliance.get(); }

    static void LoadAppliance(bool isTest);
    static void LoadAppliance(int levelPartID, bool isBonus);
    static void LoadBonusAppliance();
    static void ActiveAppliance();

    static void InitGroupData();
    // The current stage's parts; null when every stage is done.
    static const std::vector<PartType>* GetCurrBrokenPart();
    static void FinishPart(PartType partType);
    static bool IsBroken(PartType type);

    static void FinishGroup();
    static void InitRandomLevel();
    static bool SetFreeLevel(int level, int levelPart);

    static std::optional<ApplianceUnlockProgressData> GetApplianceProgress(int level, int levelPart);
    static bool IsApplicationChangeColor();
    static void ResetChangeColor();
    static void SubmitRate();
    // Icon kinds (the HUD's PartIconType values) of all broken parts, stage by stage.
    static std::vector<int> GetPartIconType();

    static int GetLevelPartMoney();
    static int GetLevelMoney();
    static int GetBonusLevelMoney();
    static int GetLuckyBoxMoney();
    static int GetKeyBoxMoney();
    static bool IsLevelContainsKey();
    static bool IsShowLuckyBoxUI();
    static bool IsShowBonusUI();
    static bool IsGuidePart(PartType type);
    static bool IsGuidePart(int partId);

    static constexpr char randomSep = '/';

    // Everything the progression keeps in memory for the process (the saved
    // store keeps the rest). The process reset also takes the appliance off
    // the bench and drops the hooks.
    struct StateData {
        std::vector<std::vector<PartType>> brokenPartList;
        int currLevel = 0;
        int currLevelPart = 0;
        int currProgress = 0;
        bool isInit = false;
        std::vector<PartType> allBrokenPartList;
        std::vector<int> randomLevelList;
        std::unique_ptr<ApplianceModel> currAppliance;
        std::vector<ApplianceUnlockData> applianceUnlockDataList;
        bool isUIItem = false;
        int unlockNewApplianceID = 0;
        int currBonusLevelPartID = 0;
        bool isBonusLevel = false;
        std::map<int, bool> appChangeColorDataDic;
        bool isOpenRate = false;
        int currLevelPartID = 0;
        bool isSubmitRate = false;
        Hooks hooks;
    };
    static StateData& State();

private:
    static void InitLevelData();
    static void InitApplianceUnlockData();
    static bool RestoreRandomLevel();
    static void PlaceModel(int levelPartID, bool bonus);
    static int CurrApplianceID();
};

}  // namespace game
