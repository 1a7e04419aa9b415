/*
 * Checks a loaded Level against layout, colour, task, limit and score rules, and collects every
 * problem as a text instead of stopping at the first. CheckLevel splits each field row into cell
 * descriptors and passes each one to CheckDescriptor with the level's colour count. While scanning
 * the cells it also gathers flags for layers, obstacles and drop cells, which the mode-specific
 * checks then test.
 */
#include "LevelCheck.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "game/board/level/Level.h"

namespace {

// Any character of a descriptor outside this set is reported, once for each time it occurs.
const char kLetters[] = "abdn+-xyefghimtrjklpq0123456789";

// Every single space splits the row, so "a  b" gives "a", "" and "b". A trailing space also adds
// an empty descriptor, which is then reported.
std::vector<std::string> SplitBlanks(const std::string& row) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t end = row.find(' ', start);
    out.push_back(row.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

bool HasAny(const std::string& text, const char* chars) { return text.find_first_of(chars) != std::string::npos; }

}  // namespace

std::vector<std::string> CheckDescriptor(const std::string& d, size_t colours) {
  std::vector<std::string> problems;
  // An empty descriptor returns at once and gets no further checks.
  if (d.empty()) return {"empty descriptor"};
  for (char c : d)
    if (!std::strchr(kLetters, c)) problems.push_back("unknown letter '" + std::string(1, c) + "' in \"" + d + "\"");
  // The chip number is only read when no other kind is named.
  if (!HasAny(d, "abdn+-")) {
    const size_t digit = d.find_first_of("0123456789");
    if (digit == std::string::npos) {
      problems.push_back("\"" + d + "\" names no cell kind");
    } else {
      size_t end = digit;
      while (end < d.size() && std::isdigit((unsigned char)d[end])) ++end;
      // At most six digits are parsed, so stol stays in range. Only the first run of digits
      // counts.
      const long n = std::stol(d.substr(digit, std::min<size_t>(end - digit, 6)));
      // Colours count from 1 here: with 3 colours, 3 passes and 4 fails, and 0 is never reported.
      if ((size_t)n > colours)
        problems.push_back("\"" + d + "\" asks for colour " + std::to_string(n) + " of " + std::to_string(colours));
    }
  }
  return problems;
}

std::vector<std::string> CheckLevel(const Level& l) {
  std::vector<std::string> p;
  const size_t colours = l.chipColourNames.size();
  if (colours < 1 || colours > 6) p.push_back("\"Subset\" has " + std::to_string(colours) + " colours (1 to 6)");
  if (!l.colourShares.empty()) {
    long sum = 0;
    for (int s : l.colourShares) sum += s;
    // The shares must add up to exactly 100.
    if (sum != 100) p.push_back("\"Random\" sums to " + std::to_string(sum));
    if (l.colourShares.size() != colours) p.push_back("\"Random\" and \"Subset\" differ in length");
  }

  bool layers = false, obstacles = false;
  size_t dropCells = 0;
  if (l.fieldRows.size() != 7) p.push_back("\"Field\" has " + std::to_string(l.fieldRows.size()) + " rows");
  for (size_t r = 0; r < l.fieldRows.size(); ++r) {
    const std::vector<std::string> cells = SplitBlanks(l.fieldRows[r]);
    if (cells.size() != 7)
      p.push_back("row " + std::to_string(r) + " has " + std::to_string(cells.size()) + " descriptors: \"" +
                  l.fieldRows[r] + "\"");
    for (const std::string& d : cells) {
      for (const std::string& problem : CheckDescriptor(d, colours)) p.push_back("row " + std::to_string(r) + ": " + problem);
      // Cells containing '+' or '-' are still checked but add nothing to the flags.
      if (HasAny(d, "+-")) continue;
      layers |= HasAny(d, "xy");
      obstacles |= HasAny(d, "efghi");
      // This counts cells that contain 'd'. There must be at least as many drops, so 2 such cells
      // and 1 drop fail.
      dropCells += d.find('d') != std::string::npos;
    }
  }

  switch (l.mode) {
    case kModeTiles:
      if (!layers) p.push_back("a tiles level without an \"x\" or \"y\" cell");
      break;
    case kModeChipTasks:
      if (l.chipTaskCounts.empty()) p.push_back("a chip-task level without \"ChipsToCut\"");
      if (l.taskCodes.size() < l.chipTaskCounts.size()) p.push_back("fewer \"ColorsToCut\" than \"ChipsToCut\"");
      break;
    case kModeDrops:
      if (l.drops.empty()) p.push_back("a drops level without \"DropsToFall\"");
      if (dropCells > l.drops.size()) p.push_back("more \"d\" cells than drops");
      break;
    case kModeChainTasks:
      if (l.chainTaskCounts.empty()) p.push_back("a chain-task level without \"ChainsToCut\"");
      if (l.taskCodes.size() < l.chainTaskCounts.size()) p.push_back("fewer \"ColorsToCut\" than \"ChainsToCut\"");
      break;
    case kModeObstacles:
      if (!obstacles) p.push_back("an obstacles level without an obstacle");
      break;
    default:
      break;
  }
  // Task codes are zero-based, which is why the message adds 1. Only codes 0..19 are compared with
  // the colour count.
  if (l.mode == kModeChipTasks || l.mode == kModeChainTasks)
    for (int code : l.taskCodes)
      if (code >= 0 && code < 20 && (size_t)code >= colours)
        p.push_back("task colour " + std::to_string(code + 1) + " is not in \"Subset\"");
  // Either a move limit of at least 1 or a positive time limit is enough.
  if (l.moveLimit < 1 && l.timeLimit <= 0.0f) p.push_back("no move or time limit");
  // The scores must rise strictly: 100, 200, 300 passes and 100, 100, 300 fails.
  if (!(l.completeScore > 0 && l.completeScore < l.silverScore && l.silverScore < l.goldScore))
    p.push_back("star scores not ascending: " + std::to_string(l.completeScore) + ", " + std::to_string(l.silverScore) +
                ", " + std::to_string(l.goldScore));
  return p;
}
