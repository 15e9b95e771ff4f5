/*
 * Keeps the money and key counts in memory and writes each accepted change to the saved settings
 * at once. Init loads both on first use, and every public method calls it before touching a count,
 * so callers need no set-up. Changes in money can also be passed to the coin counter on the
 * overlay; key changes are not shown from here.
 */
#include "game/ui/CurrencyController.h"

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/store/SettingsStore.h"
#include "game/base/ConstantVar.h"
#include "game/ui/CommonUI.h"
#include "game/ui/UIManager.h"

namespace game {
namespace {

using Prefs = ConstantVar::Prefs;

// With no UI manager or overlay the call does nothing; the overlay reads the balance itself when
// it starts.
void ShowOnCounter(int money) {
    UIManager* m = UIManager::InstanceOrNull();
    if (CommonUI* c = m ? m->commonUI.Get() : nullptr) c->UpdateMoneyCount(money);
}

// A saved count outside its range is a damaged value: use the nearest valid one.
int ReadCount(const char* key, int def, int maxValue) {
    int v = engine::SavedSettings::GetInt(key, def);
    if (v < 0 || v > maxValue) {
        // The corrected value is used in memory but not written back here. For money the upper
        // limit is INT_MAX, so just a negative value can fail the check.
        int fixed = std::clamp(v, 0, maxValue);
        engine::Log::Error("saved settings {}: key \"{}\" holds {}, outside 0..{}; using {}",
                           engine::SettingsStore::Default().Path(), key, v, maxValue, fixed);
        return fixed;
    }
    return v;
}

}  // namespace

void CurrencyController::Init() {
    StateData& s = State();
    // Later calls return here, so the saved values are not read again over newer ones in memory.
    if (s.isInit) return;
    s.moneyCount = ReadCount(Prefs::Money, SavedKeys::MoneyDefault, INT_MAX);
    s.keyCount = ReadCount(Prefs::Key, SavedKeys::KeyDefault, MaxKeyCount);
    s.isInit = true;
}

int CurrencyController::GetMoney() {
    Init();
    return State().moneyCount;
}

int CurrencyController::GetKey() {
    Init();
    return State().keyCount;
}

void CurrencyController::EarnMoney(int count, bool isUpdateUI) {
    StateData& s = State();
    // Has to come before the sum: adding to an unloaded count would save a wrong balance over the
    // real one.
    Init();
    if (count < 0) {
        engine::Log::Error("CurrencyController: EarnMoney({}) refused: a negative amount", count);
        return;
    }
    // Compares before adding so the sum can't overflow. With 2147483000 held, 647 still fit, so
    // earning 1000 stops at INT_MAX.
    s.moneyCount = count > INT_MAX - s.moneyCount ? INT_MAX : s.moneyCount + count;
    engine::SavedSettings::SetInt(Prefs::Money, s.moneyCount);
    if (isUpdateUI) ShowOnCounter(s.moneyCount);
}

void CurrencyController::SetMoney(int money) {
    StateData& s = State();
    Init();
    if (money < 0) {
        engine::Log::Error("CurrencyController: SetMoney({}) refused: a negative balance", money);
        return;
    }
    s.moneyCount = money;
    engine::SavedSettings::SetInt(Prefs::Money, s.moneyCount);
    ShowOnCounter(s.moneyCount);
}

bool CurrencyController::CostMoney(int count, bool isUpdateUI) {
    StateData& s = State();
    Init();
    // Both numbers are zero or more here, so the subtraction can't overflow. Costing 50 with 30
    // held gives -20 and is refused with nothing changed or saved.
    if (count < 0 || s.moneyCount - count < 0) return false;
    s.moneyCount -= count;
    engine::SavedSettings::SetInt(Prefs::Money, s.moneyCount);
    if (isUpdateUI) ShowOnCounter(s.moneyCount);
    return true;
}

void CurrencyController::EarnKey(int count) {
    StateData& s = State();
    Init();
    // Keys beyond MaxKeyCount are dropped without a message, and a full count is not saved again.
    if (count < 0 || s.keyCount >= MaxKeyCount) return;
    s.keyCount = std::min(s.keyCount + count, MaxKeyCount);
    // The real count is saved, so a third key survives a restart before the key screen.
    engine::SavedSettings::SetInt(Prefs::Key, s.keyCount);
}

// Returns false, with the count untouched, when there are too few keys or the amount is negative.
bool CurrencyController::CostKey(int count) {
    StateData& s = State();
    Init();
    if (count < 0 || s.keyCount - count < 0) return false;
    s.keyCount -= count;
    engine::SavedSettings::SetInt(Prefs::Key, s.keyCount);
    return true;
}

CurrencyController::StateData& CurrencyController::State() {
    return engine::ProcessState::Of<StateData>("CurrencyController");
}

}  // namespace game
