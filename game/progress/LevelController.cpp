#include "game/progress/LevelController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/store/SettingsStore.h"
#include "game/base/ConstantVar.h"
#include "game/data/DataManager.h"
#include "game/base/UtilityTool.h"
#include "game/base/DevSwitches.h"

namespace game {
using engine::SavedSettings;
using Prefs = ConstantVar::Prefs;

std::vector<std::vector<PartType>> LevelController::brokenPartList;
int LevelController::currLevel = 0;
int LevelController::currLevelPart = 0;
int LevelController::currProgress = 0;
bool LevelController::isInit = false;
std::vector<PartType> LevelController::allBrokenPartList;
std::vector<int> LevelController::randomLevelList;
std::unique_ptr<ApplianceModel> LevelController::currAppliance;
std::vector<LevelController::ApplianceUnlockData> LevelController::applianceUnlockDataList;
bool LevelController::isUIItem = false;
int LevelController::unlockNewApplianceID = 0;
int LevelController::currBonusLevelPartID = 0;
bool LevelController::isBonusLevel = false;
std::map<int, bool> LevelController::appChangeColorDataDic;
bool LevelController::isOpenRate = false;
int LevelController::currLevelPartID = 0;
bool LevelController::isSubmitRate = false;

namespace {
LevelController::Hooks& HookSlot() {
    static LevelController::Hooks hooks;
    return hooks;
}

std::string Join(const std::vector<int>& ids) {
    std::string s;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i) s.push_back(LevelController::randomSep);
        s += std::to_string(ids[i]);
    }
    return s;
}

int ApplianceOf(int levelPartID) {
    const LevelPartData* lp = DataManager::GetLevelPartData(levelPartID);
    return lp ? lp->applianceID : 0;
}

// A saved value outside its range is damage: said with the file and key, and
// the nearest valid value is used (the file keeps it until the next save).
void BadSaved(const char* key, int value, const std::string& range, int used) {
    engine::Log::Error("saved settings {}: key \"{}\" holds {}, outside {}; using {}",
                       engine::SettingsStore::Default().Path(), key, value, range, used);
}

// Position within the level sequence, compared in reading order.
struct Pos {
    int level;
    int part;
    auto operator<=>(const Pos&) const = default;
};

// Level parts from a (inclusive) to b (exclusive).
int CountBetween(Pos a, Pos b) {
    if (b <= a) return 0;
    if (a.level == b.level) return b.part - a.part;
    int n = DataManager::GetLevelPartCount(a.level) - a.part;
    for (int l = a.level + 1; l < b.level; ++l) n += DataManager::GetLevelPartCount(l);
    return n + b.part;
}

// Single precision, truncated toward zero, as the progress bar expects.
int Percent(int part, int total) {
    float ratio = static_cast<float>(part) / static_cast<float>(total);
    float percent = ratio * 100.0f;
    return static_cast<int>(percent);
}
}  // namespace

void LevelController::SetHooks(Hooks hooks) { HookSlot() = std::move(hooks); }
LevelController::Hooks& LevelController::GetHooks() { return HookSlot(); }

void LevelController::Reset() {
    if (currAppliance) currAppliance->Destroy();
    currAppliance.reset();
    brokenPartList.clear();
    currLevel = 0;
    currLevelPart = 0;
    currProgress = 0;
    isInit = false;
    allBrokenPartList.clear();
    randomLevelList.clear();
    applianceUnlockDataList.clear();
    isUIItem = false;
    unlockNewApplianceID = 0;
    currBonusLevelPartID = 0;
    isBonusLevel = false;
    appChangeColorDataDic.clear();
    isOpenRate = false;
    currLevelPartID = 0;
    isSubmitRate = false;
    HookSlot() = Hooks{};
}

void LevelController::Init() {
    if (isInit) return;
    isInit = true;
    InitLevelData();
    InitApplianceUnlockData();
    appChangeColorDataDic.clear();
    for (int id : DataManager::GetApplianceIDList())
        appChangeColorDataDic[id] =
            SavedKeys::IsOn(SavedSettings::GetInt(SavedKeys::ApplicationColor(id), SavedKeys::ApplicationColorDefault));
    isSubmitRate = SavedKeys::IsOn(SavedSettings::GetInt(Prefs::SubmitRateData, SavedKeys::SubmitRateDefault));
}

