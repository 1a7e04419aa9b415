#pragma once
// Starts a level without a window: for the board tools, tests and benchmarks.
#include <memory>
#include <string>
#include <vector>

#include "game/board/autoplay/AutoPlayer.h"
#include "game/board/match3/PQField.h"

struct HeadlessStart {
  float cellSize = 120.0f;
  bool fastMode = false;
  bool expert = false;
  bool autoPlay = false;  // the board plays by itself (an AutoPlayField)
  AutoPlayer player = AutoPlayer::Automatic;  // with autoPlay: Person plays as a person (a PersonPlayField)
  FieldTutorial* tutorial = nullptr;  // both required: the caller's own versions
  FieldEvents* events = nullptr;
  std::string fileName = "headless.lvl";  // names a level given as text
  std::vector<int> startBoosters;          // chosen before the level, as the booster scene does
};

// Loads a level by key ("level001", through the store) or from its text (anything holding
// "<Level>"), drops the effects of an earlier run, prepares it, builds the board at the cell size around (4, 4) cells, sets it up,
// orders the chip colours and starts it; the board becomes CurrentField. Null when the level
// does not load, is not a match-3 level, or the options lack the tutorial or the events.
std::unique_ptr<PQField> StartHeadlessLevel(const std::string& keyOrText, const HeadlessStart& options);

// One fixed step as the frame runs a level: the level (clock, board, goal parts; a completed
// task moves the goal window on at once, as no scene plays the panel's change), then the
// effects, whose landings credit scores, goal counts and bonuses.
void StepHeadless(float step);

// The descriptor that rebuilds a cell in a level's "Field" (items come back as plain "d").
std::string CellDescriptorOf(const Tile& tile);

// Chains drawn the way a finger draws them: each waits for state 1, then the first cell's centre
// is pressed, one further cell is dragged to per frame, and the last frame releases. Feed it
// before each update; nothing is allocated once the chains are added.
class ChainScript {
 public:
  enum Outcome { kNone, kAccepted, kRefused };
  void Add(std::vector<TileIdx> chain) { chains_.push_back(std::move(chain)); }
  // One frame's input. Returns the outcome of a chain released in this frame, else kNone.
  Outcome Feed(PQField& field);
  bool Done() const { return next_ >= chains_.size(); }
  size_t ChainsDone() const { return next_; }
  const std::vector<TileIdx>& Chain(size_t i) const { return chains_[i]; }
  void Rewind() { next_ = 0, at_ = 0; }

 private:
  std::vector<std::vector<TileIdx>> chains_;
  size_t next_ = 0;  // the chain being drawn
  size_t at_ = 0;    // cells of it touched so far
};
