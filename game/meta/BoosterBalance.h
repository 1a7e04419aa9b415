#pragma once
// The per-booster balance values the booster table reads, by booster id, and the level query
// behind the free refill. A list of the gameplay values shorter than the id reads as "none".
#include <cstdint>

// "BoosterUnlockLevel": the main level that unlocks the booster; -1 (never by level) when missing.
int BoosterUnlockLevel(int id);
// "BoosterRefillLevel": the level whose completion enables the refill; -1 (no refill) when missing.
int BoosterRefillLevel(int id);
// "BoosterRefillTime" in seconds; 0 (no refill) for a missing or non-positive entry.
int64_t BoosterRefillSeconds(int id);
// Progress of a main-list level (0 locked, 1 open, 2-4 completed); -1 when no pack holds it.
int MainLevelProgress(int level);
