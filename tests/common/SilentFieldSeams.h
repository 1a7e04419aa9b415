#pragma once
// Board seams that do nothing: no sound plays, no effect shows, the end-of-level character lasts
// no time, nothing is recorded or spent and level files' tutorials are dropped. For headless
// boards in tests and benchmarks; with the board's own NullFieldTutorial, no tutorial step runs.
#include <string>
#include <vector>

#include "game/board/alchemy/AlchemyField.h"
#include "game/board/BoardServices.h"
#include "game/board/BoosterStock.h"
#include "game/board/running/FieldSeams.h"
#include "game/board/level/LevelTutorials.h"
#include "game/board/autoplay/NullFieldTutorial.h"
#include "game/board/PlayRecords.h"

struct SilentFieldEvents : FieldEvents {
  void StateEntered(int, int, float) override {}
  void ChainSelectSound(int, int) override {}
  void ChainDrawn(int, TileIdx) override {}
  void ChainReleased(int, bool) override {}
  void ChainCancelled(int) override {}
  void ChainTaken(const std::vector<TileIdx>&) override {}
  void Match3Sound(int) override {}
  void ActionSound(int) override {}
  void MoveLogged() override {}
  void LevelEnded(bool) override {}
  void BonusesCreated(int) override {}
  void BlastFX(int, TileIdx, const TileIdx*, int) override {}
  void ChipBreakFX(TileIdx, int) override {}
  void ChipMatchSound(int, bool) override {}
  void DiamondFlight(TileIdx) override {}
  void TilesDestroyed(int) override {}
  float StartEndCharacter(bool, Vec2, float) override { return 0; }
};

struct SilentBoardServices : BoardServices {
  void PlaySound(const std::string&) override {}
  void ObstacleHitFX(Vec2, const DescObstacle&, int) override {}
  void LockedFX(Vec2, int) override {}
  void ObstacleDestroyed(const DescObstacle&) override {}
};

struct SilentPlayRecords : PlayRecords {
  void RecordChain(int32_t, const int32_t[7]) override {}
  void RecordInGameAction(int32_t) override {}
  void RecordTurnScore(int32_t) override {}
  void RecordTotalScore(int32_t) override {}
  void RecordObstacleDestroyed(int32_t) override {}
  void RecordLevelWon(int32_t) override {}
  void RecordLevelLost() override {}
  void RecordLevelProgress() override {}
  void RecordMove(int32_t, const LevelWithType&) override {}
  void RecordAlchemyMove(int32_t, const LevelWithType&) override {}
};

struct SilentBoosterStock : BoosterStock {
  bool IsUnlocked(int) const override { return false; }
  void UseOne(int) override {}
};

struct SilentLevelTutorials : LevelTutorials {
  void Reset() override {}
  void LoadBlock(const ScriptReader&) override {}
};
