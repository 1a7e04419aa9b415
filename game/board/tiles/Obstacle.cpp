/*
 * Runs one board obstacle. Hit spends a hit point and reports the effect, sound and destruction
 * through the board services. Update drives a moving kind between idling and walking: half-way
 * through a walk SwitchTile hands the obstacle to its target, and when the move time runs out it
 * settles there and restarts its idle countdown.
 */
#include "game/board/tiles/Obstacle.h"

#include "game/board/BoardServices.h"
#include "game/board/level/Level.h"
#include "game/board/tiles/Tile.h"

Obstacle::Obstacle(const DescObstacle* description, int hp, Tile* on)
    : desc(description), hitPoints(hp), moveLeft((float)description->moveTime), tile(on) {}

bool Obstacle::Hit() {
  BoardServices& services = GetBoardServices();
  services.ObstacleHitFX(tile ? tile->centre : Vec2(), *desc, hitPoints);
  --hitPoints;
  // A child left with no hit points is destroyed by its first hit, not driven below zero.
  bool destroyed = hitPoints <= 0;
  const std::string& sound = destroyed ? desc->dieSound : desc->hitSound;
  if (!sound.empty()) services.PlaySound(sound);
  if (!destroyed) return false;
  // Only types 0..4 are tallied.
  if (desc->type >= 0 && desc->type < 5) ++CurrentLevel.destroyedObstacleCounts[desc->type];
  services.ObstacleDestroyed(*desc);
  return true;
}

void Obstacle::Update(float dt, ObstacleBoard& board) {
  if (!desc->Moves()) return;
  if (!moving) {
    if (timed) idleLeft -= dt;  // untimed ones count the board's moves instead
    return;
  }
  moveLeft -= dt;
  // The ownership check makes the switch happen once, since after the handover the old tile no
  // longer holds this obstacle.
  if (moveLeft < 0.5f * (float)MoveTime() && target && tile && tile->obstacle.get() == this) SwitchTile(board);
  if (moveLeft <= 0) {
    if (target) tile = target;
    target = nullptr;
    moving = 0;
    idleLeft = (float)idlePeriod;
    moveLeft = (float)MoveTime();
  }
}

void Obstacle::SwitchTile(ObstacleBoard& board) {
  Tile* old = tile;
  const DescObstacle* d = desc;
  old->HandObstacleTo(*target);  // `this` now belongs to the target
  // No child is left where the board says it would seal the refill.
  if (!d->child.empty() && !board.SealsRefill(*old)) old->SetObstacle(d->child, d->childHP);
  board.RestartHintSearch();
  if (d->EmptiesCell()) board.RequestRecheck();
}
