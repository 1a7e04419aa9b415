#pragma once
// What the special offers learn of each finished level. Empty until the offers keep their own
// level bookkeeping.
#include "game/board/LevelWithType.h"

void NoteLevelWonForOffers(const LevelWithType& level);
void NoteLevelFailedForOffers(const LevelWithType& level);
