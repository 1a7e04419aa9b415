#include "game/board/FieldSeams.h"

#include "Engine/Sound/GameSounds.h"
#include "game/board/Level.h"
#include "game/core/events/AchievementEventList.h"
#include "game/board/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/online/Funnel.h"
#include "game/online/Statistics.h"

void GameFieldEvents::ChainSelectSound(int count, int kind) {
  (void)kind;  // the goals' sound picks by kind; until then the count alone
  PlayChipSelectSound(count < 0 ? 0u : (unsigned)count);
}

void GameFieldEvents::Match3Sound(int index) { PlayMatch3Sound(index); }
void GameFieldEvents::ActionSound(int action) { PlayActionSound(action); }
// Jingles exist for the chip colours only.
void GameFieldEvents::ChipMatchSound(int kind, bool jingle) { PlayChipMatchSound(kind, jingle && kind >= 0 && kind <= 9); }

void GameFieldEvents::MoveLogged() { LogFunnelMove(CurrentLevel.movesUsed, CurrentLevelKey()); }

// A won level goes through its score (the best level score, then the end); a lost one ends alone.
void GameFieldEvents::LevelEnded(bool won) {
  if (won)
    statistics.RecordLevelWon(CurrentLevel.score);
  else
    statistics.OnLevelEnd(false);
}

void GameFieldEvents::TilesDestroyed(int count) { FireTilesDestroyedEvent(count); }

FieldTutorial& NullFieldTutorial() {
  static FieldTutorial tutorial;
  return tutorial;
}

FieldEvents& NullFieldEvents() {
  static FieldEvents events;
  return events;
}

GameFieldEvents& TheGameFieldEvents() {
  static GameFieldEvents events;
  return events;
}
