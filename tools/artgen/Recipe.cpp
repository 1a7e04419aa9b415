/*
 * Turns recipe text into a Recipe, line by line: each line loses its comment, is split into words
 * by SplitWords, and is taken as the atlas settings, the start of a new picture, an option of the
 * latest picture, or a drawing command appended to it. The first bad line stops parsing with a
 * message that begins with its line number. Drawing commands keep their arguments as text; their
 * numbers are only checked when painted.
 */
#include "Recipe.h"

#include <cstdlib>

namespace {
bool ToInt(const std::string& s, int& out) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // Only whole decimal words within plus or minus one million pass, so the cast to int cannot
  // overflow.
  if (s.empty() || *end != '\0' || v < -1000000 || v > 1000000) return false;
  out = (int)v;
  return true;
}
bool ToFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  // Requires only that the whole word parses; there is no range limit here.
  return !s.empty() && *end == '\0';
}
}  // namespace

bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    // Carriage returns count as blanks, so lines ending in CRLF split the same.
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string word;
    bool quoted = false;
    // Quotes may open and close mid-word: a"b c"d becomes the single word ab cd.
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t' && line[i] != '\r'))) {
      char c = line[i++];
      if (c == '"') {
        quoted = !quoted;
      } else if (quoted && c == '\\' && i < line.size()) {
        word += line[i++];
      } else {
        word += c;
      }
    }
    if (quoted) {
      error = "unclosed quote";
      return false;
    }
    // An empty pair of quotes yields an empty word.
    words.push_back(word);
  }
  return true;
}

bool ParseRecipe(const std::string& text, Recipe& out, std::string& error) {
  // The output is reset first, so after a failure it holds only what came before the bad line.
  out = Recipe();
  size_t pos = 0;
  int lineNo = 0;
  // Running to pos equal to the size handles a last line without a newline; a trailing newline
  // yields one empty line, which is skipped.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? text.size() + 1 : end + 1;
    ++lineNo;
    // A comment is a '#' that begins the line or stands alone as a word ("# note"); a colour
    // "#rrggbb" is a word of its own too, but never followed by a blank.
    bool quoted = false, lineStart = true;
    // Quotes are tracked so a '#' inside quoted text is kept.
    for (size_t i = 0; i < line.size(); ++i) {
      char c = line[i];
      if (c == '"') quoted = !quoted;
      bool blankBefore = i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t';
      bool blankAfter = i + 1 >= line.size() || line[i + 1] == ' ' || line[i + 1] == '\t' || line[i + 1] == '\r';
      // So "circle 5 5 3 # note" loses " # note", while fill=#ff0000 or a mid-line #ff0000 stays
      // because no blank follows it or none precedes it.
      if (!quoted && c == '#' && (lineStart || (blankBefore && blankAfter))) {
        line.erase(i);
        break;
      }
      if (c != ' ' && c != '\t') lineStart = false;
    }
    std::vector<std::string> words;
    if (!SplitWords(line, words, error)) {
      error = "line " + std::to_string(lineNo) + ": " + error;
      return false;
    }
    if (words.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    const std::string& cmd = words[0];
    if (cmd == "atlas") {
      // A later atlas line overwrites the earlier one's settings.
      if (words.size() < 4 || !ToInt(words[3], out.atlas.width) || out.atlas.width < 8)
        return fail("atlas FILE PAGE WIDTH");
      out.atlas.file = words[1];
      out.atlas.page = words[2];
      // Each extra word must be padding=N with N zero or more.
      for (size_t k = 4; k < words.size(); ++k)
        if (words[k].rfind("padding=", 0) != 0 || !ToInt(words[k].substr(8), out.atlas.padding) || out.atlas.padding < 0)
          return fail("unknown atlas option " + words[k]);
      continue;
    }
    if (cmd == "image") {
      RecipePicture p;
      // Picture sides must be 1 to 8192.
      if (words.size() != 4 || !ToInt(words[2], p.width) || !ToInt(words[3], p.height) || p.width <= 0 ||
          p.height <= 0 || p.width > 8192 || p.height > 8192)
        return fail("image NAME WIDTH HEIGHT");
      p.name = words[1];
      p.line = lineNo;
      out.pictures.push_back(p);
      continue;
    }
    // Options and commands apply to the latest image line, so none may come first.
    if (out.pictures.empty()) return fail("'" + cmd + "' before the first image");
    RecipePicture& pic = out.pictures.back();
    if (cmd == "quality") {
      if (words.size() != 2 || !ToInt(words[1], pic.quality) || pic.quality < 1 || pic.quality > 100)
        return fail("quality 1..100");
      continue;
    }
    if (cmd == "sizes") {
      // A sizes line replaces any earlier list; one with no numbers leaves it empty.
      pic.sizes.clear();
      for (size_t k = 1; k < words.size(); ++k) {
        int s = 0;
        if (!ToInt(words[k], s) || s < 1 || s > 256) return fail("cursor sizes are 1..256");
        pic.sizes.push_back(s);
      }
      continue;
    }
    if (cmd == "hotspot") {
      if (words.size() != 3 || !ToFloat(words[1], pic.hotX) || !ToFloat(words[2], pic.hotY)) return fail("hotspot X Y");
      continue;
    }
    RecipeCommand c;
    c.name = cmd;
    c.line = lineNo;
    for (size_t k = 1; k < words.size(); ++k) {
      // A word is a keyword only when '=' comes after its first character; "=x" stays positional,
      // and a repeated key keeps its last value.
      size_t eq = words[k].find('=');
      if (eq != std::string::npos && eq > 0)
        c.keys[words[k].substr(0, eq)] = words[k].substr(eq + 1);
      else
        c.args.push_back(words[k]);
    }
    pic.commands.push_back(c);
  }
  return true;
}
