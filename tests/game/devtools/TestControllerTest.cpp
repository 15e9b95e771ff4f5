/*
 * Checks the developer switches from their defaults to the controller placed in a world.
 * DevSwitches::Current() answers the defaults until a TestController exists and then follows the
 * first one placed. DevSwitchText turns NAME=VALUE text into switch values, with Check testing a
 * switch file and the command line together before TestController::SetStart applies both. SetStart
 * also works before a controller exists, so its values outlive a world and the test resets the
 * process state afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "game/devtools/DevSwitchText.h"
#include "game/devtools/TestController.h"
#include "tests/support/TempDir.h"
#include "tests/support/WriteFile.h"

namespace {
using game::TestController;

TEST(TestController, DefaultsLeaveThePlayerGameUnchanged) {
    const game::DevSwitches& d = game::DevSwitches::Current();
    EXPECT_TRUE(d.isBubbles);
    EXPECT_TRUE(d.isUpgradeTestType1);
    EXPECT_EQ(d.moneyCount, 10000);
    EXPECT_EQ(d.currTestUpgradeLevel, 1);
    EXPECT_EQ(d.greenColor, engine::Color(0, 1, 0, 1));
    // Every other declared flag starts off.
    int on = 0;
    // Walks the declared fields by reflection, so a new flag that starts on raises the count to 3
    // and fails here without being named in the test.
    for (auto& f : engine::reflect::RecordOf<game::DevSwitches>().AllFields())
        if (f.type->kind == engine::reflect::Kind::Bool && f.type->getInt(f.addressConst(&d))) ++on;
    EXPECT_EQ(on, 2) << "isBubbles and isUpgradeTestType1";
}

TEST(TestController, FirstInstanceRegistersAndAbsenceWarns) {
    {
        engine::LogCapture log;
        EXPECT_EQ(TestController::Instance(), nullptr);
        EXPECT_TRUE(log.Contains("TestController forget addComponent ?", engine::LogLevel::Warning));
    }
    engine::World world;
    auto* first = world.CreateObject("A")->AddComponent<TestController>();
    // A second controller does not take over: the first stays the instance, and removing the
    // second changes nothing.
    auto* second = world.CreateObject("B")->AddComponent<TestController>();
    EXPECT_EQ(TestController::Instance(), first);
    // Written on the component and read back through Current(), which shows that both are the same
    // state.
    first->isNoKey = true;
    EXPECT_TRUE(game::DevSwitches::Current().isNoKey);
    world.DestroyImmediate(second->gameObject());
    EXPECT_EQ(TestController::Instance(), first);
    world.DestroyImmediate(first->gameObject());
    EXPECT_FALSE(game::DevSwitches::Current().isNoKey) << "defaults again once it is gone";
}
}  // namespace

namespace {

using game::DevSwitchText;

TEST(DevSwitchText, SetsSwitchesByNameAndRejectsWhatDoesNotFit) {
    struct Case {
        const char* text;
        bool ok;
        const char* error;  // a fragment of the message when not ok
    };
    // Blanks around the name and value and the case of "TRUE" do not matter. A group such as
    // upgradeCameraData is no switch itself; only its members are, by their dotted names.
    const Case cases[] = {
        {"freeSetLevelEntity=true", true, ""},
        {" isNoGuide = TRUE ", true, ""},
        {"moneyCount=250", true, ""},
        {"greenColor=0.1,0.2,0.3", true, ""},
        {"upgradeCameraData.upgradeCameraPos=1,2,3", true, ""},
        {"tempPaintColor=1,0,0;0,1,0", true, ""},
        {"paintMask=Textures/Mask", true, ""},
        {"noSuchSwitch=true", false, "no developer switch named 'noSuchSwitch'"},
        {"isNoGuide=yes", false, "developer switch 'isNoGuide': 'yes' is not true or false"},
        {"moneyCount=lots", false, "'lots' is not a whole number"},
        {"greenColor=1,0", false, "is not a colour"},
        {"sceneItem=Room", false, "no developer switch named 'sceneItem'"},  // scene objects: not declared
        {"upgradeCameraData=1", false, "no developer switch named 'upgradeCameraData'"},
        {"isNoGuide", false, "is not NAME=VALUE"},
    };
    for (const Case& c : cases) {
        // Fresh switches for each case, so that no case depends on what an earlier one set.
        game::DevSwitches d;
        std::string error;
        EXPECT_EQ(DevSwitchText::Apply(d, c.text, error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
        }
    }
    game::DevSwitches d;
    std::string error;
    ASSERT_TRUE(DevSwitchText::Apply(d, "greenColor=0.1,0.2,0.3", error));
    // Three numbers make a full colour, with alpha filled in as 1.
    EXPECT_EQ(d.greenColor, engine::Color(0.1f, 0.2f, 0.3f, 1));
    ASSERT_TRUE(DevSwitchText::Apply(d, "upgradeCameraData.upgradeCameraPos=1,2,3", error));
    EXPECT_EQ(d.upgradeCameraData.upgradeCameraPos, engine::Vec3(1, 2, 3));
    ASSERT_TRUE(DevSwitchText::Apply(d, "tempPaintColor=1,0,0;0,1,0", error));
    // A semicolon separates the colours of a list and commas the parts of one colour, so this text
    // gives two entries.
    ASSERT_EQ(d.tempPaintColor.size(), 2u);
    EXPECT_EQ(d.tempPaintColor[1], engine::Color(0, 1, 0, 1));
}

// The data folder's switch file, then the command line: later wins; a bad
// line is named by file and line; a missing file is no error.
TEST(DevSwitchText, TheSwitchFileAndTheCommandLineReachThePlacedController) {
    rbtest::TempDir dir;
    const std::string file = DevSwitchText::FilePath(dir.Path().string());
    std::vector<std::string> lines;
    std::string error;
    EXPECT_TRUE(DevSwitchText::ReadFile(file, lines, error)) << "optional";
    EXPECT_TRUE(lines.empty());
    // Whole-line comments, blank lines, a comment after a value and blanks around "=" are all
    // accepted.
    rbtest::WriteFile(file, "# tuning\nfreeSetMoney=true\n\nmoneyCount = 5  # a few\nisNoKey=true\n");
    ASSERT_TRUE(DevSwitchText::Check(file, {"moneyCount=7"}, error)) << error;
    // No controller exists yet; the values have to wait and reach the one added below.
    TestController::SetStart(file, {"moneyCount=7"});
    {
        engine::World world;
        auto* t = world.CreateObject("Dev")->AddComponent<TestController>();
        EXPECT_TRUE(t->freeSetMoney);
        EXPECT_TRUE(t->isNoKey);
        EXPECT_EQ(t->moneyCount, 7) << "the command line wins";
        EXPECT_TRUE(game::DevSwitches::Current().freeSetMoney);
        // The file is read again with a new command line, whose false overrides the file's
        // isNoKey=true.
        TestController::SetStart(file, {"isNoKey=false"});
        EXPECT_FALSE(t->isNoKey) << "applied at once to the placed controller";
    }
    // Drops what SetStart left in the process, so later tests begin from the defaults.
    engine::ProcessState::ResetAll();
    EXPECT_FALSE(DevSwitchText::Check(file, {"isNoKey=maybe"}, error));
    // A command-line mistake is named by its option, as it has no line; one in the file is named
    // by path and line, as below.
    EXPECT_EQ(error, "option --dev: developer switch 'isNoKey': 'maybe' is not true or false");
    rbtest::WriteFile(file, "freeSetMoney=true\nmoneyCount=\n");
    EXPECT_FALSE(DevSwitchText::Check(file, {}, error));
    EXPECT_EQ(error, file + ":2: developer switch 'moneyCount': '' is not a whole number");
}

}  // namespace
