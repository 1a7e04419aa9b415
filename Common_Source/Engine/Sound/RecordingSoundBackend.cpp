/*
 * Records each back end call as an op name and a handle in `calls`, and keeps a `playing` set that
 * tests can read. PlaySample and PlayMusic add to that set; StopChannel, StopMusic and Finish
 * remove from it. Samples, channels and musics all draw from one counter that starts at 100, so
 * handles in a test differ from one another and pass IsSoundHandle.
 */
#include "Engine/Sound/RecordingSoundBackend.h"

void RecordingSoundBackend::Init() { calls.push_back({"Init", 0}); }
void RecordingSoundBackend::SetVolumes(int, int, int) { calls.push_back({"SetVolumes", 0}); }
void RecordingSoundBackend::PauseAll() {
  paused = true;
  calls.push_back({"PauseAll", 0});
}
void RecordingSoundBackend::ResumeAll() {
  paused = false;
  calls.push_back({"ResumeAll", 0});
}

// The handle given back is what gets recorded, so Handles("LoadSample") lists the samples handed
// out, in order.
uint32_t RecordingSoundBackend::LoadSample(const void*, int) {
  uint32_t h = next_++;
  calls.push_back({"LoadSample", h});
  return h;
}

void RecordingSoundBackend::FreeSample(uint32_t sample) { calls.push_back({"FreeSample", sample}); }

// The call is recorded with the sample asked for even when it fails. With failPlays set, failValue
// comes back and nothing joins `playing`, so a test can feed 0 or kSoundNone to the caller.
uint32_t RecordingSoundBackend::PlaySample(uint32_t sample, bool) {
  calls.push_back({"PlaySample", sample});
  if (failPlays) return failValue;
  uint32_t channel = next_++;
  playing.insert(channel);
  return channel;
}

// Not recorded in `calls`; it answers only from `playing`, so a channel stays playing until
// StopChannel or Finish ends it.
bool RecordingSoundBackend::IsPlaying(uint32_t channel) { return playing.count(channel) > 0; }

void RecordingSoundBackend::PauseChannel(uint32_t channel, bool) { calls.push_back({"PauseChannel", channel}); }

void RecordingSoundBackend::StopChannel(uint32_t channel) {
  playing.erase(channel);
  calls.push_back({"StopChannel", channel});
}

uint32_t RecordingSoundBackend::LoadMusic(const void*, int, bool isModule) {
  lastLoadWasModule = isModule;
  uint32_t h = next_++;
  calls.push_back({"LoadMusic", h});
  return h;
}

void RecordingSoundBackend::FreeMusic(uint32_t music) { calls.push_back({"FreeMusic", music}); }

// Fails without touching `playing` when failPlays is set or the handle is 0 or kSoundNone; the
// call itself is recorded either way.
bool RecordingSoundBackend::PlayMusic(uint32_t music) {
  calls.push_back({"PlayMusic", music});
  if (failPlays || !IsSoundHandle(music)) return false;
  playing.insert(music);
  return true;
}

// Unlike StopChannel, a stop of kSoundNone leaves no record, so Count("StopMusic") counts only
// stops of other handles.
void RecordingSoundBackend::StopMusic(uint32_t music) {
  if (music == kSoundNone) return;  // the device is not asked about "none"
  playing.erase(music);
  calls.push_back({"StopMusic", music});
}

// Matches the op name exactly and adds each comparison's result as 0 or 1.
int RecordingSoundBackend::Count(const std::string& op) const {
  int n = 0;
  for (const Call& c : calls) n += c.op == op;
  return n;
}

std::vector<uint32_t> RecordingSoundBackend::Handles(const std::string& op) const {
  std::vector<uint32_t> out;
  for (const Call& c : calls)
    if (c.op == op) out.push_back(c.handle);
  return out;
}
