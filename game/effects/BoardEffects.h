#pragma once
// Effects the boards, tiles, obstacles and the game scene start: rising texts, textured flights,
// bursts, explosions and characters. The flights that credit the board as they land are the
// board's own.
#include <string>
#include <vector>

#include "Engine/Effects/FX.h"
#include "Platform/Types.h"

// ---- Effect classes ----

class FieldTextFX : public TextFX {
 public:
  void Draw() override;
  Color outlineColor;
  float outlineWidth = 0;
};

// ---- Flights ----

// The rising text of a chain, in the chip's colours; shows 200 ms later and rises 0.6 cells.
void AddFieldTextFX(const WString& text, Vec2 position, int32_t chipKind);
// A textured quad growing or shrinking to `targetSize` along `points`.
void AddGameSceneFlyFX(const std::vector<Vec2>& points, Vec2 size, Vec2 targetSize, Texture* texture,
                       const FloatRect& textureRect, float duration);

// ---- Animations ----

// A glow gathering where the reaction's element will show, played over `lifetimeMs`.
void AddReactionStartFX(Vec2 position, bool final, float lifetimeMs);
// Element `element` ("steam") grows in at `position`.
void AddElementCreateFX(Vec2 position, bool final, float delay, const std::string& element);
// A board cell's background: front or back layer, state 0 idle / 1 break, neighbour 0..3.
void AddTileFX(Vec2 position, bool front, int32_t state, int32_t neighbour);
// A tile of `kind` breaks.
void AddChipBreakFX(Vec2 position, int32_t kind);
// An obstacle of type `obstacleType` (its description's name) in state `state`.
void AddObstacleFX(Vec2 position, const std::string& obstacleType, int32_t state);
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
// Writes both animations' lengths (ms), and the window rectangle of the animation's
// "rect_start_reaction" slot (left as it is when the skeleton has none).
void AddStartAlchemyLevelFX(Vec2 position, float& firstLength, float& secondLength, FloatRect& startReactionRect);
void AddAlchemyFailFX(Vec2 position);
void AddLoadingFX(Vec2 position);
void RemoveLoadingFX(Vec2 position);
