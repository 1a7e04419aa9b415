/*
 * Feeds SoundMixer's Render from an SDL audio callback that runs on SDL's audio thread. Init opens
 * a float stereo device at kDeviceRate and falls back to the dummy driver when no real device
 * opens. Pause and resume act on both the mixer state and the device.
 */
#include "Engine/Sound/SoundHostImpl_Sdl.h"

#include <SDL.h>

#include "Platform/Log.h"

SoundHostImpl_Sdl::SoundHostImpl_Sdl() : SoundMixer(kDeviceRate) {}

SoundHostImpl_Sdl::~SoundHostImpl_Sdl() {
  // The device thread calls into the mixer: close it before the mixer goes away.
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (sdlAudioUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  sdlAudioUp_ = false;
}

// len is in bytes and each stereo float frame takes 8 of them, so 8192 bytes give 1024 frames.
void SoundHostImpl_Sdl::Callback(void* user, uint8_t* stream, int len) {
  auto* self = static_cast<SoundHostImpl_Sdl*>(user);
  self->Render(reinterpret_cast<float*>(stream), len / (int)(2 * sizeof(float)));
}

bool SoundHostImpl_Sdl::OpenDevice() {
  // sdlAudioUp_ records that this object holds an init of the audio subsystem, so only then do the
  // destructor and the failure path below quit it.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  sdlAudioUp_ = true;
  SDL_AudioSpec want{};
  want.freq = kDeviceRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SoundHostImpl_Sdl::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware wants.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioUp_ = false;
    return false;
  }
  return true;
}

void SoundHostImpl_Sdl::Init() {
  SoundMixer::Init();
  // A second Init keeps the open device and only resets the mixer's state.
  if (device_) return;
  if (!OpenDevice()) {
    LogDebug("Sound: no audio device (%s), using the dummy driver\n", SDL_GetError());
    // The hint is reset after the retry, so later opens of SDL audio use the normal driver choice
    // again.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    bool ok = OpenDevice();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!ok) {
      // Loads and plays still work; nothing is heard and voices do not advance.
      LogDebug("Sound: audio disabled (%s)\n", SDL_GetError());
      return;
    }
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  LogDebug("Audio driver: %s\n", driver ? driver : "none");
  // An opened SDL device starts paused; unpausing it here starts the callbacks.
  SDL_PauseAudioDevice(device_, 0);
}

void SoundHostImpl_Sdl::PauseAll() {
  SoundMixer::PauseAll();
  // Gated on IsInitialised because SoundMixer::PauseAll ignores calls made before Init.
  if (device_ && IsInitialised()) SDL_PauseAudioDevice(device_, 1);
}

void SoundHostImpl_Sdl::ResumeAll() {
  SoundMixer::ResumeAll();
  if (device_ && IsInitialised()) SDL_PauseAudioDevice(device_, 0);
}
