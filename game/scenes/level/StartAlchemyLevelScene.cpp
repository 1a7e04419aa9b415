/*
 * Drives the intro into an alchemy level. Enter builds the flight path and camera, adds the burst,
 * makes the loader and runs its first kStepsInEnter stages at once. Update counts the intro down
 * and feeds the fade time to bursts bound to this camera. Once the intro ends, Update leaves the
 * map, shows the loading effect and steps the loader each frame. When the loader is done, Finish
 * reloads the game textures and switches to the level scene. Draw shows the map through the camera
 * while MapAlpha is above zero.
 */
#include "game/scenes/level/StartAlchemyLevelScene.h"

#include <algorithm>

#include "Engine/Math/MathUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "Platform/Log.h"
#include "game/board/level/Level.h"
#include "game/effects/BoardEffects.h"
#include "game/effects/DiamondEffects.h"
#include "game/effects/GameFXHost.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/level/GameScene.h"
#include "game/scenes/level/LevelLoader.h"

namespace {
constexpr float kIntroMs = 1000.0f;
constexpr int kEaseInOut = 3;

// Leave removes the loading effect by this same point, half across and three quarters down the
// screen.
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
  Resume();
  introTimer = kIntroMs;
  // Both timers count down by frameStep in Update; at 16 ms a frame the intro lasts about 63
  // frames.
  fadeTimeLeft = fadeLength = kIntroMs;
  zoomFactor = 1.0f;
  flightPath.points.clear();
  flightPath.controlPoints.clear();
  flightPath.SetPoints({startPoint, {ScreenWidth * 0.5f, ScreenHeight * 0.5f}});
  flightPath.easingMode = kEaseInOut;
  if (parent) underlyingScene = parent;
  parent = nullptr;  // no way back: the level is being loaded
  AimCamera();
  // The camera is passed only when a map is beneath; Update then matches bursts by that pointer to
  // move them with the view.
  AddStartAlchemyLevelSceneFX(startPoint, underlyingScene ? &camera : nullptr, kIntroMs);
  LogDebug("StartAlchemyLevelScene: level %s%s\n", CurrentLevel.snapshot.levelKey.c_str(),
           underlyingScene ? ", over the map" : "");
  loader = makeLoader ? makeLoader() : std::make_unique<LevelLoader>();
  while (loader->currentStage < kStepsInEnter && !loader->IsDone()) loader->LoadStep();
  loadingShown = false;
}

void StartAlchemyLevelScene::Update() {
  BaseScene::Update();
  if (introTimer > 0) {
    if (fadeTimeLeft > 0) fadeTimeLeft = std::max(fadeTimeLeft - frameStep, 0.0f);
    introTimer = std::max(introTimer - frameStep, 0.0f);
    for (FXBase* fx : FXHostInstance.effects)
      if (auto* burst = dynamic_cast<StartAlchemyLevelSceneFX*>(fx); burst && burst->camera == &camera)
        burst->cameraPosition = fadeTimeLeft;
    // Returning here keeps the loader idle until the intro is over.
    return;
  }
  // The map is no longer seen. It leaves now, before the loader starts the level's animations:
  // its leave stops every animation that is playing.
  LeaveUnderlyingScene(false);
  if (!loadingShown) {
    AddLoadingFX(LoadingPoint());
    loadingShown = true;
  }
  if (!loader) return;
  loader->LoadStep();
  if (loader->IsDone()) Finish();
}

void StartAlchemyLevelScene::Finish() {
  // The game textures are unloaded, then loaded again for the obstacle atlas, the level's field
  // texture and the boosters, before the loader is dropped.
  gameTextureHost.UnloadTextures();
  gameTextureHost.LoadObstacleAtlas();
  gameTextureHost.LoadLevelTextures(CurrentLevel.fieldTexture);
  gameTextureHost.LoadBoosterTextures();
  loader.reset();
  SwitchScene(levelScene ? levelScene : &GetGameScene());
}

void StartAlchemyLevelScene::AimCamera() {
  const Vec2 centre(ScreenWidth * 0.5f, ScreenHeight * 0.5f);
  // At least 1, so the guide never lies on the path. With zoomFactor 1 the guide's distance goes
  // from d at the centre to d / 1.5 at the icon.
  const float d = std::max(ScreenWidth, 1.0f);
  camera.path.points.clear();
  camera.path.controlPoints.clear();
  camera.path.SetPoints({centre, startPoint});
  camera.path.easingMode = kEaseInOut;
  // The guide runs beside the path; its distance shrinking by zoomFactor / kIconZoom is the zoom.
  camera.guide.points.clear();
  camera.guide.controlPoints.clear();
  camera.guide.SetPoints({centre + Vec2(d, 0), startPoint + Vec2(d * zoomFactor / kIconZoom, 0)});
  camera.guide.easingMode = kEaseInOut;
  camera.baseZoom = zoomFactor;
  camera.pathLength = fadeLength;
}

void StartAlchemyLevelScene::GetMapView(Matrix4& out) const {
  camera.GetViewMatrix(fadeTimeLeft, camera.GetZoomAt(fadeTimeLeft), out);
}

float StartAlchemyLevelScene::MapAlpha() const {
  // f = fadeTimeLeft / fadeLength; alpha = (f - 0.2) / 0.2, clamped. At 700 ms into 1000, f is 0.3
  // and alpha is 0.5.
  return std::clamp((fadeTimeLeft / fadeLength - 0.2f) / 0.2f, 0.0f, 1.0f);
}

void StartAlchemyLevelScene::DrawBackground(const Color& tint) {
  // The level scene's background: the board once the loader has made it.
  GetGameScene().DrawBackground(tint);
}

void StartAlchemyLevelScene::Draw(const Color&) {
  if (!underlyingScene) return;
  const float a = MapAlpha();
  if (a <= 0) return;
  const Matrix4 before = ModelMatrix;
  Matrix4 view;
  GetMapView(view);
  PushTransform(&view);
  underlyingScene->DrawBackground(Color(1, 1, 1, a));
  underlyingScene->Draw(Color(1, 1, 1, a));
  // The map may push its own zoom inside; the save slot holds one level only.
  SavedModelMatrix = before;
  PopTransform();
}

void StartAlchemyLevelScene::LeaveUnderlyingScene(bool returningToParent) {
  if (!underlyingScene) return;
  BaseScene* scene = underlyingScene;
  // Cleared before the map's Leave runs, so any second call finds nothing to leave.
  underlyingScene = nullptr;
  scene->Leave(returningToParent);
}

void StartAlchemyLevelScene::Leave(bool returningToParent) {
  LeaveUnderlyingScene(returningToParent);
  ReleaseLayoutAnimation();
  Suspend();
  requestedState = kGone;
  SetTransitionState(kGone);
  RemoveLoadingFX(LoadingPoint());
}

BaseScene* DevLevelScene() {
  if (CurrentLevel.mode != kModeAlchemy) return &TheLoadingScene();
  StartAlchemyLevelScene& scene = GetStartAlchemyLevelScene();
  // The flight path then starts and ends at the screen centre.
  scene.startPoint = {ScreenWidth * 0.5f, ScreenHeight * 0.5f};
  return &scene;
}

void OpenAlchemyLevelStart(BaseScene& map, Vec2 startPoint) {
  StartAlchemyLevelScene& start = GetStartAlchemyLevelScene();
  start.startPoint = startPoint;
  start.underlyingScene = &map;
  OpenSceneOver(start, &map);  // suspended, not left: the map stays drawn beneath for a second
}
