#pragma once
// The master bus's limiter: voices stacked over the music may sum to twice full scale, and a
// plain clamp turns each such peak into a harsh click. Two stages, so that the mix keeps its
// loudness:
// - a gain that drops at once when the mix would drive the next stage past `drive` (both sides
//   alike, so the stereo picture holds), holds a moment (5 ms) and comes back up exponentially,
//   its distance to 1 shrinking by e every `releaseSeconds` (50 ms): after a burst eight times
//   full scale it is back within 1 dB in about 0.1 s and whole (within 0.01 dB) in about 0.34 s;
// - a soft clip that leaves everything up to `knee` untouched and bends what lies above it
//   towards `ceiling`, which nothing reaches.
// A mix that stays below the knee passes unchanged.
class PeakLimiter {
 public:
  static constexpr float kDefaultCeiling = 0.944f;  // -0.5 dBFS
  static constexpr float kDefaultKnee = 0.7f;
  static constexpr float kDefaultDrive = 1.3f;
  explicit PeakLimiter(int rate, float ceiling = kDefaultCeiling, float knee = kDefaultKnee,
                       float drive = kDefaultDrive, float holdSeconds = 0.005f, float releaseSeconds = 0.05f);

  // Limits `frames` interleaved stereo frames in place.
  void Process(float* interleaved, int frames);
  float Gain() const { return gain_; }
  float Ceiling() const { return ceiling_; }
  float Knee() const { return knee_; }
  // The soft clip alone: odd, the identity up to the knee, rising towards the ceiling above it.
  float SoftClip(float value) const;

 private:
  float ceiling_, knee_, drive_;
  int holdFrames_;
  float release_;  // share of the way back to 1 taken each frame
  float gain_ = 1.0f;
  int held_ = 0;
};
