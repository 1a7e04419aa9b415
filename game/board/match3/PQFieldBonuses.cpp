// Bonuses a chain earns and where they land, the start bonuses, and the in-game boosters with
// their targets.
#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Sound/GameSounds.h"
#include "Platform/Log.h"
#include "Platform/Random.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/BoosterStock.h"
#include "game/board/level/Level.h"
#include "game/board/running/LevelRunning.h"
#include "game/board/match3/PQField.h"
#include "game/board/PlayRecords.h"
#include "game/core/events/AchievementEventList.h"
#include "game/core/events/GameEventBus.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/settings/SettingsStore.h"
#include "game/board/running/BoardFlights.h"
#include "game/effects/AnimationNames.h"
#include "game/effects/BoardEffects.h"
#include "game/effects/GameFXHost.h"

namespace {
// After a chain, ComputePendingBonuses turns its length into bonus credit in a fractional
// accumulator, picking one bonus kind from the direction of the chain's last step.
// PlacePendingBonuses then sends each whole bonus on a flight to a free cell, where SetTileBonus
// applies it. Start bonuses are read from the gameplay parameters by selector and go through the
// same placement. A booster is chosen with SetActiveBooster, gathers its cells through
// OnBoosterTap and the ActiveBooster record, is checked by CanUseBooster and applied by
// UseActiveBooster. The chip swap moves both tiles along mirrored curves and trades their contents
// only when the flight ends.
constexpr int kWildcardBonus = 6;
constexpr int kCrossBonus = 3;
constexpr int kClickSound = 0;
constexpr float kSwapBend = 0.35f;  // of the distance between the cells, at right angles

// Out-of-range indexes give 0, so a negative or too large selector adds nothing; e.g. list {2,3}
// with index 5 gives 0.
int EntryOf(const std::vector<int>& list, int index) {
  return index >= 0 && (size_t)index < list.size() ? list[index] : 0;
}

using R = BoosterRule;

// Unknown boosters and boosters of another board count as taking 0 cells, so every Takes* test is
// false for them.
int TargetCells(int booster) {
  const BoosterKind* kind = FindBoosterKind(booster);
  return kind && kind->board == BoosterBoard::kMatch3 ? kind->targetCells : 0;
}
bool TakesOneCell(int booster) { return TargetCells(booster) == 1; }
bool TakesTwoCells(int booster) { return TargetCells(booster) == 2; }
// The match-3 actions that take cells wait for their targets.
bool TakesCells(int booster) { return TargetCells(booster) > 0; }

// Direction code of the step a -> b: 0 up, 1 down, 2 left, 3 right, 4..7 diagonals, 8 none.
int StepDirection(TileIdx a, TileIdx b) {
  // Invalid cells, the same cell twice or cells that are not neighbours all give 8.
  if (!a.IsValid() || !b.IsValid() || !TileIdx::IsNeighbour(a, b) || a == b) return 8;
  const int dr = b.row - a.row, dc = b.column - a.column;
  if (dc == 0) return dr < 0 ? 0 : 1;
  if (dr == 0) return dc < 0 ? 2 : 3;
  // Diagonals: 4 up-left, 5 up-right, 6 down-left, 7 down-right; e.g. (3,3) to (4,2) has dr 1, dc
  // -1, so 4+2+0 = 6.
  return 4 + (dr > 0 ? 2 : 0) + (dc > 0 ? 1 : 0);
}

// Clears every chain mark, so the tile no longer counts as part of a chain or as a booster target.
void ResetChainFields(Tile& t) {
  t.chainState = kChainNone;
  t.prevInChain = t.nextInChain = nullptr;
  t.destroyDelay = kDelayUnset;
  t.redirectBits = 0;
}
}  // namespace

// ---- Earned bonuses ----

bool PQField::BonusEffectFlying() const { return IsBonusFXRunning(); }

// With dryRun the accumulator is restored at the end, so pendingBonuses shows what the chain would
// earn without using up the stored fraction.
void PQField::ComputePendingBonuses(bool dryRun) {
  const GameplayParams& g = gameplayParams;
  const int selector = g.LightningBonusSelector;
  // On this early return pendingBonuses keeps its old contents.
  if (selector < 0 || (size_t)selector >= g.LightningBonus.size() || !CurrentLevel.bonusesOnFieldEnabled) return;
  pendingBonuses.fill(0);
  const int n = CountChainTiles(true);
  const float amount = GetBonusRefill((float)n);
  const float before = bonusAccumulator;
  bonusAccumulator += amount;
  // The fraction carries over; e.g. 0.4 stored plus 1.8 earned gives 2.2, so 2 bonuses are pending
  // and 0.2 stays.
  const int whole = (int)bonusAccumulator;
  const int kind = GetBonusKindFor(StepDirection(prevCell, lastCell));
  // Only one kind is filled per chain; the clamp keeps the index inside kinds 0..6.
  pendingBonuses[std::clamp(kind, 0, 6)] = whole;
  bonusAccumulator -= (float)whole;
  // A chain that earns nothing also drops the stored fraction.
  if (amount == 0) bonusAccumulator = 0;
  if (dryRun) bonusAccumulator = before;
  const Tile* last = CellAt(lastCell);
  // Later bonus flights start here, at the last chain cell, or at the board centre if that cell is
  // missing.
  bonusFlyStart = last ? last->centre : bounds.Center();
}

