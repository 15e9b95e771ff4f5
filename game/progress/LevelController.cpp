/*
 * Tracks the player's place as a level and a level part, puts the matching appliance on the bench
 * and computes rewards from the position. Its data lives in one process-wide state that Init fills
 * once from the saved settings and the data tables. A load clears the bench, PlaceModel fetches
 * the model through a hook that must be set beforehand, and InitGroupData sorts the broken parts
 * into stages. FinishPart steps through the stages; FinishGroup moves the position on and saves
 * it. Beyond the last table level, a randomly drawn list of level parts takes the table's place.
 */
#include "game/progress/LevelController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/store/SettingsStore.h"
#include "game/base/ConstantVar.h"
#include "game/data/DataManager.h"
#include "game/base/UtilityTool.h"
#include "game/base/DevSwitches.h"

namespace game {
using engine::SavedSettings;
using Prefs = ConstantVar::Prefs;

namespace {
// RestoreRandomLevel splits on the same separator. An empty list gives an empty string, which
// counts as unusable there.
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
    // The field order matters, since the defaulted comparison looks at level first: level 2, part
    // 3 comes before level 3, part 0.
    int level;
    int part;
    auto operator<=>(const Pos&) const = default;
};

// Level parts from a (inclusive) to b (exclusive).
int CountBetween(Pos a, Pos b) {
    if (b <= a) return 0;
    if (a.level == b.level) return b.part - a.part;
    // The rest of the first level, then whole levels, then the start of the last. With four parts
    // per level, from (1, 2) to (3, 1) it is 2 + 4 + 1 = 7.
    int n = DataManager::GetLevelPartCount(a.level) - a.part;
    for (int l = a.level + 1; l < b.level; ++l) n += DataManager::GetLevelPartCount(l);
    return n + b.part;
}

// Single precision, truncated toward zero, as the progress bar expects.
int Percent(int part, int total) {
    // The total must not be zero. 2 of 3 gives 66, not 67.
    float ratio = static_cast<float>(part) / static_cast<float>(total);
    float percent = ratio * 100.0f;
    return static_cast<int>(percent);
}
}  // namespace

void LevelController::SetHooks(Hooks hooks) { State().hooks = std::move(hooks); }
LevelController::Hooks& LevelController::GetHooks() { return State().hooks; }

LevelController::StateData& LevelController::State() {
    // The model on the bench is taken off its scene, not just forgotten.
    return engine::ProcessState::Of<StateData>("LevelController", [](StateData& s) {
        if (s.currAppliance) s.currAppliance->Destroy();
        s.currAppliance.reset();
    });
}

void LevelController::Init() {
    StateData& s = State();
    if (s.isInit) return;
    // Set before the loading, so a call that comes back into Init from there returns at once
    // instead of recursing.
    s.isInit = true;
    InitLevelData();
    InitApplianceUnlockData();
    s.appChangeColorDataDic.clear();
    for (int id : DataManager::GetApplianceIDList())
        s.appChangeColorDataDic[id] =
            SavedKeys::IsOn(SavedSettings::GetInt(SavedKeys::ApplicationColor(id), SavedKeys::ApplicationColorDefault));
    s.isSubmitRate = SavedKeys::IsOn(SavedSettings::GetInt(Prefs::SubmitRateData, SavedKeys::SubmitRateDefault));
}

