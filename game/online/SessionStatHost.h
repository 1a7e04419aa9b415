#pragma once
// Level analytics: the running level's start, progress thresholds and end, sent to the game event
// bus, the progress funnel and the level outcome listener (the special offers).
#include <cstdint>

#include "game/core/events/LevelSnapshot.h"

// The running level's record as the level analytics see it.
class LevelRecord {
 public:
  virtual ~LevelRecord() = default;
  virtual LevelSnapshot& Snapshot() = 0;
  // Takes the running level's counters into the record.
  virtual void Capture() = 0;
};

// The game's: CurrentLevel's record, taken from CurrentLevel.
class GameLevelRecord : public LevelRecord {
 public:
  LevelSnapshot& Snapshot() override;
  void Capture() override;
};
GameLevelRecord& TheGameLevelRecord();

class SessionStatHost {
 public:
  virtual ~SessionStatHost() = default;

  // Goal progress in percent at the previous progress check.
  int32_t lastProgress = 0;

  // The running level's record; a level end takes it afresh before it goes out.
  LevelRecord* levelRecord = &TheGameLevelRecord();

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
