#pragma once
// The tutorial of a board that has none: no step ever runs, nothing is locked, asked or shown.
// For the board tools, the tests and the benchmarks; fits both boards.
#include <string>
#include <vector>

#include "game/board/alchemy/AlchemyField.h"

class NullFieldTutorial : public AlchemyFieldTutorial {
 public:
  bool StepRunning() const override { return false; }
  bool RestrictsBoard() const override { return false; }
  bool PicksTileForAction() const override { return false; }
  bool AdvancesOnTap() const override { return false; }
  bool AdvancesOnBoardTap() const override { return false; }
  bool IsCellLocked(TileIdx) const override { return false; }
  int ChainLength() const override { return 0; }
  void BonusTargetCells(std::vector<TileIdx>& out) const override { out.clear(); }
  void Advance(const std::string&) override {}
  void AdvanceOnAction(const std::string&) override {}
  bool HidesBoosterUse() const override { return false; }
  bool FadesBoard() const override { return false; }
  void ShowText() override {}
  void CentreOn(Vec2) override {}
  std::string TextKey() const override { return {}; }
  WString Text() const override { return {}; }
  AEType NamedElement() const override { return 0; }
  int SlotFor(AEType) const override { return -1; }
  int StepIndex() const override { return 0; }
};
