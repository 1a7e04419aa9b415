#include "game/board/autoplay/PersonPlayField.h"

#include <algorithm>
#include <iterator>

#include "Platform/Random.h"
#include "game/board/level/Level.h"

namespace {
struct LengthShare {
  int length;
  int percent;
};
constexpr LengthShare kLengthShares[] = {{3, 33}, {4, 12}, {5, 17}, {6, 16}, {7, 22}};
}  // namespace

int PersonHabits::LengthFor(uint32_t draw) {
  uint32_t below = 0;
  for (const LengthShare& s : kLengthShares) {
    below += (uint32_t)s.percent;
    if (draw % 100 < below) return s.length;
  }
  return kLengthShares[std::size(kLengthShares) - 1].length;
}

bool PersonHabits::DrawsWhole(uint32_t draw) { return draw % 100 < (uint32_t)kWholePercent; }

float PersonHabits::SecondsToFindAndDraw(int cells) {
  return kFindSeconds + kDrawSecondsPerLink * (float)std::max(0, cells - 1);
}

void PersonHabits::Stretches(const std::vector<TileIdx>& chain, int length,
                             std::vector<std::vector<TileIdx>>& out) {
  out.clear();
  if (length <= 0 || (size_t)length >= chain.size()) {
    out.push_back(chain);
    return;
  }
  for (size_t from = 0; from + (size_t)length <= chain.size(); ++from)
    out.emplace_back(chain.begin() + (long)from, chain.begin() + (long)from + length);
}

PersonPlayField::PersonPlayField() : AutoPlayField(OwnPace{}) {
  Hints().topPercent = PersonHabits::kHintPercent;
  plan_.reserve(kCellCount);
}

void PersonPlayField::OnEnterState() {
  AutoPlayField::OnEnterState();
  if (State() != kStateWaitInput) return;
  // Where the board here settles sooner than the window's does, the person still waits for it.
  inputSince_ = std::max(CurrentLevel.elapsedTime, settledAt_);
  planned_ = false;
}

void PersonPlayField::Update(float step) {
  PQField::Update(step);
  if (State() != kStateWaitInput || !Hints().IsFinished()) {
    planned_ = false;  // a search that starts again offers another board
    return;
  }
  if (!planned_) {
    planned_ = ChooseChain(plan_);
    if (!planned_) return;
  }
  // The person is still finding or drawing the chain; the clock runs meanwhile.
  if (CurrentLevel.elapsedTime - inputSince_ < PersonHabits::SecondsToFindAndDraw((int)plan_.size())) return;
  DrawAndRelease(plan_);
  ++drawn_[std::min(plan_.size(), drawn_.size() - 1)];
  planned_ = false;
  if (State() != kStateWaitInput) settledAt_ = CurrentLevel.elapsedTime + PersonHabits::kSettleSeconds;
}

bool PersonPlayField::ChooseChain(std::vector<TileIdx>& out) {
  const std::vector<WeightedTileChain>& ranked = Hints().ranked;
  const int n = (int)ranked.size();
  if (n == 0) return false;
  // The person looks over the better part of what the board offers.
  const int seen = std::min(n, HintChainHost::DrawIndex(Hints().topPercent, n) + 1);
  int longest = 0;
  for (int i = 1; i < seen; ++i)
    if (ranked[i].chain.size() > ranked[longest].chain.size()) longest = i;
  // A long chain that stands out is mostly drawn whole, wherever it leads.
  if ((int)ranked[longest].chain.size() >= PersonHabits::kPlainLength && PersonHabits::DrawsWhole(GameRand())) {
    Hints().hintIndex = longest;
    out = ranked[longest].chain;
    return true;
  }
  // Else a short run of a chain seen that is long enough; without one, the longest seen.
  const int length = PersonHabits::LengthFor(GameRand());
  long_.clear();
  for (int i = 0; i < seen; ++i)
    if ((int)ranked[i].chain.size() >= length) long_.push_back(i);
  const int index = long_.empty() ? longest : long_[GameRand() % long_.size()];
  Hints().hintIndex = index;
  PersonHabits::Stretches(ranked[index].chain, length, stretchCells_);
  if (stretchCells_.size() == 1) {
    out = stretchCells_.front();
    return true;
  }
  // Of the stretches of that length, the one that does most: each valued both ways, as the hint
  // search values whole chains.
  stretches_.resize(stretchCells_.size());
  for (size_t i = 0; i < stretchCells_.size(); ++i) {
    stretches_[i].chain.swap(stretchCells_[i]);
    stretches_[i].weight = 0;
  }
  WeighHintChains(stretches_, 0);
  size_t best = 0;
  for (size_t i = 1; i < stretches_.size(); ++i)
    if (stretches_[i].weight > stretches_[best].weight) best = i;
  out = stretches_[best].chain;
  return true;
}
