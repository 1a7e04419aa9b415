/*
 * Turns a level's cell descriptor strings into tile setups. ApplyCellDescriptor clears the tile,
 * then reads the kind, layers, obstacle and bonus bits in that order, looking for marker letters
 * anywhere in the text. Reading a kind can draw from the level's colour bag and drop list, so each
 * call may move level state on. DescribeFieldCells replays every row through one scratch tile to
 * build a text dump.
 */
#include "game/board/tiles/CellDescriptor.h"

#include <cmath>
#include <limits>

#include "Platform/Log.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/Level.h"
#include "game/board/tiles/Tile.h"

namespace {
constexpr int kNumberCap = 1000000;  // longer digit runs read as this

bool Has(const std::string& text, char c) { return text.find(c) != std::string::npos; }

// The digits starting at `pos`; -1 when there are none.
int NumberAt(const std::string& text, size_t pos) {
  if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return -1;
  int n = 0;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
    n = std::min(n * 10 + (text[pos] - '0'), kNumberCap);
  return n;
}

// The number right after the first `letter`; -1 when the letter or the number is missing.
int NumberAfter(const std::string& text, char letter) {
  size_t at = text.find(letter);
  // Only the first occurrence counts: in "e3e5" the letter 'e' reads 3.
  return at == std::string::npos ? -1 : NumberAt(text, at + 1);
}

// The order of the tests sets precedence: "3a" is a wildcard, and "bd" is empty without drawing a
// drop.
int ReadKind(const std::string& text, Level& level) {
  if (Has(text, 'a')) return kKindWildcard;
  if (Has(text, 'b')) return kKindEmpty;
  if (Has(text, 'd')) return kKindItem + level.TakeNextDrop();
  if (Has(text, 'n')) return kKindDiamond;
  // The first run of digits anywhere in the text is taken.
  size_t digit = text.find_first_of("0123456789");
  if (digit == std::string::npos) return kKindOutside;
  int n = NumberAt(text, digit);
  // "3" gives chip colour 2; "0" draws the next colour from the level's bag.
  return n >= 1 ? n - 1 : level.NextBagColour();
}

int ScaledPeriod(double value, float levelFactor) {
  double period = value * (double)levelFactor;
  // Zero, negative and NaN results give 0; results too large for an int stay at the int maximum.
  if (!(period > 0)) return 0;
  return period >= (double)std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                           : (int)std::lround(period);
}

void ReadObstacle(Tile& tile, const std::string& text, const std::vector<DescObstacle*>& obstacles,
                  float levelFactor) {
  static const char kLetters[] = "efghi";
  static const char* const kNames[] = {"plate", "daemon1", "daemon2", "daemon3", "daemon4"};
  // The letters are tested in the order "efghi", and the first one present is the only one used.
  for (int i = 0; i < 5; ++i) {
    char letter = kLetters[i];
    if (!Has(text, letter)) continue;
    const DescObstacle* desc = FindObstacleDesc(obstacles, kNames[i]);
    if (!desc) {
      LogDebug("Cell descriptor \"%s\": no obstacle named \"%s\"\n", text.c_str(), kNames[i]);
      // A missing description stops the obstacle reading; later letters are not tried.
      return;
    }
    // "e" with no number, or with 0, gives 1 hit point.
    int hitPoints = std::max(NumberAfter(text, letter), 1);
    tile.SetObstacle(desc, hitPoints);
    if (!desc->Moves()) return;
    Obstacle& obstacle = *tile.obstacle;
    int seconds = NumberAfter(text, 't');
    int moves = NumberAfter(text, 'm');
    (void)NumberAfter(text, 'r');  // read by the old format, used by nothing
    // 't' wins over 'm'. A timed period is in ms, at least 1000 before scaling, so "t" with no
    // number waits one second.
    if (Has(text, 't')) {
      obstacle.timed = 1;
      obstacle.idlePeriod = ScaledPeriod(std::max(seconds * 1000.0, 1000.0), levelFactor);
    } else if (Has(text, 'm')) {
      obstacle.idlePeriod = ScaledPeriod(std::max(moves, 1), levelFactor);
    }
    // The first wait is a whole period too: not 1000 moves for an untimed one, and for a timed
    // one not a hop a second into play, before the player has seen it.
    obstacle.idleLeft = (float)obstacle.idlePeriod;
    return;
  }
}
}  // namespace

