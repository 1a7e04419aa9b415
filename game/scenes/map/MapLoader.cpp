#include "game/scenes/map/MapLoader.h"

#include <algorithm>

#include "Platform/Clock.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/graphics/MapWater.h"
#include "game/effects/AnimationNames.h"
#include "game/scenes/map/MapScene.h"

void MapLoader::LoadStep() {
  // Stages past the table do nothing; the stage still moves on.
  switch (currentStage) {
    case 2:
      // Early, while the scene before it let go of a texture of the window's size.
      Note("MakeMapLayerTexture");
      while (MapScene()->MakeLayerTexture()) {}
      break;
    case 3:
      // A few pictures per frame, so the loading screen keeps moving.
      if (nextTexture == 0) Note("LoadTextures");
      if (!MapScene()->LoadTexturesStep(nextTexture, 0, ClockMilliseconds() + kStepMilliseconds)) return;
      break;
    case 4:
      Note("LoadAnimationsFile");
      for (const char* list : {"characters.ani", "map.ani", "map_scenes.ani"}) LoadAnimationsFile(list);
      break;
    case 5:
      Note("WarmMapWater");
      WarmMapWater();
      break;
    default: break;  // 0 and 1: nothing yet, the loading picture shows
  }
  ++currentStage;
}

