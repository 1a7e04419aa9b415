#pragma once
// Level analytics: the running level's start, progress thresholds and end, sent to the game event
// bus, the progress funnel and the special offers.
#include <cstdint>
#include <functional>

#include "game/core/events/LevelSnapshot.h"

class SessionStatHost {
 public:
  virtual ~SessionStatHost() = default;

  // Goal progress in percent at the previous progress check.
  int32_t lastProgress = 0;

  // The running level's record (CurrentLevel's unless set) and the way to take it at a level
  // end, which the board sets; without it the record goes out as it stands.
  LevelSnapshot* levelSnapshot = nullptr;
  std::function<void(LevelSnapshot&)> captureSnapshot;

  virtual void OnLevelStart();
  // Once per frame while a level is played, after the record was taken: every threshold passed
  // since the last check is reported, in order.
  virtual void OnLevelProgress();
  virtual void OnLevelEnd(bool won);

 protected:
  LevelSnapshot& Snapshot();
};

// Percentages of the level-progress events, in order.
extern const int32_t LevelProgressThresholds[4];
