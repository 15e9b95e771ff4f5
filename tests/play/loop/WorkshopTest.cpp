// A finished level turns to the workshop: the upgrade screen opens over the
// room, coins buy an upgrade the player watches arrive, and back goes home.
#include <cstdlib>
#include <filesystem>

#include "LoopFixture.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/SettingsStore.h"
#include "game/data/DataManager.h"
#include "game/presentation/EnvironmentController.h"
#include "game/ui/MainUI.h"
#include "game/ui/SuccessUI_Level.h"
#include "game/ui/UpgradeUI.h"
#include "tests/support/StepShots.h"

namespace workshoptest {
using game::EnvironmentController;
using game::LevelController;
using game::UIType;
using game::UpgradeUI;
using BtnState = game::UpgradeUI::UpgradeBtnState;
using CamState = game::MainCamera::State;

// Follows the player from a finished level to the workshop and back home, checking that coins,
// saved upgrade levels, button states, camera and room objects change together. Tests write
// progress and coins to SavedSettings before Launch, because the game starts from those values.
// The camera's return view depends on whether play was started in the same run, and the two tests
// cover one case each.
class WorkshopTest : public looptest::LoopTest {
protected:
    explicit WorkshopTest(engine::HeadlessApp::Options o = {}) : LoopTest(o) {}
    // Saved progress on the last level part of level 1, with some coins.
    void LastPartOfLevelOne(int money) {
        // The saved part index counts from 0, so the last of three parts is saved as 2. Finishing
        // that single part then finishes the level.
        engine::SavedSettings::SetInt("CurrLevel", 1);
        engine::SavedSettings::SetInt("CurrLevelPart", game::DataManager::GetLevelPartCount(1) - 1);
        engine::SavedSettings::SetInt("Money", money);
    }
    static bool HasItem(int track, int id) {
        // An item counts as present only when its entry also has an object in the room. A missing
        // controller gives false instead of a crash, so this can be polled while things load. The
        // track must be a valid index, as it is not checked.
        EnvironmentController* env = EnvironmentController::InstanceOrNull();
        if (!env) return false;
        for (auto& it : env->sceneItemList[track])
            if (it.id == id && it.gmo) return true;
        return false;
    }
    rbtest::StepShots shots;
};

TEST_F(WorkshopTest, AFinishedLevelLandsInTheWorkshopWhereCoinsBuyAnUpgradeThePlayerSees) {
    // Starts below the first price of 200, so the badge is off at home and only the level's reward
    // can make the upgrade affordable.
    LastPartOfLevelOne(150);
    Launch();
    ASSERT_TRUE(WaitFor(UIType::MainUI, 500));
    shots.Enable(GetWorld());
    auto* home = game::GetScreen<game::MainUI>(UIType::MainUI);
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(home->UpgradeBadgeShown()) << "150 coins buy no upgrade (200 the first)";
    auto* cam = game::MainCamera::InstanceOrNull();
    ASSERT_NE(cam, nullptr);
    EnvironmentController* env = EnvironmentController::InstanceOrNull();
    ASSERT_NE(env, nullptr) << "the room has its controller";
    EXPECT_TRUE(HasItem(0, 10101));
    // This is the item that the first upgrade of track 0 brings. Its absence now gives meaning to
    // the later wait for it.
    EXPECT_FALSE(HasItem(0, 10301));

    auto* success = PlayToSuccessScreen();
    ASSERT_NE(success, nullptr);
    // Progress has already moved to the next level while the success screen is still up.
    EXPECT_EQ(LevelController::GetCurrLevel(), 2) << "level 1 is finished";
    EXPECT_EQ(LevelController::GetCurrLevelPartIndex(), 0);
    // The button grows into view. Waiting for nearly full scale keeps the press from coming too
    // early and avoids comparing a float with exactly 1.
    ASSERT_TRUE(RunUntil([&] { return success->collectBtnItem->transform()->LocalScale().x > 0.99f; }, 400));
    Press("Canvas/SuccessUI_LevelPart/CollectBtnItem/CollectBtn");
    ASSERT_TRUE(WaitFor(UIType::SuccessUI_Level, 600)) << "a finished level shows its money bag first";
    auto* bag = game::GetScreen<game::SuccessUI_Level>(UIType::SuccessUI_Level);
    ASSERT_TRUE(RunUntil([&] { return bag->nothanksBtnItem->transform()->LocalScale().x > 0.99f; }, 400));
    Press("Canvas/SuccessUI_Level/NothanksBtnItem/NothanksBtn");
    ASSERT_TRUE(WaitFor(UIType::UpgradeUI, 600)) << "the chain ends in the workshop";
    EXPECT_EQ(cam->CurrState(), CamState::scene);
    EXPECT_TRUE(cam->IsAt(cam->sceneCameraPos, cam->SceneViewEul())) << "the camera is at the workshop view";
    // The balance is read, not assumed, because it includes the level's reward. The later check
    // needs only the difference of 200.
    const int coins = game::CurrencyController::GetMoney();
    ASSERT_GE(coins, 200) << "the level part's reward makes the first upgrade affordable";
    auto* up = game::GetScreen<UpgradeUI>(UIType::UpgradeUI);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->currBtnState[0], BtnState::money);
    EXPECT_EQ(up->upgradeItemPrice[0]->text, "$200");
    EXPECT_EQ(up->upgradeLevelText[0]->text, "LEVEL 1");
    shots.Shot("Workshop_UpgradeScreen");

