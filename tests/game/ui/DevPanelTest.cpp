// The home screen's developer panel: the scene-item chooser and the film
// bubble and microwave good-position toggles, on the real canvas.
#include "UIFixture.h"
#include "game/data/DataManager.h"
#include "game/devtools/DevSwitchText.h"
#include "game/devtools/TestController.h"
#include "game/ui/DevPanel.h"
#include "game/ui/MainUI.h"
#include "game/ui/ScreenScene.h"
#include "game/ui/ScreenServices.h"

namespace {
using game::UIType;

// Builds the real screens and connects the panel to a TestController through the setDevSwitch
// service. A click on the panel passes its text to DevSwitchText::Apply, which changes the
// switches, and the tests read the result back from DevSwitches and the labels.
class DevPanelTest : public uitest::UITest {
protected:
    void SetUp() override {
        game::NativeActivity::SetCurrent(native);
        W().CreateObject(game::Platform::kObjectName)->AddComponent<game::Platform>();
        W().CreateObject("AdsController")->AddComponent<game::AdsController>();
        game::ScreenScene::Build(W());
        manager = game::UIManager::Instance();
        switches = W().CreateObject("TestController")->AddComponent<game::TestController>();
        // As the start scene wires it.
        game::ScreenServices::Get().setDevSwitch = [this](const std::string& a) {
            std::string error;
            return game::DevSwitchText::Apply(*switches, a, error);
        };
        app.StepFrames(1);
    }
    // Opens the home screen, gives it 30 frames and clicks the DEV button if it is showing. The
    // switches decide what the panel offers, so a test sets them before calling this. The result
    // can be null, which callers check first.
    game::DevPanel* OpenPanel() {
        manager->OpenUI(UIType::MainUI);
        app.StepFrames(30);
        game::DevPanel* dev = game::GetScreen<game::MainUI>(UIType::MainUI)->devPanel.Get();
        if (dev && dev->devBtn->ActiveSelf()) dev->devBtn->GetComponent<game::ButtonListener>()->Click();
        return dev;
    }
    game::TestController* switches = nullptr;
    std::shared_ptr<rbtest::RecordingNative> native = std::make_shared<rbtest::RecordingNative>();
};

TEST_F(DevPanelTest, TheSceneItemChooserFollowsItsSwitch) {
    switches->freeSelectSceneItem = true;
    game::DevPanel* dev = OpenPanel();
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(dev->panel->ActiveSelf()) << "the scene-item switch alone shows the DEV button";
    EXPECT_TRUE(dev->sceneItemRow->ActiveSelf());
    EXPECT_FALSE(dev->switchRow->ActiveSelf());
    EXPECT_FALSE(dev->entityRow->ActiveSelf());
    const auto& ids = game::DataManager::SceneItemDic().Keys();
    // With fewer than two items, a step forward could not be told from standing still.
    ASSERT_GE(ids.size(), 2u);
    dev->Click(game::DevPanel::kSceneNext);
    EXPECT_EQ(dev->SceneItemID(), ids[1]);
    EXPECT_EQ(dev->sceneItemText->text, "ITEM " + std::to_string(ids[1]));
    // Two steps back from the second item: the first reaches ids[0], the next passes the front and
    // lands on the last.
    dev->Click(game::DevPanel::kScenePrev);
    dev->Click(game::DevPanel::kScenePrev);
    EXPECT_EQ(dev->SceneItemID(), ids.back()) << "the list wraps";
    dev->Click(game::DevPanel::kScenePlace);  // no workshop here: nothing to place, nothing breaks
}

TEST_F(DevPanelTest, BubblesAndGoodPositionAreSetFromThePanel) {
    switches->freeSetLevelEntity = true;
    game::DevPanel* dev = OpenPanel();
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(dev->switchRow->ActiveSelf());
    EXPECT_EQ(dev->bubblesText->text, "BUBBLES ON");
    EXPECT_EQ(dev->goodPosText->text, "GOOD POS OFF");
    dev->Click(game::DevPanel::kBubbles);
    // Read through the global accessor rather than the switches member, so the test sees the value
    // other game code gets.
    EXPECT_FALSE(game::DevSwitches::Current().isBubbles);
    EXPECT_EQ(dev->bubblesText->text, "BUBBLES OFF");
    dev->Click(game::DevPanel::kGoodPos);
    EXPECT_TRUE(game::DevSwitches::Current().isMicrowavePartInGoodPos);
    EXPECT_EQ(dev->goodPosText->text, "GOOD POS ON");
    // A second click turns the bubbles back on, which shows that the button toggles instead of
    // only switching off.
    dev->Click(game::DevPanel::kBubbles);
    EXPECT_TRUE(game::DevSwitches::Current().isBubbles);
}

}  // namespace
