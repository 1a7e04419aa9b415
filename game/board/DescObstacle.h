#pragma once
// Obstacle kinds, one "<DescObstacle>" block each in "obstacles.desc", read once at start-up.
#include <string>
#include <vector>

class ScriptReader;

struct DescObstacle {
  std::string name;       // "Name": what cell descriptors call it
  int type = 0;           // "Type": 1..4 empty their cell, 2..4 move, under 5 counted when destroyed
  std::string child;      // "Child": left on the old cell when it moves away
  int childHP = 0;        // "ChildHP"
  int moveTime = 1000;    // "MoveTime": ms per move
  std::string hitSound;   // "HitSound": a hit that leaves hit points
  std::string dieSound;   // "DieSound": the destroying hit
  std::string moveSound;  // "MoveSound"

  bool EmptiesCell() const { return type >= 1 && type <= 4; }
  bool Moves() const { return type >= 2 && type <= 4; }
};

// Owned, in file order.
std::vector<DescObstacle*>& ObstacleDescs();

// Appends every "<DescObstacle>" block of a parsed description; other blocks are skipped.
void LoadObstacleDescs(const ScriptReader& reader);
// The first description of that name in `descs`, or null.
const DescObstacle* FindObstacleDesc(const std::vector<DescObstacle*>& descs, const std::string& name);
const DescObstacle* FindObstacleDesc(const std::string& name);
void FreeObstacleDescs();
