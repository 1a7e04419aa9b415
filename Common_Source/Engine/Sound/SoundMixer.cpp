/*
 * Mixes decoded samples and streamed musics into interleaved stereo float frames under one mutex
 * shared by the game thread's calls and by Render on the audio thread. Samples are decoded to
 * 16-bit PCM up front and stored once in mono when both sides match. Each play becomes a voice
 * that points at its sample, while musics read from their MusicSource as they play. Render sums
 * voices and musics with their gains and passes the sum through the peak limiter. Calls made
 * before Init give back kSoundNone, 0, false or nothing.
 */
#include "Engine/Sound/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace {
// Example: 150 gives 1.0, -5 gives 0, and 50 gives 0.5.
float PercentToGain(int percent) { return (float)std::clamp(percent, 0, 100) / 100.0f; }
}  // namespace

SoundMixer::SoundMixer(int rate) : rate_(rate), limiter_(rate) {}

SoundMixer::~SoundMixer() = default;

bool SoundMixer::IsInitialised() const {
  std::lock_guard lock(mutex_);
  return initialised_;
}

// Must be called with mutex_ held. When the counter reaches kSoundNone it restarts at 1, so
// kSoundNone is never handed out.
uint32_t SoundMixer::NextHandle() {
  // One counter for samples, channels and musics, so no two live things share a handle.
  uint32_t h = nextHandle_++;
  if (nextHandle_ == kSoundNone) nextHandle_ = 1;
  return h;
}

void SoundMixer::Init() {
  std::lock_guard lock(mutex_);
  initialised_ = true;
  paused_ = false;
}

void SoundMixer::SetVolumes(int music, int sample, int stream) {
  std::lock_guard lock(mutex_);
  if (!initialised_) return;
  musicGain_ = PercentToGain(music);
  sampleGain_ = PercentToGain(sample);
  streamGain_ = PercentToGain(stream);
}

void SoundMixer::PauseAll() {
  std::lock_guard lock(mutex_);
  if (initialised_) paused_ = true;
}

void SoundMixer::ResumeAll() {
  std::lock_guard lock(mutex_);
  if (initialised_) paused_ = false;
}

// Decoding runs without the lock, and only inserting the result takes mutex_. Returns kSoundNone
// before Init and 0 for empty or undecodable bytes.
uint32_t SoundMixer::LoadSample(const void* bytes, int count) {
  if (!IsInitialised()) return kSoundNone;
  if (count < 1) return 0;
  Sample sample;
  // Decoding takes a while: keep the audio thread running meanwhile.
  std::vector<float> decoded;
  if (!DecodeOggToStereo(bytes, (size_t)count, rate_, decoded)) return 0;
  auto toPcm = [](float v) { return (int16_t)std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f); };
  // Sides are compared after 16-bit conversion, so sides that differ only below PCM resolution
  // count as equal; an empty decode counts as mono.
  bool sidesEqual = true;
  for (size_t i = 0; i + 1 < decoded.size() && sidesEqual; i += 2) sidesEqual = toPcm(decoded[i]) == toPcm(decoded[i + 1]);
  sample.sides = sidesEqual ? 1 : 2;
  // Example: a decode of L0 R0 L1 R1 with equal sides keeps L0 L1, half the memory.
  const size_t step = sample.sides == 1 ? 2 : 1;  // one side of a mono sound: every left value
  sample.pcm.reserve(decoded.size() / step);
  for (size_t i = 0; i < decoded.size(); i += step) sample.pcm.push_back(toPcm(decoded[i]));
  std::lock_guard lock(mutex_);
  uint32_t h = NextHandle();
  samples_.emplace(h, std::move(sample));
  return h;
}

// Caller holds mutex_. It also removes the channel from its sample's list, so that list holds only
// live voices.
void SoundMixer::EraseVoice(uint32_t channel) {
  auto v = voices_.find(channel);
  if (v == voices_.end()) return;
  auto s = samples_.find(v->second.sample);
  if (s != samples_.end()) {
    auto& list = s->second.channels;
    list.erase(std::remove(list.begin(), list.end(), channel), list.end());
  }
  voices_.erase(v);
}

