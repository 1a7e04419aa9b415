#pragma once
// Effects the boards, tiles, obstacles and the game scene start: rising texts, flights into the
// goal panel, bonus flights, bursts and explosions. Flights credit their points, goal counts and
// bonuses when they land, with or without their art.
#include <string>
#include <vector>

#include "Engine/Effects/FX.h"
#include "Platform/Types.h"
#include "game/core/model/TileIdx.h"

class Tile;
struct DescObstacle;

// ---- Effect classes ----

class FieldTextFX : public TextFX {
 public:
  void Draw() override;
  Color outlineColor;
  float outlineWidth = 0;
};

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

// ---- Flights ----

// The rising text of a chain, in the chip's colours; shows 200 ms later and rises 0.6 cells.
void AddFieldTextFX(const WString& text, Vec2 position, int32_t chipKind);
// A drop chip flies from its cell to its goal point.
void AddChipToGoalFX(const Tile& tile);
// A chip flying from `cellRect` to goal part `goalPart`; it counts as it lands.
void AddChipFlyFX(int32_t chipKind, int32_t variant, const FloatRect& cellRect, int32_t code,
                  bool isChain, int32_t goalPart);
// Points flying from `cellRect` to the goal panel; they are added as they land.
void AddScoreFlyFX(int32_t score, int32_t source, const FloatRect& cellRect);
// A bomb flying along `points`; the bonus is set on `target` as it lands.
void AddBombFlyFX(TileIdx target, int32_t bonusKind, const std::vector<Vec2>& points, float duration);
// An alchemy reaction flying between slots; it delivers `element` into `slot` as it lands and
// shows `shownElement` on the way. It arrives at 95 % of `duration` and waits there.
void AddReactionFX(const std::vector<Vec2>& points, int32_t element, int32_t slot, int32_t shownElement,
                   float duration, float startScale);
// A textured quad growing or shrinking to `targetSize` along `points`.
void AddGameSceneFlyFX(const std::vector<Vec2>& points, Vec2 size, Vec2 targetSize, Texture* texture,
                       const FloatRect& textureRect, float duration);
// Score and chip flights still in the air (the board waits for their landings).
int ScoreAndChipFlightsInAir();

// ---- Animations ----

void AddReactionStartFX(Vec2 position, bool final);
void AddElementCreateFX(Vec2 position, bool final, float delay);
// A board cell's background: front or back layer, state 0 idle / 1 break, neighbour 0..3.
void AddTileFX(Vec2 position, bool front, int32_t state, int32_t neighbour);
// A tile of `kind` breaks.
void AddChipBreakFX(Vec2 position, int32_t kind);
void AddObstacleFX(Vec2 position, const DescObstacle& obstacle, int32_t state);
void AddBombBirthFX(Vec2 position);
void AddBombBoomFX(Vec2 position);
// An explosion stretched and turned along the line from `from` to `to`.
void AddLineExplosionFX(Vec2 from, Vec2 to);
// The length in cells, the whole cell count (1..6) of the art and the angle (degrees) of a line.
struct LineExplosion {
  float cells = 0;
  int32_t n = 1;
  float angle = 0;
};
LineExplosion MeasureLineExplosion(Vec2 from, Vec2 to, float tileSize);
void AddScoreStarFX(int32_t star);
void AddBoosterFX(int32_t kind, int32_t variant, Vec2 position);
void AddLocateBoosterFX(int32_t kind, Vec2 position);
// Returns `time` + the animation's length (ms); the character plays at `speed`.
float AddLevelEndCharacterFX(Vec2 position, bool won, float speed, float time);
// Writes both animations' lengths (ms).
void AddStartAlchemyLevelFX(Vec2 position, float& firstLength, float& secondLength);
void AddAlchemyFailFX(Vec2 position);
void AddLoadingFX(Vec2 position);
void RemoveLoadingFX(Vec2 position);
