#pragma once
// Turns a vertical drag into a scroll velocity that carries on after release and dies away.
// The owner feeds pointer positions while dragging, calls Update once per frame and adds
// `velocity` to its own scroll offset.
#include <vector>

#include "Platform/Types.h"

struct DragInertia {
  float factor = 1.0f;    // pixels per millisecond -> owner's velocity units
  float maxSpeed = 0.0f;  // bounds the per-frame deceleration
  std::vector<Vec2> samples;  // latest pointer positions, oldest first
  float velocity = 0.0f;      // 0 while dragging

  void AddSample(const Vec2& pos);
  // frameStepMs is the current frame's step (the loop's frameStep, never below 1 ms).
  void Release(const Vec2& pos, float frameStepMs);
  void Update();
  void DropOldestSample();
};
