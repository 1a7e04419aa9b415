#pragma once
// A level outcome listener that writes what it hears into a list: "won <key>", "failed <key>".
#include <string>
#include <vector>

#include "game/online/LevelOutcomeListener.h"

struct RecordingLevelOutcomes : LevelOutcomeListener {
  std::vector<std::string>* heard;
  explicit RecordingLevelOutcomes(std::vector<std::string>* into) : heard(into) {}
  void LevelWon(const LevelWithType& level) override { heard->push_back("won " + level.ToString()); }
  void LevelFailed(const LevelWithType& level) override { heard->push_back("failed " + level.ToString()); }
};
