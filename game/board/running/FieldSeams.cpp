/*
 * Fills in the game's side of the board's event seam. State changes and chain actions become debug
 * log lines, and sounds go to the sound functions. Moves and level ends go to the play records
 * when they exist, and bonus and tile counts become achievement events. One GameFieldEvents lives
 * as a function-local static returned by TheGameFieldEvents.
 */
#include "game/board/running/FieldSeams.h"

#include "Engine/Sound/GameSounds.h"
#include "Platform/Log.h"
#include "game/board/level/Level.h"
#include "game/core/events/AchievementEventList.h"
#include "game/board/level/LevelByKey.h"
#include "game/board/PlayRecords.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/board/tiles/Tile.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/effects/BoardEffects.h"

void GameFieldEvents::StateEntered(int from, int to, float timeLeft) {
  LogDebug("Board: state %d > %d, %.0f ms\n", from, to, timeLeft);
}

std::string ChainSoundSet(int kind, const std::vector<std::string>& colourNames, const std::vector<unsigned>& slotOrder) {
  // A wildcard gets "a" before any range check; a negative kind or one past the slot order gets an
  // empty name.
  if (kind == kKindWildcard) return "a";
  if (kind < 0 || (size_t)kind >= slotOrder.size()) return std::string();
  // Example: with slot order {1, 2, 0}, kind 2 maps to slot 0 and takes colourNames[0]; a slot
  // past colourNames gives "".
  const unsigned slot = slotOrder[(size_t)kind];
  return slot < colourNames.size() ? colourNames[slot] : std::string();
}

void GameFieldEvents::ChainSelectSound(int count, int kind) {
  // A negative count is clamped to 0 before the cast to unsigned, which would otherwise wrap to a
  // huge value.
  PlayChipSelectSound(ChainSoundSet(kind, CurrentLevel.chipColourNames, ChipSlotOrder), count < 0 ? 0u : (unsigned)count);
}

void GameFieldEvents::ChainDrawn(int count, TileIdx last) {
  if (count == 0)
    LogDebug("Board: press, no chain\n");
  else
    LogDebug("Board: chain drawn to %d,%d, %d cells\n", last.row, last.column, count);
}

void GameFieldEvents::ChainReleased(int count, bool accepted) {
  if (count == 0)
    LogDebug("Board: release, no chain\n");
  else
    LogDebug("Board: release, chain of %d %s\n", count, accepted ? "accepted" : "refused");
}

void GameFieldEvents::ChainCancelled(int count) { LogDebug("Board: chain of %d cancelled\n", count); }

void GameFieldEvents::ChainTaken(const std::vector<TileIdx>& cells) {
  std::string list;
  for (const TileIdx& cell : cells) list += " " + std::to_string(cell.row) + "," + std::to_string(cell.column);
  LogDebug("Board: chain of %d taken:%s\n", (int)cells.size(), list.c_str());
}

void GameFieldEvents::Match3Sound(int index) { PlayMatch3Sound(index); }
void GameFieldEvents::ActionSound(int action) { PlayActionSound(action); }
// Jingles exist for the chip colours only.
void GameFieldEvents::ChipMatchSound(int kind, bool jingle) { PlayChipMatchSound(kind, jingle && kind >= 0 && kind <= 9); }

void GameFieldEvents::MoveLogged() {
  // Without play records the move goes unrecorded; the records get the moves used so far and the
  // level's key.
  if (PlayRecords* records = GetPlayRecords()) records->RecordMove(CurrentLevel.movesUsed, CurrentLevelKey());
}

// A won level goes through its score (the best level score, then the end); a lost one ends alone.
void GameFieldEvents::LevelEnded(bool won) {
  PlayRecords* records = GetPlayRecords();
  // Without play records neither a win nor a loss is recorded.
  if (!records) return;
  if (won)
    records->RecordLevelWon(CurrentLevel.score);
  else
    records->RecordLevelLost();
}

void GameFieldEvents::BonusesCreated(int count) { FireBonusesCreatedEvent(count); }
void GameFieldEvents::TilesDestroyed(int count) { FireTilesDestroyedEvent(count); }

float GameFieldEvents::StartEndCharacter(bool won, Vec2 centre, float speed) {
  return AddLevelEndCharacterFX(centre, won, speed, 0);
}

GameFieldEvents& TheGameFieldEvents() {
  // Built on the first call and shared by every caller after it.
  static GameFieldEvents events;
  return events;
}
