/*
 * Exercises the shared table store: a table is read from the content folder when first needed,
 * stays in memory until the process state is reset, and answers through static accessors. The
 * tests write small CSV files and then ask, so a file has to be in place before the first call
 * that needs it. What is absent comes back as null, zero or an empty value, and faults go to the
 * log, which must be captured before the load that reports them. The shipped tables are read as
 * well.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "game/data/DataManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/WriteFile.h"

namespace {
using engine::LogCapture;
using engine::LogLevel;
using game::DataManager;
using game::PartType;

// A content folder of small tables; every case starts with nothing loaded.
class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Resources::SetContentRoot(dir.Path().string()); }
    // The content root is shared by the whole process, so leaving it would point later tests at
    // this test's folder.
    void TearDown() override { engine::Resources::SetContentRoot("content"); }
    // The name may include a subfolder, as in "Environment/Upgrade1". Writing a name again
    // replaces the file, which the tests use to change a table under a loaded store.
    void Table(std::string_view name, std::string_view text) {
        rbtest::WriteFile(dir.Path() / ("DataTable/" + std::string(name) + ".csv"), text);
    }
    // The test framework builds a new fixture for each test, so no test sees another's tables.
    rbtest::TempDir dir;
};

TEST_F(DataManagerTest, TablesLoadOnFirstUseAndStayLoaded) {
    // The ids stand out of order on purpose: a sorted list would give 1, 3 and fail the file order
    // check.
    Table("Tools", "*,id,path,skinPath\n*,3,Tool/C,S/C/\n*,1,Tool/A,S/A/\n");
    EXPECT_FALSE(DataManager::IsLoaded());
    DataManager::LoadData();
    EXPECT_TRUE(DataManager::IsLoaded());
    EXPECT_EQ(DataManager::GetToolIDList(), (std::vector<int>{3, 1})) << "file order";
    EXPECT_EQ(DataManager::GetToolPath(1), "Tool/A");
    // Loaded once: a changed file is not read again in this run.
    Table("Tools", "*,id,path\n*,9,Tool/Z\n");
    EXPECT_EQ(DataManager::GetToolPath(3), "Tool/C");
    // Dropping the process state is what makes the store forget its tables, so the next call finds
    // the rewritten file with tool 9.
    engine::ProcessState::ResetAll();
    EXPECT_FALSE(DataManager::IsLoaded());
    EXPECT_EQ(DataManager::GetToolIDList(), (std::vector<int>{9})) << "a restart reads the file again";
}

TEST_F(DataManagerTest, LevelPartsDepthsAndRandomPools) {
    Table("LevelPart",
          "*,levelPart,applianceID,depth_part01,depth_part02,depth_part03,depth_part04,depth_part05,depth_part06,"
          "depth_part07,depth_part08,depth_part09,depth_part10,depth_part11,depth_part12,depth_part13,random\n"
          "*,4002,4,,,2,,,,1,,,,,,,+\n"
          "*,1001,1,1,,,,,,,,,,,,,\n"
          "*,4001,4,1,,,,,,,,,,,,,+\n"
          "*,2001,2,1,,,,,,,,,,,,,x\n");
    std::vector<int> depths;
    // The end part is itself a valid index, hence "<=": 0 to 12 covers the 13 depth columns. Index
    // i reads column i + 1, so the 2 under depth_part03 appears at index 2 and the 1 under
    // depth_part07 at index 6. Empty cells read as 0.
    for (int i = 0; i <= DataManager::GetEndPart(); ++i) depths.push_back(DataManager::GetPartDepth(4002, i));
    EXPECT_EQ(depths, (std::vector<int>{0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(DataManager::GetEndPart(), 12);
    EXPECT_EQ(DataManager::GetLevelPartIDList(), (std::vector<int>{4002, 1001, 4001, 2001}));
    ASSERT_NE(DataManager::GetApplianceLevelPartIDList(4), nullptr);
    // The pool keeps file order and takes only rows marked "+". An appliance without such a row
    // has no pool at all, so callers get null and not an empty list.
    EXPECT_EQ(*DataManager::GetApplianceLevelPartIDList(4), (std::vector<int>{4002, 4001}));
    EXPECT_EQ(DataManager::GetApplianceLevelPartIDList(1), nullptr);
    EXPECT_EQ(DataManager::GetApplianceLevelPartIDList(2), nullptr) << "only \"+\" counts";

    LogCapture log;
    // 13 and -1 lie just outside the two ends. Both answer 0 and log a warning, so a bad index
    // does not stop the caller.
    EXPECT_EQ(DataManager::GetLevelPartData(4002)->GetDepth(13), 0);
    EXPECT_EQ(DataManager::GetLevelPartData(4002)->GetDepth(-1), 0);
    EXPECT_TRUE(log.Contains("DepthPartType have not : 13", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("DepthPartType have not : -1", LogLevel::Warning));
    EXPECT_EQ(DataManager::GetLevelPartData(999), nullptr);
    // A depth asked of an unknown level part is 0, the same answer as for a part with no depth;
    // only the logged error tells them apart.
    EXPECT_EQ(DataManager::GetPartDepth(999, 0), 0);
    EXPECT_TRUE(log.Contains("DataTable/LevelPart has no row 999", LogLevel::Error));
}

TEST_F(DataManagerTest, LevelCountsAboveTheTableUseTheLastLevel) {
    std::string text = "*,level,levelPart\n";
    // Levels 1 to 29 have three parts and level 30 has five, so an answer of 5 can come only from
    // the last row.
    for (int l = 1; l <= 30; ++l) text += "*," + std::to_string(l) + (l == 30 ? ",1/2/3/4/5\n" : ",1/2/3\n");
    Table("Level B", text);
    EXPECT_EQ(DataManager::GetLevelCount(), 30);
    EXPECT_EQ(DataManager::GetLevelPartCount(30), 5);
    // Level 31 has no row and takes the count of level 30, as does 200; level 29 still answers
    // with its own 3.
    EXPECT_EQ(DataManager::GetLevelPartCount(31), 5);
    EXPECT_EQ(DataManager::GetLevelPartCount(200), 5);
    EXPECT_EQ(DataManager::GetLevelPartCount(29), 3);
    EXPECT_EQ(DataManager::GetRandomLevelPartCount(), 5);
    // Level numbers start at 1 but the parts within a level at 0, so index 4 is the fifth part.
    EXPECT_EQ(DataManager::GetLevelData(30)->GetLevelPart(4), 5);

    LogCapture log;
    // Level 2 has parts at 0 to 2; asking for index 3 gives 0 and a log line.
    EXPECT_EQ(DataManager::GetLevelData(2)->GetLevelPart(3), 0);
    EXPECT_TRUE(log.Contains("QZRLOG : 2 not have 3"));
}

TEST_F(DataManagerTest, VariantPicksTheLevelTableAtFirstLoad) {
    // The two tables differ in length, one row against two, so the level count alone tells which
    // was loaded.
    Table("Level", "*,level,levelPart\n*,1,10/11\n");
    Table("Level B", "*,level,levelPart\n*,1,20\n*,2,21\n");
    EXPECT_EQ(DataManager::GetLevelCount(), 2) << "no native layer: variant B";
    engine::ProcessState::ResetAll();
    bool typeA = true;
    // The query has to be set after the reset and before the first level call, because that call
    // picks the table.
    DataManager::SetVariantQuery([&] { return typeA; });
    EXPECT_EQ(DataManager::GetLevelData(1)->GetLevelPart(1), 11);
    // The query would now answer differently, but the one-row table is already loaded and the
    // count stays 1.
    typeA = false;
    EXPECT_EQ(DataManager::GetLevelCount(), 1) << "decided once, when the table first loads";
}

TEST_F(DataManagerTest, GuideListsKeepEmptyGroups) {
    // "/" parts the groups, one for each level part, and "#" parts the entries within a group.
    // "1#3//2" is thus {1, 3}, an empty group and {2}. The empty group must be kept, or the 2
    // would slide to the wrong level part.
    Table("Level B",
          "*,level,levelPart,guideParts,guideCaps\n"
          "*,1,1/2/3/4,1#3//2,12#7//\n"
          "*,2,1/2,,\n"
          "*,3,1,2#x#,\n");
    game::LevelData* l = DataManager::GetLevelData(1);
    ASSERT_NE(l->GetGuideParts(0), nullptr);
    EXPECT_EQ(*l->GetGuideParts(0), (std::vector<PartType>{PartType::Part01, PartType::Part03}));
    ASSERT_NE(l->GetGuideParts(1), nullptr);
    EXPECT_TRUE(l->GetGuideParts(1)->empty());
    EXPECT_EQ(*l->GetGuideParts(2), (std::vector<PartType>{PartType::Part02}));
    // Level 1 has four level parts but three groups. A group that is not there is null, while one
    // written empty is an empty list, so callers have to tell the two apart.
    EXPECT_EQ(l->GetGuideParts(3), nullptr);
    EXPECT_EQ(l->GetGuideParts(-1), nullptr);
    EXPECT_EQ(*l->GetGuideCaps(0), (std::vector<int>{12, 7}));
    // "12#7//" ends in a separator, and the empty group after it still counts as the third.
    EXPECT_TRUE(l->GetGuideCaps(2)->empty());
    EXPECT_EQ(l->GetGuideCaps(3), nullptr);
    EXPECT_EQ(DataManager::GetLevelData(2)->GetGuideParts(0), nullptr) << "empty text: none";
    EXPECT_EQ(DataManager::GetLevelData(2)->GetGuideCaps(0), nullptr);

    // The table is already loaded when the capture starts, so this warning comes from the first
    // request for level 3's guide parts and not from loading the file.
    LogCapture log;
    // Only the 2 of "2#x#" survives: "x" is skipped with a warning, and the trailing "#" adds no
    // entry.
    EXPECT_EQ(*DataManager::GetLevelData(3)->GetGuideParts(0), (std::vector<PartType>{PartType::Part02}));
    EXPECT_TRUE(log.Contains("Level 3: guideParts entry \"x\" is not a number; skipped", LogLevel::Warning));
}

TEST_F(DataManagerTest, SceneItemsUpgradesAndEffectPlacement) {
    // The effect's placement is position, rotation and scale, parted by "#", each with three
    // numbers parted by "/". Type 102 has a fourth group, which replaces the scale of 3 with 4.
    Table("Environment/SceneItemType",
          "*,id,folderPath,cameraEulY,cameraPos,cameraEul,effectTrans\n"
          "*,101,Env/F/,5,1/2/3,10/20/30,0/1/0#0/90/0#2/2/2\n"
          "*,102,Env/G/,,,,1/1/1#0/0/0#3/3/3#4/4/4\n");
    Table("Environment/SceneItem", "*,id,type,prefabName\n*,10101,101,F1\n");
    Table("Environment/Upgrade1", "*,level,id,spend\n*,1,10101,0\n*,2,,50\n*,3,10101/10101,90\n");
    Table("Environment/Upgrade2", "*,level,id,spend\n*,1,,0\n");
    Table("Environment/Upgrade3", "*,level,id,spend\n*,1,,0\n*,2,,0\n");

    auto* t = DataManager::GetSceneItemType(101);
    EXPECT_EQ(t->GetCameraPos(), engine::Vec3(1, 2, 3));
    EXPECT_EQ(t->GetCameraEul(), engine::Vec3(10, 20, 30));
    EXPECT_EQ(t->GetEffectTrans().pos, engine::Vec3(0, 1, 0));
    EXPECT_EQ(t->GetEffectTrans().eul, engine::Vec3(0, 90, 0));
    EXPECT_EQ(t->GetEffectTrans().scale, engine::Vec3(2, 2, 2));
    EXPECT_EQ(DataManager::GetSceneItemType(102)->GetEffectTrans().scale, engine::Vec3(4, 4, 4)) << "the last group wins";
    EXPECT_EQ(DataManager::GetSceneItemType(102)->GetCameraPos(), engine::Vec3(0, 0, 0));

    EXPECT_EQ(DataManager::GetSceneItem(10101)->prefabName, "F1");
    // The first argument is the upgrade level, from 1; the second picks the table, from 0, so
    // index 0 reads Upgrade1.
    EXPECT_EQ(*DataManager::GetUpgrade(1, 0)->GetIds(), std::vector<int>{10101});
    EXPECT_EQ(DataManager::GetUpgrade(2, 0)->GetIds(), nullptr) << "empty id: no ids";
    // An id listed twice is returned twice.
    EXPECT_EQ(*DataManager::GetUpgrade(3, 0)->GetIds(), (std::vector<int>{10101, 10101}));
    EXPECT_EQ(DataManager::GetMaxUpgradeLevel(0), 3);
    EXPECT_EQ(DataManager::GetMaxUpgradeLevel(1), 1);
    EXPECT_EQ(DataManager::GetMaxUpgradeLevel(2), 2);
    LogCapture log;
    // There are three such tables, so index 3 has no row to give and index 7 has a top level of 0.
    EXPECT_EQ(DataManager::GetUpgrade(1, 3), nullptr);
    EXPECT_EQ(DataManager::GetMaxUpgradeLevel(7), 0);
}

TEST_F(DataManagerTest, BonusLevelsFallBackToARandomRow) {
    // Level 4 is left out, so asking for it has to draw from the other rows, while level 3 gets
    // its own.
    Table("BonusLevel", "*,level,levelPart\n*,2,4006\n*,3,4007\n*,5,4005\n");
    engine::World world;
    // The draw uses the current world's random source. With a fixed seed the 200 draws repeat from
    // run to run, and they are plenty to hit all three rows.
    world.random.Seed(7);
    EXPECT_EQ(DataManager::GetBonusLevelPart(3), 4007);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(DataManager::GetBonusLevelPart(4));
    EXPECT_EQ(seen, (std::set<int>{4005, 4006, 4007}));
}

TEST_F(DataManagerTest, UpgradeTestSeriesLoadOnlyWhenAsked) {
    Table("Environment/Upgrade4", "*,level,type1,type2,type3,spend\n*,1,1-2,3/4,,5\n");
    Table("Environment/Upgrade5", "*,level,type1,type2,type3,spend\n*,1,7--8/,,9,0\n*,2,,,,0\n");
    // Asking for the top level does not load these tables, so it is 0 until the first item is
    // requested.
    EXPECT_EQ(DataManager::GetMaxUpgradeTestLevel(true), 0);
    EXPECT_EQ(DataManager::GetMaxUpgradeTestLevel(false), 0);
    game::UpgradeTest* t = DataManager::GetUpgradeTestItem(1, true);
    EXPECT_EQ(DataManager::GetMaxUpgradeTestLevel(true), 2) << "Upgrade5 for series 1";
    // Only the item of the other series was requested, yet this one has its count too: one request
    // loads both tables.
    EXPECT_EQ(DataManager::GetMaxUpgradeTestLevel(false), 1);
    // "7--8/" is cut at dashes and slashes alike, and the empty pieces between and after them are
    // dropped.
    EXPECT_EQ(*t->GetTypeId(1), (std::vector<int>{7, 8}));
    EXPECT_TRUE(t->GetTypeId(2)->empty());
    EXPECT_EQ(*t->GetTypeId(3), std::vector<int>{9});
    // Type numbers run from 1 to 3. Outside that range the answer is null, while an empty cell
    // within it gives an empty list.
    EXPECT_EQ(t->GetTypeId(0), nullptr);
    EXPECT_EQ(t->GetTypeId(4), nullptr);
    EXPECT_EQ(*DataManager::GetUpgradeTestItem(1, false)->GetTypeId(2), (std::vector<int>{3, 4}));
}

TEST_F(DataManagerTest, MissingTablesAreLoggedAndAccessorsAnswerEmpty) {
    // No table is written here, and the capture is opened first because a failed load is logged
    // when the table is first asked for.
    LogCapture log;
    EXPECT_TRUE(DataManager::GetToolIDList().empty());
    EXPECT_EQ(DataManager::GetToolData(1), nullptr);
    EXPECT_EQ(DataManager::GetToolPath(1), "");
    EXPECT_EQ(DataManager::GetToolSkin(1), nullptr);
    EXPECT_EQ(DataManager::GetApplianceCount(), 0);
    EXPECT_EQ(DataManager::GetAppliancePrefabPath(4), "");
    EXPECT_EQ(DataManager::GetLevelCount(), 0);
    EXPECT_EQ(DataManager::GetRandomLevelPartCount(), 0);
    EXPECT_EQ(DataManager::GetLevelPartCount(3), 0);
    EXPECT_EQ(DataManager::GetLevelData(1), nullptr);
    EXPECT_EQ(DataManager::GetApplianceLevelPartIDList(4), nullptr);
    EXPECT_EQ(DataManager::GetBonusLevelPart(2), 0);
    EXPECT_EQ(DataManager::GetSceneItem(1), nullptr);
    EXPECT_EQ(DataManager::GetUpgrade(1, 0), nullptr);
    EXPECT_EQ(DataManager::GetUpgradeTestItem(1, true), nullptr);
    // Each name here was needed by one of the calls above. The level table is "Level B" because no
    // variant query is set.
    for (const char* t : {"Tools", "ToolSkin", "Appliance", "Level B", "LevelPart", "BonusLevel",
                          "Environment/SceneItem", "Environment/SceneItemType", "Environment/Upgrade1",
                          "Environment/Upgrade4", "Environment/Upgrade5"})
        EXPECT_TRUE(log.Contains(std::string("load data file error = ") + t, LogLevel::Warning)) << t;
}

// The shipped tables load with every column bound and every id consistent.
TEST(DataManagerContent, ShippedTablesServeTheCatalogue) {
    engine::Resources::SetContentRoot(std::string(RB_SOURCE_DIR) + "/content");
    LogCapture log;
    EXPECT_EQ(DataManager::GetToolIDList(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    int screwdriverSkins = 0;
    // The comparison adds 1 for each skin of tool 1 and 0 for the others.
    for (int id : DataManager::GetToolSkinIDList()) screwdriverSkins += DataManager::GetToolSkin(id)->toolID == 1;
    // A lower bound, so skins can be added to the content without touching this test; the level
    // count below is treated the same way.
    EXPECT_GE(screwdriverSkins, 8);
    EXPECT_EQ(DataManager::GetAppliancePrefabPath(4), "Appliance/Microwave");
    EXPECT_GE(DataManager::GetLevelCount(), 5);
    for (int l = 1; l <= DataManager::GetLevelCount(); ++l) {
        int n = DataManager::GetLevelPartCount(l);
        EXPECT_TRUE(n >= 3 && n <= 5) << "level " << l;
        for (int k = 0; k < n; ++k) {
            int id = DataManager::GetLevelData(l)->GetLevelPart(k);
            ASSERT_NE(DataManager::GetLevelPartData(id), nullptr) << id;
            // The thousands of a level part's id are its appliance: 4001 / 1000 is 4.
            EXPECT_EQ(id / 1000, DataManager::GetLevelPartData(id)->applianceID);
        }
    }
    EXPECT_NE(DataManager::GetLevelData(1)->GetGuideParts(0), nullptr) << "level 1 teaches";
    // Each appliance needs at least one level part marked "+", or its random pool would be null.
    for (int a : DataManager::GetApplianceIDList()) EXPECT_NE(DataManager::GetApplianceLevelPartIDList(a), nullptr);
    // The text after "<<" is evaluated only when the check fails, and then there is a first line
    // to show, since the lines at Warning include the errors.
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0) << log.Lines(LogLevel::Warning)[0];
    engine::Resources::SetContentRoot("content");
}
}  // namespace

namespace {
// Lines of the log at or above a level that start with the file.
std::vector<std::string> LinesAbout(const LogCapture& log, const std::string& file, LogLevel level) {
    std::vector<std::string> out;
    for (auto& line : log.Lines(level))
        if (line.rfind(file + ": ", 0) == 0) out.push_back(line);
    return out;
}
}  // namespace

// What the content check finds in the level table the game says too, once,
// as "FILE: PLACE: message", when it first loads the table; and so it does for
// a cell it cannot read and a repeated key.
TEST_F(DataManagerTest, TableFaultsAreSaidAtRunTimeWithFileAndRow) {
    // Written once for all cases: a reset drops the loaded tables but leaves the files, so each
    // case reads these two level parts again.
    Table("LevelPart", "*,levelPart,applianceID\n*,4001,4\n*,4002,4\n");
    struct Case {
        const char* what;
        const char* levels;
        std::vector<std::string> lines;  // after "FILE: "
    };
    const Case cases[] = {
        {"sound", "*,level,levelPart\n*,1,4001/4002\n*,2,4002\n", {}},
        {"missing level part", "*,level,levelPart\n*,1,4001/4999\n", {"row 2, column levelPart: no level part 4999"}},
        {"empty table", "*,level,levelPart\nnotes only\n", {"table has no rows"}},
        {"gap in the level numbers", "*,level,levelPart\n*,1,4001\n*,3,4002\n",
         {"row 3, column level: levels must run 1, 2, 3... in file order; expected 2, found 3"}},
    };
    const std::string file = dir.File("DataTable/Level B.csv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset the first case's level table would stay loaded and the later files
        // would not be read.
        engine::ProcessState::ResetAll();
        Table("Level B", c.levels);
        LogCapture log;
        DataManager::GetLevelCount();
        DataManager::GetLevelCount();  // said once, not per call
        std::vector<std::string> want;
        for (auto& l : c.lines) want.push_back(file + ": " + l);
        // The whole list is compared, so the sound table must log no error about this file, and a
        // message repeated by the second call would fail.
        EXPECT_EQ(LinesAbout(log, file, LogLevel::Error), want);
    }

    engine::ProcessState::ResetAll();
    // The header is row 1, so the unreadable id is on row 3 and the repeated one on row 4. The
    // first row with id 1 wins, and the path stays "Tool/A".
    Table("Tools", "*,id,path\n*,1,Tool/A\n*,x2,Tool/B\n*,1,Tool/C\n");
    LogCapture log;
    EXPECT_EQ(DataManager::GetToolPath(1), "Tool/A");
    const std::string tools = dir.File("DataTable/Tools.csv");
    auto warnings = LinesAbout(log, tools, LogLevel::Warning);
    // Stops the test on a wrong count, as the lines below index into the list.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], tools + ": row 3, column id: \"x2\" is not a valid int; field cleared; fieldinfo=id "
                                   "fieldinfoValue=x2  ID x2");
    EXPECT_EQ(warnings[1], tools + ": row 4, column id: duplicate key 1 (first on row 2); this row is ignored");
}
