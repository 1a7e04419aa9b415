/*
 * Routes the board's play records to the player statistics and, for moves, to the first-time
 * funnel; the adapter keeps no state of its own and lives in one function-local instance.
 */
#include "game/online/GamePlayRecords.h"

#include "game/online/Funnel.h"
#include "game/online/Statistics.h"

namespace {
class GamePlayRecords : public PlayRecords {
 public:
  void RecordChain(int32_t length, const int32_t counts[7]) override { statistics.RecordChain(length, counts); }
  void RecordInGameAction(int32_t kind) override { statistics.RecordInGameAction(kind); }
  void RecordTurnScore(int32_t points) override { statistics.RecordTurnScore(points); }
  void RecordTotalScore(int32_t points) override { statistics.RecordTotalScore(points); }
  void RecordObstacleDestroyed(int32_t type) override { statistics.RecordObstacleDestroyed(type); }
  void RecordLevelWon(int32_t score) override { statistics.RecordLevelWon(score); }
  // A loss ends the level in the statistics with a false outcome; wins go through RecordLevelWon
  // instead.
  void RecordLevelLost() override { statistics.OnLevelEnd(false); }
  void RecordLevelProgress() override { statistics.OnLevelProgress(); }
  void RecordMove(int32_t moves, const LevelWithType& key) override { LogFunnelMove(moves, key); }
  void RecordAlchemyMove(int32_t reactions, const LevelWithType& key) override { LogFunnelAlchemyMove(reactions, key); }
};
}  // namespace

PlayRecords& TheGamePlayRecords() {
  // Built on the first call and shared by every later caller.
  static GamePlayRecords records;
  return records;
}
