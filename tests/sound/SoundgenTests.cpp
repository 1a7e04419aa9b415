// The recipe tool, and that the data set's recipes make every file the game names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "Engine/Sound/GameSounds.h"
#include "Engine/Sound/SoundMixer.h"
#include "OggWriter.h"
#include "Synth.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Returns empty when PQ_SOURCE_DIR is unset; RecipesMakeEveryFileTheGameNames asserts on that at
// once instead of reading relative paths.
std::string SourceDir() {
  const char* dir = std::getenv("PQ_SOURCE_DIR");
  return dir ? dir : "";
}

TEST(Soundgen, NoteNames) {
  // A4 is the 440 Hz reference and each octave doubles it; C4 lies nine semitones below, 440 ×
  // 2^(-9/12) ≈ 261.6256.
  EXPECT_NEAR(NoteFrequency("A4"), 440.0, 1e-9);
  EXPECT_NEAR(NoteFrequency("A5"), 880.0, 1e-9);
  EXPECT_NEAR(NoteFrequency("C4"), 261.6256, 1e-3);
  EXPECT_NEAR(NoteFrequency("C#4"), NoteFrequency("Db4"), 1e-9);
  // An unknown letter or a missing octave gives 0 rather than an error.
  EXPECT_EQ(NoteFrequency("H2"), 0.0);
  EXPECT_EQ(NoteFrequency("A"), 0.0);
}

TEST(Soundgen, NumberedBlocksExpand) {
  std::vector<SynthRecipe> r;
  std::string error;
  // The range 0..8 includes both ends, so one block becomes nine recipes, with n substituted into
  // each name.
  ASSERT_TRUE(ParseRecipes("sound s{n}.ogg n = 0..8   # rising\n"
                           "  voice sine volume 0.3 : C4+{major n}/0.1 -/0.2 A4&C5/0.1\n",
                           r, error))
      << error;
  ASSERT_EQ(r.size(), 9u);
  EXPECT_EQ(r[0].name, "s0.ogg");
  EXPECT_EQ(r[8].name, "s8.ogg");
  ASSERT_EQ(r[7].voices[0].notes.size(), 3u);
  EXPECT_NEAR(r[7].voices[0].notes[0].freqs[0], NoteFrequency("C5"), 1e-6);  // step 7 is the octave
  // "-" is a rest with no frequencies, and "&" joins notes into a chord, here of two.
  EXPECT_TRUE(r[7].voices[0].notes[1].freqs.empty());
  EXPECT_EQ(r[7].voices[0].notes[2].freqs.size(), 2u);
  EXPECT_EQ(r[0].voices[0].volume, 0.3);
}

