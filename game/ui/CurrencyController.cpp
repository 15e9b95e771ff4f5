#include "game/ui/CurrencyController.h"

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "game/base/ConstantVar.h"
#include "game/ui/CommonUI.h"
#include "game/ui/UIManager.h"

namespace game {
namespace {

using Prefs = ConstantVar::Prefs;

void ShowOnCounter(int money) {
    UIManager* m = UIManager::InstanceOrNull();
    if (CommonUI* c = m ? m->commonUI.Get() : nullptr) c->UpdateMoneyCount(money);
}

// A saved count outside its range is a damaged value: use the nearest valid one.
int ReadCount(const char* key, int def, int maxValue) {
    int v = engine::SavedSettings::GetInt(key, def);
    if (v < 0 || v > maxValue) {
        int fixed = std::clamp(v, 0, maxValue);
        engine::Log::Error("saved settings {}: key \"{}\" holds {}, outside 0..{}; using {}",
                           engine::SettingsStore::Default().Path(), key, v, maxValue, fixed);
        return fixed;
    }
    return v;
}

}  // namespace

void CurrencyController::Init() {
    if (isInit) return;
    moneyCount = ReadCount(Prefs::Money, SavedKeys::MoneyDefault, INT_MAX);
    keyCount = ReadCount(Prefs::Key, SavedKeys::KeyDefault, MaxKeyCount);
    isInit = true;
}

int CurrencyController::GetMoney() {
    Init();
    return moneyCount;
}

int CurrencyController::GetKey() {
    Init();
    return keyCount;
}

void CurrencyController::EarnMoney(int count, bool isUpdateUI) {
    Init();
    if (count < 0) {
        engine::Log::Error("CurrencyController: EarnMoney({}) refused: a negative amount", count);
        return;
    }
    moneyCount = count > INT_MAX - moneyCount ? INT_MAX : moneyCount + count;
    engine::SavedSettings::SetInt(Prefs::Money, moneyCount);
    if (isUpdateUI) ShowOnCounter(moneyCount);
}

void CurrencyController::SetMoney(int money) {
    Init();
    if (money < 0) {
        engine::Log::Error("CurrencyController: SetMoney({}) refused: a negative balance", money);
        return;
    }
    moneyCount = money;
    engine::SavedSettings::SetInt(Prefs::Money, moneyCount);
    ShowOnCounter(moneyCount);
}

bool CurrencyController::CostMoney(int count, bool isUpdateUI) {
    Init();
    if (count < 0 || moneyCount - count < 0) return false;
    moneyCount -= count;
    engine::SavedSettings::SetInt(Prefs::Money, moneyCount);
    if (isUpdateUI) ShowOnCounter(moneyCount);
    return true;
}

void CurrencyController::EarnKey(int count) {
    Init();
    if (count < 0 || keyCount >= MaxKeyCount) return;
    keyCount = std::min(keyCount + count, MaxKeyCount);
    // The real count is saved, so a third key survives a restart before the key screen.
    engine::SavedSettings::SetInt(Prefs::Key, keyCount);
}

bool CurrencyController::CostKey(int count) {
    Init();
    if (count < 0 || keyCount - count < 0) return false;
    keyCount -= count;
    engine::SavedSettings::SetInt(Prefs::Key, keyCount);
    return true;
}

void CurrencyController::Reset() {
    moneyCount = 0;
    keyCount = 0;
    isInit = false;
}

}  // namespace game
