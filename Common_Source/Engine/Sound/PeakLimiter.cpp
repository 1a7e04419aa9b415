#include "Engine/Sound/PeakLimiter.h"

#include <algorithm>
#include <cmath>

PeakLimiter::PeakLimiter(int rate, float ceiling, float holdSeconds, float releaseSeconds)
    : ceiling_(ceiling),
      holdFrames_(std::max(0, (int)std::lround(holdSeconds * (float)rate))),
      release_(1.0f - std::exp(-1.0f / std::max(1.0f, releaseSeconds * (float)rate))) {}

void PeakLimiter::Process(float* interleaved, int frames) {
  for (int i = 0; i < frames; ++i) {
    float* frame = interleaved + 2 * i;
    const float peak = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
    // NaN from a broken stream would stick in the gain: drop the frame instead.
    if (!std::isfinite(peak)) {
      frame[0] = frame[1] = 0.0f;
      continue;
    }
    const float needed = peak * gain_ > ceiling_ ? ceiling_ / peak : gain_;
    if (needed < gain_) {
      gain_ = needed;  // at once: this frame already must not pass the ceiling
      held_ = holdFrames_;
    } else if (held_ > 0) {
      --held_;
    } else if (gain_ < 1.0f) {
      gain_ = std::min(1.0f, gain_ + (1.0f - gain_) * release_);
      // Rising, the gain must not lift this frame past the ceiling either.
      if (peak * gain_ > ceiling_) gain_ = ceiling_ / peak;
      if (gain_ > 0.999f) gain_ = 1.0f;  // within a hundredth of a decibel
    }
    // The clamp only takes the rounding of ceiling / peak.
    frame[0] = std::clamp(frame[0] * gain_, -ceiling_, ceiling_);
    frame[1] = std::clamp(frame[1] * gain_, -ceiling_, ceiling_);
  }
}
