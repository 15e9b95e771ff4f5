/*
 * Serves the game's catalogue tables, each loaded on first use and then kept in a single
 * process-wide state. A getter calls its Init method, which loads the table if it is empty and
 * derives any id lists from it, and then looks up the row; a missing row is mostly logged and
 * answered with null, zero or an empty string. Levels take a longer path, because the table's name
 * depends on a variant query and its rows are checked once before they are keyed. Pointers and
 * references handed out lead into the shared state, so writes through them are seen by later
 * callers.
 */
#include "game/data/DataManager.h"

#include <algorithm>
#include <array>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "game/data/ContentCheck.h"
#include "game/data/DataReader.h"

namespace game {
namespace {
// The id lists beside the tables are filled by the Init methods at load time and do not follow
// later changes to a table.
struct Catalogue {
    KeyedTable<int, ToolData> tools;
    std::vector<int> toolIDList;
    KeyedTable<int, ToolSkinData> toolSkins;
    std::vector<int> toolSkinIDList;
    KeyedTable<int, ApplianceData> appliances;
    std::vector<int> applianceIDList;
    KeyedTable<int, LevelPartData> levelParts;
    std::vector<int> levelPartIDList;
    // Appliance id to those of its level parts that are marked for random levels; an appliance
    // with none has no entry.
    std::map<int, std::vector<int>> randomApplianceLevelPartListDic;
    KeyedTable<int, LevelData> levels;
    // Empty until LevelTableName has chosen, then fixed.
    std::string levelTable;
    // Needed besides the table itself: a table that loads empty is read again on the next call,
    // and would otherwise log its faults again each time.
    bool levelsChecked = false;
    KeyedTable<int, SceneItemData> sceneItems;
    KeyedTable<int, SceneItemType> sceneItemTypes;
    std::array<KeyedTable<int, Upgrade>, DataManager::kUpgradeTypeCount> upgrades;
    KeyedTable<int, BonusLevel> bonusLevels;
    std::vector<int> bonusLevelList;
    KeyedTable<int, UpgradeTest> upgradeTest1;  // Upgrade4
    KeyedTable<int, UpgradeTest> upgradeTest2;  // Upgrade5
};

// The catalogue, the load flag and the variant query: the module's one state object.
struct State {
    Catalogue catalogue;
    bool initFlag = false;
    std::function<bool()> variantQuery;
};
State& S() { return engine::ProcessState::Of<State>("DataManager"); }
Catalogue& C() { return S().catalogue; }
std::function<bool()>& VariantQuery() { return S().variantQuery; }

// Loads a table unless it already holds rows; a missing table stays empty
// (after the reader's warning) and is tried again on the next call.
template <class T>
bool Ensure(KeyedTable<int, T>& dic, std::string_view table, std::string_view key) {
    // True is returned only by the call that loaded the table, which tells the caller to rebuild
    // the lists derived from it.
    if (!dic.Empty()) return false;
    auto loaded = DataReader::LoadTable<int, T>(table, key);
    if (!loaded) return false;
    dic = std::move(*loaded);
    return true;
}

// The lookup for ids that ought to exist. It logs a miss, so code for which a miss is normal calls
// Find directly, as GetBonusLevelPart does.
template <class T>
T* Row(KeyedTable<int, T>& dic, int key, std::string_view table) {
    T* r = dic.Find(key);
    if (!r) engine::Log::Error("DataTable/{} has no row {}", table, key);
    return r;
}
}  // namespace

// Only sets the flag that IsLoaded reports. No table is read here; that is left to the getters.
void DataManager::LoadData() { S().initFlag = true; }
bool DataManager::IsLoaded() { return S().initFlag; }

// Has to be called before anything asks for a level, since the table name is chosen once and a
// later query is not consulted.
void DataManager::SetVariantQuery(std::function<bool()> isTypeA) { VariantQuery() = std::move(isTypeA); }

void DataManager::InitToolsDic() {
    if (Ensure(C().tools, "Tools", "id")) C().toolIDList = C().tools.Keys();
}
std::string DataManager::GetToolPath(int id) {
    ToolData* t = GetToolData(id);
    return t ? t->path : std::string();
}
ToolData* DataManager::GetToolData(int id) {
    InitToolsDic();
    return Row(C().tools, id, "Tools");
}
const std::vector<int>& DataManager::GetToolIDList() {
    InitToolsDic();
    return C().toolIDList;
}

void DataManager::InitToolSkinDic() {
    if (Ensure(C().toolSkins, "ToolSkin", "id")) C().toolSkinIDList = C().toolSkins.Keys();
}
ToolSkinData* DataManager::GetToolSkin(int id) {
    InitToolSkinDic();
    return Row(C().toolSkins, id, "ToolSkin");
}
const std::vector<int>& DataManager::GetToolSkinIDList() {
    InitToolSkinDic();
    return C().toolSkinIDList;
}

void DataManager::InitApplianceDic() {
    if (Ensure(C().appliances, "Appliance", "id")) C().applianceIDList = C().appliances.Keys();
}
ApplianceData* DataManager::GetApplianceData(int id) {
    InitApplianceDic();
    return Row(C().appliances, id, "Appliance");
}
std::string DataManager::GetAppliancePrefabPath(int id) {
    ApplianceData* a = GetApplianceData(id);
    return a ? a->prefabPath : std::string();
}
int DataManager::GetApplianceCount() {
    InitApplianceDic();
    return static_cast<int>(C().appliances.Count());
}
const std::vector<int>& DataManager::GetApplianceIDList() {
    InitApplianceDic();
    return C().applianceIDList;
}

// The random lists are built with the table, in the order of its keys. The early return on a
// failed Ensure keeps them from being rebuilt on each call.
void DataManager::InitLevelPartDic() {
    Catalogue& c = C();
    if (!Ensure(c.levelParts, "LevelPart", "levelPart")) return;
    c.levelPartIDList = c.levelParts.Keys();
    c.randomApplianceLevelPartListDic.clear();
    for (int id : c.levelPartIDList) {
        // Not tested for null, because the id was just taken from this table's own keys.
        const LevelPartData* lp = c.levelParts.Find(id);
        if (lp->IsRandom()) c.randomApplianceLevelPartListDic[lp->applianceID].push_back(id);
    }
}
LevelPartData* DataManager::GetLevelPartData(int levelPart) {
    InitLevelPartDic();
    return Row(C().levelParts, levelPart, "LevelPart");
}
int DataManager::GetPartDepth(int levelPart, int partID) {
    LevelPartData* lp = GetLevelPartData(levelPart);
    return lp ? lp->GetDepth(partID) : 0;
}
const std::vector<int>& DataManager::GetLevelPartIDList() {
    InitLevelPartDic();
    return C().levelPartIDList;
}
// Null means the appliance has no level part for random levels, and nothing is logged. The pointer
// leads into the catalogue.
const std::vector<int>* DataManager::GetApplianceLevelPartIDList(int applianceID) {
    InitLevelPartDic();
    auto it = C().randomApplianceLevelPartListDic.find(applianceID);
    return it == C().randomApplianceLevelPartListDic.end() ? nullptr : &it->second;
}

std::string DataManager::LevelTableName() {
    Catalogue& c = C();
    if (c.levelTable.empty()) {
        // The first call tests that a query is set, the second pair of brackets runs it. Without a
        // query the choice is "Level B".
        bool typeA = VariantQuery() && VariantQuery()();
        c.levelTable = typeA ? "Level" : "Level B";
    }
    return c.levelTable;
}

// Does not go through Ensure, since the check needs the rows in file order with their line
// numbers, which it reads before they are keyed.
void DataManager::InitLevelDic() {
    Catalogue& c = C();
    if (!c.levels.Empty()) return;
    const std::string name = LevelTableName();
    auto rows = DataReader::LoadRows<LevelData>(name);
    if (!rows) return;
    const std::string file = datareader_detail::FileOf(name);
    if (!c.levelsChecked) {
        // The faults the content check finds, said once when the game meets them.
        c.levelsChecked = true;
        std::function<bool(int)> known;
        // LevelPartDic loads the level parts first, so the lambda can read the catalogue directly.
        // If they are empty, known stays unset; otherwise each listed level part would be logged
        // as unknown.
        if (!LevelPartDic().Empty()) known = [](int id) { return C().levelParts.Contains(id); };
        std::vector<TableProblem> problems;
        CheckLevelRows(rows->records, rows->lines, file, known, problems);
        for (const TableProblem& p : problems) engine::Log::Error("{}", p.ToString());
    }
    // The rows are moved away here, so the check has to come before. Faults found by it are logged
    // but do not stop the table from being used.
    c.levels = DataReader::KeyRows<int, LevelData>(std::move(*rows), "level", file, nullptr);
}
LevelData* DataManager::GetLevelData(int level) {
    InitLevelDic();
    return Row(C().levels, level, LevelTableName());
}
int DataManager::GetLevelCount() {
    InitLevelDic();
    return static_cast<int>(C().levels.Count());
}
// Takes the count from the last level, found by using the number of rows as its key. That relies
// on levels running 1, 2, 3...: with 50 rows it reads level 50. An empty table gives 0.
int DataManager::GetRandomLevelPartCount() {
    int count = GetLevelCount();
    if (count <= 0) return 0;
    LevelData* last = GetLevelData(count);
    return last ? last->GetLevelPartCount() : 0;
}
int DataManager::GetLevelPartCount(int level) {
    // Levels past the table's end get as many level parts as its last one: with 50 levels, level
    // 73 has the count of level 50.
    if (level > GetLevelCount()) return GetRandomLevelPartCount();
    LevelData* l = GetLevelData(level);
    return l ? l->GetLevelPartCount() : 0;
}

void DataManager::InitSceneItemDic() {
    Ensure(C().sceneItems, "Environment/SceneItem", "id");
    Ensure(C().sceneItemTypes, "Environment/SceneItemType", "id");
}
// The index into names is the upgrade type, so type 0 is Upgrade1 and type 2 is Upgrade3. Each
// table is tried on its own, and one that fails does not hold up the others.
void DataManager::InitUpgradeDic() {
    static constexpr std::array<const char*, kUpgradeTypeCount> names{
        "Environment/Upgrade1", "Environment/Upgrade2", "Environment/Upgrade3"};
    for (size_t i = 0; i < names.size(); ++i) Ensure(C().upgrades[i], names[i], "level");
}
SceneItemData* DataManager::GetSceneItem(int id) {
    InitSceneItemDic();
    InitUpgradeDic();
    return Row(C().sceneItems, id, "Environment/SceneItem");
}
Upgrade* DataManager::GetUpgrade(int level, int upgradeType) {
    InitUpgradeDic();
    // Has to come before the array is indexed; the type is a plain int from the caller.
    if (upgradeType < 0 || upgradeType >= kUpgradeTypeCount) {
        engine::Log::Error("no upgrade type {}", upgradeType);
        return nullptr;
    }
    return Row(C().upgrades[static_cast<size_t>(upgradeType)], level,
               "Environment/Upgrade" + std::to_string(upgradeType + 1));
}
// The row count stands for the highest level, which holds as long as the levels run from 1 without
// gaps. An unknown type gives 0 without a log entry, unlike GetUpgrade.
int DataManager::GetMaxUpgradeLevel(int upgradeType) {
    InitUpgradeDic();
    if (upgradeType < 0 || upgradeType >= kUpgradeTypeCount) return 0;
    return static_cast<int>(C().upgrades[static_cast<size_t>(upgradeType)].Count());
}
SceneItemType* DataManager::GetSceneItemType(int typeID) {
    InitSceneItemDic();
    return Row(C().sceneItemTypes, typeID, "Environment/SceneItemType");
}

void DataManager::InitBonusLevelDic() {
    if (Ensure(C().bonusLevels, "BonusLevel", "level")) C().bonusLevelList = C().bonusLevels.Keys();
}
// A level without a row is normal here and gets a random pick from the table, so asking twice for
// such a level may give two answers.
int DataManager::GetBonusLevelPart(int level) {
    InitBonusLevelDic();
    if (const BonusLevel* b = C().bonusLevels.Find(level)) return b->levelPart;
    return GetRandomBonusLevelPart();
}
int DataManager::GetRandomBonusLevelPart() {
    InitBonusLevelDic();
    const auto& keys = C().bonusLevelList;
    if (keys.empty()) {
        engine::Log::Error("DataTable/BonusLevel has no rows to draw a bonus level from");
        return 0;
    }
    // The index is used without a further test, so it must stay below the list's size; the empty
    // list was dealt with above.
    int index = engine::Random::Range(0, static_cast<int>(keys.size()));
    // The key comes from the list made from this same table, so Find has a row to return.
    return C().bonusLevels.Find(keys[static_cast<size_t>(index)])->levelPart;
}

void DataManager::InitUpgradeTestDic() {
    Ensure(C().upgradeTest1, "Environment/Upgrade4", "level");
    Ensure(C().upgradeTest2, "Environment/Upgrade5", "level");
}
// Mind the numbering: true reads Upgrade5, held in upgradeTest2, and false reads Upgrade4, held in
// upgradeTest1. GetMaxUpgradeTestLevel pairs them the same way.
UpgradeTest* DataManager::GetUpgradeTestItem(int level, bool isTestType1) {
    InitUpgradeTestDic();
    return isTestType1 ? Row(C().upgradeTest2, level, "Environment/Upgrade5")
                       : Row(C().upgradeTest1, level, "Environment/Upgrade4");
}
int DataManager::GetMaxUpgradeTestLevel(bool isTestType1) {
    // Deliberately does not load: 0 until GetUpgradeTestItem has run.
    return static_cast<int>(isTestType1 ? C().upgradeTest2.Count() : C().upgradeTest1.Count());
}

// The comma runs the Init method first and then yields the table. These hand out the table itself
// for writing; a caller that empties it causes a fresh load on the next Init.
KeyedTable<int, LevelPartData>& DataManager::LevelPartDic() { return InitLevelPartDic(), C().levelParts; }
KeyedTable<int, SceneItemData>& DataManager::SceneItemDic() { return InitSceneItemDic(), C().sceneItems; }
KeyedTable<int, SceneItemType>& DataManager::SceneItemTypeDic() { return InitSceneItemDic(), C().sceneItemTypes; }

}  // namespace game