void LevelController::InitLevelData() {
    currLevel = SavedSettings::GetInt(Prefs::CurrLevel, SavedKeys::CurrLevelDefault);
    currLevelPart = SavedSettings::GetInt(Prefs::CurrLevelPart, SavedKeys::CurrLevelPartDefault);
    const int levelCount = DataManager::GetLevelCount();
    if (currLevel < 1 || currLevel > SavedKeys::CurrLevelMax) {
        int fixed = currLevel < 1 ? 1 : SavedKeys::CurrLevelMax;
        BadSaved(Prefs::CurrLevel, currLevel, "1.." + std::to_string(SavedKeys::CurrLevelMax), fixed);
        if (currLevel < 1) currLevelPart = 0;
        currLevel = fixed;
    }
    if (currLevel > levelCount && levelCount > 0) {
        if (!RestoreRandomLevel()) InitRandomLevel();
        for (int id : randomLevelList) UtilityTool::Log("init random level : " + std::to_string(id));
    }
    // A saved index the tables no longer hold falls back to the nearest one.
    int count = DataManager::GetLevelPartCount(currLevel);
    if (count > 0 && (currLevelPart < 0 || currLevelPart >= count)) {
        int fixed = std::clamp(currLevelPart, 0, count - 1);
        BadSaved(Prefs::CurrLevelPart, currLevelPart,
                 "0.." + std::to_string(count - 1) + " of level " + std::to_string(currLevel), fixed);
        currLevelPart = fixed;
    }
}

// The saved random level, when every id is a known level part and there are
// enough of them for the level.
bool LevelController::RestoreRandomLevel() {
    randomLevelList.clear();
    std::string saved = SavedSettings::GetString(Prefs::CurrRandomLevel, SavedKeys::CurrRandomLevelDefault);
    std::vector<int> ids;
    bool usable = !saved.empty();
    if (usable)
        for (auto& piece : SplitText(saved, std::string_view(&randomSep, 1))) {
            int id = 0;
            if (!ParseInt(piece, id) || !DataManager::LevelPartDic().Contains(id)) {
                usable = false;
                break;
            }
            ids.push_back(id);
        }
    if (usable && static_cast<int>(ids.size()) < DataManager::GetRandomLevelPartCount()) usable = false;
    if (!usable) {
        UtilityTool::Log("saved random level \"" + saved + "\" is not usable; drawing a new one");
        return false;
    }
    randomLevelList = std::move(ids);
    return true;
}

void LevelController::InitApplianceUnlockData() {
    applianceUnlockDataList.clear();
    const size_t appliances = static_cast<size_t>(DataManager::GetApplianceCount());
    const int levels = DataManager::GetLevelCount();
    for (int level = 1; level <= levels && applianceUnlockDataList.size() < appliances; ++level) {
        LevelData* data = DataManager::GetLevelData(level);
        if (!data) continue;
        for (int k = 0; k < data->GetLevelPartCount() && applianceUnlockDataList.size() < appliances; ++k) {
            const LevelPartData* lp = DataManager::GetLevelPartData(data->GetLevelPart(k));
            if (!lp) continue;
            bool listed = std::any_of(applianceUnlockDataList.begin(), applianceUnlockDataList.end(),
                                      [&](const ApplianceUnlockData& u) { return u.applianceID == lp->applianceID; });
            if (!listed) applianceUnlockDataList.push_back({lp->applianceID, level, k});
        }
    }
}

int LevelController::GetCurrLevel() {
    Init();
    return currLevel;
}

int LevelController::GetCurrLevelPartIndex() {
    Init();
    return currLevelPart;
}

int LevelController::GetCurrLevelPart() {
    Init();
    if (currLevelPartID > 0) return currLevelPartID;
    if (currLevel > DataManager::GetLevelCount()) {
        if (randomLevelList.empty()) {
            UtilityTool::Log("no random level to play");
            return 0;
        }
        if (currLevelPart < 0 || static_cast<size_t>(currLevelPart) >= randomLevelList.size()) {
            int fixed = std::clamp(currLevelPart, 0, static_cast<int>(randomLevelList.size()) - 1);
            UtilityTool::Log("level part index " + std::to_string(currLevelPart) + " is beyond the random level; using " +
                    std::to_string(fixed));
            currLevelPart = fixed;
        }
        return randomLevelList[static_cast<size_t>(currLevelPart)];
    }
    LevelData* level = DataManager::GetLevelData(currLevel);
    return level ? level->GetLevelPart(currLevelPart) : 0;
}