// Counts kinds with at least one bonus, not bonuses; {0,2,0,1,...} gives 2.
int PQField::CountPendingBonuses() const {
  int n = 0;
  for (int count : pendingBonuses) n += count >= 1;
  return n;
}

// Tutorial cells, when given, replace the normal candidates. Candidates are taken from the back,
// and every candidate is used at most once.
void PQField::PlacePendingBonuses() {
  std::vector<TileIdx>& candidates = bonusCells_;
  candidates.clear();
  if (tutorial->StepRunning()) tutorial->BonusTargetCells(candidates);
  if (candidates.empty()) CollectBonusTargetCells(candidates);
  // Kind 0 is never placed; whatever is stored there is dropped by the fill below.
  for (int k = 1; k <= 6; ++k) {
    while (pendingBonuses[k] > 0 && !candidates.empty()) {
      const TileIdx cell = candidates.back();
      candidates.pop_back();
      const Tile& t = *CellAt(cell);
      // A rejected cell is still popped, and the bonus stays pending and tries the next candidate.
      if (t.obstacle || (k == kWildcardBonus && t.kind == kKindWildcard)) continue;
      StartBonusFlight(cell, k);
      --pendingBonuses[k];
    }
  }
  // What found no free cell is lost.
  pendingBonuses.fill(0);
}

// The path runs start, far corner on the start's row side, the other far corner, then the target;
// e.g. a start left of centre uses x1 for both corners.
void PQField::StartBonusFlight(TileIdx cell, int kind) {
  const Tile* t = CellAt(cell);
  if (!t) return;
  // Over the far side of the board: the two corners away from the start.
  const Vec2 centre = bounds.Center();
  const Vec2 start = bonusFlyStart;
  const float farX = start.x < centre.x ? bounds.x1 : bounds.x0;
  const float nearY = start.y < centre.y ? bounds.y0 : bounds.y1;
  const float farY = start.y < centre.y ? bounds.y1 : bounds.y0;
  std::vector<Vec2> points = {start, Vec2(farX, nearY), Vec2(farX, farY), t->centre};
  float length = 0;
  for (size_t i = 1; i < points.size(); ++i)
    length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  // Duration comes from the path length in whole cells, but is never shorter than the end-bonus
  // state's duration minus 50.
  const float duration = std::max(GetMoveDuration((int)(length / CellSize())), stateDurations[kStateEndBonus] - 50.0f);
  // The finale's bombs fly under the HUD and its "Tap to hurry"; a chain's over everything.
  AddBombFlyFX(cell, kind, points, duration, state == kStateEndBonus);
}

// Kind 6 makes the tile a wildcard and leaves its bonus bits. Kinds 1..5 set the single bit
// 1<<kind, replacing the others, e.g. kind 3 gives 8. Any other kind clears the bits.
void PQField::SetTileBonus(TileIdx cell, int32_t kind) {
  Tile* t = CellAt(cell);
  if (!t || t->IsOutside()) return;
  if (kind == kWildcardBonus) {
    t->kind = kKindWildcard;
  } else {
    t->bonusBits = kind > 0 && kind < kWildcardBonus ? 1 << kind : 0;
    AddBombBoomFX(t->centre);
  }
  if (t->view) {
    t->view->SetLook(t->kind, t->bonusBits);
    t->view->SetScale(t->scale);
  }
  if (state == kStateEndBonus) {
    const int step = std::max(1, endBonusStep);
    // Each step of the finale is worth more; step 1 scores EndLevelBonusScore, step 3 adds
    // 2*EndLevelBonusScoreAdd. A step of 0 counts as 1.
    const int points = (step - 1) * gameplayParams.EndLevelBonusScoreAdd + gameplayParams.EndLevelBonusScore;
    singleCell_.assign(1, cell);
    QueueScoreFlights(singleCell_, points);
    PlayScoreFlight(cell);
  }
  RestartHintSearch();
}

