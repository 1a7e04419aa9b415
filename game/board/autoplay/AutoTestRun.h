#pragma once
// One run of the automatic player without a window: its set-up, its outcome, and its frames.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/board/autoplay/AutoPlayer.h"
#include "game/board/match3/PQField.h"

struct AutoRunSetup {
  AutoPlayer player = AutoPlayer::Automatic;
  int32_t goodHintsPctg = 0;
  bool addEndLevelBonus = false;
  std::vector<int32_t> boosters;
  std::string fileName = "autorun.lvl";  // names a level given as text
  int frameCap = 100000;  // about 110 minutes of play: a thousand-move score level fits
};

struct AutoRunOutcome {
  bool started = false;   // the level loaded as a board level
  bool finished = false;  // the board stopped playing within the cap
  int frames = 0;
  int finalState = -1;
  std::string line;  // the report's result line
  // The level's standing: moves and time when the goal was reached (-1: never), the steps of the
  // end-of-level bonus, and the stars of the final score.
  int movesAtGoal = -1;
  int timeAtGoal = -1;
  int endBonusSteps = 0;
  int stars = 0;
  int score = 0;  // the final score, the end-of-level bonus in it
  // A person's chains by length ([n]: n cells, the last entry that many or more); empty for the
  // automatic player.
  std::vector<int> chainLengths;
};

constexpr float kAutoRunStepMs = 66.0f;

// Plays the running board until it stops playing, each frame the level, the effect host and the
// animation pools; false when the cap came first. (RunAutoLevel, with the scenes, starts a run.)
bool PlayAutoRun(PQField& field, int frameCap, int& frames);
