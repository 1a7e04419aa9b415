#pragma once
// Effects the boards, tiles, obstacles and the game scene start: rising texts, flights into the
// goal panel, bonus flights, bursts and explosions. Flights credit their points, goal counts and
// bonuses when they land.
#include <vector>

#include "Platform/Types.h"
#include "game/board/TileIdx.h"

class Tile;

void AddFieldTextFX(const WString& text, Vec2 position, int32_t chipKind);
void AddChipToGoalFX(const Tile& tile);
// A chip flying from `cellRect` to goal part `goalPart`; it counts as it lands.
void AddChipFlyFX(int32_t chipKind, int32_t variant, const FloatRect& cellRect, int32_t code,
                  bool isChain, int32_t goalPart);
// Points flying from `cellRect` to the goal panel; they are added as they land.
void AddScoreFlyFX(int32_t score, int32_t source, const FloatRect& cellRect);
// A bomb flying along `points`; the bonus is set on `target` as it lands.
void AddBombFlyFX(TileIdx target, int32_t bonusKind, const std::vector<Vec2>& points, float duration);