void PQField::PlaceStartBonuses() {
  if (!CurrentLevel.bonusesOnFieldEnabled) return;
  const GameplayParams& g = gameplayParams;
  pendingBonuses.fill(0);
  pendingBonuses[kWildcardBonus] = EntryOf(g.WildcardAtStart, g.WildcardAtStartSelector);
  // Added, not assigned, so if the bomb kind is the wildcard kind both counts add up.
  pendingBonuses[GetBombBonusKind()] += EntryOf(g.BombAtStart, g.BombAtStartSelector);
  const int lightning = EntryOf(g.LightningBonus, g.LightningBonusSelector);
  // Lightning setting 1 or 2 maps to kind 2, 3 to kind 3, anything else to kind 0, which is never
  // placed.
  const int lightningKind = lightning == 1 || lightning == 2 ? 2 : lightning == 3 ? 3 : 0;
  pendingBonuses[lightningKind] += EntryOf(g.LightningAtStart, g.LightningAtStartSelector);
  bonusFlyStart = bounds.Center();
  PlacePendingBonuses();
}

// ---- The booster record ----

void PQField::ActiveBooster::SetTargetCell(TileIdx cell) {
  // For two-cell boosters, tapping cell1 again moves cell2 up into its place, tapping cell2 clears
  // it, and any other tap replaces cell2. Boosters that take no cells ignore the tap.
  if (TakesOneCell(booster)) {
    cell1 = cell;
  } else if (TakesTwoCells(booster)) {
    if (!cell1.IsValid()) {
      cell1 = cell;
    } else if (cell == cell1) {
      cell1 = cell2;
      cell2 = TileIdx();
    } else if (cell == cell2) {
      cell2 = TileIdx();
    } else {
      cell2 = cell;
    }
  }
}

// A two-cell booster passes with its first cell alone; CanUseBooster asks for both.
bool PQField::ActiveBooster::HasTarget() const { return cell1.IsValid(); }

// A cell is reported only when it is set and its flag is 0; the second is reported only for
// two-cell boosters.
void PQField::ActiveBooster::GetTargetFlags(bool& first, bool& second) const {
  first = second = false;
  if (!TakesCells(booster)) return;
  first = cell1.IsValid() && cell1Flag == 0;
  if (TakesTwoCells(booster)) second = cell2.IsValid() && cell2Flag == 0;
}

// ---- Boosters ----

void PQField::SetActiveBooster(int booster) {
  // The booster is stored in any state, but targeting starts only from waiting for input.
  boosterTarget.booster = booster;
  if (IsInGameBooster(booster) && state == kStateWaitInput) SetState(kStateTargetBooster);
}

namespace {
// A null tile counts as not selectable, so callers may pass CellAt of an unset cell.
bool Selectable(const Tile* t) { return t && !t->IsOutside() && t->IsSelectable(); }

bool ValidTarget(const Tile* t, int booster) {
  if (!Selectable(t)) return false;
  // Lightning cannot go on a tile that already has the cross bit; the colour bomb and wildcard
  // cannot go on a wildcard.
  if (HasBoosterRule(booster, R::kAddLightning)) return !(t->bonusBits & (1 << kCrossBonus));
  if (HasBoosterRule(booster, R::kColorBomb) || HasBoosterRule(booster, R::kSetWildcard)) return t->kind != kKindWildcard;
  return true;
}
}  // namespace

// Only one-cell boosters outside a tutorial step get an automatic target. The scan starts at a
// random cell and walks in row order, wrapping modulo kCellCount; the first valid cell is tapped.
void PQField::StartBoosterTargeting() {
  const int booster = boosterTarget.booster;
  if (!TakesOneCell(booster) || tutorial->StepRunning()) return;
  const int r0 = GameRand() % kBoardSize, c0 = GameRand() % kBoardSize;
  for (int i = 0; i < kCellCount; ++i) {
    const int index = (r0 * kBoardSize + c0 + i) % kCellCount;
    const TileIdx cell(index / kBoardSize, index % kBoardSize);
    if (!ValidTarget(CellAt(cell), booster)) continue;
    OnBoosterTap(cell);
    return;
  }
}

