#pragma once
// The difficulty curve of the level packs as the automatic player measures it: each board level in
// play order played by a casual player (a chain from the better half of the candidates) and a weak
// one (any candidate), and the floors every level of the data set keeps.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class LevelSource;

constexpr int kCasualHints = 50;
constexpr int kWeakHints = 100;

// One player's runs of one level. Shares and means are over the won runs (0 without a win).
struct CurvePlayer {
  int runs = 0;
  int wins = 0;
  double used = 0;        // moves (or seconds) up to the goal as a share of the limit; moves on a score-target level
  double bonusSteps = 0;  // steps of the end-of-level bonus
  double stars = 0;
};

struct CurveRow {
  enum class Limit { Moves, Time, ScoreTarget };
  std::string key;
  int position = 0;  // 1-based among the board levels in play order
  Limit limit = Limit::Moves;
  int moveLimit = 0;
  float timeLimit = 0;
  int scoreTarget = 0;
  CurvePlayer casual, weak;
};

// The floors of the data set.
struct CurveFloor {
  double minCasualWinShare = 0.3;  // 6 of 20: hard levels, no walls
  double minWeakWinShare = 0.9;    // 18 of 20 on the first levels: a new player moves on
  int weakFloorLevels = 6;         // how many board levels in play order that holds for
  double minUsedShare = 0.4;       // of the moves (or time) on a casual win: a win is played, not watched
  double minScoreTargetMoves = 15;  // moves to a casual win of a score-target level
};

// The level keys of the packs in play order, alchemy levels where the map puts them and each branch
// level after its main level;
// the packs must be loaded.
std::vector<std::string> PlayOrderKeys();

// Plays one level text `runs` times per player, run i seeded firstSeed + i. False when the text
// is not a board level.
bool MeasureLevelCurve(const std::string& key, const std::string& text, uint32_t firstSeed, int runs, CurveRow& row);

// Every board level of the source in play order; the packs and balance values must be loaded.
// Obstacle descriptions are loaded and freed here. `onRow` sees each row as it is measured.
std::vector<CurveRow> MeasureCurve(LevelSource& source, uint32_t firstSeed, int runs,
                                   const std::function<void(const CurveRow&)>& onRow = {});

// What a row misses of the floor, one text each; empty when it keeps it.
std::vector<std::string> CurveFloorMisses(const CurveRow& row, const CurveFloor& floor = {});

std::string CurveHeader();
std::string FormatCurveRow(const CurveRow& row);