void SoundMixer::FreeSample(uint32_t sample) {
  std::lock_guard lock(mutex_);
  if (!initialised_ || sample == kSoundNone) return;
  auto s = samples_.find(sample);
  if (s == samples_.end()) return;
  // The sample's voices go with it, since each voice points at this Sample.
  for (uint32_t ch : s->second.channels) voices_.erase(ch);
  samples_.erase(s);
}

uint32_t SoundMixer::PlaySample(uint32_t sample, bool loop) {
  std::lock_guard lock(mutex_);
  if (!initialised_) return kSoundNone;
  auto s = samples_.find(sample);
  if (s == samples_.end()) return kSoundNone;
  Sample& data = s->second;
  // Once a sample has kVoicesPerSample voices, a new play takes the place of one of them.
  if ((int)data.channels.size() >= kVoicesPerSample) {
    // All voices busy: the one that has played longest makes room (the oldest on a tie).
    uint32_t victim = data.channels.front();
    // Example: with voices that have played 500, 900 and 900 frames, the first 900 is chosen,
    // since only a strictly longer count replaces the current pick.
    size_t longest = 0;
    for (uint32_t ch : data.channels) {
      auto v = voices_.find(ch);
      size_t played = v == voices_.end() ? 0 : v->second.played;
      if (played > longest) {
        longest = played;
        victim = ch;
      }
    }
    EraseVoice(victim);
  }
  uint32_t h = NextHandle();
  Voice voice;
  voice.sample = sample;
  // FreeSample erases a sample's voices together with the sample, so this pointer is not used
  // after the sample is gone.
  voice.data = &data;
  voice.loop = loop;
  voices_.emplace(h, voice);
  data.channels.push_back(h);
  return h;
}

// A voice counts as playing until it is erased, even while paused; a music counts only while its
// playing flag is set.
bool SoundMixer::IsPlaying(uint32_t channel) {
  std::lock_guard lock(mutex_);
  if (!initialised_) return false;
  if (voices_.count(channel)) return true;
  auto m = musics_.find(channel);
  return m != musics_.end() && m->second.playing;
}

void SoundMixer::PauseChannel(uint32_t channel, bool pause) {
  std::lock_guard lock(mutex_);
  if (!initialised_) return;
  if (auto v = voices_.find(channel); v != voices_.end()) v->second.paused = pause;
  if (auto m = musics_.find(channel); m != musics_.end() && m->second.playing) m->second.paused = pause;
}

void SoundMixer::StopChannel(uint32_t channel) {
  std::lock_guard lock(mutex_);
  if (!initialised_) return;
  EraseVoice(channel);
  if (auto m = musics_.find(channel); m != musics_.end()) m->second.playing = false;
}

// The source is opened without the lock; musics take their handles from the same counter as
// samples and channels.
uint32_t SoundMixer::LoadMusic(const void* bytes, int count, bool isModule) {
  if (!IsInitialised()) return kSoundNone;
  if (count < 1) return 0;
  Music music;
  music.isModule = isModule;
  music.source = isModule ? OpenModule(bytes, (size_t)count, rate_) : OpenOggStream(bytes, (size_t)count, rate_);
  if (!music.source) return 0;
  std::lock_guard lock(mutex_);
  uint32_t h = NextHandle();
  musics_.emplace(h, std::move(music));
  return h;
}

// The source is destroyed after the lock is released, so Render is not held up while it is freed.
void SoundMixer::FreeMusic(uint32_t music) {
  std::unique_ptr<MusicSource> doomed;  // destroyed outside the lock
  {
    std::lock_guard lock(mutex_);
    if (!initialised_ || music == kSoundNone) return;
    auto m = musics_.find(music);
    if (m == musics_.end()) return;
    doomed = std::move(m->second.source);
    musics_.erase(m);
  }
}

