/*
 * Keeps name-to-handle maps of loaded samples and musics over a SoundHostImpl back end, reading
 * file bytes through the SoundFiles callbacks or the Store. A load either happens at once or, when
 * the back end allows off-thread loading, runs as a background job whose result Update takes in.
 * LoadSound and LoadMusic take in a pending prefetch of the same name instead of decoding it
 * twice. Update, called each frame, drives the delayed sound queue, the queued music and the late
 * cut-off for waiting plays, and advances `clock`, which also feeds PlaySound's repeat guard.
 * Shutdown waits for every background job before it deletes the back end.
 */
#include "Engine/Sound/SoundHost.h"

#include <algorithm>
#include <cctype>

#include "Engine/Sound/SoundHostImpl_Sdl.h"
#include "Platform/Worker.h"

SoundHost g_soundHost;

// Defined beside the Store binding, so tests can link the host without a data folder.
const uint8_t* StoreGetSoundData(const std::string& name, int& count);
void StoreReleaseSoundData(const std::string& name);
bool StoreHasSoundData(const std::string& name);

namespace {
// Only the text after the last dot counts, compared case-insensitively: "Theme.MO3" is a module,
// while "song.ogg" and a bare "mo3" with no dot are not.
bool IsModuleName(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = (char)std::tolower((unsigned char)c);
  return ext == "mo3";
}
}  // namespace

SoundHost::SoundHost() = default;

SoundHost::~SoundHost() { Shutdown(); }

void SoundHost::SetBackendFactory(std::function<std::unique_ptr<SoundHostImpl>()> factory) {
  factory_ = std::move(factory);
}

void SoundHost::SetFiles(SoundFiles files) { files_ = std::move(files); }

// count is zeroed first, so a missing file leaves 0 whichever source answers.
const uint8_t* SoundHost::GetData(const std::string& name, int& count) {
  count = 0;
  return files_.getData ? files_.getData(name, count) : StoreGetSoundData(name, count);
}

// Answers in order of cost: already loaded or being prefetched, then the exists callback, then the
// Store, and last a full read whose bytes are released at once.
bool SoundHost::HasFile(const std::string& name) {
  if (samples.count(name) || Prefetching(name)) return true;
  if (files_.exists) return files_.exists(name);
  if (!files_.getData) return StoreHasSoundData(name);
  int count = 0;
  const bool there = GetData(name, count) != nullptr;
  if (there) Release(name);
  return there;
}

// With a custom getData but no release callback nothing is freed; the Store is released only when
// the Store supplied the bytes.
void SoundHost::Release(const std::string& name) {
  if (files_.release)
    files_.release(name);
  else if (!files_.getData)
    StoreReleaseSoundData(name);
}

// A second call shuts the old back end down first, freeing its sounds and musics. If the factory
// gives back null, the host is left without a back end and later calls do nothing; clock restarts
// at 0 only when a back end was made.
void SoundHost::CreateBackend() {
  if (impl) Shutdown();
  impl = factory_ ? factory_() : std::make_unique<SoundHostImpl_Sdl>();
  if (!impl) return;
  impl->Init();
  impl->SetVolumes(100, 100, 100);
  clock = 0;
}

// Prefetches go first, so no background job is still using the back end when impl is reset; the
// frees that follow also call into impl, so they must come before the reset.
void SoundHost::Shutdown() {
  DropPrefetches();
  FreeAllSounds();
  FreeAllMusic();
  impl.reset();
  musicChannel = kSoundNone;
  delayedSounds.clear();
  waitingPlays_.clear();
  pendingMusicName.clear();
  pendingMusicDelay = 0;
  lastStart.clear();
}

void SoundHost::LoadSound(const std::string& name) {
  // TakePrefetch waits for a pending background load of this name and stores its handle, so the
  // file is not decoded a second time.
  if (!impl || samples.count(name) || TakePrefetch(name, false)) return;
  int count = 0;
  const uint8_t* bytes = GetData(name, count);
  if (!bytes) return;
  uint32_t handle = impl->LoadSample(bytes, count);
  if (IsSoundHandle(handle)) samples[name] = handle;
  // The sample holds its own decoded copy.
  Release(name);
}

// Example: a sound started at clock 100 is refused until clock reaches 175, because 174 - 100 = 74
// is under 75 and 175 - 100 = 75 is not.
uint32_t SoundHost::PlaySound(const std::string& name) {
  if (!soundEnabled) return kSoundNone;
  auto last = lastStart.find(name);
  bool tooSoon = last != lastStart.end() && clock - last->second < kRepeatGuardMs;
  auto sample = samples.find(name);
  if (!impl || sample == samples.end() || tooSoon) return kSoundNone;
  uint32_t channel = impl->PlaySample(sample->second, false);
  // A failed play must not stamp the guard: the next try may succeed.
  if (!IsSoundHandle(channel)) return kSoundNone;
  playingChannels.push_back(channel);
  lastStart[name] = clock;
  return channel;
}