void PQField::OnBoosterTap(TileIdx cell) {
  // Tutorial-locked cells ignore taps. Old targets are cleared first so a cell that leaves the
  // target set loses its mark.
  if (!cell.IsValid() || tutorial->IsCellLocked(cell)) return;
  for (TileIdx old : {boosterTarget.cell1, boosterTarget.cell2})
    if (Tile* t = CellAt(old)) ResetChainFields(*t);
  boosterTarget.SetTargetCell(cell);
  // The locate effects are stopped at the updated cells, so this stops nothing at a cell dropped
  // by this tap.
  StopLocateEffects();
  for (TileIdx target : {boosterTarget.cell1, boosterTarget.cell2})
    if (Tile* t = CellAt(target); t && !t->IsOutside()) {
      t->chainState = kChainTarget;
      AddLocateBoosterFX(boosterTarget.booster, t->centre);
    }
  PlayFieldSound(kClickSound);
  if (tutorial->StepRunning() && tutorial->PicksTileForAction()) AdvanceTutorial();
}

void PQField::StopLocateEffects() {
  const std::string skeleton = GetBoosterLocateAnimationNames(true).skeleton;
  for (TileIdx target : {boosterTarget.cell1, boosterTarget.cell2})
    if (const Tile* t = CellAt(target)) FXHostInstance.StopAnimationFXAt(skeleton, t->centre);
}

// Only tiles still marked as targets are reset, so a tile the booster gave another chain state
// keeps it.
void PQField::EndBoosterTargeting() {
  StopLocateEffects();
  for (TileIdx target : {boosterTarget.cell1, boosterTarget.cell2})
    if (Tile* t = CellAt(target); t && t->chainState == kChainTarget) ResetChainFields(*t);
  boosterTarget.Reset();
}

bool PQField::CanUseBooster() const {
  // Allowed while waiting for input, while targeting, or during any tutorial step.
  if (!(state == kStateWaitInput || tutorial->StepRunning() || state == kStateTargetBooster)) return false;
  const ActiveBooster& b = boosterTarget;
  if (!TakesCells(b.booster)) return true;
  if (!b.HasTarget()) return false;
  const Tile* first = CellAt(b.cell1);
  if (TakesTwoCells(b.booster)) {
    const Tile* second = CellAt(b.cell2);
    // A two-cell booster needs both tiles selectable and of different kinds.
    return Selectable(first) && Selectable(second) && first->kind != second->kind;
  }
  return ValidTarget(first, b.booster);
}

// The booster is applied before it is recorded, taken from stock, reported and saved; NextState
// comes last.
void PQField::UseActiveBooster() {
  const int booster = boosterTarget.booster;
  ApplyBooster();
  CurrentLevel.snapshot.actionsUsed.push_back(booster);
  if (BoosterStock* stock = GetBoosterStock()) stock->UseOne(booster);
  LevelWithType level;
  GetCurrentLevel(level);
  if (!(tutorial->StepRunning() && tutorial->HidesBoosterUse()))
    GameEventBus::NotifyBoosterUsed(booster, 1, kSinkLevel, level);
  SettingsStore::Save();  // a failed write is logged by the save
  if (tutorial->StepRunning()) tutorial->AdvanceOnAction(GetTutorialTextKey());
  NextState();
}

void PQField::ApplyBooster() {
  const int booster = boosterTarget.booster;
  Tile* first = CellAt(boosterTarget.cell1);
  const BoosterKind* kind = FindBoosterKind(booster);
  const bool match3 = kind && kind->board == BoosterBoard::kMatch3;
  // Only the match-3 board's own rules act here.
  switch (match3 ? kind->rule : R::kNextReaction) {
    case R::kShuffle:
      reshuffleRequest = true;
      // While targeting, the shuffle moves the state on at once.
      if (state != kStateWaitInput) NextState();
      break;
    case R::kAddLightning:
      if (!first) break;
      AddBombBoomFX(first->centre);
      first->bonusBits |= 1 << kCrossBonus;
      break;
    case R::kSwapChips: {
      Tile* second = CellAt(boosterTarget.cell2);
      if (!first || !second) break;
      for (Tile* t : {first, second}) ResetChainFields(*t);
      StartSwapFlight(boosterTarget.cell1, boosterTarget.cell2);
      break;
    }
    case R::kColorBomb:
      if (!first) break;
      // Neighbours take the centre tile's kind, except wildcards, tiles that may fire alone,
      // diamonds and items.
      CollectNeighbours(boosterTarget.cell1, neighbours_, false, true, true);
      for (const TileIdx& cell : neighbours_) {
        Tile& t = *CellAt(cell);
        if (t.kind == kKindWildcard || t.mayFireAlone || t.kind == kKindDiamond || t.IsItem()) continue;
        t.kind = first->kind;
      }
      break;
    case R::kSetWildcard:
      if (!first) break;
      first->kind = kKindWildcard;
      ResetChainFields(*first);
      break;
    default: break;
  }
  // Lightning and swap change bonus bits or flights without always changing a kind, so with them
  // every view is refreshed.
  for (Tile& t : tiles)
    if (t.view && (t.view->kind != t.kind || HasBoosterRule(booster, R::kAddLightning) ||
                   HasBoosterRule(booster, R::kSwapChips)))
      t.view->SetLook(t.kind, t.bonusBits);
  if (first && TakesOneCell(booster)) AddBoosterFX(booster, 0, first->centre);
  if (match3 && kind->actionSound >= 0) events->ActionSound(kind->actionSound);
  if (IsInGameBooster(booster)) {
    if (PlayRecords* records = GetPlayRecords()) records->RecordInGameAction(booster);
    FireBoosterUsedEvent(booster);
  }
}

