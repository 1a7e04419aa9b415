/*
 * Measures the difficulty curve of the level packs. PlayOrderKeys walks the loaded packs into an
 * ordered key list. MeasureCurve loads the obstacle descriptions once, then reads each board
 * level's text and hands it to MeasureLevelCurve, which takes the limits from the loaded level and
 * lets Play fold repeated automatic runs into a CurvePlayer. CurveFloorMisses judges the finished
 * rows against a CurveFloor, and CurveHeader and FormatCurveRow print them; ChainLengths and
 * FormatChainLengths sum and describe the person's chains over many rows. All of it works on the
 * game's global state (LevelPacks, CurrentLevel, the obstacle descriptions), so it measures one
 * level at a time.
 */
#include "LevelCurve.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "LevelSource.h"
#include "game/board/DescObstacle.h"
#include "game/board/autoplay/AutoTestRun.h"
#include "game/board/autoplay/PersonPlayField.h"
#include "game/board/match3/PQField.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelFile.h"
#include "game/board/level/LevelPack.h"
#include "game/board/running/LevelGoals.h"
#include "game/core/model/LevelWithType.h"
#include "game/scenes/level/AutoTestScenes.h"

// Steps through GetNextLevelKey from the first level of the first pack. The walk stops at a
// negative level, at LevelPacks.lastLevel (which is itself left out), or after 10000 steps, so a
// chain that loops cannot hang the tool. Empty packs give an empty list.
std::vector<std::string> PlayOrderKeys() {
  std::vector<std::string> keys;
  if (LevelPacks.packs.empty() || LevelPacks.packs.front()->Levels.empty()) return keys;
  LevelWithType key(LevelPacks.packs.front()->GetFirstLevelNumber(), 0);
  for (int guard = 0; key.level >= 0 && key != LevelPacks.lastLevel && guard < 10000; ++guard) {
    keys.push_back(key.ToString());
    // A branch level stands on the map beside its main level and opens with it.
    if (key.type == 0)
      for (const auto& pack : LevelPacks.packs)
        for (const auto& branch : pack->Branches)
          if (branch.level == key.level) keys.push_back(LevelWithType(key.level, 2).ToString());
    LevelWithType next;
    GetNextLevelKey(key, next);
    key = next;
  }
  return keys;
}

namespace {

// Runs one player with seeds firstSeed, firstSeed+1, and so on. It adds into `player` the run and
// win counts, the chain lengths of every started run and the score of every win. used, bonusSteps
// and stars become means over the wins only.
void Play(const std::string& key, const std::string& text, uint32_t firstSeed, int runs, AutoPlayer who, int hints,
          CurveRow& row, CurvePlayer& player) {
  AutoRunSetup setup;
  setup.player = who;
  setup.goodHintsPctg = hints;
  setup.addEndLevelBonus = true;  // as in the game: the finale counts
  setup.fileName = key + ".lvl";
  double used = 0, bonus = 0, stars = 0;
  for (int i = 0; i < runs; ++i) {
    const AutoRunOutcome out = RunAutoLevel(text, firstSeed + (uint32_t)i, setup);
    if (!out.started) return;
    ++player.runs;
    // Chain counts are summed index by index. The vector grows to the longest list seen, so runs
    // with shorter lists add nothing to the higher entries.
    if (player.chains.size() < out.chainLengths.size()) player.chains.resize(out.chainLengths.size());
    for (size_t n = 0; n < out.chainLengths.size(); ++n) player.chains[n] += out.chainLengths[n];
    // Only a finished run in kStateWonDone counts as a win; lost or unfinished runs still count in
    // runs and chains.
    if (!out.finished || out.finalState != kStateWonDone) continue;
    ++player.wins;
    // The amount added per win depends on the limit. Moves and time add a share of the limit, e.g.
    // a goal reached at move 18 of 30 adds 0.6. A score-target level adds the raw move count,
    // which CurveFloorMisses compares with minScoreTargetMoves.
    if (row.limit == CurveRow::Limit::Moves) used += (double)out.movesAtGoal / row.moveLimit;
    else if (row.limit == CurveRow::Limit::Time) used += out.timeAtGoal / row.timeLimit;
    else used += out.movesAtGoal;
    bonus += out.endBonusSteps;
    player.winScores.push_back(out.score);
    // A won level earns at least its first star, as the game records it.
    const int won = std::max(1, out.stars);
    stars += won;
    // won is at least 1 here, so oneStarWins counts the wins the run scored with 0 or 1 stars.
    player.oneStarWins += won == 1;
    player.threeStarWins += won >= 3;
  }
  // Sorted once all runs are in, so WinScoreAt can index it by share.
  std::sort(player.winScores.begin(), player.winScores.end());
  // Without a win the means keep their default 0 and no division by zero happens.
  if (player.wins) {
    player.used = used / player.wins;
    player.bonusSteps = bonus / player.wins;
    player.stars = stars / player.wins;
  }
}

}  // namespace

