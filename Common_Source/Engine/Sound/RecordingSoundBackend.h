#pragma once
// A sound back end that plays nothing and records every call, for tests of code that plays
// sounds. Channels stay "playing" until Finish (or a stop) ends them.
#include <set>
#include <string>
#include <vector>

#include "Engine/Sound/SoundHostImpl.h"

class RecordingSoundBackend : public SoundHostImpl {
 public:
  struct Call {
    std::string op;
    uint32_t handle = 0;  // the handle the call was about (or gave back)
  };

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
  // Its calls are recorded in order, on the caller's thread.
  bool LoadsOffThread() const override { return false; }

  // Ends a channel as if it had played out.
  void Finish(uint32_t channel) { playing.erase(channel); }
  int Count(const std::string& op) const;
  // Handles of the calls of one kind, in order.
  std::vector<uint32_t> Handles(const std::string& op) const;

  std::vector<Call> calls;
  std::set<uint32_t> playing;  // channels and musics playing now
  bool paused = false;
  // Failure injection: what the next plays give back instead of a channel.
  bool failPlays = false;
  uint32_t failValue = 0;
  bool lastLoadWasModule = false;

 private:
  uint32_t next_ = 100;
};
