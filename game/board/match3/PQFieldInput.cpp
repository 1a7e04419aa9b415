// Layout of the rows on screen, the hit test, and the chain the player draws.
#include <algorithm>
#include <cmath>

#include "Platform/Random.h"
#include "game/board/match3/PQField.h"
#include "game/board/running/BoardFlights.h"

namespace {
// Worked from RowScale: the bottom row keeps full size, and the top row of a 7-row board is 1 −
// 0.0075 × 6 = 0.955.
constexpr float kRowShrink = 0.0075f;    // per row above the bottom one
// Half-width of the column window either side of the point. Example: h = 100 gives a ±10 px
// window.
constexpr float kColumnSlack = 0.1f;     // of the row height: neighbouring columns tried too
// Chain tiles are hit only inside a circle of radius 0.4 cell. Other tiles use a square of
// half-side scale × s / 2, which is about 0.48–0.5 cell.
constexpr float kChainHitRadius = 0.4f;  // of the cell size: a chain tile is hit only this near
// Each new link's destroyDelay is its predecessor's plus 50.
constexpr float kChainDelayStep = 50.0f;
constexpr float kChainStartMs = 100.0f;
constexpr int kLookRelease = 3;

// Scales row r by its distance from the bottom row (kBoardSize − 1).
float RowScale(int row) { return 1.0f - kRowShrink * (float)(kBoardSize - 1 - row); }
}  // namespace

// ---- Layout ----

void PQField::LayoutField(Vec2 centre) {
  // Total height is the sum of the scaled rows. The bounds are always seven full cells wide (3.5 ×
  // s each side of centre).
  const float s = CellSize();
  float total = 0;
  for (int r = 0; r < kBoardSize; ++r) total += RowScale(r) * s;
  bounds = FloatRect(centre.x - 3.5f * s, centre.y - total / 2, centre.x + 3.5f * s, centre.y + total / 2);
  // Rows are stacked upward from the bottom edge. Each row is 7 × h wide and centred, so narrower
  // upper rows are inset.
  float bottom = bounds.y1;
  for (int r = kBoardSize - 1; r >= 0; --r) {
    const float h = RowScale(r) * s;
    rowRects[r] = FloatRect(centre.x - 3.5f * h, bottom - h, centre.x + 3.5f * h, bottom);
    bottom -= h;
  }
}

// Each tile's centre is at row.x0 + h/2 + c × h, and its position snaps there. A tile that still
// has a path counts as landed: the path is dropped, its look is rebuilt with redirectBits taking
// precedence over bonusBits, and the landing look plays.
void PQField::PlaceTiles() {
  for (int r = 0; r < kBoardSize; ++r) {
    const FloatRect& row = rowRects[r];
    const float h = row.y1 - row.y0;
    for (int c = 0; c < kBoardSize; ++c) {
      Tile& tile = *CellAt(r, c);
      tile.centre = Vec2(row.x0 + h / 2 + (float)c * h, row.y1 - h / 2);
      tile.scale = RowScale(r);
      tile.position = tile.centre;
      if (!tile.path.points.empty()) {
        // Stopped where it belongs.
        tile.path.points.clear();
        tile.movedSideways = 0;
        tile.view->SetLook(tile.kind, tile.redirectBits ? tile.redirectBits : tile.bonusBits);
        tile.view->SetScale(tile.scale);
        tile.view->PlayLook(kLookLanding);
      }
    }
  }
}

