// From launch through a level part and its success chain back to the home
// screen, headless, with taps where a player would tap.
#include <algorithm>

#include "LoopFixture.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "game/presentation/EffectController.h"
#include "game/ui/MainUI.h"

namespace {
using game::LevelController;
using game::UIType;

class LaunchToHomeTest : public looptest::LoopTest {};

TEST_F(LaunchToHomeTest, ALevelPartPaysItsCoinsAndTheNextOneWaitsOnTheBench) {
    engine::LogCapture log;
    Launch();
    ASSERT_TRUE(RunUntil([&] { return IsTop(UIType::LoadingUI); }, 60)) << "start-up opens the loading screen";
    ASSERT_TRUE(WaitFor(UIType::MainUI, 400)) << "the bar fills and the home screen opens";
    auto* home = game::GetScreen<game::MainUI>(UIType::MainUI);
    EXPECT_EQ(home->levelText->text, "LEVEL 1");
    ASSERT_NE(GetWorld().Find("Workshop"), nullptr) << "the workshop room was built behind the bar";

    // The back key asks to quit; staying returns home.
    Back();
    ASSERT_TRUE(WaitFor(UIType::QuitUI, 60));
    Press("Canvas/QuitUI/Window/No");
    ASSERT_TRUE(WaitFor(UIType::MainUI, 120));

    // Play: the level part is played with touches; the appliance opens its success screen itself.
    const int played = LevelController::GetCurrLevelPart();
    // The workshop's confetti goes off when the appliance is repaired.
    auto* fx = game::EffectController::InstanceOrNull();
    ASSERT_TRUE(fx && fx->successEffect.Get()) << "the scene's success effect is missing";
    int confettiFrames = 0;
    const int watch = GetWorld().AddHook(engine::FramePhase::LateUpdate, [&] {
        if (engine::GameObject* c = fx->successEffect.Get(); c && c->ActiveInHierarchy()) ++confettiFrames;
    });
    auto* success = PlayToSuccessScreen();
    GetWorld().RemoveHook(watch);
    ASSERT_NE(success, nullptr);
    EXPECT_GT(confettiFrames, 0) << "no confetti for the repaired appliance";
    EXPECT_NE(LevelController::GetCurrLevelPart(), played) << "the saved position moved on";
    for (const char* name : {"Screw1", "Casing", "FanGrille"})
        EXPECT_NE(std::find(player->Worked().begin(), player->Worked().end(), name), player->Worked().end())
            << name << " was never worked; worked: " << player->WorkedText();
    const int reward = success->moneyCount;
    ASSERT_GT(reward, 0);
    // No video is ready without a native layer: the plain collect button comes after its delay.
    ASSERT_TRUE(RunUntil([&] { return success->collectBtnItem->transform()->LocalScale().x > 0.99f; }, 400));
    Press("Canvas/SuccessUI_LevelPart/CollectBtnItem/CollectBtn");
    EXPECT_EQ(game::CurrencyController::GetMoney(), reward) << "stored before the coins fly";
    ASSERT_TRUE(WaitFor(UIType::MainUI, 600)) << "the chain ends at home";
    EXPECT_EQ(home->levelPartArr[0]->color.g, home->levelPartEnableColor.g) << "the first pip is lit";
    EXPECT_TRUE(log.Contains("load appliance : " + std::to_string(LevelController::GetCurrLevelPart())))
        << "the next level part's appliance was loaded";

    // A restart keeps the position and the coins.
    const int part = LevelController::GetCurrLevelPartIndex();
    EXPECT_EQ(part, 1);
    engine::ProcessState::ResetAll();
    EXPECT_EQ(LevelController::GetCurrLevel(), 1);
    EXPECT_EQ(LevelController::GetCurrLevelPartIndex(), 1);
    EXPECT_EQ(game::CurrencyController::GetMoney(), reward);
}

// The appliance the chain put on the bench is the one PLAY starts next, and it plays to its end as well.
TEST_F(LaunchToHomeTest, TheNextLevelPartPlaysFromHomeToo) {
    Launch();
    ASSERT_TRUE(WaitFor(UIType::MainUI, 400));
    auto* home = game::GetScreen<game::MainUI>(UIType::MainUI);
    int coins = 0;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("level part " + std::to_string(LevelController::GetCurrLevelPart()));
        auto* success = PlayToSuccessScreen();
        ASSERT_NE(success, nullptr);
        coins += success->moneyCount;
        ASSERT_TRUE(RunUntil([&] { return success->collectBtnItem->transform()->LocalScale().x > 0.99f && !success->IsStopOption(); }, 400));
        Press("Canvas/SuccessUI_LevelPart/CollectBtnItem/CollectBtn");
        EXPECT_EQ(game::CurrencyController::GetMoney(), coins);
        ASSERT_TRUE(WaitFor(UIType::MainUI, 600));
        EXPECT_EQ(LevelController::GetCurrLevelPartIndex(), round + 1);
        EXPECT_EQ(home->levelPartArr[static_cast<size_t>(round)]->color.g, home->levelPartEnableColor.g)
            << "pip " << round << " is lit";
    }
    EXPECT_NE(home->levelPartArr[2]->color.g, home->levelPartEnableColor.g) << "the third is still to come";
}

TEST_F(LaunchToHomeTest, SettingsOpenOverHomeAndSaveTheirToggles) {
    Launch();
    ASSERT_TRUE(WaitFor(UIType::MainUI, 400));
    Press("Canvas/MainUI/SettingsBtnItem/SettingsBtn");
    ASSERT_TRUE(WaitFor(UIType::SettingsUI, 120));
    Press("Canvas/SettingsUI/Window/HapticBtn");
    EXPECT_EQ(engine::SavedSettings::GetInt("HapicData", 0), -1);
    Press("Canvas/SettingsUI/Window/ContinueBtnItem/ContinueBtn");
    ASSERT_TRUE(WaitFor(UIType::MainUI, 120));
}

}  // namespace
