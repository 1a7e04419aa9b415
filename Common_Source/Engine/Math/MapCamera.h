#pragma once
// The level map's camera: a position t along `path` (0..pathLength) gives the point looked at;
// the distance between `path` and `guide` at the same parameter gives the zoom.
#include "Engine/Math/BezierSpline.h"
#include "Engine/Math/Matrix4.h"

struct MapCamera {
  BezierSpline path;
  BezierSpline guide;
  float baseZoom = 1.0f;
  float reserved = 0.0f;  // kept by the map scene, not read here
  float pathLength = 1.0f;

  // Spline parameter of camera position t: 1 - t / pathLength.
  float ParamAt(float t) const { return 1.0f - t / pathLength; }
  float GetZoomAt(float t) const;
  // Translation x scale that puts path(ParamAt(t)) at the screen centre.
  void GetViewMatrix(float t, float zoom, Matrix4& out) const;
  // Aims the guide spline from the screen point towards the map origin under zoom z2.
  void SetTargetFromScreenPoint(const Vec2& screen, float z1, float z2);
};
