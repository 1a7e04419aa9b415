#pragma once
// Where the store's money moves are counted (the player statistics fill it in at start-up).
#include <cstdint>

class MoneyLedger {
 public:
  virtual ~MoneyLedger() = default;
  virtual void MoneySpent(int32_t slot, int32_t amount) = 0;
  virtual void MoneyEarned(int32_t slot, int32_t amount) = 0;
};

// The ledger SpendMoney and AddMoney report to; none counts nothing.
void SetMoneyLedger(MoneyLedger* ledger);
MoneyLedger* GetMoneyLedger();
