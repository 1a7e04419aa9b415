#pragma once
// What the board logic asks of sound, effects and the achievement events. Every operation is
// pure: the game's version plays sounds through the sound host and effects through the effect
// host; headless runs and tests install silent or recording versions of their own.
#include <string>

#include "Platform/Types.h"

struct DescObstacle;

class BoardServices {
 public:
  virtual ~BoardServices() = default;
  virtual void PlaySound(const std::string& name) = 0;
  // An obstacle takes a hit at `at`; `hitPointsBefore` are its points before the hit.
  virtual void ObstacleHitFX(Vec2 at, const DescObstacle& desc, int hitPointsBefore) = 0;
  // A tile of `kind` refuses the touch: a break effect at its centre.
  virtual void LockedFX(Vec2 at, int kind) = 0;
  // An obstacle's hit points ran out (the achievement event).
  virtual void ObstacleDestroyed(const DescObstacle& desc) = 0;
};

// The obstacle animation a hit plays (an index of the obstacle animation names): the one its hit
// points before the hit name, so the hit that destroys it plays "break" and an earlier one
// "idle1".."idle4". A child left with no points breaks too; more points than names play "idle4".
int ObstacleHitAnimation(int hitPointsBefore);

// The installed services; the game's version until SetBoardServices installs another.
BoardServices& GetBoardServices();
// Null puts the game's version back. The caller keeps ownership.
void SetBoardServices(BoardServices* services);
