#pragma once
// The start-up flow: game loader, title screen and the scenes it hands over to.
#include "game/scenes/ComicsScene.h"
#include "game/scenes/FlowScenes.h"
#include "game/scenes/GameLoader.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/LevelEndScene.h"
#include "game/scenes/LevelLoader.h"
#include "game/scenes/LoadingScene.h"
#include "game/scenes/MapLoader.h"
#include "game/scenes/PauseGameScene.h"
#include "game/scenes/TitleScreen.h"
#include "game/scenes/TutorialHost.h"
#include "game/scenes/SpecialOfferScene.h"