int LevelController::GetCurrLevelPartCount() { return DataManager::GetLevelPartCount(GetCurrLevel()); }

int LevelController::CurrApplianceID() {
    return ApplianceOf(isBonusLevel ? currBonusLevelPartID : GetCurrLevelPart());
}

void LevelController::PlaceModel(int levelPartID, bool bonus) {
    const LevelPartData* lp = DataManager::GetLevelPartData(levelPartID);
    if (!lp) {
        engine::Log::Error("level part {} is not in the LevelPart table; no appliance loaded", levelPartID);
        return;
    }
    std::string path = DataManager::GetAppliancePrefabPath(lp->applianceID);
    if (path.empty()) {
        engine::Log::Error("appliance {} of level part {} has no model path", lp->applianceID, levelPartID);
        return;
    }
    auto& loader = HookSlot().loadAppliance;
    if (!loader) {
        engine::Log::Error("no appliance loader is set; cannot load {}", path);
        return;
    }
    currAppliance = loader(path);
    if (!currAppliance) {
        engine::Log::Error("appliance model {} could not be loaded", path);
        return;
    }
    InitGroupData();
    if (bonus) currAppliance->SetBonus();
    currAppliance->Init();
    currAppliance->SetVisible(true);
}

void LevelController::LoadAppliance(bool isTest) {
    if (!isTest) currLevelPartID = -1;
    Init();
    if (currAppliance) currAppliance->Destroy();
    currAppliance.reset();
    int id = GetCurrLevelPart();
    UtilityTool::Log("load appliance : " + std::to_string(id));
    PlaceModel(id, false);
}

void LevelController::LoadAppliance(int levelPartID, bool isBonus) {
    if (!isBonus) {
        currLevelPartID = levelPartID;
        if (currAppliance && currAppliance->IsChangeColorState()) ResetChangeColor();
        LoadAppliance(true);
        return;
    }
    isBonusLevel = true;
    currBonusLevelPartID = levelPartID;
    LoadBonusAppliance();
    isBonusLevel = false;
}

void LevelController::LoadBonusAppliance() {
    Init();
    if (currAppliance) currAppliance->Destroy();
    currAppliance.reset();
    UtilityTool::Log("load bonus appliance : " + std::to_string(currBonusLevelPartID));
    PlaceModel(currBonusLevelPartID, true);
}

void LevelController::ActiveAppliance() {
    if (!currAppliance) {
        engine::Log::Warning("no appliance on the workbench to start");
        return;
    }
    if (DevSwitches::Current().isMicrowaveFlyOut && CurrApplianceID() == 4)
        currAppliance->PlayShowAnimation();
    else
        currAppliance->OnStart();
}

void LevelController::InitGroupData() {
    Init();
    currProgress = 0;
    brokenPartList.clear();
    allBrokenPartList.clear();
    int id = isBonusLevel ? currBonusLevelPartID : GetCurrLevelPart();
    const LevelPartData* lp = DataManager::GetLevelPartData(id);
    if (!lp) return;
    std::map<int, std::vector<PartType>> stages;  // ascending depth
    for (int i = 0; i < kPartTypeCount; ++i) {
        int depth = lp->GetDepth(i);
        if (depth <= 0) continue;
        allBrokenPartList.push_back(static_cast<PartType>(i));
        stages[depth].push_back(static_cast<PartType>(i));
    }
    for (auto& [depth, parts] : stages) brokenPartList.push_back(std::move(parts));
}

const std::vector<PartType>* LevelController::GetCurrBrokenPart() {
    if (currProgress < 0 || static_cast<size_t>(currProgress) >= brokenPartList.size()) return nullptr;
    return &brokenPartList[static_cast<size_t>(currProgress)];
}

void LevelController::FinishPart(PartType partType) {
    const auto* stage = GetCurrBrokenPart();
    if (stage && std::find(stage->begin(), stage->end(), partType) != stage->end()) ++currProgress;
}

bool LevelController::IsBroken(PartType type) {
    if (isUIItem) return false;
    return std::find(allBrokenPartList.begin(), allBrokenPartList.end(), type) != allBrokenPartList.end();
}

