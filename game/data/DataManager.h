#pragma once
// The static catalogue: every design table, loaded on first use and kept
// until the process reset. Lookups of a key the table lacks log an error and
// return null (or 0 / empty text for the value accessors).
#include <functional>
#include <string>
#include <vector>

#include "game/data/KeyedTable.h"
#include "game/data/Records.h"

namespace game {

class DataManager {
public:
    // Marks the catalogue loaded; tables still load on first use.
    static void LoadData();
    static bool IsLoaded();

    static void InitToolsDic();
    static std::string GetToolPath(int id);
    static ToolData* GetToolData(int id);
    static const std::vector<int>& GetToolIDList();

    static void InitToolSkinDic();
    static ToolSkinData* GetToolSkin(int id);
    static const std::vector<int>& GetToolSkinIDList();

    static void InitApplianceDic();
    static std::string GetAppliancePrefabPath(int id);
    static ApplianceData* GetApplianceData(int id);
    static int GetApplianceCount();
    static const std::vector<int>& GetApplianceIDList();

    static void InitLevelPartDic();
    static LevelPartData* GetLevelPartData(int levelPart);
    static int GetPartDepth(int levelPart, int partID);
    static const std::vector<int>& GetLevelPartIDList();
    static int GetEndPart() { return LevelPartData::GetEndPart(); }
    // "+" level parts of the appliance in file order; null when it has none.
    static const std::vector<int>* GetApplianceLevelPartIDList(int applianceID);

    static void InitLevelDic();
    static LevelData* GetLevelData(int level);
    static int GetLevelCount();
    static int GetRandomLevelPartCount();
    static int GetLevelPartCount(int level);
    // The level table in use: "Level" for variant A, else "Level B".
    static std::string LevelTableName();

    static void InitSceneItemDic();
    static void InitUpgradeDic();
    static SceneItemData* GetSceneItem(int id);
    static Upgrade* GetUpgrade(int level, int upgradeType);
    static int GetMaxUpgradeLevel(int upgradeType);
    static SceneItemType* GetSceneItemType(int typeID);

    static void InitBonusLevelDic();
    static int GetBonusLevelPart(int level);
    static int GetRandomBonusLevelPart();

    static void InitUpgradeTestDic();
    static UpgradeTest* GetUpgradeTestItem(int level, bool isTestType1);
    static int GetMaxUpgradeTestLevel(bool isTestType1);

    template <class K, class T>
    static const std::vector<K>& GetKeyList(const KeyedTable<K, T>& dic) {
        return dic.Keys();
    }

    // Replaces the native layer's variant flag (Platform::IsTypeA), queried
    // when the level table first loads; tests and tools set it.
    static void SetVariantQuery(std::function<bool()> isTypeA);

    // The held tables, for checks and tools.
    static KeyedTable<int, LevelPartData>& LevelPartDic();
    static KeyedTable<int, SceneItemData>& SceneItemDic();
    static KeyedTable<int, SceneItemType>& SceneItemTypeDic();

    static constexpr int kUpgradeTypeCount = 3;
};

}  // namespace game
