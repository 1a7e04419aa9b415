#pragma once
// The difficulty curve of the level packs: each board level in play order played by the automatic
// player as a casual player (a chain from the better half of the candidates) and a weak one (any
// candidate), or by a player that plays like a person (PersonPlayField: a person's chains, at a
// person's pace), and the floor every level of the data set keeps for the person.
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
  int oneStarWins = 0;
  int threeStarWins = 0;
  std::vector<int> winScores;  // the final score of each won run, sorted
  std::vector<int> chains;     // the person's chains by length: [n] n cells, the last entry that many or more
};

// Which players a curve measures: the automatic player's two (casual and weak), or the person.
enum class CurvePlayers { Automatic, Person };

struct CurveRow {
  enum class Limit { Moves, Time, ScoreTarget };
  std::string key;
  int position = 0;  // 1-based among the board levels in play order
  Limit limit = Limit::Moves;
  int moveLimit = 0;
  float timeLimit = 0;
  int scoreTarget = 0;
  CurvePlayer casual, weak, person;
};

// The floor of the data set, kept for the person: the automatic players play as nobody does.
struct CurveFloor {
  double minWinShare = 0.3;        // hard levels, no walls
  double minFirstWinShare = 0.9;   // on the first levels: a new player moves on
  int firstLevels = 6;             // how many board levels in play order that holds for
  double minUsedShare = 0.4;       // of the moves (or time) on a win: a win is played, not watched
  double minScoreTargetMoves = 15;  // moves to a win of a score-target level
};

// The level keys of the packs in play order, alchemy levels where the map puts them and each branch
// level after its main level;
// the packs must be loaded.
std::vector<std::string> PlayOrderKeys();

// Plays one level text `runs` times per player, run i seeded firstSeed + i. False when the text
// is not a board level.
bool MeasureLevelCurve(const std::string& key, const std::string& text, uint32_t firstSeed, int runs, CurveRow& row,
                       CurvePlayers players = CurvePlayers::Automatic);

// Every board level of the source in play order; the packs and balance values must be loaded.
// Obstacle descriptions are loaded and freed here. `onRow` sees each row as it is measured.
std::vector<CurveRow> MeasureCurve(LevelSource& source, uint32_t firstSeed, int runs,
                                   const std::function<void(const CurveRow&)>& onRow = {},
                                   CurvePlayers players = CurvePlayers::Automatic);

// What the person's runs of a row miss of the floor, one text each; empty when they keep it (or
// the person did not play the row).
std::vector<std::string> CurveFloorMisses(const CurveRow& row, const CurveFloor& floor = {});

// The score of the won runs at a share (0..1) of them, lowest first: what a star score asks of the
// player's wins. 0 without a win.
int WinScoreAt(const CurvePlayer& p, double share);

// The person's chains of some rows together, by length as in CurvePlayer::chains.
std::vector<int> ChainLengths(const std::vector<CurveRow>& rows);
// "3 cells 23%, 4 11%, ..., 8 or more 35%; median 6"
std::string FormatChainLengths(const std::vector<int>& chains);

std::string CurveHeader(CurvePlayers players = CurvePlayers::Automatic);
std::string FormatCurveRow(const CurveRow& row, CurvePlayers players = CurvePlayers::Automatic);
