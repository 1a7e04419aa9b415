/*
 * Checks MapCamera, which follows a path spline using a second guide spline. ParamAt turns a
 * distance along pathLength into a spline parameter, and GetZoomAt scales baseZoom by the ratio of
 * the path–guide gaps at the start and at that parameter. GetViewMatrix centres the path point on
 * screen at a given zoom, and SetTargetFromScreenPoint rebuilds the guide from a screen point. The
 * screen size is a pair of globals, so each test that needs one sets it through the ScreenSize
 * guard.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Math/MapCamera.h"
#include "Engine/Math/MathUtil.h"

namespace {

// Sets the global screen size for one scope and restores the previous values in the destructor, so
// later tests see the size they started with.
struct ScreenSize {
  ScreenSize(float w, float h) : oldW(ScreenWidth), oldH(ScreenHeight) {
    ScreenWidth = w;
    ScreenHeight = h;
  }
  ~ScreenSize() {
    ScreenWidth = oldW;
    ScreenHeight = oldH;
  }
  float oldW, oldH;
};

MapCamera MakeCamera() {
  MapCamera cam;
  cam.path.SetPoints({{100, 2000}, {300, 1500}, {200, 800}, {400, 100}});
  // The guide is offset from the path at every key, so the path–guide gap never drops to zero for
  // the zoom ratio.
  cam.guide.SetPoints({{150, 2100}, {320, 1540}, {230, 850}, {380, 120}});
  cam.baseZoom = 1.5f;
  cam.pathLength = 1000.0f;
  return cam;
}

TEST(MapCamera, ViewMatrixCentresPathPoint) {
  ScreenSize screen(1600, 900);
  MapCamera cam = MakeCamera();
  for (float t : {0.0f, 250.0f, 730.0f, 1000.0f}) {
    for (float zoom : {0.5f, 1.0f, 2.75f}) {
      Matrix4 v;
      cam.GetViewMatrix(t, zoom, v);
      Vec2 p = cam.path.GetPoint(cam.ParamAt(t));
      float q[4];
      v.Transform(p.x, p.y, 0, 1, q);
      // On a 1600×900 screen the centre is (800, 450), whatever the distance or zoom.
      EXPECT_NEAR(q[0], 800.0f, 1e-2f) << t << " " << zoom;
      EXPECT_NEAR(q[1], 450.0f, 1e-2f) << t << " " << zoom;
      // One map unit is `zoom` pixels.
      v.Transform(p.x + 1, p.y, 0, 1, q);
      // A step of one map unit in x moves zoom pixels on screen, which shows the scale is exactly
      // the zoom.
      EXPECT_NEAR(q[0] - 800.0f, zoom, 1e-2f);
    }
  }
}

TEST(MapCamera, ZoomAtEndOfPathIsBaseZoom) {
  MapCamera cam = MakeCamera();
  EXPECT_FLOAT_EQ(cam.GetZoomAt(cam.pathLength), cam.baseZoom);
  // Elsewhere the zoom follows the distance between the splines.
  float u = cam.ParamAt(400.0f);
  Vec2 a = cam.path.GetPoint(u) - cam.guide.GetPoint(u);
  Vec2 b = cam.path.GetPoint(0) - cam.guide.GetPoint(0);
  // The gap at the start divided by the gap at u, times baseZoom: where the guide lies closer to
  // the path, the camera zooms in.
  float expected = cam.baseZoom * std::sqrt(b.x * b.x + b.y * b.y) / std::sqrt(a.x * a.x + a.y * a.y);
  EXPECT_NEAR(cam.GetZoomAt(400.0f), expected, 1e-4f);
}

TEST(MapCamera, SetTargetFromScreenPointRebuildsGuide) {
  ScreenSize screen(800, 600);
  MapCamera cam = MakeCamera();
  cam.SetTargetFromScreenPoint({500, 400}, 2.0f, 1.0f);
  ASSERT_EQ(cam.guide.points.size(), 2u);
  // Trace: (500 − 800/2 / 2, 400 − 600/2 / 2) = (300, 250), the screen point minus half the screen
  // divided by 2.0.
  EXPECT_EQ(cam.guide.points[0], Vec2(500 - 400 / 2.0f, 400 - 300 / 2.0f));
  // The inverse view maps the screen origin back to the map: path(1) - centre / zoom.
  Vec2 p = cam.path.GetPoint(1.0f);
  EXPECT_NEAR(cam.guide.points[1].x, p.x - 400.0f, 1e-2f);
  EXPECT_NEAR(cam.guide.points[1].y, p.y - 300.0f, 1e-2f);
  EXPECT_EQ(cam.guide.easingMode, 3);
  // Two keys form one straight segment, so the polygon is just those two points.
  EXPECT_EQ(cam.guide.controlPoints.size(), 2u);
}

}  // namespace

namespace {

// A path without length puts the camera at its end, a zero distance between the splines gives
// the base zoom, and nothing that is not finite reaches the view matrix.
TEST(MapCamera, DegenerateCamerasStayFinite) {
  ScreenSize screen(800, 600);
  struct Case {
    const char* what;
    float pathLength;
    bool sameSplines;
    float t, zoom;
  } cases[] = {
      {"zero length", 0.0f, false, 300.0f, 1.0f},
      {"negative length", -5.0f, false, 300.0f, 1.0f},
      {"splines on top of each other", 1000.0f, true, 400.0f, 1.0f},
      {"t not a number", 1000.0f, false, NAN, 1.0f},
      {"zoom not finite", 1000.0f, false, 200.0f, INFINITY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapCamera cam = MakeCamera();
    cam.pathLength = c.pathLength;
    // Copying the path into the guide makes every gap zero, the case where the zoom ratio would
    // divide by zero.
    if (c.sameSplines) cam.guide = cam.path;
    const float zoom = cam.GetZoomAt(c.t);
    EXPECT_TRUE(std::isfinite(zoom));
    if (c.sameSplines) {
      EXPECT_EQ(zoom, cam.baseZoom);
    }
    if (c.pathLength <= 0) {
      EXPECT_EQ(cam.ParamAt(c.t), 1.0f);
      // With no length the parameter is fixed at 1, so the zoom no longer depends on t.
      EXPECT_EQ(zoom, cam.GetZoomAt(0.0f));
    }
    Matrix4 v;
    // Only the infinite-zoom case passes its raw zoom; the others use the computed zoom.
    cam.GetViewMatrix(c.t, std::isfinite(c.zoom) ? zoom : c.zoom, v);
    for (float m : v.m) EXPECT_TRUE(std::isfinite(m));
  }
}

}  // namespace
