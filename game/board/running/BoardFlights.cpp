/*
 * Builds the board's flight effects, hands each one to the effect host, and lets each credit what
 * it carries in OnFinish. Points go to the level score, chips count against the chip or chain
 * task, a bonus is set on its target cell, and an element is delivered to a reaction slot. Panel
 * flights go straight from a cell's centre to the goal-panel rectangle of their part, or stay on
 * the cell when there is no such rectangle. Bomb and reaction flights given no key points finish
 * at once, so their payload still arrives. The queries at the end scan the host's effect list by
 * type, which is how the board learns what it still waits for.
 */
#include "game/board/running/BoardFlights.h"

#include <cmath>

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/RectUtil.h"
#include "Platform/Log.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelGoalPanel.h"
#include "game/board/tiles/Tile.h"
#include "game/core/model/TileSize.h"
#include "game/effects/AnimationNames.h"
#include "game/effects/EffectSounds.h"
#include "game/effects/GameFXHost.h"
#include "game/effects/ScenePoints.h"

namespace {
// Length of every panel flight and of the drop chip's spline to its goal point.
constexpr float kFlightMs = 500.0f;
// The effect layers drawn last under the scene's content and first over it.
constexpr int kLayerUnderContent = 6;
constexpr int kLayerOverContent = 7;
constexpr const char* kEndFlySound = "m3_endfly.ogg";

// |a| / |b|, 1 when b is 0.
float WidthRatio(float a, float b) { return b == 0 ? 1.0f : std::fabs(a) / std::fabs(b); }

// The goal-panel rectangle a flight aims at; false without a panel or without that rectangle.
bool GoalPanelTarget(int32_t part, FloatRect& out) {
  LevelGoalPanel* panel = FlightGoalPanel();
  // No panel or a negative part gives no target, and the flight then stays on its cell.
  if (!panel || part < 0) return false;
  std::vector<FloatRect> rects;
  // The rectangles are laid out for as many parts as the level's goal has; a part past their end
  // gives no target.
  panel->GetPartRects((int32_t)CurrentLevel.goal.parts.size(), rects);
  if ((size_t)part >= rects.size()) return false;
  out = rects[(size_t)part];
  return true;
}

// A straight 500 ms flight from the cell into the panel, or one that stays on the cell when
// there is no panel to reach; the art grows or shrinks to the target's width.
void StartPanelFlight(BezierSplineFX* fx, const FloatRect& cellRect, int32_t part, const AnimNames& names) {
  // Without a target both path points are the start, so the art plays in place for the same 500 ms
  // and still credits when it finishes.
  Vec2 start = cellRect.Center();
  FloatRect target;
  bool reaches = GoalPanelTarget(part, target);
  // Layer 7 is the same layer as kLayerOverContent.
  fx->InitPath(7, {start, reaches ? target.Center() : start}, kFlightMs);
  fx->Init(AcquireFXAnimation(names.skeleton), names.skin, names.animation, start, true);
  fx->scaleFrom = 1.0f;
  // Example: a target 160 wide reached from a cell 80 wide ends at scale 2; a zero cell width
  // gives 1.
  fx->scaleTo = reaches ? WidthRatio(target.Width(), cellRect.Width()) : 1.0f;
  FXHostInstance.Add(fx);
}

Vec2 BoardCentre() {
  // With no board the bend is taken towards the screen centre.
  if (CurrentField) return CurrentField->bounds.Center();
  return {ScreenWidth / 2, ScreenHeight / 2};
}
}  // namespace

// ---- Effect classes ----

void ScoreFlyFX::OnFinish() {
  // The score is added only on landing, so points still in the air are not yet part of the level
  // score.
  AddLevelScore(score, source);
  PlayEffectSound(kEndFlySound);
}

void ChipFlyFX::OnFinish() {
  // A chip counts only in the chip-task mode; a chain counts only in the chain-task mode, and
  // there for its goal part.
  if (CurrentLevel.mode == kModeChipTasks) CountCutChip(code);
  if (CurrentLevel.mode == kModeChainTasks && isChain) CountCutChain(code, goalPart);
  PlayEffectSound(kEndFlySound);
}

void BonusFX::OnFinish() {
  // Without a board the bonus is dropped.
  if (CurrentField) CurrentField->SetTileBonus(target, bonusKind);
}

void ReactionFX::OnFinish() {
  // Element 0 delivers nothing.
  if (CurrentField && element != 0) CurrentField->DeliverReaction(element, slot);
}

// Grows linearly from 0.5 at the start of the flight to 1 at its end.
float ReactionFX::GetValue() const { return 0.5f + 0.5f * Progress(); }

Color ReactionFX::GetColor() const {
  float p = Progress();
  // Alpha fades in over the first half (p 0.25 gives 0.5), holds 1 up to p 0.9, then falls to 0 at
  // p 1 (p 0.95 gives 0.5).
  float a = p < 0.5f ? 2 * p : p < 0.9f ? 1.0f : 1.0f - (p - 0.9f) * 10;
  return Color(1, 1, 1, a);
}

// ---- Flights ----

void AddChipToGoalFX(const Tile& tile) {
  AnimNames names = GetChipAnimationNames(tile.kind, false, 6);
  Vec2 p0 = tile.position;
  // The goal point is chosen by the tile's kind, offset from kKindItem.
  Vec2 end = GetScenePoints().GoalTargetPoint(tile.kind - kKindItem);
  Vec2 mid = (p0 + end) * 0.5f;
  // The third control point lies halfway between the board centre and the straight path's
  // midpoint, so the arc bows towards the board. The second control point first moves the chip two
  // tile sizes along y.
  Vec2 bend = (BoardCentre() + mid) * 0.5f;
  FXHostInstance.AddSplineFX({p0, {p0.x, p0.y + 2 * TileSize}, bend, end}, names.skeleton, names.skin,
                             names.animation, 0, kFlightMs);
}