// Fills one row. The level is loaded here only to read its limits; each run in Play is handed the
// text again.
bool MeasureLevelCurve(const std::string& key, const std::string& text, uint32_t firstSeed, int runs, CurveRow& row,
                       CurvePlayers players) {
  row.key = key;
  // The limits as the level loads, before any run.
  if (!LoadLevelFromText(key + ".lvl", text, false) || CurrentLevel.mode == kModeAlchemy) return false;
  row.moveLimit = CurrentLevel.moveLimit;
  row.timeLimit = CurrentLevel.timeLimit;
  row.scoreTarget = ScoreTarget(CurrentLevel);
  // A time limit wins over moves: a level with one is timed whatever its move count. Otherwise a
  // move limit of 1001 or more makes it a score-target level, e.g. 1001 moves gives ScoreTarget
  // and 1000 gives Moves.
  row.limit = row.timeLimit > 0 ? CurveRow::Limit::Time
              : row.moveLimit >= 1001 ? CurveRow::Limit::ScoreTarget
                                      : CurveRow::Limit::Moves;
  // The person mode plays only row.person. The automatic mode plays casual and weak and leaves
  // person at zero runs, which CurveFloorMisses reads as not played.
  if (players == CurvePlayers::Person) {
    Play(key, text, firstSeed, runs, AutoPlayer::Person, PersonHabits::kHintPercent, row, row.person);
    return row.person.runs > 0;
  }
  Play(key, text, firstSeed, runs, AutoPlayer::Automatic, kCasualHints, row, row.casual);
  Play(key, text, firstSeed, runs, AutoPlayer::Automatic, kWeakHints, row, row.weak);
  // Success rests on the casual player alone; both players use the same seeds.
  return row.casual.runs > 0;
}

std::vector<CurveRow> MeasureCurve(LevelSource& source, uint32_t firstSeed, int runs,
                                   const std::function<void(const CurveRow&)>& onRow, CurvePlayers players) {
  std::vector<CurveRow> rows;
  std::string obstacles;
  // A missing obstacles.desc is not an error here: Read clears the text, so the descriptions load
  // from an empty text.
  source.Read("obstacles.desc", obstacles);
  ReplaceControlChars(obstacles);
  // Freed first so descriptions from an earlier load do not stay beside the new ones; they are
  // freed again at the end.
  FreeObstacleDescs();
  LoadObstacleDescs(ScriptReader(obstacles));
  for (const std::string& key : PlayOrderKeys()) {
    if (LevelWithType::Parse(key).type == 1) continue;  // alchemy boards have no automatic player
    std::string text;
    if (!source.Read(key + ".lvl", text)) continue;
    CurveRow row;
    // position is taken from the rows kept so far, so skipped keys (alchemy, unreadable, not a
    // board level) leave no gap in the numbering.
    row.position = (int)rows.size() + 1;
    if (!MeasureLevelCurve(key, text, firstSeed, runs, row, players)) continue;
    rows.push_back(row);
    if (onRow) onRow(row);
  }
  FreeObstacleDescs();
  return rows;
}

