#pragma once
// The short passage from the level map into an alchemy level: for one second the map stays
// beneath while a burst flies from the level's icon to the screen centre; then a loading
// animation plays while the level loader prepares the level one stage per frame; then the
// in-game scene takes over with the alchemy board.
#include <functional>
#include <memory>

#include "Engine/Math/BezierSpline.h"
#include "Engine/Math/MapCamera.h"
#include "Platform/Types.h"
#include "game/core/loop/BaseLoader.h"
#include "game/core/scene/BaseScene.h"

class StartAlchemyLevelScene : public BaseScene {
 public:
  static constexpr int kSceneId = 25;
  static constexpr int kStepsInEnter = 4;

  // The map, drawn beneath during the intro. The map hands itself over as parent too, so the
  // switch suspends it instead of leaving it; Enter takes it from there.
  BaseScene* underlyingScene = nullptr;
  Vec2 startPoint;                       // the level icon on the screen
  BezierSpline flightPath;
  float zoomFactor = 1.0f;
  // Moves from the screen centre to the level's icon while the intro runs (position: the fade
  // time left), zooming from zoomFactor to kIconZoom.
  MapCamera camera;
  static constexpr float kIconZoom = 1.5f;
  float fadeTimeLeft = 1000.0f;
  float fadeLength = 1000.0f;
  float introTimer = 0.0f;
  std::unique_ptr<BaseLoader> loader;
  bool loadingShown = false;
  // Makes the loader; the level loader unless a test installs another.
  std::function<std::unique_ptr<BaseLoader>()> makeLoader;
  // The scene that runs the level; the in-game scene unless a test installs another.
  BaseScene* levelScene = nullptr;

  StartAlchemyLevelScene();
  void Enter() override;
  void Leave(bool returningToParent) override;
  void Update() override;
  void Draw(const Color& tint) override;
  void DrawBackground(const Color& tint) override;

  // Alpha of the map beneath: full until 600 ms of the intro, gone at 800 ms.
  float MapAlpha() const;
  // The camera's view of the map beneath at this moment of the intro.
  void GetMapView(Matrix4& out) const;

 private:
  void Finish();
  void AimCamera();
  void LeaveUnderlyingScene(bool returningToParent);
};

StartAlchemyLevelScene& GetStartAlchemyLevelScene();

// The scene that opens the developer view's level: the start-alchemy scene for an alchemy level,
// else the level-loading scene.
BaseScene* DevLevelScene();
