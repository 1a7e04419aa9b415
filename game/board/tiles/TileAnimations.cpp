/*
 * Maps a cell's kind, bonus bits, layers and obstacle name to skeleton, skin and animation names
 * through the game's art tables, and hands out pooled instances that play them looped.
 */
#include "game/board/tiles/TileAnimations.h"

#include "Engine/Anim/AnimationPool.h"
#include "game/board/tiles/Tile.h"
#include "game/effects/AnimationNames.h"
#include "game/core/graphics/AnimationRegistry.h"

namespace tile_anim {

namespace {
Names FromAnimNames(const AnimNames& n) { return {n.skeleton, n.skin, n.animation}; }
}  // namespace

Names ChipNames(int kind, int bonusBits, int index) {
  if (kind == kKindEmpty || kind == kKindOutside || kind == kKindOutsideExit) return {};
  // The bomb form is asked for only for kinds below outside that carry bonus bits.
  Names names = FromAnimNames(GetChipAnimationNames(kind, bonusBits != 0 && kind < kKindOutside, index));
  // Art with no animation name yields empty names, so the view acquires nothing.
  if (names.animation.empty()) return {};
  return names;
}

Names BombOverlayNames(int bonusBits) {
  // The lowest of kinds 1..6 gives the overlay; bit 0 is ignored.
  for (int kind = 1; kind <= 6; ++kind)
    if (bonusBits & (1 << kind)) return FromAnimNames(GetBombFXAnimationNames(kind));
  return {};
}

Names LayerNames(int layers, int edgeLook) {
  if (layers <= 0) return {};
  return FromAnimNames(GetTileAnimationNames(layers >= 2, 0, edgeLook));
}

Names ObstacleNames(const std::string& obstacleName, int index) {
  return FromAnimNames(GetObstacleAnimationNames(obstacleName, index));
}

SkeletalAnimation* Acquire(const Names& names) {
  // An empty skeleton never touches the pool, and an instance with no animation name is returned
  // without playing.
  if (names.skeleton.empty()) return nullptr;
  SkeletalAnimation* animation = AcquireAnimation(names.skeleton);
  if (animation && !names.animation.empty()) animation->Play(names.skin, names.animation, true);
  return animation;
}

void Release(SkeletalAnimation* animation) { FreeAnimation(animation); }

}  // namespace tile_anim
