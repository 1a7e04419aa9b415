#pragma once
// Every move between the map and a level passes through this scene: it owns one staged loader,
// runs one stage per frame behind the loading picture and the spinner, and hands over to the
// in-game scene, the automatic test or the map when the loader is done.
#include <memory>

#include "game/core/loop/BaseLoader.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/scene/BaseScene.h"

struct Texture;

class LoadingScene : public BaseScene {
 public:
  static constexpr int kSceneId = 13;
  std::unique_ptr<BaseLoader> CurrentLoader;  // null until a loader is made

  LoadingScene();
  void Leave(bool returningToParent) override;
  void Resume() override;
  void Suspend() override;
  void Update() override;
  void Draw(const Color& tint) override;
  bool OnBack() override { return true; }  // swallowed: loading cannot be cut short
  void OnTouchUp(float, float) override {}

  // The loading picture: background 1, else the last background there is; null without any.
  static Texture* LoadingPicture();
  // Where the spinner sits.
  static Vec2 SpinnerPoint();

 private:
  // A scene shown without a loader loads the map rather than nothing.
  void EnsureLoader();
};

LoadingScene& GetLoadingScene();

// Replace the loading scene's loader by a new one at stage 0. Callers make the loader, then
// switch to the loading scene.
void CreateLevelLoader();
void CreateMapLoader();
// The loading scene's loader; null until one is made.
BaseLoader* CurrentLoader();

// Readies a level start through the loading scene: the key becomes the current level, its file
// is read, the level textures are refreshed, the background index is 0 and a level loader is
// made. A level that does not load (missing or empty file) gets one log line naming it and the
// map loader instead, never a board built from defaults; then false.
bool PrepareLevelStart(const LevelWithType& key);
