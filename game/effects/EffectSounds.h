#pragma once
// Sounds the effects play, at once or after a delay (kept in the effect host so a delayed sound
// goes with the effect it belongs to).
#include <string>

void PlayEffectSound(const std::string& name, float delay = 0);