    // A tap on the room's empty middle does not turn the view.
    const float yaw = cam->SwingYaw(cam->CameraTransform()->EulerAngles().y);
    Tap(App().ScreenSize().x * 0.5f, App().ScreenSize().y * 0.6f);
    // Leaves time for an unwanted turn to show. The half-degree tolerance then absorbs tiny camera
    // differences but not a real swing.
    StepFrames(180);
    EXPECT_NEAR(cam->SwingYaw(cam->CameraTransform()->EulerAngles().y), yaw, 0.5f);

    Press("Canvas/UpgradeUI/UpgradeBtnItem0/Btn");
    EXPECT_TRUE(up->IsStopOption()) << "input waits while the camera shows the change";
    // Payment and upgrade are complete and saved at the press, before the camera shows anything.
    // With 350 coins, for example, 150 would remain at once.
    EXPECT_EQ(game::CurrencyController::GetMoney(), coins - 200);
    EXPECT_EQ(env->GetUpgradeLevel(0), 2);
    // The default is 1, the starting level, so reading 2 proves that the upgrade was written.
    EXPECT_EQ(engine::SavedSettings::GetInt("UpgradeLevelData-0", 1), 2);
    EXPECT_EQ(cam->CurrState(), CamState::partOfScene);
    // Both conditions must hold in the same frame: the new object is in the room and its effect is
    // still showing.
    ASSERT_TRUE(RunUntil([&] { return HasItem(0, 10301) && env->isShowEffect; }, 120)) << "the tool wall arrives";
    StepFrames(20);
    shots.Shot("Workshop_ToolWallArrives");
    ASSERT_TRUE(WaitFor(UIType::UpgradeUI, 300)) << "the screen comes back when the camera has returned";
    EXPECT_EQ(cam->CurrState(), CamState::scene);
    EXPECT_EQ(up->currBtnState[0], BtnState::ad) << "the next upgrade of the track wants a video";
    // The video requirement is saved as well as shown. The defaults here and in the next check
    // differ from the expected values, so a missing key fails.
    EXPECT_EQ(engine::SavedSettings::GetInt("UpgradeBtnState0", 0), 1);
    EXPECT_EQ(engine::SavedSettings::GetInt("UpgradeAdLevel", -1), 2);
    EXPECT_EQ(up->upgradeLevelText[0]->text, "LEVEL 2");
    EXPECT_TRUE(up->adItems[0]->ActiveSelf());

    // Back: play has been started in this run, so the camera returns to the bench first.
    Press("Canvas/UpgradeUI/BackBtnItem/BackBtn");
    // After level 1 the home screen asks for a rating as soon as it is in.
    ASSERT_TRUE(WaitFor(UIType::RateUI, 300));
    // The rating screen lies on top, so the home screen is open but frozen. That is why the wait
    // above is for RateUI and not for MainUI.
    EXPECT_EQ(Manager()->GetUI(UIType::MainUI)->uiState, game::UIState::freeze);
    EXPECT_EQ(cam->CurrState(), CamState::game);
    EXPECT_TRUE(cam->IsAt(cam->successCameraPos, cam->successCameraEul));
}

