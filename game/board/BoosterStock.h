#pragma once
// The player's booster stock as the boards use it. Both operations are pure: the game installs
// its version at start-up; with none installed no booster is unlocked early and a used one is
// taken from nowhere (tools and tests that play boards alone).
class BoosterStock {
 public:
  virtual ~BoosterStock() = default;
  // The booster of `kind` was unlocked early: usable before its unlock level.
  virtual bool IsUnlocked(int kind) const = 0;
  // One booster of `kind` was used on the board.
  virtual void UseOne(int kind) = 0;
};

// Null puts none back. The caller keeps ownership.
void SetBoosterStock(BoosterStock* stock);
// Null when none is installed.
BoosterStock* GetBoosterStock();