// Restarts from the beginning even when the music is already playing.
bool SoundMixer::PlayMusic(uint32_t music) {
  std::lock_guard lock(mutex_);
  if (!initialised_) return false;
  auto m = musics_.find(music);
  if (m == musics_.end()) return false;
  m->second.source->Restart();
  m->second.playing = true;
  m->second.paused = false;
  return true;
}

void SoundMixer::StopMusic(uint32_t music) {
  std::lock_guard lock(mutex_);
  if (!initialised_ || music == kSoundNone) return;
  if (auto m = musics_.find(music); m != musics_.end()) m->second.playing = false;
}

size_t SoundMixer::SampleFrames(uint32_t sample) const {
  std::lock_guard lock(mutex_);
  auto s = samples_.find(sample);
  return s == samples_.end() ? 0 : s->second.Frames();
}

size_t SoundMixer::SampleBytes(uint32_t sample) const {
  std::lock_guard lock(mutex_);
  auto s = samples_.find(sample);
  return s == samples_.end() ? 0 : s->second.pcm.capacity() * sizeof(int16_t);
}

int SoundMixer::ActiveVoices(uint32_t sample) const {
  std::lock_guard lock(mutex_);
  auto s = samples_.find(sample);
  return s == samples_.end() ? 0 : (int)s->second.channels.size();
}

// Caller holds mutex_. Each voice adds its frames into out. A looping voice wraps to 0 as often as
// needed within one call, and a one-shot voice that reaches its end is erased.
void SoundMixer::MixVoices(float* out, int frames) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    const std::vector<int16_t>& pcm = v.data->pcm;
    const int sides = v.data->sides;
    size_t length = v.data->Frames();
    if (v.paused) {
      ++it;
      continue;
    }
    size_t done = 0;
    while (done < (size_t)frames && length > 0) {
      // Example: with 1024 frames wanted, a length of 3000 and pos 2500, 500 frames are mixed; a
      // looping voice then wraps and mixes the other 524 from the start.
      size_t n = std::min((size_t)frames - done, length - v.pos);
      const int16_t* src = pcm.data() + (size_t)sides * v.pos;
      float* dst = out + 2 * done;
      const float gain = sampleGain_ / 32767.0f;
      if (sides == 2) {
        for (size_t i = 0; i < 2 * n; ++i) dst[i] += (float)src[i] * gain;
      } else {
        for (size_t i = 0; i < n; ++i) {
          const float value = (float)src[i] * gain;
          dst[2 * i] += value;
          dst[2 * i + 1] += value;
        }
      }
      v.pos += n;
      v.played += n;
      done += n;
      if (v.pos < length) break;
      if (!v.loop) break;
      v.pos = 0;
    }
    if (length == 0 || (!v.loop && v.pos >= length)) {
      uint32_t channel = it->first;
      // The iterator moves on before EraseVoice, so it never points at the erased element.
      ++it;
      EraseVoice(channel);
    } else {
      ++it;
    }
  }
}

// Each playing, unpaused music is read into scratch_ and added with the module or stream gain; a
// short read stops that music.
void SoundMixer::MixMusic(float* out, int frames) {
  for (auto& [handle, m] : musics_) {
    if (!m.playing || m.paused) continue;
    scratch_.assign((size_t)frames * 2, 0.0f);
    size_t got = m.source->Read(scratch_.data(), (size_t)frames);
    float gain = m.isModule ? musicGain_ : streamGain_;
    for (size_t i = 0; i < got * 2; ++i) out[i] += scratch_[i] * gain;
    if (got < (size_t)frames) m.playing = false;  // the decoder broke down
  }
}

// out is zeroed before the lock is taken, so an uninitialised or paused mixer outputs silence.
void SoundMixer::Render(float* out, int frames) {
  std::fill(out, out + (size_t)frames * 2, 0.0f);
  std::lock_guard lock(mutex_);
  if (!initialised_ || paused_) return;
  MixVoices(out, frames);
  MixMusic(out, frames);
  limiter_.Process(out, frames);
}
