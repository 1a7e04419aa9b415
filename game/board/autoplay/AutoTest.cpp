/*
 * Automatic tests are kept in globals: the loaded list, the index of the test being run and a stop
 * flag. Loading parses a text of "<AutoTest>" blocks into AutoTest entries, and each entry's
 * report starts with the header line. Runs append result lines taken from the running level and
 * board. NextAutoTestRun and SkipAutoTest move the index forward, and each test is written out as
 * a report under a time-stamped name that does not clash with an existing one.
 */
#include "game/board/autoplay/AutoTest.h"

#include <cstdio>
#include <filesystem>

#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "game/board/Board.h"
#include "game/board/level/Level.h"
#include "game/board/running/LevelGoals.h"
#include "game/board/match3/PQField.h"

// Only changed by an "Enabled" key in the loaded text; without that key it keeps its value.
bool AutoTestEnabled = false;
std::vector<AutoTest> AutoTests;
// Index into AutoTests of the test being run; it reaches AutoTests.size() once all are closed.
uint32_t CurrentAutoTest = 0;
// When set, NextAutoTestRun closes the current test and then stops, returning null.
bool AutoTestForceStop = false;

// Ten tab-terminated columns, in the order ResultLine writes them: the booster list, then nine
// numbers.
const char* const AutoTest::kHeader =
    "Booster\tMoves\tTime\tScore\tShuffles\t% complete\tCompleteMoves\tOneStarMoves\tTwoStarsMoves\tThreeStarsMoves\t";

namespace {

bool ReportExists(const std::string& name) {
  std::error_code ec;
  // A name counts as taken if the store knows it or a file of that name exists in the save folder;
  // the error_code overload gives false instead of throwing on a filesystem error.
  return GetStore().Find(name) != nullptr || std::filesystem::exists(SaveFolder() + name, ec);
}
}  // namespace

AutoTest::AutoTest(const ScriptReader& block) {
  std::vector<int32_t> key;
  block.GetIntList("Level", key);
  // The level is set only when there are at least two numbers: the level first, then its type.
  if (key.size() >= 2) level = LevelWithType(key[0], key[1]);
  block.GetInt("Runs", runs);
  block.GetInt("GoodHintsPctg", goodHintsPctg);
  block.GetBool("AddEndLevelBonus", addEndLevelBonus);
  block.GetIntList("Boosters", boosters);
  lines.push_back(kHeader);
}

std::string AutoTest::ResultLine(const std::vector<int32_t>& boosters, int32_t moves, float seconds, int32_t score,
                                 int32_t shuffles, float goalProgress, int32_t goalMoves,
                                 const int32_t (&starMoves)[3]) {
  std::string line;
  // Boosters {3, 7} give "3_7_" and then a tab; with no boosters the column is empty.
  for (int32_t b : boosters) line += std::to_string(b) + "_";
  line += "\t";
  // Every value ends in a tab. Seconds are truncated, and a goal progress of 0.756 becomes 75.
  for (int32_t value : {moves, (int32_t)seconds, score, shuffles, (int32_t)(goalProgress * 100.0f), goalMoves,
                        starMoves[0], starMoves[1], starMoves[2]})
    line += std::to_string(value) + "\t";
  return line;
}

void AutoTest::AddResultLine() {
  const Level& l = CurrentLevel;
  // The current field may not be a PQField, and then 0 shuffles are reported.
  const PQField* field = dynamic_cast<const PQField*>(CurrentField);
  lines.push_back(ResultLine(boosters, l.movesUsed, l.elapsedTime, l.score, field ? field->ShuffleCount() : 0,
                             GetLevelGoalProgress(), l.goalReachedMoves, l.starMoves));
}

std::string AutoTest::ReportName(const LocalTime& when, int copy) const {
  char stamp[64];
  // Level 12 of type 0 gives "012" with no "branch", followed by the year and five two-digit time
  // fields.
  std::snprintf(stamp, sizeof stamp, "%03d%s_%04d_%02d_%02d_%02d_%02d_%02d", level.level, level.type == 2 ? "branch" : "",
                when.year, when.month, when.day, when.hour, when.minute, when.second);
  std::string name = std::string("autotest_") + stamp;
  if (copy > 1) name += "_" + std::to_string(copy);
  return name + ".txt";
}

bool AutoTest::WriteReport() const {
  const LocalTime when = ToLocalTime(GetTimeNow());
  std::string name = ReportName(when);
  // The time is read once, so the candidates differ only by the suffix: the plain name first, then
  // "_2", "_3" and so on until a free one is found.
  for (int copy = 2; ReportExists(name); ++copy) name = ReportName(when, copy);
  std::string text;
  // Every line, the last one included, ends in CR LF.
  for (const std::string& line : lines) text += line + "\r\n";
  if (!GetStore().WriteText(GetStore().SaveRoot(), name, text, false)) {
    LogDebug("AutoTest: report %s of level %s could not be written\n", name.c_str(), level.ToString().c_str());
    return false;
  }
  return true;
}

void LoadAutoTestsFromText(const std::string& text) {
  ScriptReader reader(text);
  bool enabled = false;
  if (reader.GetBool("Enabled", enabled)) AutoTestEnabled = enabled;
  int index = 0;
  while (const ScriptReader::Var* block = reader.NextBlock()) {
    // Other blocks are ignored. index counts only "<AutoTest>" blocks, so the log numbers them
    // from 1 among those.
    if (block->name != "<AutoTest>") continue;
    ++index;
    ScriptReader body(block->value);
    std::vector<int32_t> key;
    if (!body.GetIntList("Level", key) || key.size() < 2) {
      LogDebug("AutoTest: block %d has no level number and type; skipped\n", index);
      continue;
    }
    // Tests are appended to the ones loaded before. Resetting the index below makes a reload start
    // again from the first test in the whole list.
    AutoTests.emplace_back(body);
  }
  CurrentAutoTest = 0;
  AutoTestForceStop = false;
}

void LoadAutoTests(const std::string& fileName) {
  std::string text;
  // When the file cannot be read, the list is kept as it is and only the index and the stop flag
  // are reset.
  if (!GetStore().ReadText(fileName, text, false)) {
    CurrentAutoTest = 0;
    AutoTestForceStop = false;
    return;  // no file: the mode stays off
  }
  LoadAutoTestsFromText(text);
}

AutoTest* NextAutoTestRun() {
  // A test is returned only when the stop flag is off, it has runs left and it is not an alchemy
  // level; any other test gets its report written and is passed. For example, with A (2 of 2 runs
  // done) and B (0 of 1), A is written and B is returned.
  while (CurrentAutoTest < AutoTests.size()) {
    AutoTest& t = AutoTests[CurrentAutoTest];
    if (!AutoTestForceStop && t.runsDone < t.runs && !t.IsAlchemy()) return &t;
    if (t.IsAlchemy() && !AutoTestForceStop)
      LogDebug("AutoTest: level %s is an alchemy level; the automatic player plays only board levels\n",
               t.level.ToString().c_str());
    t.WriteReport();
    ++CurrentAutoTest;
    // On a stop, exactly one test is closed per call.
    if (AutoTestForceStop) break;
  }
  return nullptr;
}

void SkipAutoTest(const char* why) {
  // Does nothing once every test is closed.
  if (CurrentAutoTest >= AutoTests.size()) return;
  AutoTest& t = AutoTests[CurrentAutoTest];
  LogDebug("AutoTest: level %s: %s\n", t.level.ToString().c_str(), why);
  t.WriteReport();
  ++CurrentAutoTest;
}
