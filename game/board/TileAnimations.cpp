/*
 * Builds the skeleton, skin and animation names for a tile's chip and for its bomb overlay.
 */
#include "game/board/TileAnimations.h"

#include "Engine/Anim/Animations.h"
#include "game/board/Tile.h"
#include "game/core/vocab/Vocabulary.h"

namespace tile_anim {

Names ChipNames(int kind, int bonusBits, int index) {
  Names names;
  // An out-of-range animation index, or a kind that matches no branch, returns empty names.
  if (index < 0 || index >= (int)vocab::ChipAnimationNames.size()) return names;
  if (kind == kKindDiamond) {
    names.skeleton = vocab::fx::kChipDiamond;
  } else if (kind >= kKindItem) {
    // The checks run in order: diamond, item, wildcard, plain chip. Plain kinds 0, 1 and so on
    // become "chip1", "chip2" and so on.
    names.skeleton = vocab::fx::kChipDrop + std::to_string(kind - kKindItem);
  } else if (kind == kKindWildcard) {
    names.skeleton = "chip_wild";
  } else if (kind >= 0 && kind < kKindWildcard) {
    names.skeleton = "chip" + std::to_string(kind + 1);
  } else {
    return names;
  }
  names.skin = vocab::fx::kChipDefault;
  names.animation = vocab::ChipAnimationNames[(size_t)index];
  if (bonusBits != 0 && kind < kKindOutside) names.animation += "_bomb";
  return names;
}

Names BombOverlayNames(int bonusBits) {
  Names names;
  // The lowest set bit among bits 1 to 6 picks the overlay. Bit 0 is never tested, and when none
  // of these bits is set the names stay empty.
  for (int kind = 1; kind <= 6; ++kind) {
    if (bonusBits & (1 << kind)) {
      names.skeleton = "bombs_fx";
      names.animation = "idle" + std::to_string(kind);
      break;
    }
  }
  return names;
}

SkeletalAnimation* Acquire(const Names& names) {
  (void)names;
  return nullptr;
}

void Release(SkeletalAnimation* animation) {
  if (animation) animation->Stop();
}

}  // namespace tile_anim
