#pragma once
// The record of the running level that level events carry. One instance lives in the current
// level; events copy it whole, so listeners never see it change under them.
#include <cstdint>
#include <string>
#include <vector>

// Why the player left a level.
enum class LevelExitReason : int32_t {
  None = 0,
  OutOfMoves = 1,       // continue declined
  ExitToMap = 2,        // pause scene
  RestartLevel = 3,     // pause scene
  NoPossibleMoves = 4,  // board
};

struct LevelSnapshot {
  int64_t timeStamp = 0;             // seconds since 1970 at the last capture
  std::string levelKey;              // key text of the loaded level
  std::vector<int> startBoosters;    // boosters chosen before the level (ids 0-12)
  int32_t boosterSceneFlag = 0;      // one-byte flag; cleared when the booster scene closes
  int32_t moves = 0;
  int32_t seconds = 0;
  int32_t goalMoves = 0;             // -1 at a capture before the goal was reached
  int32_t goalSeconds = 0;
  int32_t score = 0;
  int32_t progressPercent = 0;
  int32_t stars = 0;
  int32_t exitReason = 0;            // LevelExitReason
  std::vector<int> actionsUsed;      // in-game actions and boosters applied, in order of use
  std::vector<int> continues = {0, 0};  // [0] after the level ran out, [1] in game

  // What the level hands over at a capture.
  struct Counters {
    int32_t moves = 0;
    float seconds = 0;           // the level clock
    int32_t goalMoves = -1;      // -1 until the goal is reached
    float goalSeconds = 0;
    int32_t score = 0;
    float goalFraction = 0;      // 0..1
    int32_t starScores[3] = {0, 0, 0};  // the level's three star thresholds
  };

  // Stamps the current time and copies the counters (the clocks and the percentage truncated).
  void CaptureFrom(const Counters& counters);
  // Defined by the level code: gathers the running level's counters and calls CaptureFrom.
  void Capture();

  // A new level: time stamp and counters (the exit reason too) zeroed, actions emptied, both
  // continue counts zeroed.
  void Reset();

  static int32_t StarsForScore(int32_t score, const int32_t (&thresholds)[3]);
};
