// The reshuffle: when no chain exists the movable chips are permuted on the second tile array
// until one does, copied back and flown into place.
#include <algorithm>
#include <cmath>

#include "Platform/Log.h"
#include "Platform/Random.h"
#include "game/board/level/Level.h"
#include "game/board/match3/PQField.h"

namespace {
constexpr float kPresentationMax = 32767.0f;
constexpr float kShuffleDelaySpread = 0.15f;
constexpr float kShuffleSpeedSpread = 0.2f;

// Live tiles a reshuffle may move: in the field, not empty, no obstacle, not an item.
bool Movable(const Tile& t) { return !t.IsOutside() && t.kind != kKindEmpty && !t.obstacle && !t.IsItem(); }
}  // namespace

void PQField::ShuffleToSecondBoard() {
  std::vector<int>& order = scratchOrder_;
  order.clear();
  for (int i = 0; i < kCellCount; ++i)
    if (Movable(tiles[i])) order.push_back(i);
  ShuffleWith(order.begin(), order.end(), GameplayRandom());
  size_t next = 0;
  for (int i = 0; i < kCellCount; ++i) {
    Tile& second = shuffleTiles[i];
    second.bonusBits = 0;
    second.mayFireAlone = 0;
    if (!Movable(tiles[i])) {
      second.kind = kKindOutside;
      continue;
    }
    const Tile& source = tiles[order[next++]];
    second.kind = source.kind;
    second.bonusBits = source.bonusBits;
    second.mayFireAlone = source.mayFireAlone;  // a special chip stays special where it goes
    second.position = source.position;
  }
}

bool PQField::HasEnoughChips(const std::array<Tile, kCellCount>& board) {
  std::array<int, 6> colours{};
  int wildcards = 0;
  for (const Tile& t : board) {
    if (t.kind >= 0 && t.kind < (int)colours.size()) ++colours[t.kind];
    if (t.kind == kKindWildcard) ++wildcards;
  }
  int total = 0;
  for (int n : colours) {
    if (n >= 3) return true;
    total += n;
  }
  return total >= 3 && wildcards > 0;
}

void PQField::CopyBackShuffle() {
  for (int i = 0; i < kCellCount; ++i) {
    const Tile& second = shuffleTiles[i];
    Tile& t = tiles[i];
    // Fixed cells (outside in the second array) keep what they hold.
    if (t.IsOutside() || second.IsOutside()) continue;
    t.kind = second.kind;
    t.bonusBits = second.bonusBits;
    t.mayFireAlone = second.mayFireAlone;
    t.view->SetLook(t.kind, t.bonusBits);
  }
}

void PQField::EnsureMove(bool animate) {
  reshuffleDone = movesFound = true;
  int attempt = 0;
  for (;; ++attempt) {
    if (attempt == kMaxShuffleAttempts) {
      LogDebug("Reshuffle: no chain after %d shuffles of level %s; the level is lost\n", attempt,
               CurrentLevel.snapshot.levelKey.c_str());
      reshuffleDone = false;
      break;
    }
    ShuffleToSecondBoard();
    reshuffleDone = HasEnoughChips(shuffleTiles);
    if (!reshuffleDone) break;
    movesFound = hints->HasChainRoom();
    if (!movesFound) break;
    CopyBackShuffle();
    if (hints->ChainExists()) break;
  }
  if (reshuffleDone && movesFound && animate) {
    StartShuffleAnimation();
    ++shuffleCount;
  }
  reshuffleFailed = !(reshuffleDone && movesFound);
  reshuffleRequest = false;
  hints->Reset();
}

bool PQField::CheckMovesOrReshuffle(bool enter) {
  if (hints->HoldsChain()) return true;
  if (enter) SetState(kStateReshuffle);
  return false;
}

void PQField::StartShuffleAnimation() {
  const float s = CellSize();
  const Vec2 centre = bounds.Center();
  for (int i = 0; i < kCellCount; ++i) {
    Tile& t = tiles[i];
    if (t.IsOutside() || shuffleTiles[i].IsOutside()) continue;
    const Vec2 from = shuffleTiles[i].position, to = t.centre;
    const Vec2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    Vec2 control;
    if (length < s * 0.5f) {
      // A tiny move bends through the board's edge instead.
      control = Vec2(to.x < centre.x ? bounds.x0 : bounds.x1, to.y);
    } else {
      const Vec2 mid = from + d * 0.5f;
      const Vec2 normal(-d.y / length * length * 0.5f, d.x / length * length * 0.5f);
      const Vec2 a = mid + normal, b = mid - normal;
      auto far = [&](Vec2 p) { return (p.x - centre.x) * (p.x - centre.x) + (p.y - centre.y) * (p.y - centre.y); };
      control = far(a) >= far(b) ? a : b;
    }
    t.path.points.clear();
    constexpr int kCurveSteps = 6;
    for (int k = 0; k <= kCurveSteps; ++k) {
      const float u = (float)k / kCurveSteps;
      const Vec2 p = from * ((1 - u) * (1 - u)) + control * (2 * u * (1 - u)) + to * (u * u);
      t.path.points.push_back(p);
    }
    t.path.points.emplace_back(to.x, to.y - s * 0.5f);
    t.path.points.push_back(to);
    // Each tile waits a little (up to 0.15 of the move), then flies a little faster or not (by
    // up to 0.2), and lands within the state's time. The presentation stream draws: a seed's
    // moves never depend on how a reshuffle looked.
    const float wait = (float)PresentationRand() / kPresentationMax * kShuffleDelaySpread;
    const float speed = 1.0f - (float)PresentationRand() / kPresentationMax * kShuffleSpeedSpread;
    t.path.start = wait;
    t.path.span = speed * (1.0f - wait);
    t.view->shuffleHighlight = true;
  }
}
