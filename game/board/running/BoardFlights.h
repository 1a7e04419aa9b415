#pragma once
// Flights that hand what they carry to the board or the level as they land: points and goal
// chips into the goal panel, bombs onto their cells, alchemy reactions into their slots. They
// credit with or without their art; the boards ask which of them are still in the air.
#include <vector>

#include "Engine/Effects/FX.h"
#include "Platform/Types.h"
#include "game/core/model/TileIdx.h"

class Tile;

class ScoreFlyFX : public BezierSplineFX {
 public:
  ScoreFlyFX(int32_t score, int32_t source) : score(score), source(source) {}
  void OnFinish() override;
  int32_t score = 0;
  int32_t source = 0;
};

class ChipFlyFX : public BezierSplineFX {
 public:
  ChipFlyFX(int32_t code, bool isChain, int32_t goalPart) : code(code), isChain(isChain), goalPart(goalPart) {}
  void OnFinish() override;
  int32_t code = 0;
  bool isChain = false;
  int32_t goalPart = 0;
};

class BonusFX : public FX {
 public:
  BonusFX(TileIdx target, int32_t bonusKind) : target(target), bonusKind(bonusKind) {}
  void OnFinish() override;
  TileIdx target;
  int32_t bonusKind = 0;
};

class ReactionFX : public FX {
 public:
  ReactionFX(int32_t element, int32_t slot) : element(element), slot(slot) {}
  void OnFinish() override;
  float GetValue() const override;
  Color GetColor() const override;
  int32_t element = 0;
  int32_t slot = 0;
};

// A drop chip flies from its cell to its goal point.
void AddChipToGoalFX(const Tile& tile);
// A chip flying from `cellRect` to goal part `goalPart`; it counts as it lands.
void AddChipFlyFX(int32_t chipKind, int32_t variant, const FloatRect& cellRect, int32_t code,
                  bool isChain, int32_t goalPart);
// Points flying from `cellRect` to the goal panel; they are added as they land.
void AddScoreFlyFX(int32_t score, int32_t source, const FloatRect& cellRect);
// A bomb flying along `points`; the bonus is set on `target` as it lands. `underHud`: on the last
// effect layer under the scene's content, so the HUD and the texts over the board (the finale's
// "Tap to hurry") stay on top; else over everything, as a chain's bonus flies.
void AddBombFlyFX(TileIdx target, int32_t bonusKind, const std::vector<Vec2>& points, float duration,
                  bool underHud = false);
// An alchemy reaction flying between slots; it delivers `element` into `slot` as it lands and
// shows `shownElement` on the way. It arrives at 95 % of `duration` and waits there.
void AddReactionFX(const std::vector<Vec2>& points, int32_t element, int32_t slot, int32_t shownElement,
                   float duration, float startScale);

// Score and chip flights still in the air (the board waits for their landings).
int ScoreAndChipFlightsInAir();
// A hurried board's flights (points, goal chips, bombs: those it waits for) go `extraMs` further
// in this frame, besides the frame's own step.
void HurryBoardFlights(float extraMs);
// A bomb flight is in the air (the match-3 board waits for it).
bool IsBonusFXRunning();
// The target cells of the bomb flights in the air, in list order.
void GetBonusFXTargets(std::vector<TileIdx>& targets);
// Ends every reaction flight now; each still delivers its element.
void ClearReactionFX();
