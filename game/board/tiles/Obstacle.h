#pragma once
// An obstacle on a board cell, owned by its tile. Moving kinds idle, then walk to a neighbour
// cell, changing hands half-way and maybe leaving a child behind.

#include "game/board/DescObstacle.h"

class Tile;

// What a moving obstacle tells its board.
class ObstacleBoard {
 public:
  virtual ~ObstacleBoard() = default;
  virtual void RestartHintSearch() = 0;
  // The cell under it changed: cancel input and settle.
  virtual void RequestRecheck() = 0;
  // Whether a child left on `cell` would cut other cells off the refill for good.
  virtual bool SealsRefill(const Tile& cell) const = 0;
};

class Obstacle {
 public:
  const DescObstacle* desc = nullptr;  // never null for an obstacle on the board
  int hitPoints = 1;
  int timed = 0;       // idle counts ms down with time; else moves, counted by the board
  int idlePeriod = 1;
  float idleLeft = 1000.0f;
  float moveLeft = 0;  // ms of the current move
  int moving = 0;
  int spareCount = 1;
  float spareTime = 1000.0f;
  Tile* tile = nullptr;    // the cell it sits on (the old one until the move ends)
  Tile* target = nullptr;  // the cell it moves to; null when idle

  Obstacle(const DescObstacle* description, int hp, Tile* on);

  int Type() const { return desc->type; }
  int MoveTime() const { return desc->moveTime; }
  // One hit: effect, sound, and at 0 hit points or below the tally and the event. True when
  // this hit destroyed it.
  bool Hit();
  void Update(float dt, ObstacleBoard& board);
  // Half-way through a move: hand over to the target, leave the child (not where it would seal
  // the refill of cells below it), tell the board.
  void SwitchTile(ObstacleBoard& board);
};
