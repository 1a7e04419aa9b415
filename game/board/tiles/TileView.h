#pragma once
// The drawable part of a cell: what it shows mirrored from its tile, and the pooled skeletons
// that show it. Safe with no skeleton at all (headless runs, missing art).
#include <string>

class SkeletalAnimation;

class TileView {
 public:
  int kind = 200;
  int bonusBits = 0;
  float scale = 1.0f;
  int edgeLook = 0;            // background edge 0..3
  std::string obstacleSprite;  // the obstacle's name; empty without one
  int obstacleState = 0;       // its hit points
  int look = -1;               // chip animation shown last, -1 none
  SkeletalAnimation* chip = nullptr;
  SkeletalAnimation* overlay = nullptr;
  SkeletalAnimation* layer = nullptr;        // background layer look; follows ShowLayers
  int layerShown = 0;                        // layers the layer look shows
  SkeletalAnimation* obstacleAnim = nullptr;  // follows the obstacle's name and hit points
  std::string obstacleShown;                  // obstacle skeleton of obstacleAnim
  bool shuffleHighlight = false;              // shows the reshuffle's look until cleared

  TileView() = default;
  TileView(const TileView&) = delete;
  TileView& operator=(const TileView&) = delete;
  ~TileView() { Release(); }

  // After a change of kind or bonus bits: new chip skeleton and bomb overlay, animation 0 looped.
  void Refresh();
  // Gives both skeletons back.
  void Release();
  // Takes a kind and bonus bits, refreshing only when they changed.
  void SetLook(int newKind, int newBonusBits);
  void SetScale(float newScale);
  // Shows chip animation `index` once (loop for the resting look).
  void PlayLook(int index, bool loop = false);
  // True when the sprite or state changed.
  bool SetObstacle(const std::string& sprite, int state);
  // The background layer look for 1 or 2 layers (none for 0), acquired when the count changed.
  void ShowLayers(int layers);
  // The layer look's edge (0 none, 1 lower, 2 right, 3 lower right); a shown layer follows it.
  void SetEdgeLook(int look);
  std::string LayerSkeletonName(int layers) const;
  // The obstacle's skeleton, acquired when the obstacle changed; released without one.
  void ShowObstacleLook();
  // A one-off look (idle) that goes back to the resting look when it ends.
  void PlayOnce(int index);
  // A look other than the resting one is still playing.
  bool IsAnimating() const;
  // Plays an animation of the obstacle's skeleton once.
  void PlayObstacleLook(int index);
};
