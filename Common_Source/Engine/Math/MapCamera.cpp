/*
 * Places the map camera. A position t picks the same parameter on the path and on the guide
 * spline; the path's point goes to the screen centre, and the ratio of the two splines' distances
 * scales the zoom.
 */
#include "Engine/Math/MapCamera.h"

#include <cmath>

#include "Engine/Math/MathUtil.h"

namespace {
float Distance(const Vec2& a, const Vec2& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

float MapCamera::ParamAt(float t) const {
  if (!(pathLength > 0.0f) || std::isnan(t)) return 1.0f;
  // t 0 maps to the path's end (1), and t pathLength to its start (0).
  return 1.0f - t / pathLength;
}

float MapCamera::GetZoomAt(float t) const {
  const float u = ParamAt(t);
  const float d = Distance(path.GetPoint(u), guide.GetPoint(u));
  if (!(d > 0.0f)) return baseZoom;
  // A distance of 200 at parameter 0 and 100 at u doubles baseZoom.
  const float zoom = baseZoom * Distance(path.GetPoint(0.0f), guide.GetPoint(0.0f)) / d;
  return std::isfinite(zoom) ? zoom : baseZoom;
}

void MapCamera::GetViewMatrix(float t, float zoom, Matrix4& out) const {
  if (!std::isfinite(zoom)) zoom = 1.0f;
  Vec2 p = path.GetPoint(ParamAt(t));
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) p = Vec2(ScreenWidth / 2, ScreenHeight / 2);
  const Matrix4 s = Matrix4::Scale(zoom, zoom, 1.0f);
  const Matrix4 tr =
      Matrix4::Translation(ScreenWidth / 2 - p.x * zoom, ScreenHeight / 2 - p.y * zoom, 0.0f);
  tr.Multiply(s, out);
}

void MapCamera::SetTargetFromScreenPoint(const Vec2& screen, float z1, float z2) {
  // With an 800x600 screen, z1 2 and point (500, 300), a is (300, 150).
  const Vec2 a(screen.x - ScreenWidth / 2 / z1, screen.y - ScreenHeight / 2 / z1);
  Matrix4 m;
  GetViewMatrix(0.0f, z2, m);
  m.Invert();
  float q[4];
  // The inverted view at t 0 sends the screen origin back to the map point shown there.
  m.Transform(0.0f, 0.0f, 0.0f, 1.0f, q);
  const float w = m.m[15];
  const Vec2 b = w != 0.0f ? Vec2(q[0] / w, q[1] / w) : Vec2(0.0f, 0.0f);
  guide.points.clear();
  guide.controlPoints.clear();
  guide.SetPoints({a, b});
  guide.easingMode = 3;
}
