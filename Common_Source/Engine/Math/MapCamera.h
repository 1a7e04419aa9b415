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

  // Spline parameter of camera position t: 1 - t / pathLength; the end of the path (1) when the
  // path has no length or t is not a number.
  float ParamAt(float t) const;
  // baseZoom x the guide distance at the start / the distance at t. A zero distance, or a result
  // that is not finite, gives baseZoom.
  float GetZoomAt(float t) const;
  // Translation x scale that puts path(ParamAt(t)) at the screen centre; a zoom that is not a
  // finite number counts as 1.
  void GetViewMatrix(float t, float zoom, Matrix4& out) const;
  // Aims the guide spline from the screen point towards the map origin under zoom z2.
  void SetTargetFromScreenPoint(const Vec2& screen, float z1, float z2);
};
