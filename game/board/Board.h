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

// The board of the running level; null outside a level. Set through the calls below.
extern BaseField* CurrentField;
// `field` becomes the running level's board (null: none). A board the level loader made is
// deleted through DeleteCurrentField; a headless run's stays with its caller.
void SetCurrentField(BaseField* field);
// Deletes the running level's board, if any; none from here on.
void DeleteCurrentField();

