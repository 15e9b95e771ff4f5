/*
 * Checks the three upgrade buttons: which state each one gets, what a click costs and when clicks
 * are ignored. Level and Coins prepare the data before Open calls OnActive; currBtnState then
 * holds the open screen's states, while GetUpgradeState works them out afresh. In the saved
 * settings, UpgradeBtnState0 to 2 are 1 for a track on video, and UpgradeAdLevel is the game level
 * at which that was set.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Random.h"
#include "engine/store/SettingsStore.h"
#include "game/data/DataManager.h"
#include "game/progress/LevelController.h"
#include "game/ui/CurrencyController.h"
#include "game/ui/UpgradeUI.h"
#include "tests/support/PlatformTestKit.h"
#include "tests/support/PlayTest.h"

namespace upgradetest {

using engine::SavedSettings;
using game::UpgradeUI;
using S = UpgradeUI::UpgradeBtnState;
using States = std::array<S, 3>;

// The screen without its layout or the room: levels come from saved settings,
// prices from the shipped tables (200 for the first upgrade of every track).
class UpgradeUITest : public rbtest::PlayTest {
protected:
    UpgradeUITest() {
        engine::GameObject* go = GetWorld().CreateObject("UpgradeUI");
        // Made inactive before the component is added and not activated here; the tests call
        // OnActive themselves.
        go->SetActive(false);
        ui = go->AddComponent<UpgradeUI>();
    }
    void Level(int gameLevel) {
        SavedSettings::SetInt("CurrLevel", gameLevel);
        // Clears the loaded mark, so the controller takes the level from the saved settings again
        // instead of keeping the old one.
        game::LevelController::State().isInit = false;
    }
    void Coins(int n) { game::CurrencyController::SetMoney(n); }
    // Opens the screen and waits out its entry animation.
    void Open() {
        ui->OnActive();
        StepFrames(30);
        // A failed ASSERT in this helper leaves only Open, not the test that called it.
        ASSERT_FALSE(ui->IsStopOption());
    }
    void Click(int t) {
        ui->ClickUpgradeBtn(t);
        StepFrames(60);  // no room: the presentation ends at once, then the entry animation
    }
    // A track with nothing saved counts as level 1, so the first upgrade brings it to 2.
    int TrackLevel(int t) { return SavedSettings::GetInt("UpgradeLevelData-" + std::to_string(t), 1); }
    UpgradeUI* ui = nullptr;
};

TEST_F(UpgradeUITest, AFreshInstallOffersEveryTrackForCoinsOrGreysItOut) {
    Level(1);
    Coins(0);
    EXPECT_EQ(ui->GetUpgradeState(), (States{S::noneMoney, S::noneMoney, S::noneMoney}));
    Coins(200);
    EXPECT_EQ(ui->GetUpgradeState(), (States{S::money, S::money, S::money})) << "exactly the price is enough";
}

TEST_F(UpgradeUITest, ACoinUpgradePutsTheTrackOnVideoUntilALaterGameLevel) {
    Level(5);
    Coins(1000);
    Open();
    Click(1);
    EXPECT_EQ(TrackLevel(1), 2);
    EXPECT_EQ(game::CurrencyController::GetMoney(), 800);
    EXPECT_EQ(ui->currBtnState[1], S::ad);
    EXPECT_EQ(SavedSettings::GetInt("UpgradeBtnState1", 0), 1);
    EXPECT_EQ(SavedSettings::GetInt("UpgradeAdLevel", -1), 5);
    EXPECT_EQ(ui->GetUpgradeState()[1], S::ad) << "still level 5";
    Level(6);
    EXPECT_EQ(ui->GetUpgradeState()[1], S::money) << "a later level puts it back on coins";
    // GetUpgradeState above also saves the change back to coins. The default of 1 makes a missing
    // key fail here.
    EXPECT_EQ(SavedSettings::GetInt("UpgradeBtnState1", 1), 0);
}

TEST_F(UpgradeUITest, PayingTheThirdTrackWhileTwoAreOnVideoSendsOneBackToCoins) {
    Level(3);
    Coins(5000);
    SavedSettings::SetInt("UpgradeBtnState0", 1);
    SavedSettings::SetInt("UpgradeBtnState1", 1);
    // Equal to the current level, so both video marks still hold when the screen opens.
    SavedSettings::SetInt("UpgradeAdLevel", 3);
    Open();
    ASSERT_EQ(ui->currBtnState, (States{S::ad, S::ad, S::money}));
    Click(2);
    int onVideo = 0;
    for (int t = 0; t < 3; ++t) {
        // The test does not fix which track returns to coins; it counts those on video and
        // compares each saved mark with its button.
        onVideo += ui->currBtnState[t] == S::ad;
        EXPECT_EQ(SavedSettings::GetInt("UpgradeBtnState" + std::to_string(t), 0), ui->currBtnState[t] == S::ad ? 1 : 0)
            << t;
    }
    EXPECT_EQ(onVideo, 2) << "never all three on video";
}

TEST_F(UpgradeUITest, MaximumNoMoneyAndNoVideoIgnoreClicks) {
    Level(2);
    // Below the price of 200, so track 1 shows noneMoney while track 0 is at its maximum and track
    // 2 is on video.
    Coins(150);
    SavedSettings::SetInt("UpgradeLevelData-0", game::DataManager::GetMaxUpgradeLevel(0));
    SavedSettings::SetInt("UpgradeBtnState2", 1);
    SavedSettings::SetInt("UpgradeAdLevel", 2);
    Open();
    ASSERT_EQ(ui->currBtnState, (States{S::maxLevel, S::noneMoney, S::ad}));
    ASSERT_FALSE(ui->isVideoAdReady) << "no native layer: no video";
    for (int t = 0; t < 3; ++t) Click(t);
    EXPECT_EQ(game::CurrencyController::GetMoney(), 150);
    EXPECT_EQ(TrackLevel(1), 1);
    EXPECT_EQ(TrackLevel(2), 1);
    EXPECT_FALSE(ui->IsStopOption()) << "nothing started, nothing locked";
}

TEST_F(UpgradeUITest, InputIsBlockedDuringTheEntryAnimation) {
    Level(1);
    Coins(1000);
    ui->OnActive();
    EXPECT_TRUE(ui->IsStopOption());
    // The coins would cover the price of 200, so an unchanged 1000 shows that the lock stopped the
    // click.
    ui->ClickUpgradeBtn(0);
    EXPECT_EQ(game::CurrencyController::GetMoney(), 1000);
}

}  // namespace upgradetest
