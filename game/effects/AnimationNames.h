#pragma once
// Skeleton, skin and animation names of the game's art, by the object they show. A name that
// does not apply stays empty.
#include <string>

struct AnimNames {
  std::string skeleton, skin, animation;
  std::string animation2;  // a second animation, where an effect plays two
  bool operator==(const AnimNames& o) const {
    return skeleton == o.skeleton && skin == o.skin && animation == o.animation && animation2 == o.animation2;
  }
};

// Skeleton of a chip kind below 200: "chip" + colour number (1-based), the wildcard "chip_wild".
std::string ChipSkeletonName(int kind);
AnimNames GetChipAnimationNames(int kind, bool bomb, int index);
// Bomb overlay of a bonus kind 1..6.
AnimNames GetBombFXAnimationNames(int bonusKind);
// Cell background: front ("tilef") or back ("tiles"); state 0 idle, 1 break; neighbour 0..3.
AnimNames GetTileAnimationNames(bool front, int state, int neighbour);
AnimNames GetObstacleAnimationNames(const std::string& obstacleType, int state);
AnimNames GetElementAnimationNames(const std::string& elementName, int state);
// The "alchemy_elements" skin of a glow with no element in it (a reaction gathering, an arrival).
inline constexpr const char* kAlchemyGlowSkin = "ae_glow";
AnimNames GetChipBreakAnimationNames(int kind);
// Explosion of a line of `cells` cells (clamped to 1..6).
AnimNames GetLineExplosionAnimationNames(float cells);
AnimNames GetBoosterFXAnimationNames(bool element);
AnimNames GetBoosterLocateAnimationNames(bool locate);
AnimNames GetAvatarAnimationNames();
// state 0 activate, 1 active, 2 deactivate.
AnimNames GetStageDecalAnimationNames(int stage, bool alchemy, int state);
AnimNames GetLastLevelAnimationNames();
AnimNames GetLevelEndCharacterAnimationNames(bool won);
AnimNames GetAlchemyLevelEndCharacterAnimationNames(bool won);
AnimNames GetFBConnectCharacterAnimationNames(int which);
AnimNames GetInviteCharacterAnimationNames(int which);
AnimNames GetLevelGoalAnimationNames();

// Reads an animation list at the game's three scales: larger screen side / 1600, tile size /
// 256, smaller screen side / 1600.
void LoadAnimationsFile(const std::string& name);
