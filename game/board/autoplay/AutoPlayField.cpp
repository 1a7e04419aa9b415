/*
 * The automatic board at work: once the board waits for input and the hint search has finished,
 * Update takes one chain from the ranked hints and DrawAndRelease feeds it through the same start,
 * drag and release calls as touch input. The default constructor shortens several phases by fixed
 * factors, and GetMoveDuration and OnEnterState use quickPhases_ to choose between those quick
 * phases and the base board's. On entering the resolve state the quick board adds a drawing time
 * per link to the level clock, and the opening state is left at once for the intro pass.
 */
#include "game/board/autoplay/AutoPlayField.h"

#include <algorithm>

#include "game/board/level/Level.h"

namespace {
constexpr float kDrawSecondsPerLink = 0.2f;
constexpr float kItemDelayExtraMs = 10.0f;

struct DurationFactor {
  int state;
  float factor;
};
constexpr DurationFactor kDurationFactors[] = {
    {kStateResolve, 0.5f}, {kStateSettle, 0.3f},        {kStateCollect, 0.5f},
    {kStateReshuffle, 0.2f}, {kStateBoosterBonusA, 0.5f}, {kStateEndBonus, 0.3f},
};
}  // namespace

AutoPlayField::AutoPlayField() {
  // Each listed state's duration is scaled by its factor, so resolve runs at half length and
  // settle at 30%. Only this constructor does it; the OwnPace one keeps the base durations.
  for (const DurationFactor& f : kDurationFactors) stateDurations[f.state] *= f.factor;
  hints->topPercent = kHintPercent;
  playing_.reserve(kCellCount);
}

AutoPlayField::AutoPlayField(OwnPace) : quickPhases_(false) {
  hints->topPercent = kHintPercent;
  playing_.reserve(kCellCount);
}

void AutoPlayField::Update(float step) {
  PQField::Update(step);
  if (state == kStateWaitInput && hints->IsFinished()) PlayBestChain();
}

// One delay for every length: the automatic player's moves never wait on their distance.
float AutoPlayField::GetMoveDuration(int length) const {
  if (!quickPhases_) return PQField::GetMoveDuration(length);
  // The settle duration here has already been cut to 30% by the constructor, and the extra 10 is
  // added on top of it.
  return stateDurations[kStateSettle] + kItemDelayExtraMs;
}

void AutoPlayField::OnEnterState() {
  // Saved before the base call, because the base entry action can itself change the state.
  const int entered = state;
  PQField::OnEnterState();
  if (state != entered) return;  // the entry action moved on; the inner change did its part
  if (state == kStateResolve) {
    if (!quickPhases_) return;
    // A chain without cells of its own (a fired bonus) took no drawing.
    const int links = std::max(0, CountChainTiles(true) - 1);
    CurrentLevel.elapsedTime += (float)links * kDrawSecondsPerLink;
  } else if (IsOpening()) {
    // Straight past the intro.
    OnLeaveState();
    ResumeIn(kStateIntroPass);
  }
}

void AutoPlayField::PlayBestChain() {
  const int n = (int)hints->ranked.size();
  // The drawn index is stored as hintIndex even when it lies outside the list; the check below
  // also covers an empty list (n is 0).
  const int index = HintChainHost::DrawIndex(hints->topPercent, n);
  hints->hintIndex = index;
  if (index < 0 || index >= n) return;
  playing_ = hints->ranked[index].chain;
  DrawAndRelease(playing_);
  for (const TileIdx& cell : playing_) CellAt(cell)->destroyDelay = 0;
}

void AutoPlayField::DrawAndRelease(const std::vector<TileIdx>& chain) {
  if (chain.empty()) return;
  const Tile* first = CellAt(chain.front());
  StartChain(first->centre.x, first->centre.y);
  for (size_t i = 1; i < chain.size(); ++i) {
    const Tile* t = CellAt(chain[i]);
    DragChain(t->centre.x, t->centre.y);
  }
  // Set by hand to the chain's final cell before the release.
  lastCell = chain.back();
  OnTouchUp(0, 0);
}
