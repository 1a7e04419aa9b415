#include "game/scenes/startup/LoadingScene.h"

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "Platform/ProcessTime.h"
#include "game/board/alchemy/AlchemyField.h"
#include "game/board/autoplay/AutoTest.h"
#include "game/board/Board.h"
#include "game/board/level/Level.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/loop/GameOptions.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/effects/BoardEffects.h"
#include "game/scenes/startup/FlowScenes.h"
#include "game/scenes/level/AutoTestScenes.h"
#include "game/scenes/level/GameScene.h"
#include "game/scenes/level/LevelLoader.h"
#include "game/scenes/map/MapLoader.h"

LoadingScene::LoadingScene() : BaseScene(kSceneId) {
  name = "loadingscene";
  RegisterSceneSlot(SceneSlot::kLoading, this);
}

LoadingScene& GetLoadingScene() {
  static LoadingScene scene;
  return scene;
}

void CreateLevelLoader() { GetLoadingScene().CurrentLoader = std::make_unique<LevelLoader>(); }
void CreateMapLoader() { GetLoadingScene().CurrentLoader = std::make_unique<MapLoader>(); }
BaseLoader* CurrentLoader() { return GetLoadingScene().CurrentLoader.get(); }
BaseScene& TheLoadingScene() { return GetLoadingScene(); }

bool PrepareLevelStart(const LevelWithType& key) {
  SetStoredCurrentLevel(key);
  if (!LoadLevelByKey(key)) {
    LogDebug("Level %s did not load; loading the map instead\n", key.ToString().c_str());
    CreateMapLoader();
    return false;
  }
  gameTextureHost.UnloadTextures();
  gameTextureHost.LoadObstacleAtlas();
  gameTextureHost.LoadLevelTextures(CurrentLevel.fieldTexture);
  gameTextureHost.LoadBoosterTextures();
  gameTextureHost.backgroundIndex = 0;
  CreateLevelLoader();
  return true;
}

Vec2 LoadingScene::SpinnerPoint() { return {ScreenWidth * 0.5f, ScreenHeight * 0.75f}; }

void LoadingScene::EnsureLoader() {
  if (CurrentLoader) return;
  LogDebug("LoadingScene: shown without a loader; loading the map\n");
  CreateMapLoader();
}

void LoadingScene::Leave(bool returningToParent) { BaseScene::Leave(returningToParent); }

void LoadingScene::Resume() {
  AddLoadingFX(SpinnerPoint());
  EnsureLoader();
  CurrentLoader->Reset();  // every showing runs every stage again
  BaseScene::Resume();
}

void LoadingScene::Suspend() {
  RemoveLoadingFX(SpinnerPoint());
  GUIElementRegistry::RemoveSceneElements(this);
  controlsCreated = false;
  // The full-screen loading picture would otherwise stay on the device under the map or the
  // level; the next showing loads it again on its first frame. Freed half a second on, not in
  // the next scene's first frame.
  Texture* picture = LoadingPicture();
  Texture* page = picture ? picture->PageTexture() : nullptr;
  if (page && page->IsLoaded()) ReleaseTextureLater(page, kPictureReleaseFrames);
}

void LoadingScene::Update() {
  BaseScene::Update();
  EnsureLoader();
  BaseLoader& loader = *CurrentLoader;
  // --log-frame-times: each step's own processor time, to tell the slow frames apart.
  const bool timed = GameOptions().logFrameTimes && !loader.IsDone();
  const int stage = loader.currentStage;
  const double startCpu = timed ? ThreadCpuMilliseconds() : 0.0;
  loader.LoadStep();
  if (timed) LogDebug("LoadingScene: stage %d step cpu %.2f ms\n", stage, ThreadCpuMilliseconds() - startCpu);
  // Equality only: the frames after the hand-over run stages past the table and ask nothing.
  if (!loader.IsDone()) return;
  if (dynamic_cast<LevelLoader*>(&loader)) {
    // A developer scene asked for on the command line (the decal editor) takes the first load.
    BaseScene* devScene = TakeDevSceneAfterLoad();
    SwitchScene(devScene ? devScene : AutoTestEnabled ? static_cast<BaseScene*>(&GetRunAutoTestScene()) : &GetGameScene());
  } else if (dynamic_cast<MapLoader*>(&loader)) {
    MapScene()->cameFromAlchemy = dynamic_cast<AlchemyField*>(CurrentField) != nullptr;
    SwitchScene(MapScene());
  }
}

void LoadingScene::PrefetchOpening() {
  BaseScene::PrefetchOpening();
  // Shown again before its picture was freed: it stays.
  if (Texture* picture = LoadingPicture()) KeepTexture(picture->PageTexture());
  PrefetchTexture(LoadingPicture());
}

Texture* LoadingScene::LoadingPicture() {
  const std::vector<Texture*>& backs = gameTextureHost.backgrounds;
  if (backs.size() > 1) return backs[1];
  return backs.empty() ? nullptr : backs.back();
}

void LoadingScene::Draw(const Color&) {
  const Color white(1, 1, 1, 1);
  const Vec2 centre(ScreenWidth * 0.5f, ScreenHeight * 0.5f);
  auto* alchemy = dynamic_cast<AlchemyField*>(CurrentField);
  if (alchemy && !dynamic_cast<LevelLoader*>(CurrentLoader.get())) {
    // Back from an alchemy level: its board's background stays under the spinner.
    alchemy->DrawBackground();
  } else {
    if (Texture* picture = LoadingPicture()) {
      SetTexture(picture);
      DrawScreenQuad(centre, white);
    }
    // A loading screen over a pop-up over a scene is not dimmed again.
    const bool nested = parent && parent->parent;
    if (!nested && gameTextureHost.tileLocked) {
      SetTexture(gameTextureHost.tileLocked);
      DrawScreenQuad(centre, white);
    }
  }
  GUIElementRegistry::Draw(this, 0);
}
