#pragma once
// The master bus's limiter: voices stacked over the music may sum past full scale, and a plain
// clamp turns each such peak into a click. The limiter lowers the whole mix at once on a peak
// (both sides alike, so the stereo picture holds), holds that gain a moment and lets it back up
// slowly, so nothing leaves it above its ceiling and a mix below the ceiling passes untouched:
// the game is as loud as before wherever it did not clip.
class PeakLimiter {
 public:
  static constexpr float kDefaultCeiling = 0.944f;  // -0.5 dBFS
  explicit PeakLimiter(int rate, float ceiling = kDefaultCeiling, float holdSeconds = 0.02f,
                       float releaseSeconds = 0.15f);

  // Limits `frames` interleaved stereo frames in place.
  void Process(float* interleaved, int frames);
  float Gain() const { return gain_; }
  float Ceiling() const { return ceiling_; }

 private:
  float ceiling_;
  int holdFrames_;
  float release_;  // share of the way back to 1 taken each frame
  float gain_ = 1.0f;
  int held_ = 0;
};
