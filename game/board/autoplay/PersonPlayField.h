#pragma once
// A board played as a person plays it. A person scans the board for a decent chain: a long one
// that plainly stands out is mostly drawn whole; otherwise the person settles on a short run of a
// chain, the part that does most for the goal. Finding and drawing take the person's seconds on
// the level's clock, and the board keeps its own pace in between.
#include <array>
#include <cstdint>
#include <vector>

#include "game/board/autoplay/AutoPlayField.h"

// The person's habits, apart from any board. The shares come from chains drawn by hand over
// levels 1 to 12 (tools/README.md, the difficulty curve).
struct PersonHabits {
  // Each second of a move is booked once. The person's own time: a glance over the board for a
  // chain once it waits, then a fifth of a second for each further cell drawn (the pace the window
  // player of tools/level-table plays at): a chain of 5 takes 2.4 s.
  static constexpr float kFindSeconds = 1.6f;
  static constexpr float kDrawSecondsPerLink = 0.2f;
  // The game's own time: from a chain's release to the board taking the next one in the game's
  // window (the destruction, the falls and the flights to the goal panel), as level-table measures
  // it on levels 1 to 12: 0.9 to 1.3 s, 1.1 s on average. The board run without a window settles
  // sooner (its flights have no panel to reach), so the person waits that long before looking.
  static constexpr float kSettleSeconds = 1.1f;
  // How far down the ranked chains a person looks: over a random part of the better half.
  static constexpr int kHintPercent = 50;
  // A chain of this many cells stands out on the board; the person draws the longest one seen
  // whole this often (per cent), and otherwise a short run.
  static constexpr int kPlainLength = 8;
  static constexpr int kWholePercent = 60;
  // The length of a short run for a draw in 0..99: 3 cells 33%, 4 12%, 5 17%, 6 16%, 7 22%
  // (a run asked longer than the chains seen falls back to the longest, mostly shorter).
  static int LengthFor(uint32_t draw);
  // Whether a long chain that stands out is drawn whole, for a draw in 0..99.
  static bool DrawsWhole(uint32_t draw);
  static float SecondsToFindAndDraw(int cells);
  // The stretches of `length` consecutive cells of a chain, in order; the chain alone when it is
  // no longer than that (or `length` is 0).
  static void Stretches(const std::vector<TileIdx>& chain, int length, std::vector<std::vector<TileIdx>>& out);
};

class PersonPlayField : public AutoPlayField {
 public:
  // Chains drawn by length: [n] for n cells, the last entry for that many or more.
  using LengthCounts = std::array<int, 21>;

  PersonPlayField();
  void Update(float step) override;
  void OnEnterState() override;
  // Chooses the chain the person draws from the finished search: false when it offers none.
  bool ChooseChain(std::vector<TileIdx>& out);
  const LengthCounts& DrawnLengths() const { return drawn_; }

 private:
  std::vector<TileIdx> plan_;  // the chain being found and drawn
  bool planned_ = false;
  float inputSince_ = 0;  // the level clock when the person began to look for this move
  float settledAt_ = 0;   // the level clock when the last move has settled in the game's window
  std::vector<int> long_;  // the chains seen that are long enough
  std::vector<WeightedTileChain> stretches_;
  std::vector<std::vector<TileIdx>> stretchCells_;
  LengthCounts drawn_{};
};
