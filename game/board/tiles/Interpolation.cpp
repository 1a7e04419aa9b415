/*
 * Walks a tile's polyline path by arc length. LinearFraction maps the board state's progress into
 * the move's own 0..1 window, SquareInterpolation squares that share to ease in, and PointAt finds
 * the point at that share of the total length.
 */
#include "game/board/tiles/Interpolation.h"

#include <cmath>

namespace {
float Distance(const Vec2& a, const Vec2& b) { return std::hypot(b.x - a.x, b.y - a.y); }
}  // namespace

float Interpolation::LinearFraction(float stateProgress) const {
  if (!(span > 0)) return 1.0f;
  // With start 0.2 and span 0.5, state progress 0.45 gives 0.5, and the square form gives 0.25.
  float f = (stateProgress - start) / span;
  if (f >= 1.0f) return 1.0f;
  return f > 0 ? f : 0.0f;
}

float Interpolation::GetProgress(float stateProgress) const { return LinearFraction(stateProgress); }

float SquareInterpolation::GetProgress(float stateProgress) const {
  float f = LinearFraction(stateProgress);
  return f * f;
}

Vec2 Interpolation::GetValue(float stateProgress) const { return PointAt(GetProgress(stateProgress)); }

float Interpolation::Length() const {
  float length = 0;
  for (size_t i = 1; i < points.size(); ++i) length += Distance(points[i - 1], points[i]);
  return length;
}

Vec2 Interpolation::PointAt(float fraction) const {
  if (points.empty()) return {};
  float total = Length();
  if (!(total > 0)) return points.front();
  float want = total * fraction;
  for (size_t i = 1; i < points.size(); ++i) {
    float segment = Distance(points[i - 1], points[i]);
    // Zero-length segments are skipped, and a fraction past the end, or rounding short of it, ends
    // at the last point.
    if (want <= segment && segment > 0) {
      float s = want / segment;
      return points[i - 1] + (points[i] - points[i - 1]) * s;
    }
    want -= segment;
  }
  return points.back();
}
