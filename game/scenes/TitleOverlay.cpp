/*
 * The title screen overlay draws nothing.
 */
#include "game/scenes/TitleOverlay.h"

#include "game/scenes/TitleScreen.h"

void DrawTitleOverlay(TitleScreen&) {}
