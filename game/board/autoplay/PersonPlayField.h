#pragma once
// A board played as a person plays it. A person scans the board, finds a decent chain (seldom the
// longest one there) and draws part of it: mostly 3 to 7 cells, the part that does most for the
// goal, and now and then a long chain whole when it is plainly there. Finding and drawing take
// the person's seconds on the level's clock, and the board keeps its own pace in between.
#include <cstdint>
#include <vector>

#include "game/board/autoplay/AutoPlayField.h"

// The person's habits, apart from any board.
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
  // The length a person sets out to draw for a draw in 0..99, 0 meaning the whole chain found:
  // 3 cells 10%, 4 25%, 5 30%, 6 18%, 7 10%, the whole chain 7%.
  static int LengthFor(uint32_t draw);
  static float SecondsToFindAndDraw(int cells);
  // The stretches of `length` consecutive cells of a chain, in order; the chain alone when it is
  // no longer than that (or `length` is 0).
  static void Stretches(const std::vector<TileIdx>& chain, int length, std::vector<std::vector<TileIdx>>& out);
};

class PersonPlayField : public AutoPlayField {
 public:
  PersonPlayField();
  void Update(float step) override;
  void OnEnterState() override;
  // Chooses the chain the person draws from the finished search: false when it offers none.
  bool ChooseChain(std::vector<TileIdx>& out);

 private:
  std::vector<TileIdx> plan_;  // the chain being found and drawn
  bool planned_ = false;
  float inputSince_ = 0;  // the level clock when the person began to look for this move
  float settledAt_ = 0;   // the level clock when the last move has settled in the game's window
  std::vector<int> long_;  // the chains seen that are long enough
  std::vector<WeightedTileChain> stretches_;
  std::vector<std::vector<TileIdx>> stretchCells_;
};
