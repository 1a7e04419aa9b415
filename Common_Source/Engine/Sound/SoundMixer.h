#pragma once
// Our own mixer behind the sound back end: decoded samples with up to 256 voices each, looping
// music streams and tracker modules, three global volumes. It needs no device: whoever owns the
// output (the SDL back end, or a test) pulls frames with Render. Every operation locks against
// the thread that renders.
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Engine/Sound/OggDecoder.h"
#include "Engine/Sound/PeakLimiter.h"
#include "Engine/Sound/SoundHostImpl.h"

class SoundMixer : public SoundHostImpl {
 public:
  static constexpr int kDeviceRate = 44100;
  static constexpr int kVoicesPerSample = 256;

  explicit SoundMixer(int rate = kDeviceRate);
  ~SoundMixer() override;

  void Init() override;
  void SetVolumes(int music, int sample, int stream) override;
  void PauseAll() override;
  void ResumeAll() override;
  uint32_t LoadSample(const void* bytes, int count) override;
  void FreeSample(uint32_t sample) override;
  uint32_t PlaySample(uint32_t sample, bool loop) override;
  bool IsPlaying(uint32_t channel) override;
  void PauseChannel(uint32_t channel, bool pause) override;
  void StopChannel(uint32_t channel) override;
  uint32_t LoadMusic(const void* bytes, int count, bool isModule) override;
  void FreeMusic(uint32_t music) override;
  bool PlayMusic(uint32_t music) override;
  void StopMusic(uint32_t music) override;

  // Mixes `frames` interleaved stereo frames into `out` (overwriting it) and advances every voice;
  // the sum goes through the master limiter, so no value reaches full scale.
  void Render(float* out, int frames);

  int Rate() const { return rate_; }
  // Length of a loaded sample in device frames (0 when unknown).
  size_t SampleFrames(uint32_t sample) const;
  // Bytes a loaded sample's decoded sound takes (0 when unknown).
  size_t SampleBytes(uint32_t sample) const;
  // Channels of a sample that are playing or paused.
  int ActiveVoices(uint32_t sample) const;

 protected:
  bool IsInitialised() const;

 private:
  struct Sample {
    // Interleaved stereo at the device rate, 16 bits a value: what the files hold, at half the
    // memory of floats (every sound the game preloads stays decoded for the whole run). A sound
    // whose two sides are the same (a mono file, as most effects are) keeps one: half again.
    std::vector<int16_t> pcm;
    int sides = 2;
    size_t Frames() const { return pcm.size() / (size_t)sides; }
    std::vector<uint32_t> channels;  // live voices, oldest first
  };
  struct Voice {
    uint32_t sample = 0;
    const Sample* data = nullptr;
    size_t pos = 0;     // next frame of the sample
    size_t played = 0;  // frames played since the start (decides take-over)
    bool loop = false;
    bool paused = false;
  };
  struct Music {
    std::unique_ptr<MusicSource> source;
    bool isModule = false;
    bool playing = false;
    bool paused = false;
  };

  uint32_t NextHandle();
  void EraseVoice(uint32_t channel);
  void MixVoices(float* out, int frames);
  void MixMusic(float* out, int frames);

  const int rate_;
  mutable std::mutex mutex_;
  bool initialised_ = false;
  bool paused_ = false;
  uint32_t nextHandle_ = 1;
  float musicGain_ = 1, sampleGain_ = 1, streamGain_ = 1;
  std::unordered_map<uint32_t, Sample> samples_;
  std::unordered_map<uint32_t, Voice> voices_;
  std::unordered_map<uint32_t, Music> musics_;
  std::vector<float> scratch_;
  PeakLimiter limiter_;  // the master bus: stacked voices never clip
};