void ApplyCellDescriptor(Tile& tile, const std::string& text, Level& level,
                         const std::vector<DescObstacle*>& obstacles, float levelFactor) {
  // Clearing first keeps nothing of a previous setup, because DescribeFieldCells reuses one tile
  // for every cell.
  tile.Clear();
  if (Has(text, '-')) {
    tile.kind = kKindOutsideExit;
    return;
  }
  // '+' leaves the cleared tile as plain outside.
  if (Has(text, '+')) return;
  tile.kind = ReadKind(text, level);
  // 'x' wins over 'y'.
  tile.layers = Has(text, 'x') ? 2 : Has(text, 'y') ? 1 : 0;
  ReadObstacle(tile, text, obstacles, levelFactor);
  // Items and cells left outside never carry a bonus: nothing would ever fire it.
  if (tile.IsItem() || tile.IsOutside()) return;
  // 2 << k puts "j" on bit 1 through "q" on bit 5, the bonus kinds that GetBonusKind reads.
  static const char kBonusLetters[] = "jklpq";
  for (int k = 0; k < 5; ++k)
    if (Has(text, kBonusLetters[k])) tile.bonusBits |= 2 << k;
}

void Tile::ApplyDescriptor(const std::string& text) {
  ApplyCellDescriptor(*this, text, CurrentLevel, ObstacleDescs(), gameplayParams.LevelFactor);
}

std::vector<std::string> SplitFieldRow(const std::string& row) {
  std::vector<std::string> cells;
  size_t start = 0;
  // Runs of blanks give no empty entries, and the `<=` lets the text after the last blank be read:
  // "1  2 " gives {"1", "2"}.
  while (start <= row.size()) {
    size_t end = row.find(' ', start);
    if (end == std::string::npos) end = row.size();
    if (end > start) cells.push_back(row.substr(start, end - start));
    start = end + 1;
  }
  return cells;
}

namespace {
// For example "3 L2 B4 plate hp2"; a moving obstacle adds its idle period, such as "idle 5 moves".
std::string DescribeCell(const Tile& tile) {
  std::string text = std::to_string(tile.kind);
  if (tile.layers) text += " L" + std::to_string(tile.layers);
  if (tile.bonusBits) text += " B" + std::to_string(tile.bonusBits);
  if (const Obstacle* o = tile.obstacle.get()) {
    text += " " + o->desc->name + " hp" + std::to_string(o->hitPoints);
    if (o->desc->Moves()) text += " idle " + std::to_string(o->idlePeriod) + (o->timed ? "ms" : " moves");
  }
  return text;
}
}  // namespace

std::vector<std::string> DescribeFieldCells(Level& level, const std::vector<DescObstacle*>& obstacles,
                                            float levelFactor) {
  std::vector<std::string> lines;
  // One scratch tile serves every cell, because ApplyCellDescriptor clears it each time.
  Tile tile;
  for (int row = 0; row < kBoardSize; ++row) {
    std::vector<std::string> cells;
    if ((size_t)row < level.fieldRows.size()) cells = SplitFieldRow(level.fieldRows[(size_t)row]);
    std::string line;
    for (int column = 0; column < kBoardSize; ++column) {
      // Rows missing from fieldRows and columns past a row's descriptors get empty text, which
      // reads as outside.
      ApplyCellDescriptor(tile, (size_t)column < cells.size() ? cells[(size_t)column] : std::string(), level,
                          obstacles, levelFactor);
      if (column) line += " | ";
      line += DescribeCell(tile);
    }
    lines.push_back(line);
  }
  return lines;
}
