#pragma once
// The game's short sounds and its one music track, addressed by file name.
//
// The host refuses to start the same sound twice within 75 ms, plays sounds queued with a delay,
// starts a queued music after a delay and forgets channels that have finished. It talks to the
// device only through a SoundHostImpl back end, which is null until CreateBackend.
//
// Time: Update takes the frame step (ms) from its caller; the host keeps no clock of its own
// beyond the sum of those steps. The frame passes its frameStep:  g_soundHost.Update(frameStep);
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Sound/SoundHostImpl.h"
#include "Platform/Worker.h"

// Where the host gets file bytes from. Unset members mean the resource Store.
struct SoundFiles {
  // Bytes of a whole file and their count, or null when the file is missing or empty.
  std::function<const uint8_t*(const std::string& name, int& count)> getData;
  // Frees the store's copy of the bytes.
  std::function<void(const std::string& name)> release;
  // Whether the file is there (unset: getData's answer, or the Store's).
  std::function<bool(const std::string& name)> exists;
};

class SoundHost {
 public:
  struct DelayedSound {
    std::string name;
    float delay = 0;  // ms left
  };

  static constexpr float kRepeatGuardMs = 75.0f;

  SoundHost();
  ~SoundHost();
  SoundHost(const SoundHost&) = delete;
  SoundHost& operator=(const SoundHost&) = delete;

  // Creates the SDL back end (or the one of the factory set below), Init, volumes 100 %.
  void CreateBackend();
  // Tests and tools: the back end CreateBackend makes. Null restores the SDL back end.
  void SetBackendFactory(std::function<std::unique_ptr<SoundHostImpl>()> factory);
  void SetFiles(SoundFiles files);
  SoundHostImpl* Backend() const { return impl.get(); }

  // Frees every sound and music and deletes the back end, which shuts the audio device down.
  // Called from ReleaseHosts, while SDL is still up; the host can be set up again afterwards.
  void Shutdown();

  void LoadSound(const std::string& name);
  // The sound is loaded (its file was there and decoded).
  bool HasSound(const std::string& name) const { return samples.count(name) != 0; }
  // The started channel, or kSoundNone.
  uint32_t PlaySound(const std::string& name);
  // A sound wanted now that may not be loaded yet: played at once when it is; else decoded on the
  // background worker where the back end allows it (never on the caller's frame) and played by the
  // Update that takes it in, unless that comes more than kLatePlayMs after the request (a sound that
  // late no longer goes with what it marks). A back end that loads only on the caller's thread
  // loads it and plays it at once. Nothing happens while sounds are off.
  void PlayWhenReady(const std::string& name);
  static constexpr float kLatePlayMs = 250.0f;
  // Plays waiting for their decode.
  size_t WaitingPlays() const { return waitingPlays_.size(); }
  // The sound's file is there (or it is loaded or on its way).
  bool HasFile(const std::string& name);
  void StopAllSounds();
  void FreeAllSounds();

  void LoadMusic(const std::string& name);
  // A sound or music wanted soon (a scene's first frames): its file read now and decoded (a
  // music opened) on the background worker where the back end allows it, else loaded at once.
  // Update takes it in once ready; a LoadSound or LoadMusic of it before then waits for the
  // worker instead of decoding it again.
  void PrefetchSound(const std::string& name);
  void PrefetchMusic(const std::string& name);
  // Prefetches not taken in yet.
  size_t PendingPrefetches() const { return prefetches_.size(); }
  // A prefetch of the sound still being decoded (a LoadSound now would wait for it).
  bool Decoding(const std::string& name) const;
  void PlayMusic(const std::string& name);
  void StartMusic(uint32_t handle, bool force);
  void QueueMusic(const std::string& name, float delayMs);
  void QueueSound(const std::string& name, float delayMs);
  void SetMusicEnabled(bool on);
  void FreeAllMusic();

  // Sound switch: writes soundEnabled and stops the playing sounds when it turns off.
  void SetSoundEnabled(bool on);
  // The window's close request and the quit confirmation pause the device.
  void PauseAll();

  // Once per frame, with the frame step in ms.
  void Update(float stepMs);

  // State, in the order the game's code knows it. soundEnabled may be written directly.
  bool soundEnabled = true;
  bool musicEnabled = true;
  std::unique_ptr<SoundHostImpl> impl;
  float clock = 0;  // ms: the sum of frame steps since the back end was created
  std::map<std::string, uint32_t> samples;
  std::map<std::string, uint32_t> musics;
  std::vector<uint32_t> playingChannels;
  std::map<std::string, float> lastStart;
  uint32_t musicHandle = kSoundNone;   // the music last asked to play (kept while music is off)
  uint32_t musicChannel = kSoundNone;  // the music now playing
  std::vector<DelayedSound> delayedSounds;
  std::string pendingMusicName;
  float pendingMusicDelay = 0;

 private:
  const uint8_t* GetData(const std::string& name, int& count);
  void Release(const std::string& name);

  struct PendingLoad {
    std::string name;
    bool music = false;
    std::shared_ptr<uint32_t> handle;  // written by the job
    BackgroundJob done;
  };
  void Prefetch(const std::string& name, bool music);
  // Takes in the prefetch of `name` (its job run here when the worker has not reached it, else
  // waited for); false when there is none.
  bool TakePrefetch(const std::string& name, bool music);
  void TakePrefetchAt(size_t index);
  void DropPrefetches();

  struct WaitingPlay {
    std::string name;
    float asked = 0;  // the clock when it was asked for
  };
  void StartWaitingPlays();
  // A prefetch of the sound not taken in yet.
  bool Prefetching(const std::string& name) const;

  std::vector<PendingLoad> prefetches_;
  std::vector<WaitingPlay> waitingPlays_;
  SoundFiles files_;
  std::function<std::unique_ptr<SoundHostImpl>()> factory_;
};

// The one sound host of the program.
extern SoundHost g_soundHost;
