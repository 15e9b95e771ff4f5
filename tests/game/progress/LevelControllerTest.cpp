/*
 * Checks the level progression: which level part is current, how finishing one moves and saves the
 * position, how random levels are drawn and what rewards, gates, guides and unlock progress
 * follow. Small tables are written as text, the saved position is put in the settings store, and
 * the static LevelController reads both when it is first asked. Tests therefore save first and
 * restart before they expect a new position to count. Appliance models are replaced by a recorder
 * whose calls, together with those of the hooks, land in one ordered list.
 */
#include <climits>
#include <map>
#include <tuple>
#include <set>

#include "ProgressFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/base/ConstantVar.h"
#include "game/devtools/TestController.h"

namespace {
using engine::LogCapture;
using engine::SavedSettings;
using game::LevelController;
using game::PartType;
using flowtest::LevelPartHeader;
using flowtest::LevelPartRow;
using flowtest::FlowTest;
using Prefs = game::ConstantVar::Prefs;

// Records what the level progression asks of the model.
struct FakeModel : game::ApplianceModel {
    // The list belongs to the fixture and is shared by its models and hooks, so the order of calls
    // between an old and a new model can be checked. It has to outlive the models.
    std::vector<std::string>* calls;
    std::string path;
    // A test sets this to make the model report a colour change when the next appliance is loaded.
    bool changeColorState = false;
    FakeModel(std::vector<std::string>* c, std::string p) : calls(c), path(std::move(p)) {}
    void SetBonus() override { calls->push_back("SetBonus " + path); }
    void Init() override { calls->push_back("Init " + path); }
    void SetVisible(bool v) override { calls->push_back(std::string(v ? "Show " : "Hide ") + path); }
    void OnStart() override { calls->push_back("OnStart " + path); }
    void PlayShowAnimation() override { calls->push_back("ShowAnimation " + path); }
    // The offset of 100 makes the part readable from the icon number: Part01 gives 100 and Part03
    // gives 102.
    int PartIconType(PartType t) const override { return 100 + static_cast<int>(t); }
    bool IsChangeColorState() const override { return changeColorState; }
    void Destroy() override { calls->push_back("Destroy " + path); }
};

// Three appliances; levels of 3, 4 and 3 level parts.
class LevelControllerTest : public flowtest::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        Table("Appliance", "*,id,prefabPath\n*,1,Appliance/Washer\n*,4,Appliance/Microwave\n*,2,Appliance/Tv\n");
        // A row holds the level part's id, its appliance, pairs of broken part and depth, and
        // whether random levels may use it. The id is the appliance times 1000 plus a number,
        // which lets the tests recover the appliance with id / 1000. Here 4003 is the one row kept
        // out of random levels.
        Table("LevelPart", LevelPartHeader() + LevelPartRow(4001, 4, {{1, 2}, {3, 1}, {4, 2}}, true) +
                               LevelPartRow(4002, 4, {{2, 1}}, true) + LevelPartRow(4003, 4, {{5, 1}}, false) +
                               LevelPartRow(1001, 1, {{1, 1}}, true) + LevelPartRow(1002, 1, {{2, 1}}, true) +
                               LevelPartRow(2001, 2, {{3, 1}}, true) + LevelPartRow(2002, 2, {}, true));
        // Level 1 has guides per level part, separated by a slash: parts 3 and 1 for the first,
        // none for the second, part 5 for the third.
        Table("Level B",
              "*,level,levelPart,guideParts,guideCaps\n"
              "*,1,4001/4002/4003,3#1//5,17/\n"
              "*,2,4002/1001/4003/1002,,\n"
              "*,3,2001/4001/1001,,\n");
        Wire();
    }
    // Sets the three hooks through which the controller reaches the game: loading a model, the
    // feedback at the end of a level part and the completion report.
    void Wire() {
        LevelController::Hooks h;
        h.loadAppliance = [this](const std::string& path) -> std::unique_ptr<game::ApplianceModel> {
            // This path stands for a model that cannot be loaded, so a test can reach the failure
            // branch through its appliance table.
            if (path == "Appliance/Broken") return nullptr;
            return std::make_unique<FakeModel>(&calls, path);
        };
        h.finishGroupFeedback = [this] { calls.push_back("Feedback"); };
        h.levelComplete = [this](int l, int p) { calls.push_back("Complete " + std::to_string(l) + " " + std::to_string(p)); };
        LevelController::SetHooks(std::move(h));
    }
    // The hooks are set again after each restart, so that loading and reporting keep working in
    // the restarted game.
    void RestartGame() {
        Restart();
        Wire();
    }
    // This writes only to the store. A controller that has already read its position goes on with
    // the old one until RestartGame.
    void SavePosition(int level, int part) {
        SavedSettings::SetInt(Prefs::CurrLevel, level);
        SavedSettings::SetInt(Prefs::CurrLevelPart, part);
    }
    // Plays the current level part to its end.
    void FinishCurrent() { LevelController::FinishGroup(); }
    std::vector<std::string> calls;
};

TEST_F(LevelControllerTest, FreshInstallStartsAtLevelOneAndPaysLevelParts) {
    EXPECT_EQ(LevelController::GetCurrLevel(), 1);
    EXPECT_EQ(LevelController::GetCurrLevelPartIndex(), 0);
    EXPECT_EQ(LevelController::GetCurrLevelPart(), 4001);
    EXPECT_EQ(LevelController::GetCurrLevelPartCount(), 3);
    EXPECT_FALSE(LevelController::State().isSubmitRate);
    FinishCurrent();
    // The completion hook names the level part just finished, 1 0, and not the next one, which the
    // controller has already moved to when the checks below run.
    EXPECT_EQ(calls, (std::vector<std::string>{"Feedback", "Complete 1 0"}));
    EXPECT_EQ(LevelController::GetCurrLevelPartIndex(), 1);
    EXPECT_EQ(SavedSettings::GetInt(Prefs::CurrLevelPart), 1);
    EXPECT_EQ(LevelController::GetLevelPartMoney(), 85);  // 10 + 20 + 5 + 50
    // The lucky box pays three times the level part's money: 3 * 85 = 255.
    EXPECT_EQ(LevelController::GetLuckyBoxMoney(), 255);
    EXPECT_EQ(LevelController::GetBonusLevelMoney(), 320);
    EXPECT_EQ(LevelController::GetLevelMoney(), 0) << "no level finished yet";
}

