/*
 * Tests the coin and key counts together with their saved copies. Changes go through
 * CurrencyController and are checked both in its getters and in the saved settings, and a
 * simulated restart shows what is read back. Limits are probed from both sides: overspending,
 * negative amounts, too many keys, damaged saves and integer overflow.
 */
#include "UIFixture.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/store/SettingsStore.h"

namespace {
using game::CurrencyController;
using engine::SavedSettings;

class CurrencyTest : public uitest::UITest {
protected:
    // Resets the process-wide state, so the next getter has to rely on what was saved.
    void Restart() { engine::ProcessState::ResetAll(); }
};

TEST_F(CurrencyTest, CoinsAreSavedAndNeverGoNegative) {
    CurrencyController::EarnMoney(85, false);
    EXPECT_EQ(SavedSettings::GetInt("Money"), 85);
    // A cost above the balance is refused whole: the 85 coins remain, which the next call then
    // spends.
    EXPECT_FALSE(CurrencyController::CostMoney(86, false));
    EXPECT_TRUE(CurrencyController::CostMoney(85, false));
    EXPECT_EQ(CurrencyController::GetMoney(), 0);
    engine::LogCapture capture;
    CurrencyController::EarnMoney(-5, false);
    CurrencyController::SetMoney(-1);
    EXPECT_FALSE(CurrencyController::CostMoney(-10, false)) << "a negative cost would be a gift";
    EXPECT_EQ(CurrencyController::GetMoney(), 0);
    EXPECT_EQ(SavedSettings::GetInt("Money"), 0);
    Restart();
    EXPECT_EQ(CurrencyController::GetMoney(), 0);
}

TEST_F(CurrencyTest, TheThirdKeySurvivesARestart) {
    CurrencyController::EarnKey(1);
    CurrencyController::EarnKey(1);
    CurrencyController::EarnKey(1);
    EXPECT_EQ(CurrencyController::GetKey(), 3);
    EXPECT_EQ(SavedSettings::GetInt("Key"), 3);
    CurrencyController::EarnKey(1);
    EXPECT_EQ(CurrencyController::GetKey(), 3) << "three is the most";
    Restart();
    EXPECT_EQ(CurrencyController::GetKey(), 3);
    EXPECT_FALSE(CurrencyController::CostKey(4));
    EXPECT_TRUE(CurrencyController::CostKey(3));
    EXPECT_EQ(SavedSettings::GetInt("Key"), 0);
    EXPECT_FALSE(CurrencyController::CostKey(1));
}

TEST_F(CurrencyTest, DamagedSavedCountsAreReportedAndClamped) {
    // Written straight to the settings, past the controller's own checks, and before the first
    // getter call. Reading then has to turn -40 into 0 and 9 into 3.
    SavedSettings::SetInt("Money", -40);
    SavedSettings::SetInt("Key", 9);
    engine::LogCapture capture;
    EXPECT_EQ(CurrencyController::GetMoney(), 0);
    EXPECT_EQ(CurrencyController::GetKey(), 3);
    EXPECT_TRUE(capture.Contains("\"Money\""));
    EXPECT_TRUE(capture.Contains("\"Key\""));
}

TEST_F(CurrencyTest, CoinsSaturateInsteadOfWrappingAround) {
    // The sum would be 2147484000, which is 353 above the largest 32-bit int, so the balance stops
    // at that maximum.
    CurrencyController::SetMoney(2147483000);
    CurrencyController::EarnMoney(1000, false);
    EXPECT_EQ(CurrencyController::GetMoney(), 2147483647);
}

}  // namespace