// A miss returns a default TileIdx.
TileIdx PQField::HitTestTile(Vec2 point) const {
  if (!bounds.Contains(point.x, point.y)) return {};
  const float s = CellSize();
  // Only the first row from the bottom that contains the point is tried. Where two rows share an
  // edge, the lower row wins.
  for (int r = kBoardSize - 1; r >= 0; --r) {
    const FloatRect& row = rowRects[r];
    if (!row.Contains(point.x, point.y)) continue;
    const float h = row.y1 - row.y0;
    // Whole pixels for the column guess, never a zero divisor.
    const int step = std::max(1, (int)h);
    const float u = point.x - row.x0;
    // Example: h = 100. At u = 250 only column 2 is tried, since (240)/100 and (260)/100 both give
    // 2. At u = 205 the range is 195/100 = 1 to 215/100 = 2, so columns 1 and 2 are tried.
    const int first = (int)(u - kColumnSlack * h) / step;
    const int last = (int)(u + kColumnSlack * h) / step;
    for (int c = std::max(first, 0); c <= std::min(last, kBoardSize - 1); ++c) {
      const Tile& tile = *CellAt(r, c);
      if (tile.IsOutside()) continue;
      const float dx = point.x - tile.centre.x, dy = point.y - tile.centre.y;
      if (tile.IsInChain()) {
        if (dx * dx + dy * dy < kChainHitRadius * s * kChainHitRadius * s) return {r, c};
      } else {
        const float half = tile.scale * s / 2;
        if (std::fabs(dx) <= half && std::fabs(dy) <= half) return {r, c};
      }
    }
    // If the point lies in this row but matches none of its tiles, it misses without trying other
    // rows.
    return {};
  }
  return {};
}

// ---- Touch ----

void PQField::OnTouchDown(float x, float y) {
  // While waiting for input, ChainDrawn is reported on every press, with 0 when no chain started.
  // During booster targeting, the tapped cell goes to OnBoosterTap even when it is a miss. Any
  // press during the intro advances the state.
  if (state == kStateWaitInput) {
    // No chain through chips still flying to their swapped cells.
    if (!tutorial->PicksTileForAction() && !SwapFlying()) StartChain(x, y);
    events->ChainDrawn(chainActive ? CountChainTiles(true) : 0, lastCell);
  } else if (state == kStateTargetBooster) {
    OnBoosterTap(HitTestTile(Vec2(x, y)));
  } else if (state == kStateIntro) {
    NextState();
  }
  idleTime = 0;
  if (TapAdvancesTutorial()) AdvanceTutorial();
}

// A tap advances the tutorial only while waiting for input, during a running step that does not
// restrict the board, when the step advances on a tap or board tap, and with both fade and reload
// timers at zero.
bool PQField::TapAdvancesTutorial() const {
  if (state != kStateWaitInput || !tutorial->StepRunning() || tutorial->RestrictsBoard()) return false;
  return (tutorial->AdvancesOnTap() || tutorial->AdvancesOnBoardTap()) && fadeTimer == 0 && reloadTimer == 0;
}

void PQField::OnTouchMove(float x, float y) {
  if (state != kStateWaitInput || !chainActive) return;
  const TileIdx before = lastCell;
  const int count = CountChainTiles(true);
  DragChain(x, y);
  // An event goes out only when the last cell or the chain's size changed, so moves inside one
  // cell stay silent.
  if (lastCell != before || CountChainTiles(true) != count) events->ChainDrawn(CountChainTiles(true), lastCell);
}

void PQField::OnTouchUp(float x, float y) {
  (void)x, (void)y;
  if (state != kStateWaitInput) return;
  if (!chainActive) {
    // A release with no chain still reports a rejected chain of length 0.
    events->ChainReleased(0, false);
    return;
  }
  chainActive = false;
  FinishChain();
}

void PQField::OnTouchCancel() {
  // Only a chain being drawn goes: one let go already resolves, and is no input any more.
  if (state == kStateWaitInput)
    DropChain(true);
  else
    chainActive = false;
}

// The count is read before the marks are cleared. ChainCancelled fires only when `tell` is set and
// there were chain tiles.
void PQField::DropChain(bool tell) {
  const int count = tell ? CountChainTiles(true) : 0;
  chainActive = false;
  ClearChainMarks(true);
  chainColourMarks.fill(0);
  if (count > 0) events->ChainCancelled(count);
}

// Refuses invalid cells, the current last cell (so dragging within it adds nothing),
// tutorial-locked cells, and cells an obstacle is heading for.
bool PQField::TakesChainCell(TileIdx cell) const {
  return cell.IsValid() && cell != lastCell && !tutorial->IsCellLocked(cell) && !IsObstacleTarget(CellAt(cell));
}

