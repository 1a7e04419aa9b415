#pragma once
// The running tutorial as both boards see it: every answer comes from the tutorial host's
// current step. The level loader hands it to the board it builds.
#include "game/board/alchemy/AlchemyField.h"

class GameFieldTutorial : public AlchemyFieldTutorial {
 public:
  bool StepRunning() const override;
  bool RestrictsBoard() const override;
  bool PicksTileForAction() const override;
  bool AdvancesOnTap() const override;
  bool AdvancesOnBoardTap() const override;
  bool IsCellLocked(TileIdx cell) const override;
  int ChainLength() const override;
  void BonusTargetCells(std::vector<TileIdx>& out) const override;
  void Advance(const std::string& textKey) override;
  void AdvanceOnAction(const std::string& textKey) override;
  bool HidesBoosterUse() const override;
  bool FadesBoard() const override;
  void ShowText() override;
  void CentreOn(Vec2 point) override;
  std::string TextKey() const override;
  WString Text() const override;
  AEType NamedElement() const override;
  int SlotFor(AEType element) const override;
  int StepIndex() const override;
  // A new board: no step's character shown yet.
  void Restart() { shownIndex = -1; }

 private:
  // The character shows once per step: the board asks for the text on every wait for input.
  int shownIndex = -1;
  void ShowCharacterForCurrent();
};

GameFieldTutorial& TheGameFieldTutorial();
