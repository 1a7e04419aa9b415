#include "Engine/Sound/PeakLimiter.h"

#include <algorithm>
#include <cmath>

PeakLimiter::PeakLimiter(int rate, float ceiling, float knee, float drive, float holdSeconds, float releaseSeconds)
    : ceiling_(ceiling),
      knee_(std::min(knee, ceiling)),
      drive_(std::max(drive, ceiling)),
      holdFrames_(std::max(0, (int)std::lround(holdSeconds * (float)rate))),
      release_(1.0f - std::exp(-1.0f / std::max(1.0f, releaseSeconds * (float)rate))) {}

float PeakLimiter::SoftClip(float value) const {
  const float magnitude = std::fabs(value);
  if (magnitude <= knee_) return value;
  const float room = ceiling_ - knee_;
  const float bent = room > 0 ? knee_ + room * std::tanh((magnitude - knee_) / room) : ceiling_;
  // tanh rounds to 1 far out: keep strictly what the ceiling allows.
  return std::copysign(std::min(bent, ceiling_), value);
}

void PeakLimiter::Process(float* interleaved, int frames) {
  for (int i = 0; i < frames; ++i) {
    float* frame = interleaved + 2 * i;
    // NaN or infinity from a broken stream, in either side, would stick in the gain or reach the
    // device: drop the frame instead. (std::max passes a NaN on the right by, so each is checked.)
    if (!std::isfinite(frame[0]) || !std::isfinite(frame[1])) {
      frame[0] = frame[1] = 0.0f;
      continue;
    }
    const float peak = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
    if (peak * gain_ > drive_) {
      gain_ = drive_ / peak;  // at once: this frame already must not overdrive the clip
      held_ = holdFrames_;
    } else if (held_ > 0) {
      --held_;
    } else if (gain_ < 1.0f) {
      gain_ = std::min(1.0f, gain_ + (1.0f - gain_) * release_);
      if (peak * gain_ > drive_) gain_ = drive_ / peak;
      if (gain_ > 0.999f) gain_ = 1.0f;  // within a hundredth of a decibel
    }
    frame[0] = SoftClip(frame[0] * gain_);
    frame[1] = SoftClip(frame[1] * gain_);
  }
}
