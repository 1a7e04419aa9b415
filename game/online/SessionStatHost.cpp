/*
 * Reports the running level's lifecycle. A start resets the progress mark, each progress check
 * emits every threshold newly crossed, and an end captures the record before it goes to the event
 * bus, the funnel and the outcome listener. Each event carries the payer flag from rfmHost.
 */
#include "game/online/SessionStatHost.h"

#include "game/board/level/Level.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/events/GameEventBus.h"
#include "game/online/Funnel.h"
#include "game/online/LevelOutcomeListener.h"
#include "game/online/RFMHost.h"

const int32_t LevelProgressThresholds[4] = {50, 80, 90, 95};

LevelSnapshot& GameLevelRecord::Snapshot() { return CurrentLevel.snapshot; }
void GameLevelRecord::Capture() { CurrentLevel.snapshot.Capture(); }

GameLevelRecord& TheGameLevelRecord() {
  static GameLevelRecord record;
  return record;
}

LevelSnapshot& SessionStatHost::Snapshot() { return levelRecord->Snapshot(); }

void SessionStatHost::OnLevelStart() {
  // Reset so that a replayed level reports its thresholds again.
  lastProgress = 0;
  GameEventBus::NotifyLevelStarted(Snapshot(), rfmHost.IsPayer());
  LogFunnelLevelStart(LevelWithType::Parse(Snapshot().levelKey));
}

void SessionStatHost::OnLevelProgress() {
  const LevelSnapshot& s = Snapshot();
  const int32_t p = s.progressPercent;
  // With lastProgress 45 and p 92, this reports 50, 80 and 90. A later check at 96 adds only 95.
  for (int32_t t : LevelProgressThresholds)
    if (p >= t && lastProgress < t) GameEventBus::NotifyLevelProgress(t, s, rfmHost.IsPayer());
  lastProgress = p;
}

void SessionStatHost::OnLevelEnd(bool won) {
  // Captured first so that the events carry the level's final counters.
  levelRecord->Capture();
  LevelSnapshot& s = Snapshot();
  if (won)
    GameEventBus::NotifyLevelComplete(s, rfmHost.IsPayer());
  else
    GameEventBus::NotifyLevelFailed(s, rfmHost.IsPayer());
  const LevelWithType key = LevelWithType::Parse(s.levelKey);
  LogFunnelLevelEnd(key);
  if (LevelOutcomeListener* listener = GetLevelOutcomeListener()) {
    if (won)
      listener->LevelWon(key);
    else
      listener->LevelFailed(key);
  }
}
