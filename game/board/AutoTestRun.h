#pragma once
// One run of the automatic player without a window: the level started as the game starts it,
// then fixed 66 ms frames until the board stops playing, under a frame cap.
#include <cstdint>
#include <memory>
#include <string>

#include "game/board/PQField.h"

struct AutoRunSetup {
  int32_t goodHintsPctg = 0;
  bool addEndLevelBonus = false;
  int frameCap = 20000;  // about 22 minutes of play
};

struct AutoRunOutcome {
  bool started = false;   // the level loaded as a board level
  bool finished = false;  // the board stopped playing within the cap
  int frames = 0;
  int finalState = -1;
  std::string line;  // the report's result line
};

constexpr float kAutoRunStepMs = 66.0f;

// Plays the running board until it stops playing, each frame the level, the effect host and the
// animation pools; false when the cap came first.
bool PlayAutoRun(PQField& field, int frameCap, int& frames);
// Loads `keyOrText`, starts it with the automatic player under `seed` and plays it out.
AutoRunOutcome RunAutoLevel(const std::string& keyOrText, uint32_t seed, const AutoRunSetup& setup);
