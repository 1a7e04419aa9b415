/*
 * Keeps the installed booster stock as a non-owning pointer, null until set.
 */
#include "game/board/BoosterStock.h"

namespace {
BoosterStock* g_stock = nullptr;
}  // namespace

void SetBoosterStock(BoosterStock* stock) { g_stock = stock; }

BoosterStock* GetBoosterStock() { return g_stock; }
