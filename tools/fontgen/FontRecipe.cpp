/*
 * Parses recipe text into FontRecipe entries, one per non-blank line, appended to `out` in line
 * order. The first malformed line stops parsing and puts its 1-based number in `error`, and
 * entries already appended stay in `out`. A text that yields no fonts also fails.
 */
#include "FontRecipe.h"

#include <sstream>

bool ParseFontRecipes(const std::string& text, std::vector<FontRecipe>& out, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    FontRecipe r;
    if (!(fields >> r.name)) continue;  // blank or comment
    std::string extra;
    // A fifth field read into `extra` rejects the line, as does a size or outline that does not
    // parse as a number.
    if (!(fields >> r.face >> r.size >> r.outline) || (fields >> extra) || r.size <= 0 || r.size > 256 ||
        r.outline < 0 || r.outline > 32) {
      error = "line " + std::to_string(number) + ": expected NAME FACE SIZE(1-256) OUTLINE(0-32)";
      return false;
    }
    for (char c : r.name) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
      if (!ok) {
        error = "line " + std::to_string(number) + ": font names use a-z, 0-9 and '_'";
        return false;
      }
    }
    out.push_back(r);
  }
  if (out.empty()) {
    error = "no fonts";
    return false;
  }
  return true;
}
