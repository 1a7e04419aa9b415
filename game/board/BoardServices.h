#pragma once
// What the board logic asks of sound, effects and the achievement events. The base class is the
// silent version for headless runs and tests; the game's version plays sounds through the sound
// host. Boards add their own operations here as they need them.
#include <string>

#include "Platform/Types.h"

struct DescObstacle;

class BoardServices {
 public:
  virtual ~BoardServices() = default;
  virtual void PlaySound(const std::string& name) { (void)name; }
  // An obstacle takes a hit at `at`; `hitPointsBefore` are its points before the hit.
  virtual void ObstacleHitFX(Vec2 at, const DescObstacle& desc, int hitPointsBefore) {
    (void)at, (void)desc, (void)hitPointsBefore;
  }
  // A tile refuses the touch: a break effect at its centre, and over the cell square for a diamond.
  virtual void LockedFX(Vec2 at, bool diamond) { (void)at, (void)diamond; }
  // An obstacle's hit points ran out (the achievement event).
  virtual void ObstacleDestroyed(const DescObstacle& desc) { (void)desc; }
};

// The installed services; the game's version until SetBoardServices installs another.
BoardServices& GetBoardServices();
// Null puts the game's version back. The caller keeps ownership.
void SetBoardServices(BoardServices* services);