void PQField::StartChain(float x, float y) {
  // A press begins a chain of its own. One an earlier press left drawn (its release or cancel never
  // came) goes first: a cell joins a chain only by the chain's rules.
  if (chainActive || CountChainTiles(true) > 0) DropChain(true);
  const TileIdx cell = HitTestTile(Vec2(x, y));
  // A chain can start only on a selectable cell.
  if (!TakesChainCell(cell) || !CellAt(cell)->IsSelectable()) return;
  chainActive = true;
  AddToChain(cell);
  chainStartTimer = kChainStartMs;
}

void PQField::DragChain(float x, float y) {
  const TileIdx cell = HitTestTile(Vec2(x, y));
  if (!TakesChainCell(cell)) return;
  Tile& t = *CellAt(cell);
  const Tile* last = CellAt(lastCell);
  if (!last) return;
  if (t.IsInChain()) {
    // Only the last link's predecessor counts as backtracking. Other chain cells are ignored.
    if (last->prevInChain == &t) RemoveLastFromChain(cell);  // moving back takes back one link
    return;
  }
  if (!t.IsSelectable() || !TileIdx::IsNeighbour(lastCell, cell)) return;
  // A kChainHit cell becomes lastCell without joining the chain. The next cell can then still
  // match prevCell below.
  if (t.chainState == kChainHit) {
    prevCell = lastCell;
    lastCell = cell;
    return;
  }
  // The cell joins when its kind equals the last cell's kind, or when either one is the wildcard.
  bool joins = t.kind == last->kind || t.kind == kKindWildcard || last->kind == kKindWildcard;
  if (!joins) {
    // Otherwise the cell may join by matching prevCell's kind while also bordering prevCell. This
    // is the case after stepping onto a kChainHit cell.
    const Tile* prev = CellAt(prevCell);
    joins = prev && TileIdx::IsNeighbour(prevCell, cell) && t.kind == prev->kind;
  }
  if (joins) AddToChain(cell);
}

void PQField::PlayChainSelectSound(int count, int kind) { events->ChainSelectSound(count, kind); }

void PQField::AddToChain(TileIdx cell) {
  Tile* t = CellAt(cell);
  if (!t) return;
  // lastCell and prevCell advance even for cells already in the chain, passed, or outside the
  // field.
  if (cell != lastCell) {
    prevCell = lastCell;
    lastCell = cell;
  }
  if (t->IsInChainOrPassed()) return;
  // The count is plus one because this tile is not yet in the chain.
  PlayChainSelectSound(CountChainTiles(true) + 1, t->kind);
  if (!t->IsOutside()) {
    Tile* prev = CellAt(prevCell);
    t->chainState = kChainIn;
    t->prevInChain = prev;
    // A passed-over cell has no delay of its own: the chain's timing starts again there.
    t->destroyDelay = prev && prev->destroyDelay != kDelayUnset ? prev->destroyDelay + kChainDelayStep : 0.0f;
    if (prev) prev->nextInChain = t;
  }
  PredictChain();
  t->Select();
}

// Every link after `cell` is unlinked and released. `cell` becomes the last link again, and
// prevCell is rebuilt from its back link.
void PQField::RemoveLastFromChain(TileIdx cell) {
  Tile* t = CellAt(cell);
  if (!t) return;
  for (Tile* after = t->nextInChain; after;) {
    Tile* next = after->nextInChain;
    after->chainState = kChainNone;
    after->prevInChain = after->nextInChain = nullptr;
    after->destroyDelay = kDelayUnset;
    // Cells showing the locked look keep it.
    after->view->PlayLook(after->view->look == kLookLocked ? kLookLocked : kLookRelease);
    after = next;
  }
  t->nextInChain = nullptr;
  lastCell = cell;
  t->view->SetScale(t->scale);
  t->view->PlayLook(kLookSelect, true);
  prevCell = FindTileCell(t->prevInChain);
  PlayChainSelectSound(CountChainTiles(true), t->kind);
  PredictChain();
}

// While a restricting tutorial step runs, the chain must match its length exactly. Otherwise 3 or
// more links are accepted. One or two links are accepted only if every cell may fire alone, and an
// empty chain is rejected. Example: two cells with one mayFireAlone = 0 are rejected.
void PQField::FinishChain() {
  CollectChain(true, false, scratchCells_);
  const int length = (int)scratchCells_.size();
  bool accepted;
  if (tutorial->StepRunning() && tutorial->RestrictsBoard()) {
    accepted = length == tutorial->ChainLength();
  } else if (length >= 3) {
    accepted = true;
  } else {
    accepted = length > 0;
    for (const TileIdx& cell : scratchCells_) accepted = accepted && CellAt(cell)->mayFireAlone;
  }
  events->ChainReleased(length, accepted);
  if (accepted)
    SetState(kStateResolve);
  else
    ClearChainMarks(true);
  chainColourMarks.fill(0);
}

