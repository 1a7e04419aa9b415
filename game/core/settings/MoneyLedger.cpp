/*
 * Holds one process-wide ledger pointer, set and read through two accessors.
 */
#include "game/core/settings/MoneyLedger.h"

namespace {
MoneyLedger* g_ledger = nullptr;
}  // namespace

void SetMoneyLedger(MoneyLedger* ledger) { g_ledger = ledger; }

MoneyLedger* GetMoneyLedger() { return g_ledger; }
