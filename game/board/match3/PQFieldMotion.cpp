// How the board moves on screen: the opening drop, the timing of falls after a settle, the
// shuffle highlight and the idle animations while the player thinks. Random choices here come
// from the presentation stream, so they never move the gameplay stream.
#include <algorithm>
#include <array>
#include <cmath>

#include "Platform/Random.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/match3/PQField.h"

namespace {
// Opening columns run from the centre outward.
constexpr int kOpeningColumns[kBoardSize] = {3, 2, 4, 1, 5, 0, 6};
// span = sqrt(d / (49 s)), capped at 1. Example: the first bottom-row tile starts one cell above
// the bounds and falls about 7.34 cells, so span ≈ 0.39. The last tiles start 49 cells up and
// reach 1.
constexpr float kOpeningFall = 49.0f;   // cells: the longest opening fall takes the whole move
constexpr int kLookFalling = 2;
// Settle length is 350 + 50 × (longest / s − 1). Example: a 3-cell longest path gives 450 ms.
constexpr float kSettleMs = 350.0f;
constexpr float kSettlePerCellMs = 50.0f;
// Span given to an item that fell in from the top.
constexpr float kItemFallFraction = 0.45f;
// Up to 5 random cells are tried per turn. The next turn comes 200–350 ms later.
constexpr int kIdleTries = 5;
constexpr float kIdleBaseMs = 200.0f;
constexpr float kIdleSpreadMs = 150.0f;
// Obstacle idle animations run from 2 to 5, chosen by PresentationRand() % 4.
constexpr int kObstacleIdleFirst = 2, kObstacleIdleCount = 4;  // animations 2..5

float PathLength(const Interpolation& path) { return path.Length(); }
}  // namespace

// Tiles go bottom row first, centre-out within each row. Each one starts one cell higher than the
// previous, so later tiles fall further.
void PQField::StartOpeningDrop() {
  const float s = CellSize();
  int order = 0;
  for (int r = kBoardSize - 1; r >= 0; --r)
    for (int c : kOpeningColumns) {
      Tile& tile = *CellAt(r, c);
      if (tile.IsOutside() || tile.obstacle) continue;
      const Vec2 start(tile.centre.x, bounds.y0 - s * (float)(1 + order++));
      tile.path.points.clear();
      tile.path.points.push_back(start);
      tile.path.points.push_back(tile.centre);
      const float d = tile.centre.y - start.y;
      tile.path.span = std::min(1.0f, std::sqrt(d / (kOpeningFall * s)));
      tile.position = start;
      tile.view->PlayLook(kLookFalling, true);
    }
}

// Every tile with a path gets its centre appended as the final point. Columns where nothing fell
// get a random factor from 0.8 to 1.0. Otherwise span = sqrt(length / longest) × factor. Example:
// a 1-cell path against a 4-cell longest gives 0.5.
void PQField::StartFallAnimations() {
  const float s = CellSize();
  float longest = 0;
  for (Tile& tile : tiles) {
    if (tile.path.points.empty()) continue;
    tile.path.points.push_back(tile.centre);
    longest = std::max(longest, PathLength(tile.path));
  }
  std::array<float, kBoardSize> columnFactor;
  for (int c = 0; c < kBoardSize; ++c) {
    bool fell = false;
    for (int r = 0; r < kBoardSize; ++r) fell |= CellAt(r, c)->fell != 0;
    columnFactor[c] = fell ? 1.0f : 0.8f + (float)PresentationRand() * 0.2f / (float)kGameRandMax;
  }
  // Nothing fell (or nothing moved at all): the settle keeps its shortest length.
  const float length = longest > 0 ? kSettleMs + kSettlePerCellMs * std::max(0.0f, longest / s - 1.0f) : kSettleMs;
  for (int i = 0; i < kCellCount; ++i) {
    Tile& tile = tiles[i];
    if (tile.path.points.size() < 2) continue;
    if (tile.IsItem() && tile.fell)
      tile.path.span = kItemFallFraction;
    else
      tile.path.span = longest > 0 ? std::sqrt(PathLength(tile.path) / longest) * columnFactor[i % kBoardSize] : 1.0f;
  }
  stateDurations[kStateSettle] = length;
  stateTimeLeft = length;
}

// Only highlighted views are reset to the stand look.
void PQField::ClearShuffleHighlight() {
  for (Tile& tile : tiles) {
    if (!tile.view->shuffleHighlight) continue;
    tile.view->shuffleHighlight = false;
    tile.view->PlayLook(kLookStand, true);
  }
}

// A cell is skipped when it is outside, empty, in or passed by the chain, carrying bonus or
// redirect bits, or already animating. The first acceptable cell plays its animation, and the turn
// ends.
void PQField::PlayIdleAnimations(float dt) {
  idleTimer -= dt;
  if (idleTimer > 0) return;
  idleTimer = kIdleBaseMs + (float)PresentationRand() * kIdleSpreadMs / (float)kGameRandMax;
  for (int i = 0; i < kIdleTries; ++i) {
    const int r = PresentationRand() % kBoardSize, c = PresentationRand() % kBoardSize;
    Tile& tile = *CellAt(r, c);
    if (tile.IsOutside() || tile.kind == kKindEmpty || tile.IsInChainOrPassed() || tile.bonusBits ||
        tile.redirectBits || tile.view->IsAnimating())
      continue;
    if (tile.obstacle) {
      tile.view->ShowObstacleLook();
      tile.view->PlayObstacleLook(kObstacleIdleFirst + PresentationRand() % kObstacleIdleCount);
    } else {
      tile.view->PlayOnce(PickChipIdleAnimation());
    }
    return;
  }
}
