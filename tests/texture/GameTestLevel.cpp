// The current level, without the rest of the board layer.
#include "game/board/Level.h"

Level CurrentLevel;
