#pragma once
// A path of cubic Bezier segments through a short list of key points, sampled by a parameter
// 0..1 with optional easing. Effects fly along it; the map camera follows two of them.
#include <vector>

#include "Platform/Types.h"

struct BezierSpline {
  std::vector<Vec2> points;         // keys given by the owner
  std::vector<Vec2> controlPoints;  // 3m+1 points for m segments; just the keys when there are 2
  int easingMode = 0;               // 0 none, 1 t*t, 2 2t/(t+1), 3 ease in-out
  float rangeStart = 0.0f;          // parameter that maps to the start of the path
  float rangeEnd = 1.0f;            // parameter that maps to its end

  // Replaces the keys with copies of `keys` and rebuilds the control points.
  void SetPoints(const std::vector<Vec2>& keys);
  void BuildControlPoints();

  // (t - rangeStart) / (rangeEnd - rangeStart) clamped to [0, 1].
  float GetRangeProgress(float t) const;
  static float Ease(int mode, float t);
  // Point at parameter t; the end point itself is never reached (t stops at 0.9999).
  // An empty spline gives the origin.
  Vec2 GetPoint(float t) const;
};
