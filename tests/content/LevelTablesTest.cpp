// The designed levels as a new player meets them, in both level tables: the
// appliances arrive one at a time in their order, each one's unlock runs to
// 100 % on the level-part success screen just as it arrives, level parts grow
// harder, and random levels after the table draw from every appliance's pool.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/store/SettingsStore.h"
#include "game/base/ConstantVar.h"
#include "game/data/DataManager.h"
#include "game/progress/LevelController.h"
#include "tests/support/TempDir.h"

namespace {
using game::DataManager;
using game::LevelController;

// Microwave, air conditioner, television, washing machine, refrigerator, speaker.
const std::vector<int> kOrder = {4, 5, 3, 1, 6, 2};

// The bool parameter picks the level table, so each test runs once per table. Content root,
// RB_DATA_DIR and the process state are shared by the whole process, so SetUp points them at this
// test and TearDown puts them back.
class LevelTables : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        engine::Resources::SetContentRoot(std::string(RB_SOURCE_DIR) + "/content");
        // Copied into a string at once, because the setenv below may invalidate the pointer getenv
        // returned.
        const char* old = std::getenv("RB_DATA_DIR");
        oldDataDir = old ? old : "";
        setenv("RB_DATA_DIR", data.Path().string().c_str(), 1);
        engine::ProcessState::ResetAll();
        const bool typeA = GetParam();
        // Captured by value, since the query is called long after SetUp has returned. It is set
        // before a test asks for its first table.
        DataManager::SetVariantQuery([typeA] { return typeA; });
        // A fixed seed makes this world's random draws the same on every run.
        world.random.Seed(77);
    }
    void TearDown() override {
        // Reset while RB_DATA_DIR still names the temporary folder, before the old value returns.
        engine::ProcessState::ResetAll();
        // Unset and set to nothing are both remembered as "", and both end up unset.
        if (oldDataDir.empty())
            unsetenv("RB_DATA_DIR");
        else
            setenv("RB_DATA_DIR", oldDataDir.c_str(), 1);
        engine::Resources::SetContentRoot("content");
    }
    // Counts the distinct depths above 0 among the parts of a level part, end part included.
    // Depths 1, 1, 2, 0, 3 make 3 stages.
    static int Stages(int levelPart) {
        std::set<int> depths;
        for (int k = 0; k <= game::LevelPartData::GetEndPart(); ++k)
            if (int d = DataManager::GetPartDepth(levelPart, k); d > 0) depths.insert(d);
        return static_cast<int>(depths.size());
    }
    std::string oldDataDir;
    // Lives as long as the fixture, so the folder is still there during TearDown.
    rbtest::TempDir data;
    engine::World world;
};

TEST_P(LevelTables, NewPlayersMeetEveryApplianceInTurnAndSeeEachUnlock) {
    SCOPED_TRACE(DataManager::LevelTableName());
    ASSERT_GE(DataManager::GetLevelCount(), 30);
    LevelController::Init();
    std::vector<int> firstUse;
    for (auto& u : LevelController::State().applianceUnlockDataList) firstUse.push_back(u.applianceID);
    EXPECT_EQ(firstUse, kOrder) << "appliances arrive one at a time, the microwave first";
    EXPECT_EQ(DataManager::GetApplianceCount(), static_cast<int>(kOrder.size()));

    // A fresh start played on: after each level part, the success screen's progress.
    std::vector<int> unlocked;
    // `lastCurr` is the percentage the previous success screen ended on. `played` stops the loop
    // at 400 should the current level ever fail to advance.
    int lastCurr = 0, played = 0;
    while (LevelController::GetCurrLevel() <= DataManager::GetLevelCount() && played < 400) {
        LevelController::FinishGroup();
        ++played;
        // FinishGroup has already moved on, so this asks about the level part that comes next, not
        // the one just played.
        auto p = LevelController::GetApplianceProgress(LevelController::GetCurrLevel(),
                                                       LevelController::GetCurrLevelPartIndex());
        // No progress ends the walk; the comparison after the loop shows whether that came too
        // early.
        if (!p) break;
        // Each bar starts where the last one stopped: after one that ended on 40 it starts at 40,
        // after a full one at 0 for the next appliance.
        EXPECT_EQ(p->lastPercent, lastCurr >= 100 ? 0 : lastCurr) << "after " << played;
        EXPECT_GT(p->currPercent, p->lastPercent) << "after " << played << ": the bar moves every time";
        lastCurr = p->currPercent;
        if (p->currPercent < 100) continue;
        unlocked.push_back(p->applianceID);
        // It is unlocked just as its first level part comes up.
        const int id = LevelController::GetCurrLevelPart();
        EXPECT_EQ(DataManager::GetLevelPartData(id)->applianceID, p->applianceID) << "level part " << id;
    }
    // The first appliance is there from the start and has no unlock, so 5, 3, 1, 6, 2 are
    // expected.
    EXPECT_EQ(unlocked, std::vector<int>(kOrder.begin() + 1, kOrder.end()));
}