void LevelController::InitLevelData() {
    StateData& s = State();
    s.currLevel = SavedSettings::GetInt(Prefs::CurrLevel, SavedKeys::CurrLevelDefault);
    s.currLevelPart = SavedSettings::GetInt(Prefs::CurrLevelPart, SavedKeys::CurrLevelPartDefault);
    const int levelCount = DataManager::GetLevelCount();
    // The limit is CurrLevelMax and not the table size, because levels past the table are valid
    // and play random parts.
    if (s.currLevel < 1 || s.currLevel > SavedKeys::CurrLevelMax) {
        int fixed = s.currLevel < 1 ? 1 : SavedKeys::CurrLevelMax;
        BadSaved(Prefs::CurrLevel, s.currLevel, "1.." + std::to_string(SavedKeys::CurrLevelMax), fixed);
        // Has to run before currLevel is corrected, as it tests the damaged value. A level below 1
        // also restarts its parts; one above the maximum keeps the part index.
        if (s.currLevel < 1) s.currLevelPart = 0;
        s.currLevel = fixed;
    }
    // A usable saved list comes first, so a restart continues the same random level; a new one is
    // drawn only when that fails.
    if (s.currLevel > levelCount && levelCount > 0) {
        if (!RestoreRandomLevel()) InitRandomLevel();
        for (int id : s.randomLevelList) UtilityTool::Log("init random level : " + std::to_string(id));
    }
    // A saved index the tables no longer hold falls back to the nearest one.
    int count = DataManager::GetLevelPartCount(s.currLevel);
    // With five parts, a saved 7 becomes 4 and a -2 becomes 0. A count of zero is left out, as
    // clamp needs an upper bound not below the lower one.
    if (count > 0 && (s.currLevelPart < 0 || s.currLevelPart >= count)) {
        int fixed = std::clamp(s.currLevelPart, 0, count - 1);
        BadSaved(Prefs::CurrLevelPart, s.currLevelPart,
                 "0.." + std::to_string(count - 1) + " of level " + std::to_string(s.currLevel), fixed);
        s.currLevelPart = fixed;
    }
}

// The saved random level, when every id is a known level part and there are
// enough of them for the level.
bool LevelController::RestoreRandomLevel() {
    State().randomLevelList.clear();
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
    // A longer list is accepted, but a shorter one would leave later part indexes without an
    // entry.
    if (usable && static_cast<int>(ids.size()) < DataManager::GetRandomLevelPartCount()) usable = false;
    if (!usable) {
        UtilityTool::Log("saved random level \"" + saved + "\" is not usable; drawing a new one");
        return false;
    }
    State().randomLevelList = std::move(ids);
    return true;
}

// Lists each appliance once, at the first level part that shows it. Walking in reading order keeps
// the list sorted by position, which GetApplianceProgress relies on, and the search ends once the
// list is as long as the appliance count.
void LevelController::InitApplianceUnlockData() {
    StateData& s = State();
    s.applianceUnlockDataList.clear();
    const size_t appliances = static_cast<size_t>(DataManager::GetApplianceCount());
    const int levels = DataManager::GetLevelCount();
    for (int level = 1; level <= levels && s.applianceUnlockDataList.size() < appliances; ++level) {
        LevelData* data = DataManager::GetLevelData(level);
        if (!data) continue;
        for (int k = 0; k < data->GetLevelPartCount() && s.applianceUnlockDataList.size() < appliances; ++k) {
            const LevelPartData* lp = DataManager::GetLevelPartData(data->GetLevelPart(k));
            if (!lp) continue;
            bool listed = std::any_of(s.applianceUnlockDataList.begin(), s.applianceUnlockDataList.end(),
                                      [&](const ApplianceUnlockData& u) { return u.applianceID == lp->applianceID; });
            if (!listed) s.applianceUnlockDataList.push_back({lp->applianceID, level, k});
        }
    }
}

int LevelController::GetCurrLevel() {
    Init();
    return State().currLevel;
}

int LevelController::GetCurrLevelPartIndex() {
    Init();
    return State().currLevelPart;
}

