#pragma once
// Scenes of the flow that are still stand-ins: the map and the automatic test. Each shows that
// it has been reached.
#include "game/board/LevelWithType.h"
#include "game/core/scene/BaseScene.h"

class PlaceholderScene : public BaseScene {
 public:
  PlaceholderScene(int id, const char* sceneName);
  void Enter() override;
  void Draw(const Color& tint) override;
  bool OnBack() override;
  void OnTouchDown(float x, float y) override;
  void OnTouchUp(float x, float y) override;
  void OnKeyDown(int virtualKey) override;
  bool entered = false;
};

// The level map until it lands: it keeps what the loading scene tells it.
class MapPlaceholderScene : public PlaceholderScene {
 public:
  MapPlaceholderScene() : PlaceholderScene(14, "mapscene") {}
  bool cameFromAlchemy = false;  // the last board was the alchemy board
  // Written by the level flow when a level is won: the level completed for the first time and
  // the furthest open level before that win (number -1 when unset).
  LevelWithType newlyCompletedLevel{-1, 0};
  LevelWithType previousFurthestLevel{-1, 0};
  // Where the local avatar walks from and to on the next arrival.
  LevelWithType avatarMoveFrom{-1, 0};
  LevelWithType avatarMoveTo{-1, 0};
};

// Sets the map avatar's walk. When the local player's stored current level already lies beyond
// `to`, the avatar stands on that level instead (no walk).
void SetMapAvatarMove(const LevelWithType& from, const LevelWithType& to);

MapPlaceholderScene* MapScene();
BaseScene* AutoTestStartScene();