void LevelController::FinishGroup() {
    if (HookSlot().finishGroupFeedback) HookSlot().finishGroupFeedback();
    if (isBonusLevel) return;
    Init();
    if (DataManager::GetLevelCount() <= 0) {
        engine::Log::Error("no level table: the saved position is left as it is");
        return;
    }
    if (HookSlot().levelComplete) HookSlot().levelComplete(currLevel, currLevelPart);
    {
        // One commit: a crash leaves either the old position or the whole new one.
        engine::SettingsStore::Batch batch(engine::SettingsStore::Default());
        if (currLevelPart + 1 < DataManager::GetLevelPartCount(currLevel)) {
            ++currLevelPart;
            SavedSettings::SetInt(Prefs::CurrLevelPart, currLevelPart);
        } else {
            // The random level is saved before the level moves past the table.
            if (currLevel >= DataManager::GetLevelCount()) InitRandomLevel();
            currLevelPart = 0;
            // The last counted level repeats with fresh random levels.
            if (currLevel < SavedKeys::CurrLevelMax) ++currLevel;
            SavedSettings::SetInt(Prefs::CurrLevelPart, currLevelPart);
            SavedSettings::SetInt(Prefs::CurrLevel, currLevel);
        }
    }
    UtilityTool::Log("group finish : " + std::to_string(currLevel) + " " + std::to_string(currLevelPart));
}

void LevelController::InitRandomLevel() {
    int previous = 0;
    if (!randomLevelList.empty()) {
        previous = ApplianceOf(randomLevelList.back());
    } else if (int last = DataManager::GetLevelCount(); last > 0) {
        if (LevelData* l = DataManager::GetLevelData(last); l && l->GetLevelPartCount() > 0)
            previous = ApplianceOf(l->GetLevelPart(l->GetLevelPartCount() - 1));
    }
    randomLevelList.clear();

    // Only appliances with "+" level parts can be drawn.
    std::vector<int> drawable;
    for (int id : DataManager::GetApplianceIDList()) {
        if (DataManager::GetApplianceLevelPartIDList(id))
            drawable.push_back(id);
        else
            UtilityTool::Log("appliance " + std::to_string(id) + " has no random level part; left out of random levels");
    }
    std::vector<int> pool = drawable;
    if (std::find(drawable.begin(), drawable.end(), previous) != drawable.end()) pool.push_back(previous);

    const int count = DataManager::GetRandomLevelPartCount();
    for (int k = 0; k < count; ++k) {
        if (auto it = std::find(pool.begin(), pool.end(), previous); it != pool.end()) pool.erase(it);
        if (pool.empty()) {
            if (drawable.empty()) {
                engine::Log::Error("no appliance has a level part marked \"+\"; the random level stays empty");
                break;
            }
            // More level parts than appliances: appliances repeat, never back to back when avoidable.
            UtilityTool::Log("random level needs " + std::to_string(count) + " level parts but there are " +
                    std::to_string(drawable.size()) + " appliances; appliances repeat");
            pool = drawable;
            if (pool.size() > 1)
                if (auto it = std::find(pool.begin(), pool.end(), previous); it != pool.end()) pool.erase(it);
        }
        int appliance = pool[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
        previous = appliance;
        const std::vector<int>& parts = *DataManager::GetApplianceLevelPartIDList(appliance);
        std::vector<int> unused;
        for (int id : parts)
            if (std::find(randomLevelList.begin(), randomLevelList.end(), id) == randomLevelList.end())
                unused.push_back(id);
        const std::vector<int>& from = unused.empty() ? parts : unused;
        randomLevelList.push_back(from[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(from.size())))]);
    }
    SavedSettings::SetString(Prefs::CurrRandomLevel, Join(randomLevelList));
    for (size_t i = 0; i < randomLevelList.size(); ++i)
        UtilityTool::Log("random level " + std::to_string(i) + " : " + std::to_string(randomLevelList[i]));
}

bool LevelController::SetFreeLevel(int level, int levelPart) {
    Init();
    if (level == currLevel && levelPart == currLevelPart) return false;
    if (level < 1 || level > DataManager::GetLevelCount()) return false;
    if (levelPart < 0 || levelPart >= DataManager::GetLevelPartCount(level)) return false;
    currLevel = level;
    currLevelPart = levelPart;
    {
        engine::SettingsStore::Batch batch(engine::SettingsStore::Default());
        SavedSettings::SetInt(Prefs::CurrLevel, currLevel);
        SavedSettings::SetInt(Prefs::CurrLevelPart, currLevelPart);
    }
    LoadAppliance(false);
    return true;
}