// Looks in three places, in this order: an id forced by LoadAppliance, the random list beyond the
// table, then the table itself. Returns 0 when there is no level part to play.
int LevelController::GetCurrLevelPart() {
    StateData& s = State();
    Init();
    if (s.currLevelPartID > 0) return s.currLevelPartID;
    if (s.currLevel > DataManager::GetLevelCount()) {
        if (s.randomLevelList.empty()) {
            UtilityTool::Log("no random level to play");
            return 0;
        }
        if (s.currLevelPart < 0 || static_cast<size_t>(s.currLevelPart) >= s.randomLevelList.size()) {
            int fixed = std::clamp(s.currLevelPart, 0, static_cast<int>(s.randomLevelList.size()) - 1);
            UtilityTool::Log("level part index " + std::to_string(s.currLevelPart) + " is beyond the random level; using " +
                    std::to_string(fixed));
            s.currLevelPart = fixed;
        }
        return s.randomLevelList[static_cast<size_t>(s.currLevelPart)];
    }
    LevelData* level = DataManager::GetLevelData(s.currLevel);
    return level ? level->GetLevelPart(s.currLevelPart) : 0;
}

int LevelController::GetCurrLevelPartCount() { return DataManager::GetLevelPartCount(GetCurrLevel()); }

int LevelController::CurrApplianceID() {
    // During a bonus load the bonus part decides, so queries made at that time refer to it and not
    // to the saved position.
    return ApplianceOf(State().isBonusLevel ? State().currBonusLevelPartID : GetCurrLevelPart());
}

// Expects the bench to be empty already. Each failure is logged and leaves it empty, so callers
// that need a model must check currAppliance.
void LevelController::PlaceModel(int levelPartID, bool bonus) {
    StateData& s = State();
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
    auto& loader = s.hooks.loadAppliance;
    if (!loader) {
        engine::Log::Error("no appliance loader is set; cannot load {}", path);
        return;
    }
    s.currAppliance = loader(path);
    if (!s.currAppliance) {
        engine::Log::Error("appliance model {} could not be loaded", path);
        return;
    }
    // The stages are rebuilt before the model's Init, so an IsBroken query from there is answered
    // for this level part and not the last one.
    InitGroupData();
    if (bonus) s.currAppliance->SetBonus();
    s.currAppliance->Init();
    s.currAppliance->SetVisible(true);
}

void LevelController::LoadAppliance(bool isTest) {
    StateData& s = State();
    // Drops an id forced by an earlier load, so the saved position decides again; isTest keeps it.
    if (!isTest) s.currLevelPartID = -1;
    Init();
    if (s.currAppliance) s.currAppliance->Destroy();
    s.currAppliance.reset();
    int id = GetCurrLevelPart();
    UtilityTool::Log("load appliance : " + std::to_string(id));
    PlaceModel(id, false);
}

void LevelController::LoadAppliance(int levelPartID, bool isBonus) {
    StateData& s = State();
    if (!isBonus) {
        // From here on GetCurrLevelPart returns this id, if positive, instead of the position,
        // until LoadAppliance(false) clears it.
        s.currLevelPartID = levelPartID;
        if (s.currAppliance && s.currAppliance->IsChangeColorState()) ResetChangeColor();
        LoadAppliance(true);
        return;
    }
    // The flag is up while the model is placed, so that InitGroupData and CurrApplianceID use the
    // bonus part; the stage lists stay those of the bonus afterwards.
    s.isBonusLevel = true;
    s.currBonusLevelPartID = levelPartID;
    LoadBonusAppliance();
    s.isBonusLevel = false;
}

void LevelController::LoadBonusAppliance() {
    StateData& s = State();
    Init();
    if (s.currAppliance) s.currAppliance->Destroy();
    s.currAppliance.reset();
    UtilityTool::Log("load bonus appliance : " + std::to_string(s.currBonusLevelPartID));
    PlaceModel(s.currBonusLevelPartID, true);
}

void LevelController::ActiveAppliance() {
    StateData& s = State();
    if (!s.currAppliance) {
        engine::Log::Warning("no appliance on the workbench to start");
        return;
    }
    if (DevSwitches::Current().isMicrowaveFlyOut && CurrApplianceID() == 4)
        s.currAppliance->PlayShowAnimation();
    else
        s.currAppliance->OnStart();
}

