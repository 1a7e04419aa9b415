#pragma once
// The game's sound files, by table and index, and the small functions that play them: each
// loads the sound on first use and starts it through the global sound host.
#include <array>
#include <string>
#include <vector>

// Entries without an extension are bases: a number and ".ogg" are appended.
inline constexpr std::array<const char*, 24> FieldSoundNames = {
    "click.ogg",           "chip_select",           "chip_match1.ogg",         "chip_match2.ogg",
    "chip_match3.ogg",     "chip_match_jingle",     "chip_add1.ogg",           "chip_add2.ogg",
    "chip_add3.ogg",       "bonus_birth.ogg",       "bonus_fly.ogg",           "bonus_boom.ogg",
    "bonus_apply1.ogg",    "bonus_apply2.ogg",      "bonus_apply3.ogg",        "bonus_apply4.ogg",
    "bonus_apply5.ogg",    "drop_fly.ogg",          "diamond_fly.ogg",         "plate_hit.ogg",
    "alch_select_element.ogg", "alch_start_reaction.ogg", "alch_create_element.ogg", "alch_no_reaction.ogg",
};

// Entries 2 to 6 are the in-game action sounds: shuffle field, add lightning, swap chips,
// colour bomb, set wildcard.
inline constexpr std::array<const char*, 13> Match3SoundNames = {
    "m3_endfly.ogg",          "m3_star_achieved.ogg",    "action_shuffle_field.ogg", "action_add_lightning.ogg",
    "action_swap_chips.ogg",  "action_color_bomb.ogg",   "action_set_wildcard.ogg",  "m3_level_start.ogg",
    "m3_show_level_goal.ogg", "m3_level_goal_fly.ogg",   "m3_level_complete1.ogg",   "m3_level_complete2.ogg",
    "m3_level_failed.ogg",
};

inline constexpr std::array<const char*, 7> AlchemyLevelSoundNames = {
    "alch_level_start1.ogg",   "alch_level_start2.ogg", "alch_level_complete1.ogg",      "alch_level_complete2.ogg",
    "alch_level_failed.ogg",   "alch_congratulation_start.ogg", "alch_congratulation_stop.ogg",
};

inline constexpr std::array<const char*, 3> MapSoundNames = {
    "map_start_alchemy_level.ogg", "map_interscene_fx1.ogg", "map_interscene_fx2.ogg"};

// 0: title screen, map, booster selection and (queued 2500 ms) level end; 1, 2: in game.
inline constexpr std::array<const char*, 3> MusicNames = {"music_menu.ogg", "music_gameplay1.ogg",
                                                          "music_gameplay2.ogg"};

inline constexpr int kChipSelectSteps = 16;  // chip_select0 .. chip_select15
inline constexpr float kLevelEndMusicDelayMs = 2500.0f;

// Index out of range: nothing plays.
void PlayFieldSound(int index);
void PlayMatch3Sound(int index);
void PlayAlchemyLevelSound(int index);
void PlayMapSound(int index);
// Action 0..4: shuffle field, add lightning, swap chips, colour bomb, set wildcard.
void PlayActionSound(int action);
// "chip_select" + n + ".ogg", n capped at 15.
void PlayChipSelectSound(unsigned n);
// Step n of the sound set `set` (a chip colour's): "chip_select_" + set + n + ".ogg", n capped at
// 15. An empty set, or one the data has no file of, plays the plain step.
void PlayChipSelectSound(const std::string& set, unsigned n);
// One of the three match sounds at random, never the one played last; with the jingle also
// "chip_match_jingle" + n + ".ogg".
void PlayChipMatchSound(int n, bool jingle);
// Loads each name; plays nothing.
void PreloadSounds(const std::vector<std::string>& names);

// The game loader's sound step, for its caller's convenience: creates the back end, applies the
// "Sound" and "Music" settings, and preloads the list "PreloadedSounds" of the (scrambled)
// "sounds.preload". False when that file is missing or has no list (logged).
bool ReadPreloadedSounds(std::vector<std::string>& names);
void StartSoundHost(bool soundOn, bool musicOn);
// The list "LevelSounds" of "sounds.preload": the board's sounds, loaded as a level loads (none
// of them plays on the map). Empty when the file or the list is missing.
std::vector<std::string> ReadLevelSounds();

// Name builders, shared by the functions above and the data checks.
std::string ChipSelectSoundName(unsigned n);
std::string ChipSelectSoundName(const std::string& set, unsigned n);
std::string ChipMatchJingleName(int n);
