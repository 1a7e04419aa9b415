/*
 * Turns kinds, states and flags into skeleton, skin and animation names, mostly by indexing the
 * vocabulary tables through Pick. An index outside a table yields an empty name instead of a read
 * past the array. Chip kinds split into ranges: 100 is the wildcard, 250 the diamond, 300 and
 * above drops, and other kinds from 200 up (and negatives) get all-empty names. LoadAnimationsFile
 * ties the loaded art's scales to the current screen and tile size.
 */
#include "game/effects/AnimationNames.h"

#include <algorithm>
#include <cmath>

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Math/MathUtil.h"
#include "game/core/model/ChipColors.h"
#include "game/core/model/TileSize.h"
#include "game/core/vocab/Vocabulary.h"

namespace {
// Bounds check for both signs: index -1 or N (for example 16 in the 16-entry chip table) gives "".
template <size_t N>
std::string Pick(const std::array<const char*, N>& table, int index) {
  return index >= 0 && (size_t)index < N ? table[(size_t)index] : "";
}
}  // namespace

// A negative colour index falls back to the kind itself; colour index 2 gives "chip3", and a kind
// of 7 with no colour gives "chip8".
std::string ChipSkeletonName(int kind) {
  if (kind == 100) return "chip_wild";
  int c = GetChipColorIndex((unsigned)kind);
  return "chip" + std::to_string((c < 0 ? kind : c) + 1);
}

// The diamond and drop kinds are tested before the range check that empties everything else. For
// example, kind 305 gives skeleton "drop5", and kind 220 gives empty names.
AnimNames GetChipAnimationNames(int kind, bool bomb, int index) {
  using namespace vocab::fx;
  std::string animation = Pick(vocab::ChipAnimationNames, index);
  if (kind == 250) return {kChipDiamond, kChipDefault, animation, {}};
  if (kind >= 300) return {kChipDrop + std::to_string(kind - 300), kChipDefault, animation, {}};
  if (kind < 0 || kind >= 200) return {};
  return {ChipSkeletonName(kind), kChipDefault, bomb ? animation + "_bomb" : animation, {}};
}

AnimNames GetBombFXAnimationNames(int bonusKind) { return {"bombs_fx", {}, "idle" + std::to_string(bonusKind), {}}; }

// The animation joins two lookups; for example, state 1 and neighbour 2 give "break1_right", and
// an out-of-range part adds nothing.
AnimNames GetTileAnimationNames(bool front, int state, int neighbour) {
  using namespace vocab::fx;
  return {front ? kTilesFrontSkeleton : kTilesSkeleton, {},
          Pick(vocab::TileAnimationNames, state) + Pick(vocab::TileNeighbourSuffixes, neighbour), {}};
}

AnimNames GetObstacleAnimationNames(const std::string& obstacleType, int state) {
  return {vocab::fx::kObstaclePrefix + obstacleType, {}, Pick(vocab::ObstacleAnimationNames, state), {}};
}

AnimNames GetElementAnimationNames(const std::string& elementName, int state) {
  return {vocab::fx::kAlchemyElements, "ae_" + elementName, Pick(vocab::ElementAnimationNames, state), {}};
}

// The wildcard takes the last entry of ChipColors, and a kind with no colour falls to 0. With five
// colours, the wildcard gets skin "color5" and an unknown kind gets "color1".
AnimNames GetChipBreakAnimationNames(int kind) {
  using namespace vocab::fx;
  if (kind == 250) return {kChipDiamond, kChipDefault, kBreakEffect, {}};
  int c = kind == 100 ? (int)ChipColors.size() - 1 : GetChipColorIndex((unsigned)kind);
  if (c < 0) c = 0;
  return {kElementsBreak, "color" + std::to_string(c + 1), kBreakNew, kBreakNew2};
}

// NaN or infinity becomes 1; otherwise the value is clamped and truncated, so 3.7 gives
// "explosion_line3" and "explosion_smoke3".
AnimNames GetLineExplosionAnimationNames(float cells) {
  using namespace vocab::fx;
  int n = std::isfinite(cells) ? (int)std::clamp(cells, 1.0f, 6.0f) : 1;
  return {kBombExplosion, {}, kExplosionLine + std::to_string(n), kExplosionSmoke + std::to_string(n)};
}

AnimNames GetBoosterFXAnimationNames(bool element) {
  return {vocab::fx::kBoosterFx, {}, element ? "element" : vocab::fx::kBoosterEffect, {}};
}

AnimNames GetBoosterLocateAnimationNames(bool locate) {
  return {vocab::fx::kBooster, {}, locate ? vocab::fx::kLocateBooster : vocab::fx::kIdle, {}};
}

AnimNames GetAvatarAnimationNames() {
  using namespace vocab::fx;
  return {kAlchemyDecals, {}, kAvatarActivate, kAvatarActive};
}

// The state is clamped, so -1 plays "_activate" and 5 plays "_deactivate". Stage 4 outside alchemy
// uses "stage4_decals".
AnimNames GetStageDecalAnimationNames(int stage, bool alchemy, int state) {
  static const char* const kStates[] = {"_activate", "_active", "_deactivate"};
  std::string skeleton = alchemy ? vocab::fx::kAlchemyDecals : "stage" + std::to_string(stage) + "_decals";
  return {skeleton, {}, kStates[std::clamp(state, 0, 2)], {}};
}

AnimNames GetLastLevelAnimationNames() { return {vocab::fx::kAlchemyDecals, {}, vocab::fx::kLastLevel, {}}; }

AnimNames GetLevelEndCharacterAnimationNames(bool won) {
  using namespace vocab::fx;
  return won ? AnimNames{kCharacterWater, {}, kLevelWin, {}} : AnimNames{kCharacterFire, {}, kFailLevelEnd, {}};
}

AnimNames GetAlchemyLevelEndCharacterAnimationNames(bool won) {
  using namespace vocab::fx;
  return won ? AnimNames{kCharacterWater, {}, kEndLevelFm, {}} : AnimNames{kCharacterFire, {}, kFailLevelAlchemy, {}};
}

AnimNames GetFBConnectCharacterAnimationNames(int which) {
  using namespace vocab::fx;
  return {which == 0 ? kCharacterWater : kCharacterAir, {}, kFbConnect, {}};
}

AnimNames GetInviteCharacterAnimationNames(int which) {
  using namespace vocab::fx;
  return {which == 0 ? kCharacterAir : kCharacterWater, {}, kInviteFriends, {}};
}

// A square screen counts as horizontal, because the test is height <= width.
AnimNames GetLevelGoalAnimationNames() {
  return {std::string("scene_levelgoal") + (ScreenHeight <= ScreenWidth ? "_h" : "_v"), {}, "activate", {}};
}

// On a 1920 by 1080 screen, the first and third scales are 1.2 and 0.675.
void LoadAnimationsFile(const std::string& name) {
  float longSide = std::max(ScreenWidth, ScreenHeight), shortSide = std::min(ScreenWidth, ScreenHeight);
  LoadAnimationList(name, longSide / 1600.0f, TileSize / 256.0f, shortSide / 1600.0f);
}
