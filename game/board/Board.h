#pragma once
// The running level's board, and the board layer's common headers for its callers.
#include <cstdint>
#include <string>
#include <vector>

#include "game/board/AlchemyDesc.h"
#include "game/board/AlchemyLog.h"
#include "game/board/AutoTest.h"
#include "game/board/BaseField.h"
#include "game/board/DescObstacle.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/Level.h"
#include "game/board/LevelFile.h"
#include "game/board/LevelPack.h"
#include "game/core/model/LevelWithType.h"

// The board of the running level; null outside a level.
extern BaseField* CurrentField;

