/*
 * Maps table indices and chip steps to sound file names and starts them through g_soundHost, which
 * loads each sound on first use. It also reads the preload lists from "sounds.preload" and starts
 * the host. The only state is the index of the last match sound, kept so that two matches in a row
 * sound different.
 */
#include "Engine/Sound/GameSounds.h"

#include "Engine/Sound/SoundHost.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Platform/Log.h"
#include "Platform/Random.h"

namespace {
// Starts at 0, so the first match never plays index 0 of the three.
int lastChipMatch = 0;  // index 0..2 of the match sound played last

void LoadAndPlay(const std::string& name) { g_soundHost.PlayWhenReady(name); }

template <size_t N>
void PlayFromTable(const std::array<const char*, N>& table, int index) {
  // Rejects indices outside the table, so a bad index from a caller never reads past it.
  if (index < 0 || (size_t)index >= N) return;
  LoadAndPlay(table[(size_t)index]);
}
}  // namespace

std::string ChipSelectSoundName(unsigned n) { return ChipSelectSoundName(std::string(), n); }

std::string ChipSelectSoundName(const std::string& set, unsigned n) {
  // With n = 20 and set "red" the name is "chip_select_red15.ogg"; without a set it is
  // "chip_select15.ogg".
  if (n > 15) n = 15;
  std::string base = FieldSoundNames[1];
  if (!set.empty()) base += "_" + set;
  return base + std::to_string(n) + ".ogg";
}

// There is no cap here: n = 3 gives "chip_match_jingle3.ogg".
std::string ChipMatchJingleName(int n) { return std::string(FieldSoundNames[5]) + std::to_string(n) + ".ogg"; }

void PlayFieldSound(int index) { PlayFromTable(FieldSoundNames, index); }
void PlayMatch3Sound(int index) { PlayFromTable(Match3SoundNames, index); }
void PlayAlchemyLevelSound(int index) { PlayFromTable(AlchemyLevelSoundNames, index); }
void PlayMapSound(int index) { PlayFromTable(MapSoundNames, index); }

void PlayActionSound(int action) {
  if (action < 0 || action > 4) return;
  // Actions 0..4 map to Match3 entries 2..6, e.g. action 2 plays "action_swap_chips.ogg".
  PlayMatch3Sound(2 + action);
}

void PlayChipSelectSound(unsigned n) { LoadAndPlay(ChipSelectSoundName(n)); }

void PlayChipSelectSound(const std::string& set, unsigned n) {
  const std::string name = ChipSelectSoundName(set, n);
  // Only a named set is checked for its file; a set whose file is missing falls back to the plain
  // step.
  if (set.empty() || g_soundHost.HasFile(name))
    g_soundHost.PlayWhenReady(name);
  else
    PlayChipSelectSound(n);
}

void PlayChipMatchSound(int n, bool jingle) {
  int r = PresentationRand() % 3;
  // Stepping to the next index avoids a repeat: with last 2 and a roll of 2, index 0 plays, which
  // is "chip_match1.ogg".
  if (r == lastChipMatch) r = (r + 1) % 3;
  PlayFieldSound(2 + r);
  lastChipMatch = r;
  if (jingle) LoadAndPlay(ChipMatchJingleName(n));
}

void PreloadSounds(const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (!name.empty()) g_soundHost.LoadSound(name);
}

namespace {
// One list of "sounds.preload".
bool ReadSoundList(const char* list, std::vector<std::string>& names) {
  std::string text;
  // The file is read and parsed again for each list that is requested.
  if (!GetStore().ReadText("sounds.preload", text, true)) {
    LogDebug("Sound: sounds.preload not found\n");
    return false;
  }
  if (!ScriptReader(text).GetStringList(list, names)) {
    LogDebug("Sound: sounds.preload has no %s\n", list);
    return false;
  }
  return true;
}
}  // namespace

bool ReadPreloadedSounds(std::vector<std::string>& names) { return ReadSoundList("PreloadedSounds", names); }

std::vector<std::string> ReadLevelSounds() {
  std::vector<std::string> names;
  // The result is ignored because ReadSoundList has already logged any failure.
  ReadSoundList("LevelSounds", names);
  return names;
}

void StartSoundHost(bool soundOn, bool musicOn) {
  // The back end is created before the switches are applied and before anything is preloaded.
  g_soundHost.CreateBackend();
  g_soundHost.SetSoundEnabled(soundOn);
  g_soundHost.SetMusicEnabled(musicOn);
  std::vector<std::string> names;
  if (ReadPreloadedSounds(names)) PreloadSounds(names);
}
