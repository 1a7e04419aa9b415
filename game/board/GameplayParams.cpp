#include "game/board/GameplayParams.h"

GameplayParams gameplayParams;
