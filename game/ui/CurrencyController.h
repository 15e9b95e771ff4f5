#pragma once
// The player's coins and keys, kept in memory and in saved settings.
// Counts never go negative; a request that would is refused and logged.
namespace game {

class CurrencyController {
public:
    static constexpr int MaxKeyCount = 3;

    static void Init();
    static int GetMoney();
    static int GetKey();
    static void EarnMoney(int count, bool isUpdateUI);
    static void SetMoney(int money);
    // False (and nothing changes) when the coins do not cover the cost.
    static bool CostMoney(int count, bool isUpdateUI);
    static void EarnKey(int count);
    static bool CostKey(int count);

    // The counts in memory; after the process reset they are read from the
    // saved settings again on next use.
    struct StateData {
        int moneyCount = 0;
        int keyCount = 0;
        bool isInit = false;
    };
    static StateData& State();
};

}  // namespace game
