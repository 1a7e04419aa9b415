#pragma once
// The audio device interface of the sound host. The operations are listed in their fixed order.
//
// Handles are unsigned 32-bit values. 0 means the device failed; kSoundNone (all bits set, the
// -1 of the old interface) means "none" or "not initialised". Callers must treat both as failure.
#include <cstdint>

constexpr uint32_t kSoundNone = 0xFFFFFFFFu;

inline bool IsSoundHandle(uint32_t handle) { return handle != 0 && handle != kSoundNone; }

class SoundHostImpl {
 public:
  virtual ~SoundHostImpl() = default;

  virtual void Init() = 0;
  // Global volumes in percent (0..100): tracker modules, samples, streams.
  virtual void SetVolumes(int music, int sample, int stream) = 0;
  virtual void PauseAll() = 0;
  virtual void ResumeAll() = 0;
  // Decodes the whole file; the caller may free the bytes afterwards.
  virtual uint32_t LoadSample(const void* bytes, int count) = 0;
  virtual void FreeSample(uint32_t sample) = 0;
  // A new channel of the sample, started at once; kSoundNone when none could be had.
  virtual uint32_t PlaySample(uint32_t sample, bool loop) = 0;
  // True while playing, stalled or paused; false once ended or stopped.
  virtual bool IsPlaying(uint32_t channel) = 0;
  virtual void PauseChannel(uint32_t channel, bool pause) = 0;
  virtual void StopChannel(uint32_t channel) = 0;
  // A looping music: a stream (".ogg") or a tracker module. Both keep their own copy of the bytes.
  virtual uint32_t LoadMusic(const void* bytes, int count, bool isModule) = 0;
  virtual void FreeMusic(uint32_t music) = 0;
  // Plays from the start; true when it started.
  virtual bool PlayMusic(uint32_t music) = 0;
  virtual void StopMusic(uint32_t music) = 0;
  // Whether LoadSample and LoadMusic may run on another thread while the others are called.
  virtual bool LoadsOffThread() const = 0;
};
