/*
 * Returns the automatic test's shared start scene as a plain scene pointer.
 */
#include "game/scenes/FlowScenes.h"

#include "game/scenes/AutoTestScenes.h"

BaseScene* AutoTestStartScene() { return &GetStartAutoTestScene(); }