// Outside tiles are skipped. Passed cells lose their state silently, while chain cells also lose
// redirectBits and play the release look. The sound reports the count after clearing.
void PQField::ClearChainMarks(bool withSound) {
  const int before = CountChainTiles(true);
  for (Tile& tile : tiles) {
    if (tile.IsOutside()) continue;
    const bool wasInChain = tile.IsInChain();
    tile.chainState = kChainNone;
    tile.prevInChain = tile.nextInChain = nullptr;
    tile.destroyDelay = kDelayUnset;
    tile.predicted = 0;
    if (wasInChain) {
      tile.redirectBits = 0;  // the bonuses merged onto the last cell go with the chain
      tile.view->PlayLook(kLookRelease);
    }
  }
  lastCell = prevCell = TileIdx();
  if (withSound && before > 0) PlayChainSelectSound(CountChainTiles(true), kKindWildcard);
}

// ---- Collections ----

int PQField::CountChainTiles(bool inChainOnly) const {
  int n = 0;
  for (const Tile& tile : tiles) n += inChainOnly ? tile.IsInChain() : tile.IsInChainOrPassed();
  return n;
}

void PQField::CollectChain(bool inChainOnly, bool passedOnly, std::vector<TileIdx>& out) const {
  out.clear();
  for (int i = 0; i < kCellCount; ++i) {
    const Tile& tile = tiles[i];
    // passedOnly takes precedence and selects kChainHint cells. Results are in row-major order,
    // not chain order.
    const bool take = passedOnly ? tile.chainState == kChainHint : inChainOnly ? tile.IsInChain() : tile.IsInChainOrPassed();
    if (take) out.emplace_back(i / kBoardSize, i % kBoardSize);
  }
}

// Walks prevInChain back from lastCell, so `out` runs from last to first. The guard stops after
// kCellCount steps.
void PQField::CollectChainFromLast(std::vector<TileIdx>& out) const {
  out.clear();
  const Tile* tile = CellAt(lastCell);
  for (int guard = 0; tile && guard < kCellCount; ++guard, tile = tile->prevInChain) out.push_back(FindTileCell(tile));
}

void PQField::CollectCellsWithBonus(std::vector<TileIdx>& out) const {
  out.clear();
  for (int i = 0; i < kCellCount; ++i)
    if (tiles[i].bonusBits) out.emplace_back(i / kBoardSize, i % kBoardSize);
}

void PQField::CollectMarkedCells(std::vector<TileIdx>& out) const {
  out.clear();
  // Row-major order is already sorted by row x 16 + column, one entry per cell.
  for (int i = 0; i < kCellCount; ++i)
    if (tiles[i].predicted) out.emplace_back(i / kBoardSize, i % kBoardSize);
}

// Candidates must be inside the field, non-empty and bonus-free. Their kind must be below items
// and not the diamond, and they must not already be a bonus effect target.
void PQField::CollectBonusTargetCells(std::vector<TileIdx>& out) const {
  out.clear();
  GetBonusFXTargets(bonusTargets_);
  auto fits = [this](const TileIdx& cell) {
    const Tile& t = *CellAt(cell);
    return !t.IsOutside() && t.kind != kKindEmpty && t.bonusBits == 0 && t.kind < kKindItem && t.kind != kKindDiamond &&
           !Tile::ContainsTileIdx(bonusTargets_, cell);
  };
  for (int i = 0; i < kCellCount; ++i) {
    const TileIdx cell(i / kBoardSize, i % kBoardSize);
    if (cell != lastCell && fits(cell)) out.push_back(cell);
  }
  ShuffleWith(out.begin(), out.end(), GameplayRandom());
  // Taken from the end: the chain's last cell is served first.
  if (lastCell.IsValid() && fits(lastCell)) out.push_back(lastCell);
}