// Sorts the broken parts of the level part into stages by depth, where 0 or less means not broken.
// Depths 2, 0, 1, 2 for types 0 to 3 give the stages {2} and {0, 3}. Only the order counts: depths
// 1 and 5 make two neighbouring stages.
void LevelController::InitGroupData() {
    StateData& s = State();
    Init();
    s.currProgress = 0;
    s.brokenPartList.clear();
    s.allBrokenPartList.clear();
    int id = s.isBonusLevel ? s.currBonusLevelPartID : GetCurrLevelPart();
    const LevelPartData* lp = DataManager::GetLevelPartData(id);
    if (!lp) return;
    std::map<int, std::vector<PartType>> stages;  // ascending depth
    for (int i = 0; i < kPartTypeCount; ++i) {
        int depth = lp->GetDepth(i);
        if (depth <= 0) continue;
        s.allBrokenPartList.push_back(static_cast<PartType>(i));
        stages[depth].push_back(static_cast<PartType>(i));
    }
    for (auto& [depth, parts] : stages) s.brokenPartList.push_back(std::move(parts));
}

// Null once all stages are done. The pointer refers into the state and goes stale when
// InitGroupData runs again.
const std::vector<PartType>* LevelController::GetCurrBrokenPart() {
    StateData& s = State();
    if (s.currProgress < 0 || static_cast<size_t>(s.currProgress) >= s.brokenPartList.size()) return nullptr;
    return &s.brokenPartList[static_cast<size_t>(s.currProgress)];
}

// One part of the current stage moves the whole stage on. Parts of other stages, or calls after
// the last stage, change nothing.
void LevelController::FinishPart(PartType partType) {
    const auto* stage = GetCurrBrokenPart();
    if (stage && std::find(stage->begin(), stage->end(), partType) != stage->end()) ++State().currProgress;
}

// Progress plays no role: a part stays in this list after FinishPart. While isUIItem is set,
// nothing counts as broken.
bool LevelController::IsBroken(PartType type) {
    StateData& s = State();
    if (s.isUIItem) return false;
    return std::find(s.allBrokenPartList.begin(), s.allBrokenPartList.end(), type) != s.allBrokenPartList.end();
}

void LevelController::FinishGroup() {
    StateData& s = State();
    if (s.hooks.finishGroupFeedback) s.hooks.finishGroupFeedback();
    if (s.isBonusLevel) return;
    Init();
    if (DataManager::GetLevelCount() <= 0) {
        engine::Log::Error("no level table: the saved position is left as it is");
        return;
    }
    // Called before the position moves, so it receives the level part just finished.
    if (s.hooks.levelComplete) s.hooks.levelComplete(s.currLevel, s.currLevelPart);
    {
        // One commit: a crash leaves either the old position or the whole new one.
        engine::SettingsStore::Batch batch(engine::SettingsStore::Default());
        // On a level with four parts, index 2 goes on to 3, while index 3 leads to index 0 of the
        // next level.
        if (s.currLevelPart + 1 < DataManager::GetLevelPartCount(s.currLevel)) {
            ++s.currLevelPart;
            SavedSettings::SetInt(Prefs::CurrLevelPart, s.currLevelPart);
        } else {
            // The random level is saved before the level moves past the table.
            if (s.currLevel >= DataManager::GetLevelCount()) InitRandomLevel();
            s.currLevelPart = 0;
            // The last counted level repeats with fresh random levels.
            if (s.currLevel < SavedKeys::CurrLevelMax) ++s.currLevel;
            SavedSettings::SetInt(Prefs::CurrLevelPart, s.currLevelPart);
            SavedSettings::SetInt(Prefs::CurrLevel, s.currLevel);
        }
    }
    UtilityTool::Log("group finish : " + std::to_string(s.currLevel) + " " + std::to_string(s.currLevelPart));
}

