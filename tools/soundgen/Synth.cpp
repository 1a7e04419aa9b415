/*
 * Reads a text of sound recipes and renders each as mono float samples. ParseRecipes splits the
 * text into sound blocks and expands numbered blocks over a range of n by text substitution. It
 * then parses each line as a length or a voice; ParseVoice and ParseNotes turn a voice line into a
 * wave, settings and a list of notes or chords. RenderRecipe sums every note of every voice into
 * one buffer, each note with its own envelope, slide and vibrato, then soft-limits the result. A
 * new noise source is made per render, so output depends only on the recipe and rate.
 */
#include "Synth.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace {

// The whole string must be a number, so trailing text such as "3s" fails.
bool ParseNumber(const std::string& s, double& out) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

std::string ReplaceAll(std::string s, const std::string& what, const std::string& with) {
  // The search resumes after the inserted text, so a replacement containing the pattern is never
  // replaced again.
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + with.size())) s.replace(p, what.size(), with);
  return s;
}

// One pitch: a note name with an optional semitone shift, or a frequency.
bool ParsePitch(const std::string& token, double& freq) {
  double hz;
  if (ParseNumber(token, hz)) {
    freq = hz;
    return hz > 0;
  }
  size_t shiftAt = token.find_first_of("+-", 1);
  std::string name = token.substr(0, shiftAt);
  double shift = 0;
  if (shiftAt != std::string::npos) {
    std::string amount = token.substr(shiftAt + 1);
    if (!ParseNumber(amount, shift)) return false;
    if (token[shiftAt] == '-') shift = -shift;
  }
  double base = NoteFrequency(name);
  if (base <= 0) return false;
  freq = base * std::pow(2.0, shift / 12.0);
  return true;
}

bool ParseNotes(const std::string& text, std::vector<SynthNote>& notes, std::string& error) {
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    // Each token is PITCHES/SECONDS. Pitches "-" make a rest with no frequencies, and "&" joins
    // pitches into a chord, as in "C4&E4/0.5".
    size_t slash = token.find('/');
    SynthNote note;
    if (slash == std::string::npos || !ParseNumber(token.substr(slash + 1), note.seconds) || note.seconds < 0) {
      error = "bad note '" + token + "' (want PITCH/SECONDS)";
      return false;
    }
    std::string pitches = token.substr(0, slash);
    if (pitches != "-") {
      std::istringstream chord(ReplaceAll(pitches, "&", " "));
      std::string p;
      while (chord >> p) {
        double f;
        if (!ParsePitch(p, f)) {
          error = "bad pitch '" + p + "'";
          return false;
        }
        note.freqs.push_back(f);
      }
    }
    notes.push_back(note);
  }
  return true;
}

bool ParseVoice(const std::string& rest, SynthVoice& voice, std::string& error) {
  // Text before the colon holds the wave name, then key-value settings; text after it holds the
  // notes.
  size_t colon = rest.find(':');
  if (colon == std::string::npos) {
    error = "voice without ':' before its notes";
    return false;
  }
  std::istringstream in(rest.substr(0, colon));
  in >> voice.wave;
  static const char* kWaves[] = {"sine", "triangle", "square", "saw", "noise", "bell"};
  if (std::find_if(std::begin(kWaves), std::end(kWaves), [&](const char* w) { return voice.wave == w; }) ==
      std::end(kWaves)) {
    error = "unknown wave '" + voice.wave + "'";
    return false;
  }
  std::string key, value;
  while (in >> key) {
    double v;
    if (!(in >> value) || !ParseNumber(value, v)) {
      error = "setting '" + key + "' needs a number";
      return false;
    }
    if (key == "attack") voice.attack = v;
    else if (key == "decay") voice.decay = v;
    else if (key == "ring") voice.ring = v;
    else if (key == "volume") voice.volume = v;
    else if (key == "slide") voice.slide = v;
    else if (key == "vibrato") voice.vibrato = v;
    else {
      error = "unknown setting '" + key + "'";
      return false;
    }
  }
  return ParseNotes(rest.substr(colon + 1), voice.notes, error);
}

