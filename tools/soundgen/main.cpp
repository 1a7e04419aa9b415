// soundgen: makes the game's sound files from readable recipes.
// Usage: soundgen OUT_DIR RECIPE_FILE...
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "OggWriter.h"
#include "Synth.h"

int main(int argc, char** argv) {
  const bool help = argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
  // A lone --help or -h prints the usage to stdout and exits 0; any other call with fewer than an
  // output directory and one recipe file prints it to stderr and exits 2.
  if (argc < 3) {
    fprintf(help ? stdout : stderr, "usage: soundgen OUT_DIR RECIPE_FILE...\n"
            "Makes the Ogg sound of each recipe (data-src/sounds/*) in OUT_DIR.\n");
    return help ? 0 : 2;
  }
  const std::string outDir = argv[1];
  constexpr int kRate = 44100;
  int made = 0;
  // Each recipe file is read whole and parsed before any of its sounds render; the first
  // unreadable, unparsable or unwritable file ends the run with exit 1, and files already written
  // stay.
  for (int a = 2; a < argc; ++a) {
    std::ifstream in(argv[a], std::ios::binary);
    if (!in) {
      fprintf(stderr, "soundgen: cannot read %s\n", argv[a]);
      return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<SynthRecipe> recipes;
    std::string error;
    if (!ParseRecipes(text.str(), recipes, error)) {
      fprintf(stderr, "soundgen: %s: %s\n", argv[a], error.c_str());
      return 1;
    }
    for (const SynthRecipe& r : recipes) {
      std::vector<float> pcm = RenderRecipe(r, kRate);
      // Music gets a little more bits than the short effects.
      float quality = r.length > 0 ? 0.1f : 0.0f;
      // An empty encoding is reported below as a write failure.
      std::vector<uint8_t> ogg = EncodeOggVorbis(pcm, 1, kRate, quality);
      // The recipe's name is joined to OUT_DIR with '/', such as OUT_DIR/chip_select3.ogg.
      std::string path = outDir + "/" + r.name;
      std::ofstream out(path, std::ios::binary);
      if (ogg.empty() || !out.write((const char*)ogg.data(), (std::streamsize)ogg.size())) {
        fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
        return 1;
      }
      ++made;
    }
  }
  printf("soundgen: %d files\n", made);
  return 0;
}