TEST_F(WorkshopTest, TheHomeBadgeShowsWhenAnUpgradeIsAffordable) {
    // Exactly the first price, which checks that the badge counts an equal balance as enough.
    engine::SavedSettings::SetInt("Money", 200);
    Launch();
    ASSERT_TRUE(WaitFor(UIType::MainUI, 500));
    auto* home = game::GetScreen<game::MainUI>(UIType::MainUI);
    EXPECT_TRUE(home->UpgradeBadgeShown());
    // The upgrade button opens the workshop; before any play the back button keeps the scene view.
    Press("Canvas/MainUI/UpgradeBtnItem/UpgradeBtn");
    ASSERT_TRUE(WaitFor(UIType::UpgradeUI, 300));
    Press("Canvas/UpgradeUI/BackBtnItem/BackBtn");
    ASSERT_TRUE(WaitFor(UIType::MainUI, 300));
    // The counterpart of the test above, where play had been started and Back led to the game
    // view.
    EXPECT_EQ(game::MainCamera::InstanceOrNull()->CurrState(), CamState::scene);
}

// Pictures of the room at track levels 1 and 5 and of the upgrade screen:
// build/<config>/screenshots/Workshop_*_<w>x<h>.png.
class WorkshopScreenshotTest : public WorkshopTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    WorkshopScreenshotTest() : WorkshopTest(looptest::SizedApp(GetParam().first, GetParam().second)) {}
    void Shot(const std::string& name) {
        auto [w, h] = GetParam();
        looptest::ScreenPicture(GetWorld(), name, w, h);
    }
    void ShowScreens(bool on) {
        // Hides both canvases so that the room can be pictured alone. Names are looked up on each
        // call and absent ones skipped, so switching back on relies on Find also returning
        // inactive objects.
        for (const char* n : {"Canvas", "CommonCanvas"})
            if (engine::GameObject* go = GetWorld().Find(n)) go->SetActive(on);
    }
    void RoomAndScreen(const std::string& tag) {
        // The upgrade screen is opened first so that the camera is at the room. Hiding the
        // canvases afterwards leaves the same view for the second picture.
        Manager()->OpenUI(UIType::UpgradeUI);
        ASSERT_TRUE(WaitFor(UIType::UpgradeUI, 300));
        StepFrames(30);
        Shot("Workshop_UpgradeUI_" + tag);
        ShowScreens(false);
        StepFrames(2);
        Shot("Workshop_Room_" + tag);
        ShowScreens(true);
    }
};

TEST_P(WorkshopScreenshotTest, RoomAtLevelsOneAndFive) {
    if (!std::getenv("RB_SCREENSHOTS")) GTEST_SKIP() << "set RB_SCREENSHOTS=1 to write the workshop pictures";
    auto [w, h] = GetParam();
    engine::OffscreenContext gl(w, h);
    if (!gl.IsOpen()) GTEST_SKIP() << "no off-screen GL ES 3 context: " << gl.Error();
    ASSERT_TRUE(GetWorld().GetSystem<engine::RenderSystem>().EnableGpu());
    engine::SavedSettings::SetInt("Money", 1250);
    Launch();
    ASSERT_TRUE(WaitFor(UIType::MainUI, 500));
    RoomAndScreen("Level1");
    // Every track to level 5, as upgrades would bring it, then the room as it loads on a later start.
    EnvironmentController* env = EnvironmentController::InstanceOrNull();
    ASSERT_NE(env, nullptr);
    // Four upgrades take each of the three tracks from level 1 to 5. Calling the controller
    // directly goes around the screen's prices and videos, and no callbacks are needed.
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < 4; ++i) env->Upgrade(t, nullptr, nullptr);
    StepFrames(300);
    engine::SavedSettings::SetInt("Money", 300);
    // The controller keeps its balance in memory, so a new saved value alone would not show.
    // Clearing the flag makes it read the 300 again.
    game::CurrencyController::State().isInit = false;
    // Leaves the upgrade screen, so that RoomAndScreen opens it anew with the new levels and
    // coins.
    Manager()->OpenUI(UIType::MainUI);
    ASSERT_TRUE(WaitFor(UIType::MainUI, 300));
    game::MainCamera::InstanceOrNull()->ChangeToSceneViewImmediately();  // the view a start at these levels opens
    RoomAndScreen("Level5");
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, WorkshopScreenshotTest,
                         ::testing::Values(std::pair{720, 1280}, std::pair{1080, 2340}),
                         [](const auto& info) {
                             // The size becomes the test's name suffix, such as 1080x2340, which
                             // keeps the names distinct and free of forbidden characters.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace workshoptest
