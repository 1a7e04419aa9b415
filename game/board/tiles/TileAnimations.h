#pragma once
// The pooled skeletons a cell view shows, named by the game's art tables. Without loaded pools
// (headless runs, missing art) Acquire answers null and the views keep their looks as numbers.
#include <string>

class SkeletalAnimation;

namespace tile_anim {

struct Names {
  std::string skeleton, skin, animation;
};

// Chip animation `index` of a cell kind; bonus bits ask for the "_bomb" form. Cells without a chip
// (outside, empty) give empty names.
Names ChipNames(int kind, int bonusBits, int index);
// The bomb overlay of the lowest bonus kind in the bits; an empty skeleton when there is none.
Names BombOverlayNames(int bonusBits);
// Background layer look: "tiles" for one layer, "tilef" for two, idle, by the edge look 0..3.
Names LayerNames(int layers, int edgeLook);
// Obstacle skeleton "obstacle_" + its name, animation `index` (0 stand, 1 break, 2..5 idle).
Names ObstacleNames(const std::string& obstacleName, int index);
// A pooled instance of the skeleton playing `names` (looped), or null.
SkeletalAnimation* Acquire(const Names& names);
// Gives a pooled instance back to the pool.
void Release(SkeletalAnimation* animation);

}  // namespace tile_anim