void LevelController::InitRandomLevel() {
    StateData& s = State();
    int previous = 0;
    if (!s.randomLevelList.empty()) {
        previous = ApplianceOf(s.randomLevelList.back());
    } else if (int last = DataManager::GetLevelCount(); last > 0) {
        if (LevelData* l = DataManager::GetLevelData(last); l && l->GetLevelPartCount() > 0)
            previous = ApplianceOf(l->GetLevelPart(l->GetLevelPartCount() - 1));
    }
    s.randomLevelList.clear();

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
        // Takes out the appliance drawn in the previous pass, so none comes up again before the
        // pool runs dry. Four draws from 1, 2, 3 may begin with 2, 3, 1; the fourth pass then
        // finds the pool empty and refills it with 2 and 3.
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
            // With a single appliance nothing is taken out, as the draw below needs at least one
            // entry.
            if (pool.size() > 1)
                if (auto it = std::find(pool.begin(), pool.end(), previous); it != pool.end()) pool.erase(it);
        }
        int appliance = pool[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
        previous = appliance;
        const std::vector<int>& parts = *DataManager::GetApplianceLevelPartIDList(appliance);
        std::vector<int> unused;
        for (int id : parts)
            if (std::find(s.randomLevelList.begin(), s.randomLevelList.end(), id) == s.randomLevelList.end())
                unused.push_back(id);
        // Repeats a level part only when this appliance has no unused one left.
        const std::vector<int>& from = unused.empty() ? parts : unused;
        s.randomLevelList.push_back(from[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(from.size())))]);
    }
    // An empty list is saved as an empty string, which the next start rejects and draws again.
    SavedSettings::SetString(Prefs::CurrRandomLevel, Join(s.randomLevelList));
    for (size_t i = 0; i < s.randomLevelList.size(); ++i)
        UtilityTool::Log("random level " + std::to_string(i) + " : " + std::to_string(s.randomLevelList[i]));
}

// Refuses the current position, and anything the table does not hold, so a random level cannot be
// chosen here. False means nothing was changed or loaded.
bool LevelController::SetFreeLevel(int level, int levelPart) {
    StateData& s = State();
    Init();
    if (level == s.currLevel && levelPart == s.currLevelPart) return false;
    if (level < 1 || level > DataManager::GetLevelCount()) return false;
    if (levelPart < 0 || levelPart >= DataManager::GetLevelPartCount(level)) return false;
    s.currLevel = level;
    s.currLevelPart = levelPart;
    {
        engine::SettingsStore::Batch batch(engine::SettingsStore::Default());
        SavedSettings::SetInt(Prefs::CurrLevel, s.currLevel);
        SavedSettings::SetInt(Prefs::CurrLevelPart, s.currLevelPart);
    }
    LoadAppliance(false);
    return true;
}

// Measures how far a position lies between two appliance unlocks. With unlocks at (1, 0), (1, 2),
// (2, 1) and four parts in level 1, position (2, 0) is 2 of 3 steps past (1, 2): lastPercent 33,
// currPercent 66. Empty beyond the last unlock, where nothing is left to reach.
std::optional<LevelController::ApplianceUnlockProgressData> LevelController::GetApplianceProgress(int level,
                                                                                                  int levelPart) {
    Init();
    const auto& unlocks = State().applianceUnlockDataList;
    if (unlocks.empty()) return std::nullopt;
    const Pos at{level, levelPart};
    const auto& last = unlocks.back();
    if (at > Pos{last.firstLevel, last.firstLevelPart}) return std::nullopt;
    // The search needs no bounds check: the position is not past the last unlock, so it stops
    // there at the latest.
    size_t t = 0;
    while (Pos{unlocks[t].firstLevel, unlocks[t].firstLevelPart} < at) ++t;
    const auto& target = unlocks[t];
    Pos start = t == 0 ? Pos{1, 0} : Pos{unlocks[t - 1].firstLevel, unlocks[t - 1].firstLevelPart};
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
    auto it = State().appChangeColorDataDic.find(CurrApplianceID());
    return it != State().appChangeColorDataDic.end() && it->second;
}

