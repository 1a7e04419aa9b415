#include "game/effects/EffectSounds.h"

#include "Engine/Sound/SoundHost.h"
#include "game/effects/GameFXHost.h"

namespace {
void PlayNow(const std::string& name) { g_soundHost.PlayWhenReady(name); }

// A sound that waits in the delayed list; it plays as it starts and ends at the next update.
class SoundFX : public FXBase {
 public:
  explicit SoundFX(std::string name) : name(std::move(name)) {}
  void Start() override { PlayNow(name); }
  std::string name;
};
}  // namespace

void PlayEffectSound(const std::string& name, float delay) {
  if (delay > 0)
    FXHostInstance.Add(new SoundFX(name), delay);
  else
    PlayNow(name);
}
