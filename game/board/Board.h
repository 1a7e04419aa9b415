#pragma once
// Board-side services the engine and the settings call. The boards themselves come later;
// until then these keep the empty state of a player who has opened no level.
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

class ScriptReader;
class ScriptWriter;

// The board of the running level; null outside a level.
extern BaseField* CurrentField;

// Description readers of the start-up loader. Until the boards land they keep their defaults.
void LoadGameDescLists(const ScriptReader& reader);