// A small deterministic noise source, so the same recipe always gives the same file.
struct Noise {
  // A xorshift generator with a fixed seed. Next maps the low 24 bits onto -1..1.
  uint32_t state = 0x12345678;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (float)((state & 0xFFFFFF) / (double)0xFFFFFF * 2.0 - 1.0);
  }
};

double Wave(const std::string& wave, double phase, Noise& noise) {
  // Only the fractional phase shapes the periodic waves. The bell's upper partials use the full
  // phase because their multiples are not whole numbers.
  double x = phase - std::floor(phase);
  if (wave == "sine") return std::sin(2 * M_PI * x);
  if (wave == "triangle") return 4 * std::fabs(x - 0.5) - 1;
  if (wave == "square") return x < 0.5 ? 0.6 : -0.6;
  if (wave == "saw") return (2 * x - 1) * 0.6;
  if (wave == "noise") return noise.Next();
  // bell: a fundamental with two inharmonic partials
  return 0.6 * std::sin(2 * M_PI * x) + 0.25 * std::sin(2 * M_PI * phase * 2.76) +
         0.15 * std::sin(2 * M_PI * phase * 5.4);
}

}  // namespace

double NoteFrequency(const std::string& name) {
  // Semitones above C for each letter.
  static const int kOffsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  // A name needs a letter, an optional # or b, and an octave number. "A4" gives MIDI 12 * 5 + 9 =
  // 69, which is 440 Hz.
  if (name.size() < 2) return 0;
  char letter = (char)toupper((unsigned char)name[0]);
  if (letter < 'A' || letter > 'G') return 0;
  int semis = kOffsets[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#') semis++, i++;
  else if (name[i] == 'b') semis--, i++;
  double octave;
  if (i >= name.size() || !ParseNumber(name.substr(i), octave)) return 0;
  double midi = 12 * (octave + 1) + semis;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

bool ParseRecipes(const std::string& text, std::vector<SynthRecipe>& out, std::string& error) {
  // First gather blocks, then expand the numbered ones.
  struct Block {
    std::string header;
    std::vector<std::pair<int, std::string>> lines;
    int line = 0;
  };
  std::vector<Block> blocks;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // A # starts a comment anywhere on a line. Blank lines are skipped, and any other line before
    // the first "sound" is an error.
    std::string line = Trim(raw.substr(0, raw.find('#')));
    if (line.empty()) continue;
    if (line.rfind("sound ", 0) == 0) {
      blocks.push_back({Trim(line.substr(6)), {}, lineNo});
    } else if (blocks.empty()) {
      error = "line " + std::to_string(lineNo) + ": expected 'sound NAME'";
      return false;
    } else {
      blocks.back().lines.push_back({lineNo, line});
    }
  }
  for (const Block& block : blocks) {
    std::string name = block.header;
    int from = 0, to = 0;
    bool numbered = false;
    size_t eq = block.header.find('=');
    // Bounds are truncated to integers, so 0..2.5 covers n = 0, 1 and 2.
    if (eq != std::string::npos) {
      // "NAME n = A..B"
      std::istringstream h(block.header.substr(0, eq));
      std::string var;
      h >> name >> var;
      std::string range = Trim(block.header.substr(eq + 1));
      size_t dots = range.find("..");
      double a, b;
      if (var != "n" || dots == std::string::npos || !ParseNumber(Trim(range.substr(0, dots)), a) ||
          !ParseNumber(Trim(range.substr(dots + 2)), b) || b < a) {
        error = "line " + std::to_string(block.line) + ": want 'sound NAME n = A..B'";
        return false;
      }
      if (a < 0) {
        error = "line " + std::to_string(block.line) + ": numbers start at 0";
        return false;
      }
      from = (int)a, to = (int)b, numbered = true;
    }
    // An unnumbered block runs once, with n = 0 and no renaming.
    for (int n = from; n <= to; ++n) {
      std::string number = std::to_string(n);
      // The n-th step of a major scale, in semitones, for rising series.
      static const int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
      // For n = 9 the degree is 12 * 1 + kMajor[2] = 16 semitones.
      std::string degree = std::to_string(12 * (n / 7) + kMajor[n % 7]);
      SynthRecipe recipe;
      recipe.name = numbered ? ReplaceAll(name, "{n}", number) : name;
      for (const auto& [ln, line] : block.lines) {
        // Both placeholders are substituted in every line, so settings and pitches can follow n. A
        // pitch written "C4+{major n}" rises along the scale.
        std::string body = ReplaceAll(ReplaceAll(line, "{major n}", degree), "{n}", number);
        std::istringstream l(body);
        std::string key;
        l >> key;
        // Whatever follows the first word is that key's argument text.
        std::string rest = Trim(body.substr(key.size()));
        std::string why;
        if (key == "length") {
          if (!ParseNumber(rest, recipe.length) || recipe.length <= 0) why = "length needs seconds";
        } else if (key == "voice") {
          SynthVoice voice;
          if (ParseVoice(rest, voice, why)) recipe.voices.push_back(voice);
        } else {
          why = "unknown key '" + key + "'";
        }
        if (!why.empty()) {
          error = "line " + std::to_string(ln) + ": " + why;
          return false;
        }
      }
      // Every expanded sound needs at least one voice; the error cites the block's header line.
      if (recipe.voices.empty()) {
        error = "line " + std::to_string(block.line) + ": sound without voices";
        return false;
      }
      out.push_back(recipe);
    }
  }
  return true;
}

std::vector<float> RenderRecipe(const SynthRecipe& recipe, int rate) {
  // Each note sounds from its start for its ring time; a fixed length wraps the tails around.
  double natural = 0;
  for (const SynthVoice& v : recipe.voices) {
    double t = 0;
    for (const SynthNote& n : v.notes) {
      double ring = v.ring > 0 ? v.ring : n.seconds + 4 * v.decay;
      if (!n.freqs.empty()) natural = std::max(natural, t + ring);
      t += n.seconds;
    }
  }
  // With no fixed length, a recipe of only rests gives zero seconds, and the buffer still gets one
  // sample.
  double seconds = recipe.length > 0 ? recipe.length : natural;
  size_t total = std::max<size_t>(1, (size_t)std::ceil(seconds * rate));
  std::vector<double> mix(total, 0.0);
  Noise noise;
  for (const SynthVoice& v : recipe.voices) {
    double t = 0;
    for (const SynthNote& n : v.notes) {
      double ring = v.ring > 0 ? v.ring : n.seconds + 4 * v.decay;
      size_t start = (size_t)std::llround(t * rate);
      size_t count = (size_t)std::ceil(ring * rate);
      // The last 10 ms of each ring fade linearly to zero, or its last quarter when the ring is
      // shorter than 40 ms.
      double fade = std::min(0.01, ring / 4);
      for (double f0 : n.freqs) {
        double phase = 0;
        for (size_t i = 0; i < count; ++i) {
          double time = (double)i / rate;
          // Linear rise over attack, then exponential decay from 1 with decay as the time
          // constant, clamped to at least 1e-4. Attack 0 skips the rise, because time is never
          // below 0.
          double env = time < v.attack ? time / v.attack : std::exp(-(time - v.attack) / std::max(v.decay, 1e-4));
          if (ring - time < fade) env *= std::max(0.0, (ring - time) / fade);  // no click at the cut
          // slide is the frequency ratio reached at the end of the ring, so 0.5 ends an octave
          // lower. Vibrato swings by that many semitones at 5 Hz.
          double f = v.slide == 1.0 ? f0 : f0 * std::pow(v.slide, time / ring);
          if (v.vibrato > 0) f *= std::pow(2.0, v.vibrato / 12.0 * std::sin(2 * M_PI * 5.0 * time));
          phase += f / rate;
          size_t at = start + i;
          // A fixed length wraps samples past the end back to the start. Otherwise samples beyond
          // the buffer end the note early.
          if (recipe.length > 0) at %= total;
          else if (at >= total) break;
          mix[at] += v.volume * env * Wave(v.wave, phase, noise);
        }
      }
      t += n.seconds;
    }
  }
  // Soft-limit peaks below full scale: the Ogg encoding overshoots a sound's peaks a little, and a
  // file at full scale would clip as it decodes. Quiet passages keep the gain of 0.9.
  std::vector<float> out(total);
  // tanh keeps every sample's magnitude strictly below kSoundCeiling.
  for (size_t i = 0; i < total; ++i) out[i] = (float)(kSoundCeiling * std::tanh(mix[i] * 0.9 / kSoundCeiling));
  return out;
}
