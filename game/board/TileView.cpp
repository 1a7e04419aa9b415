/*
 * Keeps a tile's chip and bomb-overlay animations in step with its kind, bonus bits and scale.
 * SetLook rebuilds them through Refresh, which first releases the old ones and then reapplies the
 * stored scale.
 */
#include "game/board/TileView.h"

#include "Engine/Anim/Animations.h"
#include "game/board/TileAnimations.h"

void TileView::Refresh() {
  Release();
  chip = tile_anim::Acquire(tile_anim::ChipNames(kind, bonusBits, 0));
  tile_anim::Names bomb = tile_anim::BombOverlayNames(bonusBits);
  if (!bomb.skeleton.empty()) overlay = tile_anim::Acquire(bomb);
  SetScale(scale);
  look = 0;
}

void TileView::Release() {
  tile_anim::Release(chip);
  tile_anim::Release(overlay);
  chip = nullptr;
  overlay = nullptr;
  look = -1;
}

void TileView::SetLook(int newKind, int newBonusBits) {
  // A missing chip forces a rebuild even when kind and bits are unchanged.
  if (newKind == kind && newBonusBits == bonusBits && chip) return;
  kind = newKind;
  bonusBits = newBonusBits;
  Refresh();
}

void TileView::SetScale(float newScale) {
  scale = newScale;
  if (chip) chip->SetScale(scale, scale);
  if (overlay) overlay->SetScale(scale, scale);
}

void TileView::PlayLook(int index, bool loop) {
  look = index;
  if (!chip) return;
  tile_anim::Names names = tile_anim::ChipNames(kind, bonusBits, index);
  if (!names.animation.empty()) chip->SetAnimation(names.animation, loop);
}

bool TileView::SetObstacle(const std::string& sprite, int state) {
  // Returns whether anything changed. Equal sprite and state leave the view as it is.
  if (sprite == obstacleSprite && state == obstacleState) return false;
  obstacleSprite = sprite;
  obstacleState = state;
  return true;
}
