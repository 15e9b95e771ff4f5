// A player on level 2 finishes its third level part and meets the bonus
// offer: the video is watched on the desktop stand-in for the phone, the bonus
// appliance is repaired with touches, its coins are collected, and the level
// goes on with the level part that was next.
#include <memory>

#include "LoopFixture.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "game/base/ConstantVar.h"
#include "game/platform/DesktopNativeSim.h"
#include "game/ui/SuccessUI_Bonus.h"

namespace {
using game::UIType;

// Plays one stretch of the game loop from saved progress: a normal level part, the bonus offer,
// the bonus appliance and the return to the home screen. The saved progress and the simulated
// platform must be in place before Launch. The offered sum, the next level part and the coin
// balance are noted on the way and compared once the bonus is collected.
class BonusLevelTest : public looptest::LoopTest {};

TEST_F(BonusLevelTest, TheOfferAfterTheThirdPartPlaysTheBonusApplianceAndPaysItsCoins) {
    engine::SavedSettings::SetInt(game::ConstantVar::Prefs::CurrLevel, 2);
    // The index counts from 0, so 2 is the third level part.
    engine::SavedSettings::SetInt(game::ConstantVar::Prefs::CurrLevelPart, 2);
    game::DesktopSimSettings s;
    s.interstitialReady = false;
    auto sim = std::make_shared<game::DesktopNativeSim>(s);
    game::NativeActivity::SetCurrent(sim);
    Launch();
    ASSERT_TRUE(WaitFor(UIType::MainUI, 400));
    game::SuccessUI_LevelPart* success = PlayToSuccessScreen();
    ASSERT_NE(success, nullptr);
    // The button must have grown to nearly full size and the screen must accept input, or the
    // press could come too early.
    ASSERT_TRUE(RunUntil([&] { return success->collectBtnItem->transform()->LocalScale().x > 0.99f && !success->IsStopOption(); }, 600));
    Press("Canvas/SuccessUI_LevelPart/CollectBtnItem/CollectBtn");

    ASSERT_TRUE(WaitFor(UIType::SuccessUI_BeforeBonus, 600)) << "the offer follows the third level part of level 2";
    auto* offer = game::GetScreen<game::SuccessUI_BeforeBonus>(UIType::SuccessUI_BeforeBonus);
    const int nextPart = game::LevelController::GetCurrLevelPart();  // the index has moved on
    // Copied now, while the offer is open, to compare with the sum the result screen pays.
    const std::string offered = offer->rewardMoneyCount->text;
    ASSERT_TRUE(RunUntil([&] { return offer->isVideoAdReady; }, 120));
    // Read after the normal level part's reward was collected, so the later difference is the
    // bonus alone.
    const int coins = game::CurrencyController::GetMoney();
    Press("Canvas/SuccessUI_BeforeBonus/AdBtnItem/AdBtn");
    // Waiting for the fade to end as well keeps the player's touches from starting during the
    // transition.
    ASSERT_TRUE(RunUntil([&] { return IsTop(UIType::GameUI) && !Manager()->commonUI->isPlayFade; }, 900))
        << "the watched video opens the bonus level";
    EXPECT_TRUE(game::LevelController::State().isBonusLevel);
    ASSERT_TRUE(PlayTheLevelPart()) << "worked: " << (player ? player->WorkedText() : "");

    ASSERT_TRUE(WaitFor(UIType::SuccessUI_AfterBonus, 900)) << "the bonus appliance ends on its own result";
    auto* result = game::GetScreen<game::SuccessUI_AfterBonus>(UIType::SuccessUI_AfterBonus);
    EXPECT_EQ(offered, "$" + std::to_string(result->moneyCount));
    // Started only now, so the load line found at the end belongs to the return from the bonus.
    engine::LogCapture log;
    Press("Canvas/SuccessUI_AfterBonus/CollectBtnItem/CollectBtn");
    ASSERT_TRUE(WaitFor(UIType::MainUI, 900));
    EXPECT_EQ(game::CurrencyController::GetMoney() - coins, result->moneyCount);
    EXPECT_EQ(game::LevelController::GetCurrLevel(), 2);
    // The index went from 2 to 3 with the normal part; the bonus must not push it to 4, in memory
    // or in the saved settings.
    EXPECT_EQ(game::LevelController::GetCurrLevelPartIndex(), 3);
    EXPECT_EQ(engine::SavedSettings::GetInt(game::ConstantVar::Prefs::CurrLevel, 0), 2);
    EXPECT_EQ(engine::SavedSettings::GetInt(game::ConstantVar::Prefs::CurrLevelPart, 0), 3);
    EXPECT_TRUE(log.Contains("load appliance : " + std::to_string(nextPart)));
}

}  // namespace
