/*
 * Defines the ten play-event lists and the functions that fire them. Each Fire function passes its
 * arguments straight to its list, except tiles and bonuses, which drop counts below 1.
 * DestroyAchievementEventLists clears the lists in the reverse of the order they are defined here.
 */
#include "game/core/events/AchievementEventList.h"

AchievementEventList<int> ScoreForTurnEvent;
AchievementEventList<int> TilesDestroyedEvent;
AchievementEventList<int, int, int> ChainMadeEvent;
AchievementEventList<int> ChipsDestroyedEvent;
AchievementEventList<int> BonusesCreatedEvent;
AchievementEventList<> ObstacleDestroyedEvent;
AchievementEventList<int> BoosterUsedEvent;
AchievementEventList<> LevelStartedEvent;
AchievementEventList<> LevelFinishedEvent;
AchievementEventList<int> LevelWonEvent;

// Fired for every score, including 0.
void FireScoreForTurnEvent(int score) { ScoreForTurnEvent.Fire(score); }

void FireTilesDestroyedEvent(int count) {
  // Negative counts are dropped as well as 0.
  if (count > 0) TilesDestroyedEvent.Fire(count);
}

void FireChainMadeEvent(int chainLength, int markedCells, int bonusesInChain) {
  ChainMadeEvent.Fire(chainLength, markedCells, bonusesInChain);
}

void FireChipsDestroyedEvent(int count) { ChipsDestroyedEvent.Fire(count); }

void FireBonusesCreatedEvent(int count) {
  // The same rule as tiles, written another way: a count of 0 or less fires nothing.
  if (count >= 1) BonusesCreatedEvent.Fire(count);
}

void FireObstacleDestroyedEvent() { ObstacleDestroyedEvent.Fire(); }
void FireBoosterUsedEvent(int boosterType) { BoosterUsedEvent.Fire(boosterType); }
void FireLevelStartedEvent() { LevelStartedEvent.Fire(); }
void FireLevelFinishedEvent() { LevelFinishedEvent.Fire(); }
void FireLevelWonEvent(int stars) { LevelWonEvent.Fire(stars); }

// Clearing deletes every node, so any Node pointer a subscriber kept from Subscribe is left
// dangling.
void DestroyAchievementEventLists() {
  LevelWonEvent.Clear();
  LevelFinishedEvent.Clear();
  LevelStartedEvent.Clear();
  BoosterUsedEvent.Clear();
  ObstacleDestroyedEvent.Clear();
  BonusesCreatedEvent.Clear();
  ChipsDestroyedEvent.Clear();
  ChainMadeEvent.Clear();
  TilesDestroyedEvent.Clear();
  ScoreForTurnEvent.Clear();
}
