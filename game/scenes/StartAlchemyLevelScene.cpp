/*
 * The alchemy level start plays a one-second intro over the map. During it, the map fades out, the
 * flight path runs from the start point to the screen centre, and a level loader takes its first
 * stages. After the intro it shows the loading effect and runs one loader stage per frame. When
 * the loader is done, it loads the level textures and switches to the level scene. Leave hands off
 * to the underlying scene and removes the loading effect at the same screen point.
 */
#include "game/scenes/StartAlchemyLevelScene.h"

#include <algorithm>

#include "Engine/Math/MathUtil.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "Platform/Log.h"
#include "game/board/Level.h"
#include "game/effects/BoardEffects.h"
#include "game/effects/DiamondEffects.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/LevelLoader.h"
#include "game/scenes/LoadingScene.h"

namespace {
constexpr float kIntroMs = 1000.0f;
constexpr int kEaseInOut = 3;

// Derived from the screen size each call, so adding and removing the effect use matching points
// while the size holds.
Vec2 LoadingPoint() { return {ScreenWidth * 0.5f, ScreenHeight * 0.75f}; }
}  // namespace

StartAlchemyLevelScene::StartAlchemyLevelScene() : BaseScene(kSceneId) {
  name = "startalchemylevel";
  RegisterSceneSlot(SceneSlot::kStartAlchemyLevel, this);
}

StartAlchemyLevelScene& GetStartAlchemyLevelScene() {
  static StartAlchemyLevelScene scene;
  return scene;
}

void StartAlchemyLevelScene::Enter() {
  // Resume comes first so the scene is live before its timers are set.
  Resume();
  introTimer = kIntroMs;
  fadeTimeLeft = fadeLength = kIntroMs;
  zoomFactor = 1.0f;
  // Both point lists are cleared so that SetPoints starts a fresh two-point path.
  flightPath.points.clear();
  flightPath.controlPoints.clear();
  flightPath.SetPoints({startPoint, {ScreenWidth * 0.5f, ScreenHeight * 0.5f}});
  flightPath.easingMode = kEaseInOut;
  // No map yet: no camera to aim.
  AddStartAlchemyLevelSceneFX(startPoint, nullptr, kIntroMs);
  LogDebug("StartAlchemyLevelScene: level %s\n", CurrentLevel.snapshot.levelKey.c_str());
  // Tests can supply makeLoader. Otherwise a plain LevelLoader is made.
  loader = makeLoader ? makeLoader() : std::make_unique<LevelLoader>();
  while (loader->currentStage < kStepsInEnter && !loader->IsDone()) loader->LoadStep();
  loadingShown = false;
}

void StartAlchemyLevelScene::Update() {
  BaseScene::Update();
  // While the intro runs, no loader stage is stepped. The timers are clamped at 0, so a long frame
  // cannot make them negative.
  if (introTimer > 0) {
    if (fadeTimeLeft > 0) fadeTimeLeft = std::max(fadeTimeLeft - frameStep, 0.0f);
    introTimer = std::max(introTimer - frameStep, 0.0f);
    return;
  }
  if (!loadingShown) {
    AddLoadingFX(LoadingPoint());
    loadingShown = true;
  }
  // After Finish the loader is null, so any later frames do nothing here.
  if (!loader) return;
  loader->LoadStep();
  if (loader->IsDone()) Finish();
}

void StartAlchemyLevelScene::Finish() {
  // Textures are swapped only once the board is built: unload, then obstacle, level field and
  // booster textures.
  gameTextureHost.UnloadTextures();
  gameTextureHost.LoadObstacleAtlas();
  gameTextureHost.LoadLevelTextures(CurrentLevel.fieldTexture);
  gameTextureHost.LoadBoosterTextures();
  loader.reset();
  SwitchScene(levelScene ? levelScene : &GetGameScene());
}

float StartAlchemyLevelScene::MapAlpha() const {
  // The map holds at full alpha until 40% of the fade is left, then falls to 0 at 20%. With
  // fadeLength 1000 and 300 left, (0.3 − 0.2) / 0.2 gives 0.5.
  return std::clamp((fadeTimeLeft / fadeLength - 0.2f) / 0.2f, 0.0f, 1.0f);
}

void StartAlchemyLevelScene::DrawBackground(const Color& tint) {
  // The level scene's background: the board once the loader has made it.
  GetGameScene().DrawBackground(tint);
}

void StartAlchemyLevelScene::Draw(const Color&) {
  // Without an underlying scene, nothing of the map is drawn.
  if (!underlyingScene) return;
  const float a = MapAlpha();
  underlyingScene->DrawBackground(Color(1, 1, 1, a));
  underlyingScene->Draw(Color(1, 1, 1, a));
}

void StartAlchemyLevelScene::Leave(bool returningToParent) {
  if (underlyingScene) underlyingScene->Leave(returningToParent);
  ReleaseLayoutAnimation();
  Suspend();
  requestedState = kGone;
  // Both the requested state and the transition state are set to gone, so the scene does not come
  // back by itself.
  SetTransitionState(kGone);
  underlyingScene = nullptr;
  RemoveLoadingFX(LoadingPoint());
}

BaseScene* DevLevelScene() {
  // Only alchemy levels take this scene. Other levels go straight to the loading scene.
  if (CurrentLevel.mode != kModeAlchemy) return &GetLoadingScene();
  StartAlchemyLevelScene& scene = GetStartAlchemyLevelScene();
  scene.startPoint = {ScreenWidth * 0.5f, ScreenHeight * 0.5f};
  return &scene;
}