// There are three paths. It plays at once when the sample is loaded or the back end loads on the
// caller's thread. Otherwise it prefetches and queues a waiting play. It does nothing when no file
// is found.
void SoundHost::PlayWhenReady(const std::string& name) {
  if (!soundEnabled || !impl || name.empty()) return;
  if (samples.count(name) || !impl->LoadsOffThread()) {
    LoadSound(name);
    PlaySound(name);
    return;
  }
  for (const WaitingPlay& w : waitingPlays_)
    if (w.name == name) return;  // one start, as the repeat guard would have it
  // When GetData finds no file, Prefetch posts nothing, Prefetching stays false and no waiting
  // play is queued.
  Prefetch(name, false);
  if (samples.count(name))
    PlaySound(name);
  else if (Prefetching(name))
    waitingPlays_.push_back({name, clock});
  // Else no file: nothing to play.
}

bool SoundHost::Prefetching(const std::string& name) const {
  return std::any_of(prefetches_.begin(), prefetches_.end(),
                     [&](const PendingLoad& p) { return p.name == name && !p.music; });
}

// Erases in place, so i advances only past entries still decoding.
void SoundHost::StartWaitingPlays() {
  for (size_t i = 0; i < waitingPlays_.size();) {
    // Example: a play asked for at clock 1000 and taken in at 1250 still plays (250 <=
    // kLatePlayMs), but one taken in at 1260 is dropped; PlaySound's repeat guard still applies.
    const WaitingPlay& w = waitingPlays_[i];
    if (Prefetching(w.name)) {
      ++i;
      continue;
    }
    // Taken in (or failed): played unless it came too late.
    if (samples.count(w.name) && clock - w.asked <= kLatePlayMs) PlaySound(w.name);
    // Removed whether it played, came too late or its load failed, so each waiting play is tried
    // only once.
    waitingPlays_.erase(waitingPlays_.begin() + (ptrdiff_t)i);
  }
}

// Waiting plays are cleared too, so a sound still decoding does not start after the stop.
void SoundHost::StopAllSounds() {
  waitingPlays_.clear();
  if (impl)
    for (uint32_t channel : playingChannels) impl->StopChannel(channel);
  playingChannels.clear();
}

// Background sample loads are taken in first, waiting for each, so their handles land in `samples`
// and are freed below. The loop runs backwards so each erase keeps the remaining indices valid.
void SoundHost::FreeAllSounds() {
  for (size_t i = prefetches_.size(); i-- > 0;)
    if (!prefetches_[i].music) TakePrefetchAt(i);
  StopAllSounds();
  if (impl)
    for (auto& [name, handle] : samples) impl->FreeSample(handle);
  samples.clear();
}

// The module flag comes from the .mo3 extension; any other name is opened as a stream.
void SoundHost::LoadMusic(const std::string& name) {
  if (!impl || musics.count(name) || TakePrefetch(name, true)) return;
  int count = 0;
  const uint8_t* bytes = GetData(name, count);
  if (!bytes) return;
  uint32_t handle = impl->LoadMusic(bytes, count, IsModuleName(name));
  if (IsSoundHandle(handle)) musics[name] = handle;
  // Streams and modules both play from their own copies.
  Release(name);
}

void SoundHost::PlayMusic(const std::string& name) {
  auto music = musics.find(name);
  if (music != musics.end()) StartMusic(music->second, false);
}

// musicHandle is recorded even when music is off or fails to start, so SetMusicEnabled(true) can
// start it later. Without force, asking for the music already playing does nothing; with force it
// restarts. A successful start cancels the music queued by QueueMusic.
void SoundHost::StartMusic(uint32_t handle, bool force) {
  musicHandle = handle;
  if (!musicEnabled || !impl || (!force && handle == musicChannel)) return;
  impl->StopMusic(musicChannel);
  musicChannel = kSoundNone;
  if (IsSoundHandle(handle) && impl->PlayMusic(handle)) {
    musicChannel = handle;
    pendingMusicName.clear();
  }
}

// Stops the current music at once; Update loads and starts the new one after delayMs. A second
// call replaces both the queued name and the delay.
void SoundHost::QueueMusic(const std::string& name, float delayMs) {
  if (impl) impl->StopMusic(musicChannel);
  musicChannel = kSoundNone;
  pendingMusicName = name;
  pendingMusicDelay = delayMs;
}

void SoundHost::QueueSound(const std::string& name, float delayMs) { delayedSounds.push_back({name, delayMs}); }

// Every call stops the current music; turning music on restarts the last requested music from its
// start.
void SoundHost::SetMusicEnabled(bool on) {
  musicEnabled = on;
  if (impl) impl->StopMusic(musicChannel);
  musicChannel = kSoundNone;
  if (!on || !impl) return;
  if (IsSoundHandle(musicHandle) && impl->PlayMusic(musicHandle)) {
    musicChannel = musicHandle;
    pendingMusicName.clear();
  }
}

// Music prefetches are taken in first, so their handles are freed below with the rest.
void SoundHost::FreeAllMusic() {
  for (size_t i = prefetches_.size(); i-- > 0;)
    if (prefetches_[i].music) TakePrefetchAt(i);
  if (impl) impl->StopMusic(musicChannel);
  musicChannel = kSoundNone;
  if (impl)
    for (auto& [name, handle] : musics) impl->FreeMusic(handle);
  musics.clear();
}

