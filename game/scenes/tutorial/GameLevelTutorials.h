#pragma once
// The game's level tutorials: a level file's tutorial blocks go to the tutorial host.
#include "game/board/level/LevelTutorials.h"

LevelTutorials& TheGameLevelTutorials();
