#include "game/app/FramePacer.h"

#include <algorithm>

void FramePacer::SetRefreshRate(int refreshHz, int capHz) {
  int hz = refreshHz > 0 ? refreshHz : 60;
  if (capHz > 0 && capHz < hz) hz = capHz;
  periodMs_ = 1000.0 / hz;
}

double FramePacer::DelayAfterFrame(double nowMs) {
  if (!started_ || nowMs >= nextMs_) {
    // First frame, or this one took its period (the swap waited, or the frame was slow): the
    // schedule starts again from now, so a stall is never caught up with a burst of frames.
    started_ = true;
    nextMs_ = nowMs + periodMs_;
    return 0.0;
  }
  double delay = nextMs_ - nowMs;
  nextMs_ += periodMs_;
  return delay;
}

void WaitBeforeNextFrame(double delayMs, const FrameWait& wait) {
  const double until = wait.nowMs() + delayMs;
  for (;;) {
    const double left = until - wait.nowMs();
    if (left <= 0.0) return;
    if (!wait.waiting()) {
      wait.sleepMs(left);
      return;
    }
    wait.sleepMs(std::min(left, kTakeInSliceMs));
    wait.takeIn();
    if (!wait.waiting()) return;
  }
}