// Only the person is judged, and each failed test adds one text, so a row can miss in up to three
// ways at once. With 20 runs and the default floor, fewer than 6 wins misses the first test. On
// positions 1 to 6, fewer than 18 wins misses the second too.
std::vector<std::string> CurveFloorMisses(const CurveRow& row, const CurveFloor& floor) {
  std::vector<std::string> misses;
  // 160 bytes hold these messages; snprintf cuts anything longer instead of writing past the
  // buffer.
  char text[160];
  const CurvePlayer& p = row.person;
  if (p.runs == 0) return misses;
  if (p.wins < floor.minWinShare * p.runs) {
    std::snprintf(text, sizeof text, "person wins %d of %d (at least %.0f%%)", p.wins, p.runs,
                  floor.minWinShare * 100);
    misses.push_back(text);
  }
  if (row.position <= floor.firstLevels && p.wins < floor.minFirstWinShare * p.runs) {
    std::snprintf(text, sizeof text, "person wins %d of %d (at least %.0f%% on the first %d levels)", p.wins, p.runs,
                  floor.minFirstWinShare * 100, floor.firstLevels);
    misses.push_back(text);
  }
  // The used tests need a win, since used is 0 without one. Moves and time levels test the share,
  // and score-target levels the mean move count.
  if (p.wins > 0 && row.limit != CurveRow::Limit::ScoreTarget && p.used < floor.minUsedShare) {
    std::snprintf(text, sizeof text, "person wins use %.0f%% of the %s (at least %.0f%%)", p.used * 100,
                  row.limit == CurveRow::Limit::Time ? "time" : "moves", floor.minUsedShare * 100);
    misses.push_back(text);
  }
  if (p.wins > 0 && row.limit == CurveRow::Limit::ScoreTarget && p.used < floor.minScoreTargetMoves) {
    std::snprintf(text, sizeof text, "person wins take %.1f moves (at least %.0f)", p.used, floor.minScoreTargetMoves);
    misses.push_back(text);
  }
  return misses;
}

// Picks the sorted score nearest to the share, rounding the index half up. With 5 scores, share
// 0.3 gives index 1.2, so 1, and 0.75 gives 3.0, so 3. Shares outside 0..1 are clamped to the
// lowest or highest score.
int WinScoreAt(const CurvePlayer& p, double share) {
  if (p.winScores.empty()) return 0;
  const double at = std::clamp(share, 0.0, 1.0) * (double)(p.winScores.size() - 1);
  return p.winScores[(size_t)(at + 0.5)];
}

// Sums only the person's chains, index by index, growing to the longest list. Automatic rows add
// nothing, since their person stays empty.
std::vector<int> ChainLengths(const std::vector<CurveRow>& rows) {
  std::vector<int> all;
  for (const CurveRow& row : rows) {
    if (all.size() < row.person.chains.size()) all.resize(row.person.chains.size());
    for (size_t n = 0; n < row.person.chains.size(); ++n) all[n] += row.person.chains[n];
  }
  return all;
}

