#pragma once
// The alchemy board's services with nothing behind them: no sound, effects that last no time,
// and a start element's carrier that lands at once on `board`.
#include "game/board/alchemy/AlchemyField.h"

class SilentAlchemyServices : public AlchemyServices {
 public:
  AlchemyField* board = nullptr;  // where carriers land; none: they land nowhere
  void PlaySound(const std::string&) override {}
  void Match3Sound(int) override {}
  void AlchemySound(int) override {}
  void StartAlchemyLevelFX(Vec2, float& appearMs, float& lengthMs, FloatRect&) override { appearMs = lengthMs = 0; }
  void ReactionFX(AEType, AEType carried, int slot, const std::vector<Vec2>&, float) override {
    if (board && carried != 0) board->AddReactionElement(carried, slot, true);
  }
  void ClearReactionFX() override {}
  void ReactionStartFX(Vec2, bool, float) override {}
  void ElementCreateFX(Vec2, bool, const std::string&) override {}
  float AlchemyCompleteFX(Vec2, const std::string&) override { return 0; }
  float AlchemyFailFX(Vec2) override { return 0; }
  void IntersceneFX(AFElement&) override {}
  void BoosterUsed(int) override {}
  void RecordLevelScore() override {}
  void FunnelMove() override {}
};
