#pragma once
// Scenes of the flow reached by name: the level map and the automatic test's start.
#include "game/core/scene/BaseScene.h"
#include "game/scenes/map/MapScene.h"

BaseScene* AutoTestStartScene();