TEST_P(LevelTables, LevelPartsGrowHarderAndEveryPoolIsDrawn) {
    SCOPED_TRACE(DataManager::LevelTableName());
    const int levels = DataManager::GetLevelCount();
    // With `stages` true, the mean number of stages per level part; otherwise the mean number of
    // level parts per level. Levels count from 1 with both ends included, parts from 0. Two levels
    // of 3 and 4 parts give 7 / 2 = 3.5.
    auto average = [&](int from, int to, bool stages) {
        double sum = 0;
        int n = 0;
        for (int l = from; l <= to; ++l)
            for (int k = 0; k < DataManager::GetLevelPartCount(l); ++k) {
                int id = DataManager::GetLevelData(l)->GetLevelPart(k);
                sum += stages ? Stages(id) : 1;
                ++n;
            }
        return stages ? sum / n : n / double(to - from + 1);
    };
    // Compares the first third with the last and leaves the middle out. With 32 levels, a third is
    // 10: levels 1 to 10 against 23 to 32.
    const int third = levels / 3;
    EXPECT_GT(average(levels - third + 1, levels, true), average(1, third, true)) << "more stages later";
    EXPECT_GE(average(levels - third + 1, levels, false), average(1, third, false)) << "as many level parts later";

    for (int app : kOrder) {
        const auto* pool = DataManager::GetApplianceLevelPartIDList(app);
        // Asserted, because the next line reads through the pointer.
        ASSERT_NE(pool, nullptr) << "appliance " << app;
        EXPECT_GE(pool->size(), 4u) << "appliance " << app;
    }
    // Random levels after the table: every appliance comes, never twice in one level.
    engine::SavedSettings::SetInt(game::ConstantVar::Prefs::CurrLevel, levels + 1);
    // Gathered over all 40 random levels, while `inLevel` starts empty for each one, since an
    // appliance may come back in another level.
    std::set<int> seen;
    for (int r = 0; r < 40; ++r) {
        LevelController::InitRandomLevel();
        const auto& list = LevelController::State().randomLevelList;
        // A random level has as many level parts as the last level of the table.
        ASSERT_EQ(static_cast<int>(list.size()), DataManager::GetLevelPartCount(levels));
        std::set<int> inLevel;
        for (int id : list) {
            const int app = DataManager::GetLevelPartData(id)->applianceID;
            // insert reports false in `second` when the appliance is already in this level.
            EXPECT_TRUE(inLevel.insert(app).second) << "appliance " << app << " twice in a random level";
            seen.insert(app);
        }
    }
    EXPECT_EQ(seen.size(), kOrder.size());
}

INSTANTIATE_TEST_SUITE_P(BothTables, LevelTables, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Level" : "LevelB"; });

}  // namespace
