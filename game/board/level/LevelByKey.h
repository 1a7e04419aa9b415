#pragma once
// The level the player is on, by key, and the reading of its level file.
#include "game/core/model/LevelWithType.h"

// Reads "<key>.lvl" with the alchemy or the match-3 level reader.
bool LoadLevelByKey(const LevelWithType& key);
// The stored current level; the furthest open level while it is unset.
void GetCurrentLevel(LevelWithType& out);
LevelWithType CurrentLevelKey();
void SetStoredCurrentLevel(const LevelWithType& key);
