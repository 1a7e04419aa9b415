/*
 * Gives the flow code the automatic test's start scene without it including the test scenes'
 * header.
 */
#include "game/scenes/startup/FlowScenes.h"

#include "game/scenes/level/AutoTestScenes.h"

BaseScene* AutoTestStartScene() { return &GetStartAutoTestScene(); }

