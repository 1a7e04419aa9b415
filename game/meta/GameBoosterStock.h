#pragma once
// The game's booster stock as the boards use it: the booster host's boosters.
#include "game/board/BoosterStock.h"

BoosterStock& TheGameBoosterStock();