// The median is the first length at which the running count reaches half the total. For counts
// {0,0,0,4,2,4} (total 10), lengths 3 and 4 reach 4 and 6, so the median is 4. It gets " or more"
// when it is the last entry, which holds that many or more.
std::string FormatChainLengths(const std::vector<int>& chains) {
  long total = 0;
  for (int c : chains) total += c;
  if (total == 0) return "no chains";
  std::string text;
  char part[64];
  long below = 0;
  int median = 0;
  for (size_t n = 0; n < chains.size(); ++n) {
    if (below * 2 < total && (below + chains[n]) * 2 >= total) median = (int)n;
    below += chains[n];
  }
  // 3 to 7 one by one, then the rest together.
  long longer = 0;
  for (size_t n = 0; n < chains.size(); ++n) {
    if (n >= 8) {
      longer += chains[n];
      continue;
    }
    // Empty entries below 3 are skipped, while entries 3 to 7 print even at 0%. The first printed
    // entry carries " cells".
    if (chains[n] == 0 && n < 3) continue;
    std::snprintf(part, sizeof part, "%s%zu%s %.0f%%", text.empty() ? "" : ", ", n, text.empty() ? " cells" : "",
                  100.0 * chains[n] / (double)total);
    text += part;
  }
  // The "8 or more" share prints even when it is 0%.
  std::snprintf(part, sizeof part, ", 8 or more %.0f%%; median %d%s", 100.0 * longer / (double)total, median,
                median + 1 == (int)chains.size() ? " or more" : "");
  return text + part;
}

std::string CurveHeader(CurvePlayers players) {
  if (players == CurvePlayers::Person)
    return "#   level          limit        |  person (a person's chains and pace)        | win scores\n"
           "                                |  wins    used  bonus  stars  chain        |  30%   75%";
  return "#   level          limit        |  casual (hints 50)          |  weak (hints 100)\n"
         "                                |  wins   used  bonus  stars  |  wins   used  bonus  stars";
}

namespace {

std::string PlayerColumns(const CurveRow& row, const CurvePlayer& p) {
  char text[80];
  if (p.wins == 0) {
    std::snprintf(text, sizeof text, "%2d/%-2d     -      -      -", p.wins, p.runs);
  } else if (row.limit == CurveRow::Limit::ScoreTarget) {
    std::snprintf(text, sizeof text, "%2d/%-2d  %3.0f mv     -   %4.1f", p.wins, p.runs, p.used, p.stars);
  } else {
    std::snprintf(text, sizeof text, "%2d/%-2d   %3.0f%%  %5.1f   %4.1f", p.wins, p.runs, p.used * 100, p.bonusSteps,
                  p.stars);
  }
  return text;
}

// Mean chain length with each entry weighted by its index. The last entry, which holds that length
// or more, counts at its own length; 0 when there are no chains.
double MeanChain(const std::vector<int>& chains) {
  long cells = 0, count = 0;
  for (size_t n = 0; n < chains.size(); ++n) cells += (long)n * chains[n], count += chains[n];
  return count ? (double)cells / (double)count : 0;
}

}  // namespace

// One table line per row. The misses of the default floor follow, each after "  ! ", the same
// misses the curve command counts.
std::string FormatCurveRow(const CurveRow& row, CurvePlayers players) {
  char limit[32];
  if (row.limit == CurveRow::Limit::Time) std::snprintf(limit, sizeof limit, "%.0f s", row.timeLimit);
  else if (row.limit == CurveRow::Limit::ScoreTarget) std::snprintf(limit, sizeof limit, "score %d", row.scoreTarget);
  else std::snprintf(limit, sizeof limit, "%d moves", row.moveLimit);
  char text[256];
  if (players == CurvePlayers::Person)
    std::snprintf(text, sizeof text, "%-3d %-14s %-12s |  %s  %5.1f        | %5d %5d", row.position, row.key.c_str(),
                  limit, PlayerColumns(row, row.person).c_str(), MeanChain(row.person.chains),
                  WinScoreAt(row.person, 0.3), WinScoreAt(row.person, 0.75));
  else
    std::snprintf(text, sizeof text, "%-3d %-14s %-12s |  %s  |  %s", row.position, row.key.c_str(), limit,
                  PlayerColumns(row, row.casual).c_str(), PlayerColumns(row, row.weak).c_str());
  std::string line = text;
  for (const std::string& miss : CurveFloorMisses(row)) line += "  ! " + miss;
  return line;
}