void AddChipFlyFX(int32_t chipKind, int32_t variant, const FloatRect& cellRect, int32_t code, bool isChain,
                  int32_t goalPart) {
  // The goal part is both what the chip counts toward and the panel rectangle it aims at; any
  // nonzero variant picks the variant art.
  StartPanelFlight(new ChipFlyFX(code, isChain, goalPart), cellRect, goalPart,
                   GetChipAnimationNames(chipKind, variant != 0, 0));
}

void AddScoreFlyFX(int32_t score, int32_t source, const FloatRect& cellRect) {
  // Points always aim at panel part 0.
  StartPanelFlight(new ScoreFlyFX(score, source), cellRect, 0, {"energy", "default", "stand", {}});
}

void AddBombFlyFX(TileIdx target, int32_t bonusKind, const std::vector<Vec2>& points, float duration, bool underHud) {
  auto* fx = new BonusFX(target, bonusKind);
  if (points.empty()) {
    // Nothing to fly along: the bonus lands at once rather than being lost.
    LogDebug("AddBombFlyFX: no key points; the bonus lands at once");
    // OnFinish runs directly, so the bonus is set on its target now; the effect never reaches the
    // host and is deleted here.
    fx->OnFinish();
    delete fx;
    return;
  }
  // underHud picks effect layer 6; otherwise the flight uses layer 7.
  fx->InitPath(underHud ? kLayerUnderContent : kLayerOverContent, points, duration);
  fx->Init(AcquireFXAnimation("bomb_fly"), "default", "bomb_fly", points[0], true);
  // Where it flies (its key points' box) and whether over the scene's content: the layout check
  // holds the finale's flights off its "Tap to hurry".
  FloatRect box(points[0].x, points[0].y, points[0].x, points[0].y);
  for (const Vec2& p : points) UniteRects(box, FloatRect(p.x, p.y, p.x, p.y));
  LogDebug("BoardFlights: bonus flight through %.0f,%.0f,%.0f,%.0f %s the HUD\n", box.x0, box.y0, box.x1, box.y1,
           underHud ? "under" : "over");
  FXHostInstance.Add(fx);
  fx->easingMode = 2;
  PlayEffectSound("bonus_fly.ogg");
}

void AddReactionFX(const std::vector<Vec2>& points, int32_t element, int32_t slot, int32_t shownElement,
                   float duration, float startScale) {
  auto* fx = new ReactionFX(element, slot);
  if (points.empty()) {
    LogDebug("AddReactionFX: no key points; the element lands at once");
    // As with the bomb flight, the element is delivered directly and the effect never reaches the
    // host.
    fx->OnFinish();
    delete fx;
    return;
  }
  std::string name;
  GetAlchemyElementName(shownElement, name);
  AnimNames names = GetElementAnimationNames(name, 0);
  // Reaction flights use effect layer 1.
  fx->InitPath(1, points, duration);
  fx->Init(AcquireFXAnimation(names.skeleton), names.skin, names.animation, points[0], true);
  fx->easingMode = 2;
  fx->rangeStart = 0.0f;
  fx->rangeEnd = 0.95f;
  fx->scaleFrom = startScale;
  fx->scaleTo = 1.0f;
  // The art takes its start scale now, matching scaleFrom before the first update.
  if (fx->animation) fx->animation->SetScale(startScale, startScale);
  FXHostInstance.Add(fx);
}

// ---- What is in the air ----

int ScoreAndChipFlightsInAir() {
  int count = 0;
  // Bonus and reaction flights are not counted, so WaitsForFlights in the board ignores them.
  for (FXBase* fx : FXHostInstance.effects)
    if (dynamic_cast<ScoreFlyFX*>(fx) || dynamic_cast<ChipFlyFX*>(fx)) ++count;
  return count;
}

void HurryBoardFlights(float extraMs) {
  // Zero, negative and NaN extras do nothing, since NaN fails the > 0 test.
  if (!(extraMs > 0)) return;
  const std::vector<FXBase*>& effects = FXHostInstance.effects;
  for (size_t i = 0; i < effects.size(); ++i) {
    FXBase* fx = effects[i];
    // Reaction flights are left at their normal speed.
    const bool boards = dynamic_cast<ScoreFlyFX*>(fx) || dynamic_cast<ChipFlyFX*>(fx) || dynamic_cast<BonusFX*>(fx);
    if (boards && !fx->IsFinished()) fx->Update(extraMs);  // the landing comes with the host's update
  }
}

bool IsBonusFXRunning() {
  for (FXBase* fx : FXHostInstance.effects)
    if (dynamic_cast<BonusFX*>(fx)) return true;
  return false;
}

void GetBonusFXTargets(std::vector<TileIdx>& targets) {
  // The vector is cleared first, so it holds only the targets of flights in the air now.
  targets.clear();
  for (FXBase* fx : FXHostInstance.effects)
    if (auto* bonus = dynamic_cast<BonusFX*>(fx)) targets.push_back(bonus->target);
}

void ClearReactionFX() {
  std::vector<FXBase*>& effects = FXHostInstance.effects;
  // Walks backwards, so erasing at i leaves the lower, not yet visited indices where they were.
  for (size_t i = effects.size(); i-- > 0;) {
    if (i >= effects.size()) continue;  // an OnFinish may have ended others
    FXBase* fx = effects[i];
    if (!dynamic_cast<ReactionFX*>(fx)) continue;
    // The flight is erased from the host's list before its delivery runs and before it is deleted.
    effects.erase(effects.begin() + (std::ptrdiff_t)i);
    fx->OnFinish();
    delete fx;
  }
}
