#pragma once
#include <functional>

// Keeps the loop at or below the display's refresh rate where the buffer swap does not wait for
// the display (no vertical sync: Xvfb, some drivers). Where the swap waits, frames already come
// one refresh apart and the pacer asks for no sleep. The frame step of the tick is not touched.
class FramePacer {
 public:
  // Refresh rates of 0 or less (unknown) count as 60 Hz.
  explicit FramePacer(int refreshHz = 60) { SetRefreshRate(refreshHz); }
  // `capHz` above 0 holds the frames to that rate where it is below the display's.
  void SetRefreshRate(int refreshHz, int capHz = 0);
  double PeriodMs() const { return periodMs_; }

  // Called once per frame just after its swap, with a monotonic time in milliseconds; returns
  // how long to sleep before the next frame (0 when the frame took a whole period or more).
  double DelayAfterFrame(double nowMs);

 private:
  double periodMs_ = 1000.0 / 60.0;
  double nextMs_ = 0.0;
  bool started_ = false;
};

// The pause of `delayMs` before the next frame. While a pop-up waits for its pictures (`waiting`),
// the pause is spent taking them in (`takeIn`) as they come off the workers, about every
// `kTakeInSliceMs`, and ends as soon as none is left to wait for: the pop-up opens with the next
// frame, not a pause later.
struct FrameWait {
  std::function<double()> nowMs;            // a monotonic time
  std::function<void(double)> sleepMs;
  std::function<bool()> waiting;
  std::function<void()> takeIn;
};
constexpr double kTakeInSliceMs = 1.0;
void WaitBeforeNextFrame(double delayMs, const FrameWait& wait);
