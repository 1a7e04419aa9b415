/*
 * Keeps the last few drag positions, turns the vertical travel from the oldest sample to the
 * release point into a velocity, and shrinks that velocity towards zero on each Update.
 */
#include "Engine/Math/DragInertia.h"

#include <cmath>

void DragInertia::DropOldestSample() {
  if (!samples.empty()) samples.erase(samples.begin());
}

void DragInertia::AddSample(const Vec2& pos) {
  // At most six samples are kept while dragging.
  if (samples.size() > 5) DropOldestSample();
  samples.push_back(pos);
  velocity = 0.0f;
}

void DragInertia::Release(const Vec2& pos, float frameStepMs) {
  samples.push_back(pos);
  // The sum of the per-sample differences is just the last y minus the oldest.
  const float dy = samples.back().y - samples.front().y;
  velocity = frameStepMs > 0.0f ? dy / frameStepMs * factor : 0.0f;
}

void DragInertia::Update() {
  if (samples.size() > 3) DropOldestSample();
  if (std::fabs(velocity) > 0.0f) {
    const float sign = velocity > 0.0f ? 1.0f : -1.0f;
    const float step = std::fabs(velocity * 0.2f);
    float d;
    // With maxSpeed 10 and velocity 20: step 4, deceleration max(1, 4) = 4, leaving 16.
    if (maxSpeed > step)
      d = std::fmax(maxSpeed * 0.1f, step);
    else
      d = maxSpeed;
    float mag = std::fabs(velocity) - d;
    if (mag < 0.0f) mag = 0.0f;
    velocity = mag > 0.0f ? mag * sign : 0.0f;
  }
}