TEST_F(LevelControllerTest, FinishingALevelMovesOnAndPaysTheLevel) {
    // Level 2 has four level parts, so index 3 is its last and finishing it leads to level 3,
    // index 0.
    SavePosition(2, 3);
    FinishCurrent();
    EXPECT_EQ(LevelController::GetCurrLevel(), 3);
    EXPECT_EQ(LevelController::GetCurrLevelPartIndex(), 0);
    EXPECT_EQ(SavedSettings::GetInt(Prefs::CurrLevel), 3);
    EXPECT_EQ(SavedSettings::GetInt(Prefs::CurrLevelPart), 0);
    // F = 2, four parts: 4 * (40 + 50) + 5 * (0 + 1 + 2 + 3)
    EXPECT_EQ(LevelController::GetLevelMoney(), 390);
    SavePosition(3, 2);
    RestartGame();
    FinishCurrent();
    EXPECT_EQ(LevelController::GetCurrLevel(), 4);
    EXPECT_EQ(LevelController::GetLevelMoney(), 345);  // F = 3: 3 * 110 + 5 * (0 + 1 + 2)
    SavePosition(9, 0);
    RestartGame();
    // At level 9 the level just finished is 8, so F = 8 and each part pays 20 * 8 + 50 = 210. A
    // random level has three parts like the last designed one, which gives 3 * 210 + 15 = 645.
    EXPECT_EQ(LevelController::GetLevelMoney(), 3 * (160 + 50) + 5 * 3) << "random levels count like the last level";
}

TEST_F(LevelControllerTest, BonusLevelsNeverMoveTheSavedPosition) {
    // In a bonus level only the feedback hook runs. Neither the completion report nor the store is
    // touched, so the normal position is unchanged afterwards.
    LevelController::State().isBonusLevel = true;
    FinishCurrent();
    EXPECT_EQ(calls, std::vector<std::string>{"Feedback"});
    EXPECT_FALSE(SavedSettings::HasKey(Prefs::CurrLevelPart));
    EXPECT_EQ(LevelController::GetCurrLevelPartIndex(), 0);
}

TEST_F(LevelControllerTest, RandomLevelAfterTheLastDesignedLevelIsSavedAndRestored) {
    SavePosition(3, 2);
    LogCapture log;
    FinishCurrent();
    EXPECT_EQ(LevelController::GetCurrLevel(), 4);
    // The list is copied, because later restarts and draws replace the one in the state.
    const auto drawn = LevelController::State().randomLevelList;
    ASSERT_EQ(drawn.size(), 3u) << "as many parts as the last designed level";
    std::set<int> appliances;
    for (int id : drawn) appliances.insert(id / 1000);
    EXPECT_EQ(appliances.size(), 3u) << "no appliance twice";
    EXPECT_EQ(appliances.count(4) + appliances.count(1) + appliances.count(2), 3u);
    std::string saved = SavedSettings::GetString(Prefs::CurrRandomLevel);
    // The draw is saved as ids joined by slashes, in playing order, so that a restart gives back
    // the same level instead of a new one.
    EXPECT_EQ(saved, std::to_string(drawn[0]) + "/" + std::to_string(drawn[1]) + "/" + std::to_string(drawn[2]));
    EXPECT_TRUE(log.Contains("QZRLOG : random level 0 : " + std::to_string(drawn[0])));
    // The line is logged after the move, so it names the new position, level 4 and index 0.
    EXPECT_TRUE(log.Contains("QZRLOG : group finish : 4 0"));

    RestartGame();
    log.Clear();
    // Each index is read in a game of its own, which shows that the whole saved list comes back in
    // its order.
    for (int k = 0; k < 3; ++k) {
        SavePosition(4, k);
        RestartGame();
        EXPECT_EQ(LevelController::GetCurrLevelPart(), drawn[static_cast<size_t>(k)]);
    }
    EXPECT_TRUE(log.Contains("QZRLOG : init random level : " + std::to_string(drawn[2])));
    // Finishing a random level draws the next one, continuing from its last appliance.
    SavePosition(4, 2);
    // Level 4 is resumed at its last level part, so one finish is enough to reach level 5 and a
    // new draw.
    RestartGame();
    FinishCurrent();
    EXPECT_EQ(LevelController::GetCurrLevel(), 5);
    EXPECT_EQ(LevelController::State().randomLevelList.size(), 3u);
    EXPECT_EQ(SavedSettings::GetString(Prefs::CurrRandomLevel).empty(), false);
}

TEST_F(LevelControllerTest, RandomLevelsFirstPickIsUniformAndAppliancesDiffer) {
    std::map<int, int> first;
    for (uint32_t seed = 0; seed < 300; ++seed) {
        world.random.Seed(seed);
        // The old list is emptied before each draw. A draw continues from the last appliance of
        // the list before it, which would otherwise weigh on the first pick.
        LevelController::State().randomLevelList.clear();
        LevelController::InitRandomLevel();
        std::set<int> a;
        for (int id : LevelController::State().randomLevelList) a.insert(id / 1000);
        ASSERT_EQ(a.size(), 3u);
        ++first[LevelController::State().randomLevelList[0] / 1000];
    }
    // With 300 seeds and three appliances, about 100 first picks each are expected; 60 leaves room
    // for chance but catches a clear preference.
    for (auto [app, n] : first) EXPECT_GT(n, 60) << "appliance " << app;
}

// One unusable text for the saved random level; name only labels the test.
struct BadSaved {
    const char* name;
    const char* text;
};
class UnusableRandomLevel : public LevelControllerTest, public ::testing::WithParamInterface<BadSaved> {};

