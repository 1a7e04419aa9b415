#pragma once
// The sound back end of the game: our mixer on an SDL2 audio device (44,100 Hz stereo, callback).
// With no usable sound card it falls back to SDL's "dummy" driver, so voices still start and
// end in real time. Only the audio subsystem of SDL is touched.
#include <cstdint>

#include "Engine/Sound/SoundMixer.h"

class SoundHostImpl_Sdl : public SoundMixer {
 public:
  SoundHostImpl_Sdl();
  // Closes the device and shuts SDL audio down.
  ~SoundHostImpl_Sdl() override;

  void Init() override;
  void PauseAll() override;
  void ResumeAll() override;

  bool HasDevice() const { return device_ != 0; }

 private:
  bool OpenDevice();
  static void Callback(void* user, uint8_t* stream, int len);

  uint32_t device_ = 0;
  bool sdlAudioUp_ = false;
};
