#pragma once
// Every move between the map and a level passes through this scene: it owns one staged loader,
// runs one stage per frame behind the loading picture and the spinner, and hands over to the
// in-game scene, the automatic test or the map when the loader is done.
#include <memory>

#include "game/core/loop/BaseLoader.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/scene/BaseScene.h"
#include "game/scenes/SceneDirectory.h"

struct Texture;

class LoadingScene : public BaseScene {
 public:
  static constexpr int kSceneId = 13;
  static constexpr int kPictureReleaseFrames = 30;  // frames its picture stays after it leaves
  std::unique_ptr<BaseLoader> CurrentLoader;  // null until a loader is made

  LoadingScene();
  void Leave(bool returningToParent) override;
  void Resume() override;
  void PrefetchOpening() override;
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
// CreateLevelLoader, CreateMapLoader, CurrentLoader and PrepareLevelStart: SceneDirectory.h.