TEST_P(UnusableRandomLevel, IsDrawnAnewWithALogLine) {
    // Level 5 lies past the three designed levels, so the controller needs the saved random list
    // to know the current level part.
    SavePosition(5, 1);
    SavedSettings::SetString(Prefs::CurrRandomLevel, GetParam().text);
    RestartGame();
    LogCapture log;
    // Asking for the current level part is what makes the controller read the saved text, reject
    // it and draw. The id must come from the new list at the saved index, 1.
    int id = LevelController::GetCurrLevelPart();
    EXPECT_TRUE(log.Contains("is not usable; drawing a new one"));
    ASSERT_EQ(LevelController::State().randomLevelList.size(), 3u);
    EXPECT_EQ(id, LevelController::State().randomLevelList[1]);
    EXPECT_NE(game::DataManager::GetLevelPartData(id), nullptr);
    EXPECT_EQ(SavedSettings::GetString(Prefs::CurrRandomLevel).empty(), false) << "the new one is saved";
}
// A text is refused as a whole when one id is not in the table, when an entry is not a number, or
// when it has two ids where the last designed level has three.
INSTANTIATE_TEST_SUITE_P(Saved, UnusableRandomLevel,
                         ::testing::Values(BadSaved{"Empty", ""}, BadSaved{"UnknownId", "4001/9999/1001"},
                                           BadSaved{"NotNumbers", "4001/x/1001"}, BadSaved{"TooFew", "4001/1001"},
                                           BadSaved{"Separators", "/"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Level and part are what the store holds; the want values are what the controller must report
// after reading them.
struct SavedPosCase {
    const char* name;
    int level, part;
    int wantLevel, wantPart, wantId;
    const char* logged;  // the key named in the one error, or "" for none
};
class SavedPositions : public LevelControllerTest, public ::testing::WithParamInterface<SavedPosCase> {};

// An odd saved position falls back to the nearest valid one and says so,
// naming the file and the key; a sound one is read silently.
TEST_P(SavedPositions, FallBackToTheNearestValidOneAndSaySo) {
    const auto& c = GetParam();
    // The random list is saved for each row, but only the rows beyond level 3 read it.
    SavePosition(c.level, c.part);
    SavedSettings::SetString(Prefs::CurrRandomLevel, "4002/1001/2001");
    RestartGame();
    LogCapture log;
    EXPECT_EQ(LevelController::GetCurrLevelPart(), c.wantId);
    EXPECT_EQ(LevelController::GetCurrLevel(), c.wantLevel);
    EXPECT_EQ(LevelController::GetCurrLevelPartIndex(), c.wantPart);
    auto errors = log.Lines(engine::LogLevel::Error);
    if (*c.logged == 0) {
        EXPECT_TRUE(errors.empty()) << errors[0];
        return;
    }
    // There is one error even when both numbers are odd for the level in use: a replaced level is
    // reported under its own key, with no second line for the index.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("saved settings " + engine::SettingsStore::Default().Path() + ": key \"" + c.logged +
                             "\" holds "),
              std::string::npos)
        << errors[0];
    // The position itself is not rewritten until the player moves on.
    EXPECT_EQ(SavedSettings::GetInt(Prefs::CurrLevel), c.level);
    EXPECT_EQ(SavedSettings::GetInt(Prefs::CurrLevelPart), c.part);
}
constexpr int kMax = game::SavedKeys::CurrLevelMax;
// Index 7 in level 1 falls back to 2, its last, which is 4003. A level below 1 becomes level 1 and
// the index starts at 0, so level 0 with index 2 gives 4001. A level that is too high is cut to
// kMax but keeps its index, so index 1 picks 1001 from the saved random list.
INSTANTIATE_TEST_SUITE_P(Table, SavedPositions,
                         ::testing::Values(SavedPosCase{"Valid", 2, 3, 2, 3, 1002, ""},
                                           SavedPosCase{"IndexBeyondLevel", 1, 7, 1, 2, 4003, "CurrLevelPart"},
                                           SavedPosCase{"NegativeIndex", 2, -2, 2, 0, 4002, "CurrLevelPart"},
                                           SavedPosCase{"LevelZero", 0, 2, 1, 0, 4001, "CurrLevel"},
                                           SavedPosCase{"LevelNegative", -5, 0, 1, 0, 4001, "CurrLevel"},
                                           SavedPosCase{"LevelIntMax", INT_MAX, 1, kMax, 1, 1001, "CurrLevel"},
                                           SavedPosCase{"RandomLevel", 6, 2, 6, 2, 2001, ""},
                                           SavedPosCase{"IndexBeyondRandomLevel", 6, 5, 6, 2, 2001, "CurrLevelPart"}),
                         [](const auto& info) { return std::string(info.param.name); });

// At the highest counted level the player keeps playing fresh random levels;
// nothing overflows and the rewards stay positive.
TEST_F(LevelControllerTest, TheHighestLevelRepeatsWithoutOverflow) {
    // Index 2 is the last part of the saved random level, so the finish below would step past the
    // highest level.
    SavePosition(kMax, 2);
    SavedSettings::SetString(Prefs::CurrRandomLevel, "4002/1001/2001");
    RestartGame();
    EXPECT_EQ(LevelController::GetCurrLevel(), kMax);
    EXPECT_GT(LevelController::GetLevelPartMoney(), 0);
    EXPECT_GT(LevelController::GetBonusLevelMoney(), 0);
    EXPECT_GT(LevelController::GetLevelMoney(), 0);
    // At the cap the level number stays, the index returns to 0 and a new random level is drawn.
    LevelController::FinishGroup();
    EXPECT_EQ(LevelController::GetCurrLevel(), kMax);
    EXPECT_EQ(LevelController::GetCurrLevelPartIndex(), 0);
    EXPECT_EQ(SavedSettings::GetInt(Prefs::CurrLevel), kMax);
    EXPECT_NE(LevelController::GetCurrLevelPart(), 0) << "a fresh random level to play";
    RestartGame();
    EXPECT_EQ(LevelController::GetCurrLevel(), kMax);
}

TEST_F(LevelControllerTest, StagesFollowDepths) {
    // 4001 breaks parts 1, 3, 4 with depths 2, 1, 2.
    LevelController::InitGroupData();
    ASSERT_EQ(LevelController::State().brokenPartList.size(), 2u);
    EXPECT_EQ(LevelController::State().brokenPartList[0], std::vector<PartType>{PartType::Part03});
    EXPECT_EQ(LevelController::State().brokenPartList[1], (std::vector<PartType>{PartType::Part01, PartType::Part04}));
    EXPECT_EQ(LevelController::State().allBrokenPartList,
              (std::vector<PartType>{PartType::Part01, PartType::Part03, PartType::Part04}));
    EXPECT_TRUE(LevelController::IsBroken(PartType::Part04));
    EXPECT_FALSE(LevelController::IsBroken(PartType::Part02));
    LevelController::State().isUIItem = true;
    EXPECT_FALSE(LevelController::IsBroken(PartType::Part04)) << "display copies break nothing";
    LevelController::State().isUIItem = false;

    // Finishing Part01 early does not change the stage in progress. Once Part03 has completed that
    // stage, Part04 alone ends the second one, so Part01 is not asked for again.
    LevelController::FinishPart(PartType::Part01);  // not in the current stage
    EXPECT_EQ(*LevelController::GetCurrBrokenPart(), std::vector<PartType>{PartType::Part03});
    LevelController::FinishPart(PartType::Part03);
    EXPECT_EQ(LevelController::State().currProgress, 1);
    LevelController::FinishPart(PartType::Part04);
    // A null pointer marks the end of the stages, so callers have to test the result before they
    // read it.
    EXPECT_EQ(LevelController::GetCurrBrokenPart(), nullptr);
    LevelController::FinishPart(PartType::Part04);
    EXPECT_EQ(LevelController::State().currProgress, 2) << "nothing counts after the last stage";

    // In a bonus level the stages come from currBonusLevelPartID and not from the saved position.
    // Level part 2002 has no broken parts, which gives no stages from the start.
    LevelController::State().currBonusLevelPartID = 2002;  // breaks nothing
    LevelController::State().isBonusLevel = true;
    LevelController::InitGroupData();
    EXPECT_EQ(LevelController::GetCurrBrokenPart(), nullptr);
    EXPECT_TRUE(LevelController::State().allBrokenPartList.empty());
}

TEST_F(LevelControllerTest, LoadingPlacesTheModelAndStartsPlay) {
    LogCapture log;
    LevelController::LoadAppliance(false);
    EXPECT_TRUE(log.Contains("QZRLOG : load appliance : 4001"));
    // The value -1 means that no level part was forced by a developer load, so the saved position
    // decides.
    EXPECT_EQ(LevelController::State().currLevelPartID, -1);
    EXPECT_EQ(calls, (std::vector<std::string>{"Init Appliance/Microwave", "Show Appliance/Microwave"}));
    EXPECT_EQ(LevelController::State().brokenPartList.size(), 2u) << "stages are ready before the model's Init";
    // Icons follow the stages and not the part numbers: Part03, then Part01 and Part04, give 102,
    // 100 and 103.
    EXPECT_EQ(LevelController::GetPartIconType(), (std::vector<int>{102, 100, 103}));
    calls.clear();
    LevelController::ActiveAppliance();
    EXPECT_EQ(calls, std::vector<std::string>{"OnStart Appliance/Microwave"});

    calls.clear();
    LevelController::LoadAppliance(2001, true);
    // The old model is destroyed before the new one is set up, and SetBonus comes before Init, so
    // the model knows during Init that it is a bonus.
    EXPECT_EQ(calls, (std::vector<std::string>{"Destroy Appliance/Microwave", "SetBonus Appliance/Tv",
                                               "Init Appliance/Tv", "Show Appliance/Tv"}));
    EXPECT_TRUE(log.Contains("QZRLOG : load bonus appliance : 2001"));
    // Loading a bonus appliance does not itself switch the progression into a bonus level.
    EXPECT_FALSE(LevelController::State().isBonusLevel);

    calls.clear();
    // The cast holds because the loading hook creates nothing but FakeModel. The television's
    // model now reports a colour change, so the load after it flips the colour flag of the
    // appliance being loaded, number 1.
    static_cast<FakeModel*>(LevelController::GetCurrAppliance())->changeColorState = true;
    LevelController::LoadAppliance(1002, false);
    // The id passed to LoadAppliance takes the place of the saved position until a load without an
    // id.
    EXPECT_EQ(LevelController::GetCurrLevelPart(), 1002) << "developer override";
    EXPECT_EQ(calls, (std::vector<std::string>{"Destroy Appliance/Tv", "Init Appliance/Washer", "Show Appliance/Washer"}));
    EXPECT_TRUE(LevelController::IsApplicationChangeColor()) << "the colour flag was flipped for 1001's appliance";
    LevelController::LoadAppliance(false);
    EXPECT_EQ(LevelController::GetCurrLevelPart(), 4001) << "the override ends with a normal load";
}

TEST_F(LevelControllerTest, MicrowaveFlyOutStartsWithTheShowAnimation) {
    engine::GameObject* go = world.CreateObject("Dev");
    auto* dev = go->AddComponent<game::TestController>();
    ASSERT_EQ(game::TestController::Instance(), dev);
    // With the developer switch on, activating the microwave plays its show animation in place of
    // OnStart. The second half shows that the switch leaves another appliance alone.
    dev->isMicrowaveFlyOut = true;
    LevelController::LoadAppliance(false);
    calls.clear();
    LevelController::ActiveAppliance();
    EXPECT_EQ(calls, std::vector<std::string>{"ShowAnimation Appliance/Microwave"});
    SavePosition(3, 0);  // 2001: not the microwave
    RestartGame();
    LevelController::LoadAppliance(false);
    calls.clear();
    LevelController::ActiveAppliance();
    EXPECT_EQ(calls, std::vector<std::string>{"OnStart Appliance/Tv"});
    world.DestroyImmediate(go);
}

TEST_F(LevelControllerTest, LoadFailuresAreLoggedNotFatal) {
    // The table now leads appliance 4 to the path for which the hook returns null.
    Table("Appliance", "*,id,prefabPath\n*,4,Appliance/Broken\n");
    RestartGame();
    LogCapture log;
    LevelController::LoadAppliance(false);
    EXPECT_EQ(LevelController::GetCurrAppliance(), nullptr);
    EXPECT_TRUE(log.Contains("appliance model Appliance/Broken could not be loaded", engine::LogLevel::Error));
    // With no model loaded, activating does nothing and the icon list is empty, so callers need no
    // check of their own.
    LevelController::ActiveAppliance();
    EXPECT_TRUE(LevelController::GetPartIconType().empty());
    // Empty hooks are a different failure from a loader that returns null, and they have an error
    // text of their own.
    LevelController::SetHooks({});
    LevelController::LoadAppliance(false);
    EXPECT_TRUE(log.Contains("no appliance loader is set", engine::LogLevel::Error));
}

TEST_F(LevelControllerTest, ColourFlagAlternatesAndIsSaved) {
    // The current level part is 4001, so the flag belongs to appliance 4 and is stored under a key
    // that ends in its number.
    const std::string key = game::SavedKeys::ApplicationColor(4);
    EXPECT_EQ(key, "ApplicationColorData4");
    EXPECT_FALSE(LevelController::IsApplicationChangeColor());
    LevelController::ResetChangeColor();
    EXPECT_TRUE(LevelController::IsApplicationChangeColor());
    // On is saved as 1 and off as -1, so a flag that has been switched off differs from one that
    // was never saved.
    EXPECT_EQ(SavedSettings::GetInt(key), 1);
    RestartGame();
    EXPECT_TRUE(LevelController::IsApplicationChangeColor()) << "restored from the store";
    LevelController::ResetChangeColor();
    EXPECT_FALSE(LevelController::IsApplicationChangeColor());
    EXPECT_EQ(SavedSettings::GetInt(key), -1);
    SavePosition(2, 1);  // 1001: another appliance keeps its own flag
    RestartGame();
    EXPECT_FALSE(LevelController::IsApplicationChangeColor());
}

TEST_F(LevelControllerTest, RatingFlagIsSaved) {
    LevelController::SubmitRate();
    EXPECT_TRUE(LevelController::State().isSubmitRate);
    RestartGame();
    // State() by itself does not read the saved rating flag; it is restored only when Init runs.
    EXPECT_FALSE(LevelController::State().isSubmitRate);
    LevelController::Init();
    EXPECT_TRUE(LevelController::State().isSubmitRate);
}

// One developer jump, with the target position and whether it must be accepted.
struct JumpCase {
    const char* name;
    int level, part;
    bool accepted;
};
class DeveloperJump : public LevelControllerTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(DeveloperJump, RefusesPositionsOutsideTheTables) {
    const auto& c = GetParam();
    SavePosition(2, 1);
    RestartGame();
    // The result tells whether the jump was made. A refused one must leave the position, the store
    // and the model as they were, which the else branch checks.
    EXPECT_EQ(LevelController::SetFreeLevel(c.level, c.part), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(SavedSettings::GetInt(Prefs::CurrLevel), c.level);
        EXPECT_EQ(SavedSettings::GetInt(Prefs::CurrLevelPart), c.part);
        // The two calls are Init and Show. There is no Destroy, because no model was loaded before
        // the jump.
        EXPECT_EQ(calls.size(), 2u) << "the new level part is loaded";
    } else {
        EXPECT_EQ(LevelController::GetCurrLevel(), 2);
        EXPECT_EQ(LevelController::GetCurrLevelPartIndex(), 1);
        EXPECT_EQ(SavedSettings::GetInt(Prefs::CurrLevel), 2);
        EXPECT_TRUE(calls.empty());
    }
}
// The start position is level 2, index 1, so a jump to that pair is refused as no change. Level 4
// is past the three designed levels, and index 3 is one past the last of level 1's three parts.
// Another part of the same level is accepted.
INSTANTIATE_TEST_SUITE_P(Table, DeveloperJump,
                         ::testing::Values(JumpCase{"CurrentPair", 2, 1, false}, JumpCase{"AboveLevelCount", 4, 0, false},
                                           JumpCase{"LevelZero", 0, 0, false}, JumpCase{"IndexNegative", 1, -1, false},
                                           JumpCase{"IndexAtCount", 1, 3, false}, JumpCase{"SameLevelOtherPart", 2, 3, true},
                                           JumpCase{"OtherLevel", 3, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// For one position, whether the level part holds a key and whether the lucky box and the bonus
// screen are offered.
struct GateCase {
    int level, part;
    bool key, lucky, bonus;
};
class Gates : public LevelControllerTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(Gates, KeysLuckyBoxAndBonus) {
    const auto& c = GetParam();
    SavePosition(c.level, c.part);
    // Only the row for level 5 uses this list; the others are designed levels.
    SavedSettings::SetString(Prefs::CurrRandomLevel, "4002/1001/2001");
    RestartGame();
    EXPECT_EQ(LevelController::IsLevelContainsKey(), c.key);
    EXPECT_EQ(LevelController::IsShowLuckyBoxUI(), c.lucky);
    EXPECT_EQ(LevelController::IsShowBonusUI(), c.bonus);
}
// Level 1 offers none of the three. In level 2 the keys are at index 0 and 2, the lucky box at 2
// and the bonus at 3, its last. The last index of level 3 is 2, where the key and the lucky box
// appear but no bonus, so being last is not enough for one.
INSTANTIATE_TEST_SUITE_P(Table, Gates,
                         ::testing::Values(GateCase{1, 0, false, false, false}, GateCase{1, 2, false, false, false},
                                           GateCase{2, 0, true, false, false}, GateCase{2, 1, false, false, false},
                                           GateCase{2, 2, true, true, false}, GateCase{2, 3, false, false, true},
                                           GateCase{3, 2, true, true, false}, GateCase{5, 0, true, false, false}));

TEST_F(LevelControllerTest, GateSwitchesAndBonusLevels) {
    SavePosition(2, 0);
    RestartGame();
    EXPECT_TRUE(LevelController::IsLevelContainsKey());
    // Position 2 0 holds a key in normal play. The bonus flag and then the developer switch must
    // each hide it, so the flag is cleared before the switch is tried.
    LevelController::State().isBonusLevel = true;
    EXPECT_FALSE(LevelController::IsLevelContainsKey());
    LevelController::State().isBonusLevel = false;
    engine::GameObject* go = world.CreateObject("Dev");
    go->AddComponent<game::TestController>()->isNoKey = true;
    EXPECT_FALSE(LevelController::IsLevelContainsKey());
    world.DestroyImmediate(go);

    std::set<int> keyBox;
    // Drawn amounts are multiples of 5 from 50 to 500, both ends included. That makes 91 values,
    // and 500 draws have to turn up the two ends.
    for (int i = 0; i < 500; ++i) keyBox.insert(LevelController::GetKeyBoxMoney());
    EXPECT_EQ(*keyBox.begin(), 50);
    EXPECT_EQ(*keyBox.rbegin(), 500);
    for (int v : keyBox) EXPECT_EQ(v % 5, 0);
}

TEST_F(LevelControllerTest, GuidePartsOnlyInDesignedLevels) {
    // Level 1: "3#1//5" parts, "17/" fasteners.
    EXPECT_TRUE(LevelController::IsGuidePart(PartType::Part03));
    // The current entry is 3#1, so a hash separates several parts within one level part.
    EXPECT_TRUE(LevelController::IsGuidePart(PartType::Part01));
    EXPECT_FALSE(LevelController::IsGuidePart(PartType::Part05));
    // A plain number asks about fasteners and a PartType about parts. The two lists are separate,
    // which is why Part03 has a guide while fastener 3 has none.
    EXPECT_TRUE(LevelController::IsGuidePart(17));
    EXPECT_FALSE(LevelController::IsGuidePart(3));
    LevelController::State().isBonusLevel = true;
    EXPECT_FALSE(LevelController::IsGuidePart(PartType::Part03));
    EXPECT_FALSE(LevelController::IsGuidePart(17));
    LevelController::State().isBonusLevel = false;

    engine::GameObject* go = world.CreateObject("Dev");
    go->AddComponent<game::TestController>()->isNoGuide = true;
    EXPECT_FALSE(LevelController::IsGuidePart(PartType::Part03));
    // The developer object has to be gone at once, since the next check expects guides to work
    // again.
    world.DestroyImmediate(go);

    // Index 2 selects the third entry of the guide text, 5. The empty second entry keeps its place
    // in the count.
    SavePosition(1, 2);
    RestartGame();
    EXPECT_TRUE(LevelController::IsGuidePart(PartType::Part05));
    SavePosition(2, 0);
    RestartGame();
    EXPECT_FALSE(LevelController::IsGuidePart(PartType::Part02)) << "no guide text: none";
    SavePosition(7, 0);
    // The first id is 4001, the level part that has guides in level 1, so the false result comes
    // from the level being random and not from the part.
    SavedSettings::SetString(Prefs::CurrRandomLevel, "4001/1001/2001");
    RestartGame();
    EXPECT_FALSE(LevelController::IsGuidePart(PartType::Part03)) << "random levels have no guides";
}

TEST_F(LevelControllerTest, UnlockListFollowsFirstUse) {
    LevelController::Init();
    ASSERT_EQ(LevelController::State().applianceUnlockDataList.size(), 3u);
    auto u = LevelController::State().applianceUnlockDataList;
    // An entry names the level and index at which an appliance first appears, in playing order: 4
    // at 1 0, 1 at 2 1 and 2 at 3 0.
    EXPECT_EQ(std::make_tuple(u[0].applianceID, u[0].firstLevel, u[0].firstLevelPart), std::make_tuple(4, 1, 0));
    EXPECT_EQ(std::make_tuple(u[1].applianceID, u[1].firstLevel, u[1].firstLevelPart), std::make_tuple(1, 2, 1));
    EXPECT_EQ(std::make_tuple(u[2].applianceID, u[2].firstLevel, u[2].firstLevelPart), std::make_tuple(2, 3, 0));

    // A position, then the appliance being worked toward and the percentages before and after that
    // step.
    struct P {
        int level, part, app, last, curr;
    };
    // Between appliance 1 (2, 1) and appliance 2 (3, 0) lie 3 level parts.
    for (P p : {P{1, 1, 1, 0, 25}, P{1, 2, 1, 25, 50}, P{2, 1, 1, 75, 100}, P{2, 2, 2, 0, 33}, P{2, 3, 2, 33, 66},
                P{3, 0, 2, 66, 100}}) {
        // From 1 0 to 2 1 are four steps of 25 each. From there to 3 0 are three, and the
        // percentages are cut to whole numbers: 33, 66, 100. A position that reaches an appliance
        // still reports it at 100, and the next one starts over from 0.
        auto got = LevelController::GetApplianceProgress(p.level, p.part);
        ASSERT_TRUE(got) << p.level << "," << p.part;
        EXPECT_EQ(got->applianceID, p.app) << p.level << "," << p.part;
        EXPECT_EQ(got->lastPercent, p.last) << p.level << "," << p.part;
        EXPECT_EQ(got->currPercent, p.curr) << p.level << "," << p.part;
    }
    // An empty result means that no appliance is left to unlock, so it has to be tested before it
    // is read.
    EXPECT_FALSE(LevelController::GetApplianceProgress(3, 1)) << "past the last appliance";
    EXPECT_FALSE(LevelController::GetApplianceProgress(9, 0));
    auto start = LevelController::GetApplianceProgress(1, 0);
    ASSERT_TRUE(start) << "zero level parts to count: the first appliance is already there";
    EXPECT_EQ(start->applianceID, 4);
    EXPECT_EQ(start->currPercent, 100);
}

TEST_F(FlowTest, UnlockProgressIsComputedInSinglePrecision) {
    // Appliance 1 first appears at level 11, index 0, after ten levels of five parts, so there are
    // 50 steps to count.
    Table("Appliance", "*,id,prefabPath\n*,4,A/M\n*,1,A/W\n");
    Table("LevelPart", LevelPartHeader() + LevelPartRow(4001, 4, {{1, 1}}, true) + LevelPartRow(1001, 1, {{1, 1}}, true));
    std::string levels = "*,level,levelPart\n";
    for (int l = 1; l <= 10; ++l) levels += "*," + std::to_string(l) + ",4001/4001/4001/4001/4001\n";
    levels += "*,11,1001/4001/4001\n";
    Table("Level B", levels);
    // 29 of 50: 29f / 50f * 100f is 58 in single precision (57 in double).
    auto got = LevelController::GetApplianceProgress(6, 4);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->applianceID, 1);
    EXPECT_EQ(got->currPercent, 58);
    EXPECT_EQ(got->lastPercent, 56);
}

TEST_F(FlowTest, RandomLevelsWithTooFewAppliancesStillEnd) {
    Table("Appliance", "*,id,prefabPath\n*,4,A/M\n*,1,A/W\n");
    // Appliance 1 has only an unmarked level part, so the pool for random levels is 4001 and 4002,
    // both of the microwave.
    Table("LevelPart", LevelPartHeader() + LevelPartRow(4001, 4, {{1, 1}}, true) +
                           LevelPartRow(4002, 4, {{2, 1}}, true) + LevelPartRow(1001, 1, {{1, 1}}, false));
    Table("Level B", "*,level,levelPart\n*,1,4001/1001/4002/4001\n");
    LogCapture log;
    // Level 2 is the first beyond the single designed level, so Init has to draw a random level,
    // of four parts like level 1.
    engine::SavedSettings::SetInt(Prefs::CurrLevel, 2);
    LevelController::Init();
    // This is a reference into the state, so it is read only before the restart further down.
    const auto& r = LevelController::State().randomLevelList;
    ASSERT_EQ(r.size(), 4u);
    for (int id : r) EXPECT_EQ(id / 1000, 4) << "only the microwave has random level parts";
    // The pool has two entries for four places: both are used before one comes again, and the rule
    // against repeated appliances gives way so that the draw can end.
    EXPECT_NE(r[0], r[1]) << "level parts repeat only once the pool is used up";
    EXPECT_TRUE(log.Contains("appliance 1 has no random level part; left out of random levels"));
    EXPECT_TRUE(log.Contains("appliances repeat"));

    // No appliance with "+": an empty random level, logged, and nothing crashes.
    Table("LevelPart", LevelPartHeader() + LevelPartRow(4001, 4, {{1, 1}}, false));
    // The restart makes the controller draw again from the changed table, where no row is marked.
    // The current level part is then 0, and loading it leaves no model.
    Restart();
    EXPECT_EQ(LevelController::GetCurrLevelPart(), 0);
    EXPECT_TRUE(log.Contains("no appliance has a level part marked \"+\"", engine::LogLevel::Error));
    LevelController::LoadAppliance(false);
    EXPECT_EQ(LevelController::GetCurrAppliance(), nullptr);
}

TEST_F(FlowTest, MissingTablesLeaveTheProgressionInert) {
    LogCapture log;
    // With no tables the level is still 1, while the level part and the count are 0.
    EXPECT_EQ(LevelController::GetCurrLevel(), 1);
    EXPECT_EQ(LevelController::GetCurrLevelPart(), 0);
    EXPECT_EQ(LevelController::GetCurrLevelPartCount(), 0);
    LevelController::LoadAppliance(false);
    // Finishing without a level table must not write a position, or the saved progress would move
    // on with nothing played.
    LevelController::FinishGroup();
    EXPECT_FALSE(SavedSettings::HasKey(Prefs::CurrLevel)) << "nothing saved without a level table";
    EXPECT_FALSE(LevelController::GetApplianceProgress(1, 0));
    EXPECT_FALSE(LevelController::IsGuidePart(PartType::Part01));
    EXPECT_TRUE(log.Contains("load data file error = Level B", engine::LogLevel::Warning));
}
}  // namespace

// A save that can be read but not written (a read-only data folder, a full
// disk) still gives the player their level; play goes on in memory and the
// file is left as it was.
TEST_F(LevelControllerTest, AnUnwritableSaveKeepsTheLevel) {
    SavePosition(3, 1);
    RestartGame();
    // SQLite cannot make its side files: what a read-only folder does to it, even as root.
    const std::string file = engine::SettingsStore::Default().Path();
    // The open store is let go first, so that the next access opens the file again and meets the
    // two directories, which occupy the names SQLite needs.
    engine::SettingsStore::ResetDefault();
    std::filesystem::create_directory(file + "-shm");
    std::filesystem::create_directory(file + "-wal");
    LogCapture log;
    EXPECT_EQ(LevelController::GetCurrLevel(), 3);
    EXPECT_EQ(LevelController::GetCurrLevelPartIndex(), 1);
    EXPECT_EQ(LevelController::GetCurrLevelPart(), 4001);
    EXPECT_TRUE(log.Contains("kept for this session only", engine::LogLevel::Error));
    // The step to index 2 exists in memory only.
    LevelController::FinishGroup();
    EXPECT_EQ(LevelController::GetCurrLevelPartIndex(), 2) << "play goes on";
    // The file still holds index 1, so the game returns there after the restart, which shows that
    // the earlier step was not written. The directories are removed before the position is asked
    // for, as that opens the store.
    RestartGame();
    std::filesystem::remove(file + "-shm");
    std::filesystem::remove(file + "-wal");
    EXPECT_EQ(LevelController::GetCurrLevel(), 3);
    EXPECT_EQ(LevelController::GetCurrLevelPartIndex(), 1);
}

// Six appliances met one at a time: microwave, air conditioner, television,
// washing machine, refrigerator, speaker.
class SixAppliances : public flowtest::FlowTest {
protected:
    // Each appliance gets four level parts, numbered id * 1000 + 1 to 4, and the fourth is not
    // marked for random levels. The level table brings the appliances in one by one, in the order
    // 4, 5, 3, 1, 6, 2.
    void SetUp() override {
        FlowTest::SetUp();
        std::string appliances = "*,id,prefabPath\n", parts = LevelPartHeader();
        for (int id : {4, 5, 3, 1, 6, 2}) {
            appliances += "*," + std::to_string(id) + ",A/" + std::to_string(id) + "\n";
            for (int n = 1; n <= 4; ++n) parts += LevelPartRow(id * 1000 + n, id, {{n, 1}}, n != 4);
        }
        Table("Appliance", appliances);
        Table("LevelPart", parts);
        Table("Level B",
              "*,level,levelPart\n"
              "*,1,4001/4002/4003\n"
              "*,2,4001/5001/4002\n"
              "*,3,5001/3001\n"
              "*,4,3001/3002/1001/4001\n"
              "*,5,1001/6001\n"
              "*,6,2001/6001/4004/5004\n");
    }
};

TEST_F(SixAppliances, UnlockProgressRunsTowardEachNextApplianceInTurn) {
    LevelController::Init();
    const auto& u = LevelController::State().applianceUnlockDataList;
    ASSERT_EQ(u.size(), 6u);
    std::vector<std::tuple<int, int, int>> order;
    for (auto& e : u) order.emplace_back(e.applianceID, e.firstLevel, e.firstLevelPart);
    // The order comes from the first appearance in the level table, not from the ids. For example,
    // 5001 first appears in level 2 at index 1.
    EXPECT_EQ(order, (std::vector<std::tuple<int, int, int>>{
                         {4, 1, 0}, {5, 2, 1}, {3, 3, 1}, {1, 4, 2}, {6, 5, 1}, {2, 6, 0}}));
    struct P {
        int level, part, app, last, curr;
    };
    // The steps between first appearances are 4, 3, 3, 3 and 1. The last gap, from 5 1 to 6 0, is
    // a single step and so goes from 0 to 100 at once.
    for (P p : {P{1, 1, 5, 0, 25}, P{1, 2, 5, 25, 50}, P{2, 0, 5, 50, 75}, P{2, 1, 5, 75, 100},
                P{2, 2, 3, 0, 33}, P{3, 0, 3, 33, 66}, P{3, 1, 3, 66, 100}, P{4, 0, 1, 0, 33},
                P{4, 2, 1, 66, 100}, P{4, 3, 6, 0, 33}, P{5, 1, 6, 66, 100}, P{6, 0, 2, 0, 100}}) {
        auto got = LevelController::GetApplianceProgress(p.level, p.part);
        ASSERT_TRUE(got) << p.level << "," << p.part;
        EXPECT_EQ(std::make_tuple(got->applianceID, got->lastPercent, got->currPercent),
                  std::make_tuple(p.app, p.last, p.curr))
            << p.level << "," << p.part;
    }
    EXPECT_FALSE(LevelController::GetApplianceProgress(6, 1)) << "every appliance is there";

    // Played from a fresh start, as the level-part success screen asks after each one.
    std::vector<int> unlocked;
    int lastCurr = 0;
    // Position 6 1 is reached after 15 finishes and has nothing left to unlock, so the loop ends
    // there; 24 is only an upper limit.
    for (int k = 0; k < 24; ++k) {
        LevelController::FinishGroup();
        auto p = LevelController::GetApplianceProgress(LevelController::GetCurrLevel(),
                                                       LevelController::GetCurrLevelPartIndex());
        if (!p) break;
        // Each step has to begin where the one before ended, or at 0 after an appliance was
        // reached, so that a bar drawn from these values neither jumps nor runs backwards.
        EXPECT_EQ(p->lastPercent, lastCurr >= 100 ? 0 : lastCurr) << k;
        EXPECT_GT(p->currPercent, p->lastPercent) << k;
        lastCurr = p->currPercent;
        if (p->currPercent >= 100) unlocked.push_back(p->applianceID);
    }
    // Appliance 4 is not in the list, because it is there from the first level part.
    EXPECT_EQ(unlocked, (std::vector<int>{5, 3, 1, 6, 2}));
}

TEST_F(SixAppliances, RandomLevelsDrawFromEveryPoolAndNeverRepeatAnApplianceInARow) {
    // The start is the last part of the last designed level, so the first finish already leads
    // into a random level.
    SavedSettings::SetInt(Prefs::CurrLevel, 6);
    SavedSettings::SetInt(Prefs::CurrLevelPart, 3);
    std::map<int, int> seen;
    for (int level = 0; level < 60; ++level) {
        // The first of the four finishes ends the level and draws a new one, and the other three
        // go to its last part. Each round therefore looks at a fresh draw.
        for (int k = 0; k < 4; ++k) LevelController::FinishGroup();
        const auto r = LevelController::State().randomLevelList;
        ASSERT_EQ(r.size(), 4u) << "as many as the last designed level";
        for (size_t i = 0; i < r.size(); ++i) {
            ++seen[r[i] / 1000];
            // Number 4 of an appliance is the unmarked one. It may appear in a designed level, as
            // 4004 does in level 6, but not in a draw.
            EXPECT_NE(r[i] % 1000, 4) << r[i] << " is not marked for random levels";
            if (i > 0) {
                EXPECT_NE(r[i] / 1000, r[i - 1] / 1000) << "twice in a row: " << r[i];
            }
            for (size_t j = 0; j < i; ++j) EXPECT_NE(r[i] / 1000, r[j] / 1000) << "twice in one level";
        }
    }
    EXPECT_EQ(seen.size(), 6u) << "every appliance's pool is drawn";
    // Sixty levels of four parts make 240 draws, about 40 for each of the six appliances, so a
    // count above 20 shows that none is neglected.
    for (auto [app, n] : seen) EXPECT_GT(n, 20) << "appliance " << app;
}
