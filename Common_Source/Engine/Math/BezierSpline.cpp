/*
 * Turns key points into a polygon of cubic Bezier control points and samples it. GetPoint maps its
 * parameter through the range and the easing, picks one of the m segments and evaluates it. With
 * three or more keys GetPoint reads controlPoints, so changed keys need SetPoints or a
 * BuildControlPoints call before sampling.
 */
#include "Engine/Math/BezierSpline.h"

#include <cmath>

void BezierSpline::SetPoints(const std::vector<Vec2>& keys) {
  points = keys;
  BuildControlPoints();
}

void BezierSpline::BuildControlPoints() {
  controlPoints.clear();
  const size_t n = points.size();
  if (n < 2) return;
  const std::vector<Vec2>& k = points;
  size_t i = 0;
  // Five keys give k0 k1 k2, mid(k2, k3), k3 k3 k4: seven points and two segments. Seven keys give
  // ten points and three segments.
  while (i < n) {
    const size_t r = n - i;
    if (r == 2) {
      if (i == 0) {
        controlPoints = {k[0], k[1]};
        return;
      }
      controlPoints.insert(controlPoints.end(), {k[i], k[i], k[i + 1]});
      i += 2;
    } else if (r == 3) {
      if (i == 0) {
        controlPoints = {k[0], k[1], k[1], k[2]};
        return;
      }
      controlPoints.insert(controlPoints.end(), {k[i], k[i + 1], k[i + 2]});
      i += 3;
    } else if (r == 4 && i == 0) {
      controlPoints = {k[0], k[1], k[2], k[3]};
      return;
    } else {
      // Long paths: cubic segments joined at the midpoints between keys, which keeps the
      // curve smooth through the joins.
      const size_t step = i == 0 ? 3 : 2;
      for (size_t s = 0; s < step; ++s) controlPoints.push_back(k[i + s]);
      i += step;
      controlPoints.push_back((k[i] + k[i - 1]) * 0.5f);
    }
  }
}

float BezierSpline::GetRangeProgress(float t) const {
  float p = (t - rangeStart) / (rangeEnd - rangeStart);
  if (!(p > 0.0f)) return 0.0f;  // also catches NaN from an empty range
  return p < 1.0f ? p : 1.0f;
}

float BezierSpline::Ease(int mode, float t) {
  switch (mode) {
    case 1:
      return t * t;
    case 2:
      return 2.0f * t / (t + 1.0f);
    case 3:
      // The two halves meet at t 0.5 with value 0.5 and reach 1 at t 1.
      return t < 0.5f ? 2.0f * t * t : 1.5f - 1.0f / (2.0f * t);
    default:
      return t;
  }
}

Vec2 BezierSpline::GetPoint(float t) const {
  t = Ease(easingMode, GetRangeProgress(t));
  if (t > 0.9999f) t = 0.9999f;
  const size_t n = points.size();
  if (n == 0) return Vec2();
  if (n == 1) return points[0];
  if (n == 2) return points[0] * (1.0f - t) + points[1] * t;
  // (size - 1) / 3 equals size / 3 for a built polygon and never reads past a hand-made one.
  const size_t m = controlPoints.empty() ? 0 : (controlPoints.size() - 1) / 3;
  if (m == 0) return points[0];
  // With m 2 and t 0.75 this picks segment 1, with local u = fmod(0.75, 0.5) * 2 = 0.5.
  size_t seg = (size_t)(m * t);
  if (seg > m - 1) seg = m - 1;
  const float u = std::fmod(t, 1.0f / m) * m;
  const float u2 = u * u, u3 = u2 * u;
  const float w0 = 1.0f - 3.0f * u + 3.0f * u2 - u3;
  const float w1 = 3.0f * u - 6.0f * u2 + 3.0f * u3;
  const float w2 = 3.0f * u2 - 3.0f * u3;
  const float w3 = u3;
  const Vec2* p = &controlPoints[3 * seg];
  return {p[0].x * w0 + p[1].x * w1 + p[2].x * w2 + p[3].x * w3,
          p[0].y * w0 + p[1].y * w1 + p[2].y * w2 + p[3].y * w3};
}
