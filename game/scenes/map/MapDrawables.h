#pragma once
// Decorations of the map stages: static back pieces, and decals and icons that belong to a level
// and show once it is completed (or vanish then, for "_deactivate" pieces). "mapdecals.desc"
// describes each named piece's completion sequence: an effect landing, the activation with its
// sound, and a camera zoom.
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/core/model/LevelWithType.h"

class SkeletalAnimation;
struct Texture;

struct DescMapDrawable {
  std::string name;
  bool icon = false;
  bool completeFXDeactivate = true;
  float intersceneFXDelay = 0;
  float intersceneFXFlyTime = 1.0f;
  float animationDelay = 0;
  bool interfaceControl = false;
  int stageForAnimations = -1;
  LevelWithType mapCenterYLevel{-1, 0};
  float zoomDelay = 0;
  float zoomScale = 1.0f;
  float zoomInTime = 1000;
  float zoomStayTime = 1000;
  float zoomOutTime = 1000;
};

// Parses the "<DescMapDrawable>" sections of a description text into the global list (kept in
// name order; a section equal in name and icon flag to one present is dropped).
void ParseMapDrawableDescs(const std::string& text);
// Reads "mapdecals.desc" (or `fileName`) from the store; a missing file leaves the list empty.
void LoadMapDrawableDescs(const std::string& fileName = "mapdecals.desc");
void ClearMapDrawableDescs();
const std::vector<DescMapDrawable>& MapDrawableDescs();
// Null for an empty name or when no description has that name and icon flag.
const DescMapDrawable* FindDescMapDrawable(const std::string& name, bool icon);

struct MapDrawable {
  const DescMapDrawable* desc = nullptr;
  int stage = 0;
  LevelWithType level{-1, 0};
  FloatRect rect;
  Texture* texture = nullptr;
  std::string name;  // empty for static pieces
  SkeletalAnimation* animation = nullptr;
  bool icon = false;
  bool front = false;
  bool stageBack = false;  // the stage's picture itself, under all its pieces
  bool active = false;
  bool deactivate = false;
  float intersceneCountdown = 0, animationCountdown = 0, zoomCountdown = 0;

  // Plays the piece's animation (activation when active, else its idle loop) at `scale`;
  // returns the first animation's length in ms, 0 when the skeleton is missing.
  float CreateAnimation(float scale);
  void StopAnimation();
};

// Pieces of a layout control name; false when the name is neither a decal nor an icon.
struct MapDrawableNameParts {
  bool decal = false, icon = false, front = false, deactivate = false;
  std::string name;  // after "rect_", up to "_decal"/"_icon"
};
MapDrawableNameParts SplitMapDrawableName(const std::string& controlName);
// Whether a level piece shows: "_deactivate" pieces until their level is completed (and once
// more as the pending level plays their deactivation), the others once it is completed.
bool IsMapDrawableShown(bool deactivate, int32_t progress, bool pending);
