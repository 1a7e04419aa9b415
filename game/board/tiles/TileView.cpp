/*
 * Holds the pooled skeletons for one cell's chip, bomb overlay, background layer and obstacle, and
 * swaps them only when what they show changes. Refresh rebuilds the chip and overlay from the kind
 * and bonus bits, while ShowLayers and ShowObstacleLook compare against the value they showed
 * last. SetObstacle only records the name and hit points; the skeleton changes on the next
 * ShowObstacleLook.
 */
#include "game/board/tiles/TileView.h"

#include "Engine/Anim/Animations.h"
#include "game/board/tiles/TileAnimations.h"

void TileView::Refresh() {
  // Release drops the layer and obstacle skeletons too, so after a refresh those return only
  // through ShowLayers and ShowObstacleLook.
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
  tile_anim::Release(layer);
  layer = nullptr;
  layerShown = 0;
  tile_anim::Release(obstacleAnim);
  obstacleAnim = nullptr;
  obstacleShown.clear();
}

void TileView::SetLook(int newKind, int newBonusBits) {
  // With no chip skeleton, as in headless runs, every call refreshes and tries the pool again.
  if (newKind == kind && newBonusBits == bonusBits && chip) return;
  kind = newKind;
  bonusBits = newBonusBits;
  Refresh();
}

void TileView::SetScale(float newScale) {
  scale = newScale;
  for (SkeletalAnimation* a : {chip, overlay, layer, obstacleAnim})
    if (a) a->SetScale(scale, scale);
}

void TileView::PlayLook(int index, bool loop) {
  look = index;
  // The look number is kept even without a skeleton, so IsAnimating and later refreshes see it.
  if (!chip) return;
  tile_anim::Names names = tile_anim::ChipNames(kind, bonusBits, index);
  if (!names.animation.empty()) chip->SetAnimation(names.animation, loop);
}

void TileView::PlayOnce(int index) {
  PlayLook(index, false);
  if (!chip) return;
  const tile_anim::Names rest = tile_anim::ChipNames(kind, bonusBits, 0);
  // After the one-off animation the chip loops its resting animation.
  if (!rest.animation.empty()) chip->QueueAnimation(rest.animation, true, 0);
}

bool TileView::IsAnimating() const {
  // Look 0 and -1 count as resting.
  if (look <= 0 || !chip) return false;
  return chip->GetAnimationName() != tile_anim::ChipNames(kind, bonusBits, 0).animation;
}

bool TileView::SetObstacle(const std::string& sprite, int state) {
  if (sprite == obstacleSprite && state == obstacleState) return false;
  obstacleSprite = sprite;
  obstacleState = state;
  return true;
}

std::string TileView::LayerSkeletonName(int layers) const {
  return tile_anim::LayerNames(layers, edgeLook).skeleton;
}

void TileView::ShowLayers(int layers) {
  // A missing skeleton for a nonzero count is tried again, rather than skipped as already shown.
  if (layers == layerShown && (layer || layers == 0)) return;
  tile_anim::Release(layer);
  layer = layers > 0 ? tile_anim::Acquire(tile_anim::LayerNames(layers, edgeLook)) : nullptr;
  if (layer) layer->SetScale(scale, scale);
  layerShown = layers;
}

void TileView::SetEdgeLook(int look) {
  if (look == edgeLook) return;
  edgeLook = look;
  if (!layer) return;
  // layerShown is zeroed so that ShowLayers gets past its early return and acquires the layer with
  // the new edge.
  tile_anim::Release(layer);
  layer = nullptr;
  const int shown = layerShown;
  layerShown = 0;
  ShowLayers(shown);
}

void TileView::ShowObstacleLook() {
  const std::string skeleton = obstacleSprite.empty() ? std::string() : tile_anim::ObstacleNames(obstacleSprite, 0).skeleton;
  // The same skeleton is kept, except that a missing one is tried again.
  if (skeleton == obstacleShown && (obstacleAnim || skeleton.empty())) return;
  tile_anim::Release(obstacleAnim);
  obstacleAnim = skeleton.empty() ? nullptr : tile_anim::Acquire(tile_anim::ObstacleNames(obstacleSprite, 0));
  if (obstacleAnim) obstacleAnim->SetScale(scale, scale);
  obstacleShown = skeleton;
}

void TileView::PlayObstacleLook(int index) {
  if (!obstacleAnim) return;
  const tile_anim::Names names = tile_anim::ObstacleNames(obstacleSprite, index);
  // Played without looping.
  if (!names.animation.empty()) obstacleAnim->SetAnimation(names.animation, false);
}
