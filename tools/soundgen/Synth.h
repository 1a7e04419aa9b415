#pragma once
// Sound recipes and their synthesis.
//
// A recipe file holds blocks like this one ('#' starts a comment):
//
//   sound chip_select{n}.ogg  n = 0..15     <- the block makes one file per n
//     length 0.3                            <- optional: exact length in seconds; tails wrap
//                                              around, so music loops without a seam
//     voice triangle attack 0.002 decay 0.08 volume 0.5 : C5+{n}/0.12
//
// A voice line names a wave (sine, triangle, square, saw, noise, bell), optional settings
// (attack, decay: seconds; ring: how long each note sounds, default until the next one plus
// four decays; volume; slide: pitch factor reached at the end of a note; vibrato: depth in
// semitones) and after ':' its notes. A note is PITCH/SECONDS: a name (C4, F#5, Bb3), optionally
// shifted by semitones (C5+3, A4-2), or a frequency in Hz; several pitches joined by '&' form a
// chord; '-' is a rest. {n} is replaced by the block's number before the line is read, and
// {major n} by the n-th step of a major scale in semitones (0, 2, 4, 5, 7, 9, 11, 12, ...).
#include <string>
#include <vector>

struct SynthNote {
  std::vector<double> freqs;  // empty: rest
  double seconds = 0;
};

struct SynthVoice {
  std::string wave = "sine";
  double attack = 0.005, decay = 0.2, ring = -1, volume = 0.5, slide = 1.0, vibrato = 0;
  std::vector<SynthNote> notes;
};

struct SynthRecipe {
  std::string name;    // file name
  double length = 0;   // 0: as long as the notes ring
  std::vector<SynthVoice> voices;
};

// Parses a recipe text; false with a message naming the line on an error.
bool ParseRecipes(const std::string& text, std::vector<SynthRecipe>& out, std::string& error);
// A rendered sound's peaks stay below this (about -1 dBFS), leaving its encoding room.
constexpr double kSoundCeiling = 0.89;
// Mono samples within -kSoundCeiling..kSoundCeiling.
std::vector<float> RenderRecipe(const SynthRecipe& recipe, int rate);
// Frequency of a note name such as "A4" (440 Hz), "C#5" or "Bb3"; 0 when not a note.
double NoteFrequency(const std::string& name);