TEST(Soundgen, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* fragment;
  };
  // Each malformed text must be rejected, and its error must contain the fragment: a line number
  // for the first three cases and a description of the mistake for the rest.
  for (Case c : {Case{"voice sine : C4/1\n", "line 1"}, Case{"sound a.ogg\n  voice sine : C4\n", "line 2"},
                 Case{"sound a.ogg\n\n  voice wobble : C4/1\n", "line 3"},
                 Case{"sound a.ogg\n  voice sine loud 2 : C4/1\n", "unknown setting"},
                 Case{"sound a.ogg\n", "without voices"}, Case{"sound a{n}.ogg n = 3..1\n  voice sine : C4/1\n", "A..B"}}) {
    std::vector<SynthRecipe> r;
    std::string error;
    EXPECT_FALSE(ParseRecipes(c.text, r, error)) << c.text;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

TEST(Soundgen, FixedLengthsAreExactAndDecodeBack) {
  std::vector<SynthRecipe> r;
  std::string error;
  ASSERT_TRUE(ParseRecipes("sound loop.ogg\n length 0.5\n voice bell decay 0.5 : C5/0.25 G5/0.25\n", r, error));
  std::vector<float> pcm = RenderRecipe(r[0], 44100);
  // A fixed length of 0.5 s at 44100 Hz gives exactly 22050 mono samples, however long the notes
  // ring.
  EXPECT_EQ(pcm.size(), 22050u);
  for (float v : pcm) ASSERT_LE(std::fabs(v), kSoundCeiling);
  // The ringing tail of the last note wraps to the start: the loop has no silent gap.
  EXPECT_GT(std::fabs(pcm[5]) + std::fabs(pcm[50]) + std::fabs(pcm[500]), 0.0f);
  std::vector<uint8_t> ogg = EncodeOggVorbis(pcm, 1, 44100);
  std::vector<float> back;
  // Decoding yields interleaved stereo at the requested rate, hence twice the mono count.
  ASSERT_TRUE(DecodeOggToStereo(ogg.data(), ogg.size(), 44100, back));
  EXPECT_EQ(back.size(), 2 * pcm.size());
}

TEST(SoundData, RecipesMakeEveryFileTheGameNames) {
  ASSERT_FALSE(SourceDir().empty());
  std::set<std::string> made;
  for (const char* file : {"effects.recipe", "music.recipe"}) {
    std::vector<SynthRecipe> r;
    std::string error;
    ASSERT_TRUE(ParseRecipes(ReadFile(SourceDir() + "/data-src/sounds/" + file), r, error)) << file << ": " << error;
    // insert reports false for a name already made, so a file produced by two recipes fails,
    // whether they sit in the same file or in both.
    for (const SynthRecipe& recipe : r) EXPECT_TRUE(made.insert(recipe.name).second) << "twice: " << recipe.name;
  }
  std::vector<std::string> wanted;
  // Only entries containing a dot are checked as file names; the others are left out.
  for (const char* n : FieldSoundNames)
    if (std::string(n).find('.') != std::string::npos) wanted.push_back(n);
  // The one-element list only binds table to the array's data, and the inner loop indexes it up to
  // the array's size.
  for (auto* table : {Match3SoundNames.data()})
    for (size_t i = 0; i < Match3SoundNames.size(); ++i) wanted.push_back(table[i]);
  for (const char* n : AlchemyLevelSoundNames) wanted.push_back(n);
  for (const char* n : MapSoundNames) wanted.push_back(n);
  for (const char* n : MusicNames) wanted.push_back(n);
  for (unsigned i = 0; i < kChipSelectSteps; ++i) wanted.push_back(ChipSelectSoundName(i));
  // Checks six jingle names, indices 0 through 5.
  for (int i = 0; i < 6; ++i) wanted.push_back(ChipMatchJingleName(i));
  for (const std::string& name : wanted) EXPECT_TRUE(made.count(name)) << "no recipe for " << name;

  // The preload lists (at start-up, with a level) name only files that exist.
  std::string preload = ReadFile(SourceDir() + "/data-src/files/sounds/sounds.preload");
  ASSERT_NE(preload.find("PreloadedSounds"), std::string::npos);
  ASSERT_NE(preload.find("LevelSounds"), std::string::npos);
  int count = 0;
  // Each {...} group is a comma-separated list. The search resumes after each opening brace, and
  // an opening brace with no closing one fails the test.
  for (size_t open = preload.find('{'); open != std::string::npos; open = preload.find('{', open + 1)) {
    const size_t close = preload.find('}', open);
    ASSERT_NE(close, std::string::npos);
    std::stringstream list(preload.substr(open + 1, close - open - 1));
    std::string name;
    while (std::getline(list, name, ',')) {
      name.erase(0, name.find_first_not_of(" \t\r\n"));
      // Trims blanks and line breaks at both ends; empty pieces, such as one after a trailing
      // comma, are skipped.
      name.erase(name.find_last_not_of(" \t\r\n") + 1);
      if (name.empty()) continue;
      EXPECT_TRUE(made.count(name)) << "preloaded but not made: " << name;
      ++count;
    }
  }
  // Guards against a preload file whose lists parse to almost nothing and so would check nothing.
  EXPECT_GT(count, 5);
}

TEST(SoundData, MusicLoopsAreAFewSecondsAndEffectsShort) {
  for (const char* file : {"effects.recipe", "music.recipe"}) {
    std::vector<SynthRecipe> r;
    std::string error;
    ASSERT_TRUE(ParseRecipes(ReadFile(SourceDir() + "/data-src/sounds/" + file), r, error));
    for (const SynthRecipe& recipe : r) {
      // Rendering at 8000 Hz keeps the test quick; the sample count divided by the rate is the
      // duration in seconds.
      double seconds = (double)RenderRecipe(recipe, 8000).size() / 8000;
      // rfind anchored at position 0 is a prefix test: it is true only when the name starts with
      // "music_".
      bool music = recipe.name.rfind("music_", 0) == 0;
      if (music) {
        // Music is judged by its declared length, while effects are judged by what actually
        // renders.
        EXPECT_GE(recipe.length, 4.0) << recipe.name;
        EXPECT_LE(recipe.length, 12.0) << recipe.name;
      } else {
        EXPECT_LE(seconds, 3.5) << recipe.name;
      }
    }
  }
}

}  // namespace