// Flips the flag rather than clearing it, and saves the new value.
void LevelController::ResetChangeColor() {
    Init();
    int id = CurrApplianceID();
    bool on = !State().appChangeColorDataDic[id];
    State().appChangeColorDataDic[id] = on;
    SavedSettings::SetInt(SavedKeys::ApplicationColor(id), on ? SavedKeys::On : SavedKeys::Off);
}

void LevelController::SubmitRate() {
    State().isSubmitRate = true;
    SavedSettings::SetInt(Prefs::SubmitRateData, 1);
}

std::vector<int> LevelController::GetPartIconType() {
    StateData& s = State();
    std::vector<int> icons;
    if (!s.currAppliance) return icons;
    for (auto& stage : s.brokenPartList)
        for (PartType p : stage) icons.push_back(s.currAppliance->PartIconType(p));
    return icons;
}

int LevelController::GetLevelPartMoney() {
    StateData& s = State();
    Init();
    // Level 1, part 0 gives 20 + 0 + 50 + 10 = 80; level 3, part 2 gives 60 + 10 + 50 = 120.
    return 20 * s.currLevel + 5 * s.currLevelPart + 50 + (s.currLevel < 2 ? 10 : 0);
}

int LevelController::GetLuckyBoxMoney() { return 3 * GetLevelPartMoney(); }

// Multiples of 5 from 50 to 500, as the upper bound of Range is exclusive.
int LevelController::GetKeyBoxMoney() { return 5 * engine::Random::Range(10, 101); }

int LevelController::GetBonusLevelMoney() {
    Init();
    return 100 * State().currLevel + 220;
}

// Adds up the part rewards of the level before the current one, with the same formula as
// GetLevelPartMoney, so the two must change together. For level 1 with four parts: 80 + 85 + 90 +
// 95 = 350.
int LevelController::GetLevelMoney() {
    Init();
    const int f = State().currLevel - 1;
    if (f < 1) return 0;
    const int n = DataManager::GetLevelPartCount(std::min(f, std::max(1, DataManager::GetLevelCount())));
    int sum = 0;
    for (int k = 0; k < n; ++k) sum += 20 * f + 50 + 5 * k + (f < 2 ? 10 : 0);
    return sum;
}

bool LevelController::IsLevelContainsKey() {
    StateData& s = State();
    if (DevSwitches::Current().isNoKey) return false;
    Init();
    if (s.isBonusLevel || s.currLevel <= 1) return false;
    // Indexes are zero-based: the first and third level parts carry a key, from level 2 on.
    return s.currLevelPart == 0 || s.currLevelPart == 2;
}

bool LevelController::IsShowLuckyBoxUI() {
    Init();
    return State().currLevel >= 2 && State().currLevelPart == 2;
}

bool LevelController::IsShowBonusUI() {
    Init();
    return State().currLevel >= 2 && State().currLevelPart == 3;
}

// Random levels have no guide, since guide parts are looked up in the level table.
bool LevelController::IsGuidePart(PartType type) {
    StateData& s = State();
    Init();
    if (s.isBonusLevel || DevSwitches::Current().isNoGuide || s.currLevel > DataManager::GetLevelCount()) return false;
    LevelData* level = DataManager::GetLevelData(s.currLevel);
    const auto* list = level ? level->GetGuideParts(s.currLevelPart) : nullptr;
    return list && std::find(list->begin(), list->end(), type) != list->end();
}

bool LevelController::IsGuidePart(int partId) {
    StateData& s = State();
    Init();
    if (s.isBonusLevel || DevSwitches::Current().isNoGuide || s.currLevel > DataManager::GetLevelCount()) return false;
    LevelData* level = DataManager::GetLevelData(s.currLevel);
    const auto* list = level ? level->GetGuideCaps(s.currLevelPart) : nullptr;
    return list && std::find(list->begin(), list->end(), partId) != list->end();
}

}  // namespace game
