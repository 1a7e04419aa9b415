// The end of a level on screen: the win and loss wave over the tiles and the scatter of a won
// board.
#include <algorithm>
#include <cmath>

#include "Platform/Random.h"
#include "game/board/match3/PQField.h"

namespace {
constexpr int kAnimationWonWave = 7;
constexpr int kAnimationLostWave = 8;
constexpr float kWaveStepMs = 100.0f;
constexpr float kWonWaveBaseMs = 100.0f;
constexpr float kLostWaveBaseMs = 300.0f;
constexpr int kWaveDiagonals = 13;
constexpr float kScatterDegrees = 5.0f;
constexpr float kScatterCells[3] = {4.0f, 6.0f, 9.0f};  // by ring, inside out
constexpr float kScatterMs = 800.0f;
constexpr float kScatterRingMs = 120.0f;
constexpr float kPi = 3.14159265f;
}  // namespace

float PQField::StartEndWave(bool won) {
  const float base = won ? kWonWaveBaseMs : kLostWaveBaseMs;
  for (int i = 0; i < kCellCount; ++i) {
    Tile& t = tiles[i];
    if (t.IsOutside() || t.obstacle) continue;
    const int diagonal = i / kBoardSize + i % kBoardSize;
    t.delayedAnimation = won ? kAnimationWonWave : kAnimationLostWave;
    t.delayedCountdown = base + kWaveStepMs * (float)diagonal;
  }
  return base + kWaveStepMs * kWaveDiagonals;
}

void PQField::ScatterTiles(Vec2 centre) {
  const float s = CellSize();
  // Tiles walk by the state's progress: each flight's milliseconds become a share of the state,
  // from now to at most the state's end, so the whole burst shows.
  const float startShare = GetStateProgress();
  const float stateMs = state == kStateWonCharacter && wonCharacterMs > 0 ? wonCharacterMs : stateDurations[state];
  const float shareLeft = std::max(1.0f - startShare, 0.0f);
  for (int i = 0; i < kCellCount; ++i) {
    Tile& t = tiles[i];
    if (t.IsOutside() || t.obstacle) continue;
    const int r = i / kBoardSize, c = i % kBoardSize;
    auto ringOf = [](int k) { return k == 0 || k == 6 ? 2 : k == 1 || k == 5 ? 1 : 0; };
    const int ring = std::max(ringOf(r), ringOf(c));
    Vec2 d = t.centre - centre;
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length < 1e-3f) d = Vec2(0, -1), length = 1;
    const float turn = ((float)PresentationRand() / kGameRandMax * 2 - 1) * kScatterDegrees * kPi / 180;
    const Vec2 u(d.x / length, d.y / length);
    const Vec2 dir(u.x * std::cos(turn) - u.y * std::sin(turn), u.x * std::sin(turn) + u.y * std::cos(turn));
    t.path.points.clear();
    t.path.points.push_back(t.position);
    t.path.points.push_back(t.position + dir * (kScatterCells[ring] * s));
    const float flightMs = kScatterMs + kScatterRingMs * (float)ring;
    t.path.start = startShare;
    t.path.span = stateMs > 0 ? std::min(flightMs / stateMs, shareLeft) : shareLeft;
    t.scattered = 1;
  }
}
