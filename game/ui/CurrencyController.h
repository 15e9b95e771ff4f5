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

    // Tests and restarts: read the saved counts again on next use.
    static void Reset();

    static inline int moneyCount = 0;
    static inline int keyCount = 0;
    static inline bool isInit = false;
};

}  // namespace game
