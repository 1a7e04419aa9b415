#pragma once
// Recording seams and a small obstacle table for the board tests.
#include <string>
#include <vector>

#include "Engine/Text/ScriptReader.h"
#include "game/board/BoardServices.h"
#include "game/board/DescObstacle.h"
#include "game/board/tiles/Obstacle.h"

struct RecordingServices : BoardServices {
  std::vector<std::string> sounds;
  std::vector<int> hitPointsBefore;
  std::vector<std::string> destroyed;
  int lockedFx = 0;

  void PlaySound(const std::string& name) override { sounds.push_back(name); }
  void ObstacleHitFX(Vec2, const DescObstacle&, int before) override { hitPointsBefore.push_back(before); }
  void LockedFX(Vec2, int) override { ++lockedFx; }
  void ObstacleDestroyed(const DescObstacle& desc) override { destroyed.push_back(desc.name); }
};

struct RecordingBoard : ObstacleBoard {
  int hintRestarts = 0;
  int rechecks = 0;
  void RestartHintSearch() override { ++hintRestarts; }
  void RequestRecheck() override { ++rechecks; }
  bool sealing = false;  // what SealsRefill answers for every cell
  bool SealsRefill(const Tile&) const override { return sealing; }
};

// The shipped kinds in small: a plate, a daemon that keeps its chip, moving daemons (one leaves
// a plate, one leaves a child with no hit points) and a kind the board never moves.
inline const char* kObstacleText = R"(
<DescObstacle>
{
  Name = plate
  Type = 1
  HitSound = plate_hit.ogg
  DieSound = plate_die.ogg
}
<DescObstacle>
{
  Name = daemon1
  Type = 0
}
<DescObstacle>
{
  Name = daemon2
  Type = 2
  Child = plate
  ChildHP = 1
  MoveTime = 1000
  MoveSound = daemon_move.ogg
}
<DescObstacle>
{
  Name = daemon3
  Type = 3
  Child = plate
  ChildHP = 0
}
<DescObstacle>
{
  Name = daemon4
  Type = 4
}
<DescObstacle>
{
  Name = statue
  Type = 5
}
)";

// Loads kObstacleText into the global table for one test and frees it afterwards; installs a
// recording seam.
struct ObstacleTable {
  RecordingServices services;
  ObstacleTable() {
    FreeObstacleDescs();
    LoadObstacleDescs(ScriptReader(kObstacleText));
    SetBoardServices(&services);
  }
  ~ObstacleTable() {
    SetBoardServices(nullptr);
    FreeObstacleDescs();
  }
};
