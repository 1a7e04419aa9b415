#pragma once
// Automatic tests: levels played again and again by the automatic player, as "autotests.desc"
// lists them, with one tab-separated report per test in the save folder.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Clock.h"
#include "game/core/model/LevelWithType.h"

class ScriptReader;

struct AutoTest {
  LevelWithType level;
  int32_t runs = 0;
  int32_t goodHintsPctg = 0;
  bool addEndLevelBonus = false;
  std::vector<int32_t> boosters;
  int32_t runsDone = 0;
  std::vector<std::string> lines;  // the header, then one line per finished run

  static const char* const kHeader;

  AutoTest() = default;
  // Reads one "<AutoTest>" block; the header becomes the first line.
  explicit AutoTest(const ScriptReader& block);
  // One line from the running level and the current board.
  void AddResultLine();
  static std::string ResultLine(const std::vector<int32_t>& boosters, int32_t moves, float seconds, int32_t score,
                                int32_t shuffles, float goalProgress, int32_t goalMoves, const int32_t (&starMoves)[3]);
  // "autotest_007branch_2016_03_05_14_02_09.txt"; `copy` 2 and on adds "_2", ...
  std::string ReportName(const LocalTime& when, int copy = 1) const;
  // Writes the report to the save folder under a name no other file has; false (logged) when
  // it cannot be written.
  bool WriteReport() const;
  bool IsAlchemy() const { return level.type == 1; }
};

extern bool AutoTestEnabled;
inline bool& AutoTestsEnabled = AutoTestEnabled;  // the name the title screen knew it by
extern std::vector<AutoTest> AutoTests;
extern uint32_t CurrentAutoTest;
extern bool AutoTestForceStop;

// Reads the file (plain text): "Enabled" and the "<AutoTest>" blocks, appended to AutoTests.
// A block without two "Level" numbers is skipped with a log line.
void LoadAutoTests(const std::string& fileName);
// Parses the text as LoadAutoTests does (tests).
void LoadAutoTestsFromText(const std::string& text);

// The test whose run comes next. Tests without runs left are closed on the way (their reports
// written), and so is the current one when the tests are stopped; null when none is left.
AutoTest* NextAutoTestRun();
// Closes a test that cannot run (its report holds what it has) and moves past it.
void SkipAutoTest(const char* why);