void SoundHost::SetSoundEnabled(bool on) {
  soundEnabled = on;
  if (!on) StopAllSounds();
}

void SoundHost::PauseAll() {
  if (impl) impl->PauseAll();
}

void SoundHost::PrefetchSound(const std::string& name) { Prefetch(name, false); }
void SoundHost::PrefetchMusic(const std::string& name) { Prefetch(name, true); }

// Does nothing without a back end, when the file is already loaded, or when a prefetch of the same
// name and kind is pending. The bytes are copied into a shared buffer and released from the store
// on this thread, so the job owns its input. The job writes its handle through a shared pointer
// that the PendingLoad also holds.
void SoundHost::Prefetch(const std::string& name, bool music) {
  if (!impl || (music ? musics.count(name) : samples.count(name))) return;
  for (const PendingLoad& p : prefetches_)
    if (p.name == name && p.music == music) return;
  if (!impl->LoadsOffThread()) {
    music ? LoadMusic(name) : LoadSound(name);
    return;
  }
  int count = 0;
  const uint8_t* data = GetData(name, count);
  if (!data) return;
  auto bytes = std::make_shared<std::vector<uint8_t>>(data, data + count);
  Release(name);
  PendingLoad p;
  p.name = name;
  p.music = music;
  p.handle = std::make_shared<uint32_t>(kSoundNone);
  SoundHostImpl* backend = impl.get();
  const bool module = IsModuleName(name);
  // The back end outlives the job: Shutdown waits for every prefetch before it goes.
  p.done = PostBackgroundJob([backend, bytes, handle = p.handle, music, module] {
    const int n = (int)bytes->size();
    *handle = music ? backend->LoadMusic(bytes->data(), n, module) : backend->LoadSample(bytes->data(), n);
  });
  prefetches_.push_back(std::move(p));
}

// Looks only at the first sound prefetch of that name; Prefetch never posts a second one for the
// same name and kind.
bool SoundHost::Decoding(const std::string& name) const {
  for (const PendingLoad& p : prefetches_)
    if (p.name == name && !p.music) return !p.done.Finished();
  return false;
}

bool SoundHost::TakePrefetch(const std::string& name, bool music) {
  for (size_t i = 0; i < prefetches_.size(); ++i)
    if (prefetches_[i].name == name && prefetches_[i].music == music) {
      TakePrefetchAt(i);
      return true;
    }
  return false;
}

// The entry is moved out and erased before the wait; a failed load (0 or kSoundNone) stores
// nothing in the maps.
void SoundHost::TakePrefetchAt(size_t index) {
  PendingLoad p = std::move(prefetches_[index]);
  prefetches_.erase(prefetches_.begin() + (ptrdiff_t)index);
  p.done.Wait();
  if (IsSoundHandle(*p.handle)) (p.music ? musics : samples)[p.name] = *p.handle;
}

// Waits for every job, then frees each load that succeeded without ever putting it in the maps.
void SoundHost::DropPrefetches() {
  for (PendingLoad& p : prefetches_) {
    p.done.Wait();
    if (impl && IsSoundHandle(*p.handle)) p.music ? impl->FreeMusic(*p.handle) : impl->FreeSample(*p.handle);
  }
  prefetches_.clear();
}

// Each frame runs in this order: finished prefetches are taken in, waiting plays start, delayed
// sounds fire, the queued music starts and finished channels are forgotten. clock advances last,
// so everything in this frame sees the clock from before the step.
void SoundHost::Update(float stepMs) {
  for (size_t i = prefetches_.size(); i-- > 0;)
    if (prefetches_[i].done.Finished()) TakePrefetchAt(i);
  StartWaitingPlays();
  // Backwards, so erasing keeps the indices still to visit valid.
  for (size_t i = delayedSounds.size(); i-- > 0;) {
    // Example: QueueSound with 30 ms and steps of 16 ms leaves 14 ms after the first Update and -2
    // ms after the second, when the sound goes to PlayWhenReady.
    delayedSounds[i].delay -= stepMs;
    if (delayedSounds[i].delay <= 0) {
      // Copied before the erase, which destroys the entry.
      std::string name = delayedSounds[i].name;
      delayedSounds.erase(delayedSounds.begin() + (ptrdiff_t)i);
      PlayWhenReady(name);
    }
  }
  if (!pendingMusicName.empty()) {
    pendingMusicDelay -= stepMs;
    if (pendingMusicDelay <= 0) {
      std::string name = pendingMusicName;
      // LoadMusic does nothing if the music is already loaded. If the file is missing, PlayMusic
      // finds no handle, and the queued name is still cleared.
      LoadMusic(name);
      PlayMusic(name);
      pendingMusicName.clear();
    }
  }
  // Without a back end every channel is dropped.
  for (auto it = playingChannels.begin(); it != playingChannels.end();) {
    if (!impl || !impl->IsPlaying(*it))
      it = playingChannels.erase(it);
    else
      ++it;
  }
  clock += stepMs;
}
