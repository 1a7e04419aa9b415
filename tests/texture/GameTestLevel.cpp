// The current level, without the rest of the board layer.
#include "game/board/level/Level.h"

Level CurrentLevel;