std::optional<LevelController::ApplianceUnlockProgressData> LevelController::GetApplianceProgress(int level,
                                                                                                  int levelPart) {
    Init();
    if (applianceUnlockDataList.empty()) return std::nullopt;
    const Pos at{level, levelPart};
    const auto& last = applianceUnlockDataList.back();
    if (at > Pos{last.firstLevel, last.firstLevelPart}) return std::nullopt;
    size_t t = 0;
    while (Pos{applianceUnlockDataList[t].firstLevel, applianceUnlockDataList[t].firstLevelPart} < at) ++t;
    const auto& target = applianceUnlockDataList[t];
    Pos start = t == 0 ? Pos{1, 0}
                       : Pos{applianceUnlockDataList[t - 1].firstLevel, applianceUnlockDataList[t - 1].firstLevelPart};
    int total = CountBetween(start, Pos{target.firstLevel, target.firstLevelPart});
    int done = CountBetween(start, at);
    ApplianceUnlockProgressData out{target.applianceID, 100, 100};
    // The first appliance is there from the start: nothing to count toward.
    if (total > 0) {
        out.lastPercent = Percent(done - 1, total);
        out.currPercent = Percent(done, total);
    }
    return out;
}

bool LevelController::IsApplicationChangeColor() {
    Init();
    auto it = appChangeColorDataDic.find(CurrApplianceID());
    return it != appChangeColorDataDic.end() && it->second;
}

void LevelController::ResetChangeColor() {
    Init();
    int id = CurrApplianceID();
    bool on = !appChangeColorDataDic[id];
    appChangeColorDataDic[id] = on;
    SavedSettings::SetInt(SavedKeys::ApplicationColor(id), on ? SavedKeys::On : SavedKeys::Off);
}

void LevelController::SubmitRate() {
    isSubmitRate = true;
    SavedSettings::SetInt(Prefs::SubmitRateData, 1);
}

std::vector<int> LevelController::GetPartIconType() {
    std::vector<int> icons;
    if (!currAppliance) return icons;
    for (auto& stage : brokenPartList)
        for (PartType p : stage) icons.push_back(currAppliance->PartIconType(p));
    return icons;
}

int LevelController::GetLevelPartMoney() {
    Init();
    return 20 * currLevel + 5 * currLevelPart + 50 + (currLevel < 2 ? 10 : 0);
}

int LevelController::GetLuckyBoxMoney() { return 3 * GetLevelPartMoney(); }

int LevelController::GetKeyBoxMoney() { return 5 * engine::Random::Range(10, 101); }

int LevelController::GetBonusLevelMoney() {
    Init();
    return 100 * currLevel + 220;
}

int LevelController::GetLevelMoney() {
    Init();
    const int f = currLevel - 1;
    if (f < 1) return 0;
    const int n = DataManager::GetLevelPartCount(std::min(f, std::max(1, DataManager::GetLevelCount())));
    int sum = 0;
    for (int k = 0; k < n; ++k) sum += 20 * f + 50 + 5 * k + (f < 2 ? 10 : 0);
    return sum;
}

bool LevelController::IsLevelContainsKey() {
    if (DevSwitches::Current().isNoKey) return false;
    Init();
    if (isBonusLevel || currLevel <= 1) return false;
    return currLevelPart == 0 || currLevelPart == 2;
}

bool LevelController::IsShowLuckyBoxUI() {
    Init();
    return currLevel >= 2 && currLevelPart == 2;
}

bool LevelController::IsShowBonusUI() {
    Init();
    return currLevel >= 2 && currLevelPart == 3;
}

bool LevelController::IsGuidePart(PartType type) {
    Init();
    if (isBonusLevel || DevSwitches::Current().isNoGuide || currLevel > DataManager::GetLevelCount()) return false;
    LevelData* level = DataManager::GetLevelData(currLevel);
    const auto* list = level ? level->GetGuideParts(currLevelPart) : nullptr;
    return list && std::find(list->begin(), list->end(), type) != list->end();
}

bool LevelController::IsGuidePart(int partId) {
    Init();
    if (isBonusLevel || DevSwitches::Current().isNoGuide || currLevel > DataManager::GetLevelCount()) return false;
    LevelData* level = DataManager::GetLevelData(currLevel);
    const auto* list = level ? level->GetGuideCaps(currLevelPart) : nullptr;
    return list && std::find(list->begin(), list->end(), partId) != list->end();
}

}  // namespace game
