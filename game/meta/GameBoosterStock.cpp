/*
 * Adapts the booster host to the boards' BoosterStock interface through one function-local static;
 * kinds that IsBooster rejects read as locked and are never used.
 */
#include "game/meta/GameBoosterStock.h"

#include "game/meta/BoosterHost.h"

namespace {
bool IsStockKind(int kind) { return IsBooster(kind); }

class GameBoosterStock : public BoosterStock {
 public:
  bool IsUnlocked(int kind) const override { return IsStockKind(kind) && boosterHost.boosters[kind].unlocked; }
  void UseOne(int kind) override {
    if (IsStockKind(kind)) boosterHost.boosters[kind].UseOne();
  }
};
}  // namespace

BoosterStock& TheGameBoosterStock() {
  static GameBoosterStock stock;
  return stock;
}
