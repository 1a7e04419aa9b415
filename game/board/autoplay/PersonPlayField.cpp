#include "game/board/autoplay/PersonPlayField.h"

#include <algorithm>

#include "Platform/Random.h"
#include "game/board/level/Level.h"

namespace {
struct LengthShare {
  int length;  // 0: the whole chain
  int percent;
};
constexpr LengthShare kLengthShares[] = {{3, 10}, {4, 25}, {5, 30}, {6, 18}, {7, 10}, {0, 7}};
}  // namespace

int PersonHabits::LengthFor(uint32_t draw) {
  uint32_t below = 0;
  for (const LengthShare& s : kLengthShares) {
    below += (uint32_t)s.percent;
    if (draw % 100 < below) return s.length;
  }
  return 0;
}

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
  planned_ = false;
  if (State() != kStateWaitInput) settledAt_ = CurrentLevel.elapsedTime + PersonHabits::kSettleSeconds;
}

bool PersonPlayField::ChooseChain(std::vector<TileIdx>& out) {
  const std::vector<WeightedTileChain>& ranked = Hints().ranked;
  const int n = (int)ranked.size();
  if (n == 0) return false;
  const int length = PersonHabits::LengthFor(GameRand());
  // The person looks over the better part of what the board offers for a chain of that length;
  // without one, or set on a long chain, takes the longest seen.
  const int seen = std::min(n, HintChainHost::DrawIndex(Hints().topPercent, n) + 1);
  long_.clear();
  int longest = 0;
  for (int i = 0; i < seen; ++i) {
    if (length > 0 && (int)ranked[i].chain.size() >= length) long_.push_back(i);
    if (ranked[i].chain.size() > ranked[longest].chain.size()) longest = i;
  }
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
