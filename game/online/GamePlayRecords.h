#pragma once
// The game's play records: the boards' counts go to the player statistics, their moves to the
// first-time funnel.
#include "game/board/PlayRecords.h"

PlayRecords& TheGamePlayRecords();