// ---- The swap's flight ----

void PQField::StartSwapFlight(TileIdx first, TileIdx second) {
  // A running swap is finished first, so its trade happens before swapFlight is overwritten.
  if (SwapFlying()) FinishSwapFlight();
  const Tile* a = CellAt(first);
  const Tile* b = CellAt(second);
  if (!a || !b) return;
  // Each bends to its own side of the line between the cells, so the two pass each other.
  const Vec2 d = b->centre - a->centre;
  swapFlight.first = first;
  swapFlight.second = second;
  // The perpendicular of the step; e.g. a step of (100,0) gives a bend of (0,35).
  swapFlight.bend = Vec2(-d.y, d.x) * kSwapBend;
  swapFlight.timeLeft = SwapFlight::kMs;
}

void PQField::UpdateSwapFlight(float dt) {
  if (!SwapFlying()) return;
  // The last frame finishes the flight instead of going past u = 1.
  if (swapFlight.timeLeft <= dt) {
    FinishSwapFlight();
    return;
  }
  swapFlight.timeLeft -= dt;
  Tile& a = *CellAt(swapFlight.first);
  Tile& b = *CellAt(swapFlight.second);
  // u runs from 0 to 1. The quadratic curve passes its midpoint at u = 0.5, where it lies half the
  // bend away from the straight line.
  const float u = 1.0f - swapFlight.timeLeft / SwapFlight::kMs;
  auto curve = [u](Vec2 from, Vec2 to, Vec2 bend) {
    const Vec2 control = (from + to) * 0.5f + bend;
    return from * ((1 - u) * (1 - u)) + control * (2 * u * (1 - u)) + to * (u * u);
  };
  a.position = curve(a.centre, b.centre, swapFlight.bend);
  b.position = curve(b.centre, a.centre, swapFlight.bend * -1.0f);
}

// The tiles' contents trade only here, so until then the board's logic sees the old contents.
void PQField::FinishSwapFlight() {
  if (!SwapFlying()) return;
  // Zeroed first, so the flight ends even when a tile is missing and no trade happens.
  swapFlight.timeLeft = 0;
  Tile* a = CellAt(swapFlight.first);
  Tile* b = CellAt(swapFlight.second);
  if (!a || !b) return;
  std::swap(a->kind, b->kind);
  std::swap(a->bonusBits, b->bonusBits);
  std::swap(a->mayFireAlone, b->mayFireAlone);
  std::swap(a->delayedAnimation, b->delayedAnimation);
  for (Tile* t : {a, b}) {
    t->position = t->centre;
    if (!t->view) continue;
    t->view->SetLook(t->kind, t->bonusBits);
    t->view->PlayLook(kLookLanding);
  }
  // The hints were found on the board before the trade.
  RestartHintSearch();
}

// Every tile with bonus bits fires in place with its own bits. lastCell ends at the last such tile
// in row order.
void PQField::FireAllBonuses() {
  for (int i = 0; i < kCellCount; ++i) {
    Tile& t = tiles[i];
    if (t.IsOutside() || !t.bonusBits) continue;
    if (!t.IsInChainOrPassed()) t.chainState = kChainBooster;
    // Each fires where it lies.
    t.redirectBits = t.bonusBits;
    // An existing delay is kept; only unset delays become 0.
    if (t.destroyDelay == kDelayUnset) t.destroyDelay = 0;
    lastCell = TileIdx(i / kBoardSize, i % kBoardSize);
  }
}

// Same as FireAllBonuses for tiles that may fire alone, but no redirect bits are set.
void PQField::FireAllSingles() {
  for (int i = 0; i < kCellCount; ++i) {
    Tile& t = tiles[i];
    if (t.IsOutside() || !t.mayFireAlone) continue;
    if (!t.IsInChainOrPassed()) t.chainState = kChainBooster;
    if (t.destroyDelay == kDelayUnset) t.destroyDelay = 0;
    lastCell = TileIdx(i / kBoardSize, i % kBoardSize);
  }
}
