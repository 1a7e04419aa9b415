/*
 * The booster choice scene offers no choice. Once per visit, on its first frame, it reloads the
 * current level's file and starts it. If the load fails, it sends play back to the map through the
 * map loader and the loading scene. Enter resets the once-per-visit flag.
 */
#include "game/scenes/SelectBoosterScene.h"

#include "Platform/Log.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/scenes/LoadingScene.h"
#include "game/scenes/MapScene.h"

SelectBoosterScene::SelectBoosterScene() : BaseScene(kSceneId) {
  name = "selectboosterscene";
  RegisterSceneSlot(SceneSlot::kSelectBooster, this);
}

SelectBoosterScene& GetSelectBoosterScene() {
  static SelectBoosterScene scene;
  return scene;
}

void SelectBoosterScene::Enter() {
  // Cleared before the base Enter so that every visit starts the level again, including retry and
  // replay.
  started = false;
  BaseScene::Enter();
}

void SelectBoosterScene::Update() {
  BaseScene::Update();
  if (started) return;
  // Set before any loading, so a failed load does not retry on the next frame.
  started = true;
  LevelWithType key;
  GetCurrentLevel(key);
  // Retry and replay come here with the level already played: read its file afresh.
  if (!LoadLevelByKey(key)) {
    LogDebug("SelectBoosterScene: level %s did not load; back to the map\n", key.ToString().c_str());
    // The map loader is made before the switch, so the loading scene runs it rather than a stale
    // loader.
    CreateMapLoader();
    SwitchScene(&GetLoadingScene());
    return;
  }
  LogDebug("SelectBoosterScene: level %s starts without a booster choice\n", key.ToString().c_str());
  StartLoadedLevel(key);
}

bool SelectBoosterScene::OnBack() { return true; }
