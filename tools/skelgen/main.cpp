// skelgen: renders skeleton recipes (data-src/skeletons/*.recipe) into skeleton JSON files, one
// ".atlas" and one page picture per recipe.
// Usage: skelgen OUT_DIR RECIPE_FILE...
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "SkelWriter.h"

int main(int argc, char** argv) {
  const bool help = argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
  if (argc < 3) {
    std::fprintf(help ? stdout : stderr, "usage: skelgen OUT_DIR RECIPE_FILE...\n"
                 "Makes each recipe's skeleton (.json), atlas (.atlas) and page picture in OUT_DIR.\n");
    return help ? 0 : 2;
  }
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "skelgen: cannot read %s\n", argv[i]);
      return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    SkelRecipe recipe;
    std::string error;
    if (!ParseSkelRecipe(text.str(), recipe, error) || !WriteSkelRecipe(recipe, argv[1], error)) {
      std::fprintf(stderr, "skelgen: %s: %s\n", argv[i], error.c_str());
      return 1;
    }
  }
  return 0;
}
