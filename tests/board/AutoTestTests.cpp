// Auto-test definitions, result lines and reports, and the choice of the next run.
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../common/SaveFolderFixture.h"
#include "Engine/Text/ScriptReader.h"
#include "Platform/Log.h"
#include "game/board/autoplay/AutoTest.h"
#include "game/board/level/Level.h"

namespace {

// Each test starts from cleared global auto-test state, with the clock pinned to a fixed `now` in
// UTC and every log line captured into logLines.
class AutoTestRecords : public SaveFolderFixture {
 protected:
  std::vector<std::string> logLines;
  void SetUp() override {
    SaveFolderFixture::SetUp();
    // Report names embed the local time of `now`, so the zone is forced to UTC to make them
    // 2016_03_05_14_02_09 on any machine.
    setenv("TZ", "UTC", 1);
    tzset();
    now = 1457186529;  // 5 March 2016, 14:02:09
    // AutoTests, AutoTestEnabled and CurrentLevel are globals that outlive a test, so both SetUp
    // and TearDown reset them.
    AutoTests.clear();
    AutoTestEnabled = false;
    CurrentLevel = Level{};
    SetLogCapture([this](const std::string& line) { logLines.push_back(line); });
  }
  void TearDown() override {
    // The capture lambda holds `this`, so it is removed before the fixture goes away.
    SetLogCapture(nullptr);
    AutoTests.clear();
    AutoTestEnabled = false;
    // AutoTestForceStop is reset only here, so a test that sets it relies on this teardown.
    AutoTestForceStop = false;
    SaveFolderFixture::TearDown();
  }
  std::vector<std::string> Reports() const {
    std::vector<std::string> names;
    // Sorting gives the comparisons below a fixed order whatever order the directory listing
    // returns.
    for (const auto& e : std::filesystem::directory_iterator(root / "save")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Read(const std::string& name) const {
    // Binary mode keeps the "\r\n" line ends intact for the exact comparisons.
    std::ifstream in(SavePath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Logged(const std::string& part) const {
    for (const std::string& line : logLines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  // One run of the current test as the runner scene books it.
  void FinishRun(AutoTest& t, int moves) {
    // AddResultLine reads CurrentLevel.movesUsed, so moves must be set before the line is added;
    // runsDone counts the run only afterwards.
    CurrentLevel.movesUsed = moves;
    t.AddResultLine();
    ++t.runsDone;
  }
};

TEST_F(AutoTestRecords, BlocksAreReadAndBadOnesSkipped) {
  // The <Other> block is not loaded as a test, and the block whose Level has a single number is
  // skipped and logged; only the {7, 2} and {12, 0} blocks remain.
  LoadAutoTestsFromText(R"(Enabled = {1}
<AutoTest>
{
   Level = {7, 2}
   Runs = {3}
   GoodHintsPctg = {40}
   AddEndLevelBonus = {1}
   Boosters = {1, 3, 13}
}
<Other>
{
   Level = {1, 0}
}
<AutoTest>
{
   Level = {5}
   Runs = {2}
}
<AutoTest>
{
   Level = {12, 0}
}
)");
  EXPECT_TRUE(AutoTestEnabled);
  ASSERT_EQ(AutoTests.size(), 2u);
  const AutoTest& a = AutoTests[0];
  EXPECT_EQ(a.level, LevelWithType(7, 2));
  EXPECT_EQ(a.runs, 3);
  EXPECT_EQ(a.goodHintsPctg, 40);
  EXPECT_TRUE(a.addEndLevelBonus);
  EXPECT_EQ(a.boosters, (std::vector<int32_t>{1, 3, 13}));
  // Before any run, a loaded test already holds the column header as lines[0].
  ASSERT_EQ(a.lines.size(), 1u);
  EXPECT_EQ(a.lines[0],
            "Booster\tMoves\tTime\tScore\tShuffles\t% complete\tCompleteMoves\tOneStarMoves\tTwoStarsMoves\t"
            "ThreeStarsMoves\t");
  const AutoTest& b = AutoTests[1];
  EXPECT_EQ(b.level, LevelWithType(12, 0));
  // Keys missing from a block leave zero or false.
  EXPECT_EQ(b.runs, 0);
  EXPECT_EQ(b.goodHintsPctg, 0);
  EXPECT_FALSE(b.addEndLevelBonus);
  EXPECT_TRUE(Logged("block 2 has no level number"));
  EXPECT_EQ(CurrentAutoTest, 0u);
  EXPECT_FALSE(AutoTestForceStop);

  AutoTests.clear();
  AutoTestEnabled = false;
  // Loading a missing file must not switch the mode on or add tests.
  LoadAutoTests("autotests.desc");  // no such file: the mode stays off
  EXPECT_FALSE(AutoTestEnabled);
  EXPECT_TRUE(AutoTests.empty());
}

TEST_F(AutoTestRecords, ShippedFileIsOffWithItsSamples) {
  const char* source = std::getenv("PQ_SOURCE_DIR");
  // This test needs the source tree, so it is skipped when the variable is absent.
  if (!source) GTEST_SKIP() << "PQ_SOURCE_DIR unset";
  std::ifstream in(std::string(source) + "/data-src/files/desc/autotests.desc", std::ios::binary);
  LoadAutoTestsFromText(std::string(std::istreambuf_iterator<char>(in), {}));
  // The shipped file keeps the mode off but still loads its two sample tests.
  EXPECT_FALSE(AutoTestEnabled);
  ASSERT_EQ(AutoTests.size(), 2u);
  EXPECT_EQ(AutoTests[0].level, LevelWithType(1, 0));
  EXPECT_EQ(AutoTests[1].level, LevelWithType(7, 2));
  EXPECT_EQ(AutoTests[1].boosters, std::vector<int32_t>{1});
}

TEST_F(AutoTestRecords, ReportNamesAndResultLines) {
  struct Name {
    LevelWithType level;
    const char* name;
  } names[] = {{{7, 0}, "autotest_007_2016_03_05_14_02_09.txt"},
               {{7, 2}, "autotest_007branch_2016_03_05_14_02_09.txt"},
               {{120, 0}, "autotest_120_2016_03_05_14_02_09.txt"}};
  for (const Name& n : names) {
    AutoTest t;
    t.level = n.level;
    // The level is padded to three digits, type 2 adds "branch" and type 0 adds nothing, followed
    // by the date and time of the run.
    EXPECT_EQ(t.ReportName(ToLocalTime(now)), n.name);
  }
  const int32_t stars[3] = {4, 9, -1};
  struct Line {
    std::vector<int32_t> boosters;
    const char* line;
  } lines[] = {{{}, "\t12\t7\t3400\t1\t66\t10\t4\t9\t-1\t"}, {{1, 3}, "1_3_\t12\t7\t3400\t1\t66\t10\t4\t9\t-1\t"}};
  // Booster ids come first, each followed by "_". Every field is followed by a tab, the last one
  // too; the time 7.9 is written as 7, the fraction 0.669 as 66 percent, and the star value -1
  // unchanged.
  for (const Line& l : lines) EXPECT_EQ(AutoTest::ResultLine(l.boosters, 12, 7.9f, 3400, 1, 0.669f, 10, stars), l.line);
  // A level never completed shows -1.
  CurrentLevel.movesUsed = 20;
  AutoTest t;
  // A test with no completion data writes zeros for time, score, shuffles and percent, and -1 for
  // the complete and star moves.
  t.AddResultLine();
  EXPECT_EQ(t.lines.back(), "\t20\t0\t0\t0\t0\t-1\t-1\t-1\t-1\t");
}

TEST_F(AutoTestRecords, ReportsNeverOverwriteEachOtherAndFailuresAreLogged) {
  AutoTest t(ScriptReader("Level = {7, 0}\n"));
  FinishRun(t, 5);
  // All three writes fall in the same second, so the second report gets "_2" and the third "_3"
  // instead of overwriting the first.
  ASSERT_TRUE(t.WriteReport());
  ASSERT_TRUE(t.WriteReport());
  ASSERT_TRUE(t.WriteReport());
  EXPECT_EQ(Reports(), (std::vector<std::string>{"autotest_007_2016_03_05_14_02_09.txt",
                                                 "autotest_007_2016_03_05_14_02_09_2.txt",
                                                 "autotest_007_2016_03_05_14_02_09_3.txt"}));
  // A report holds the header and then each result line, each ended with "\r\n"; lines[1] is the
  // single run booked above.
  EXPECT_EQ(Read("autotest_007_2016_03_05_14_02_09.txt"), std::string(AutoTest::kHeader) + "\r\n" + t.lines[1] + "\r\n");

  // With every save step failing, WriteReport returns false and logs the failure.
  Store::SetSaveFaultHook([](Store::SaveStep) { return false; });
  EXPECT_FALSE(t.WriteReport());
  EXPECT_TRUE(Logged("could not be written"));
}

TEST_F(AutoTestRecords, RunsZeroAndAlchemyTestsWriteHeaderOnlyReports) {
  LoadAutoTestsFromText("Enabled = {1}\n<AutoTest>\n{\n Level = {3, 0}\n Runs = {0}\n}\n"
                        "<AutoTest>\n{\n Level = {10, 1}\n Runs = {2}\n}\n<AutoTest>\n{\n Level = {4, 0}\n Runs = {1}\n}\n");
  // The Runs = {0} test and the {10, 1} test are passed over, each leaving a header-only report,
  // and the {4, 0} test at index 2 is returned.
  AutoTest* t = NextAutoTestRun();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->level, LevelWithType(4, 0));
  EXPECT_EQ(CurrentAutoTest, 2u);
  FinishRun(*t, 3);
  // Once its single run is booked, the next call writes the level 4 report and returns nullptr.
  EXPECT_EQ(NextAutoTestRun(), nullptr);
  EXPECT_EQ(Reports(), (std::vector<std::string>{"autotest_003_2016_03_05_14_02_09.txt",
                                                 "autotest_004_2016_03_05_14_02_09.txt",
                                                 "autotest_010_2016_03_05_14_02_09.txt"}));
  EXPECT_EQ(Read("autotest_003_2016_03_05_14_02_09.txt"), std::string(AutoTest::kHeader) + "\r\n");
  EXPECT_EQ(Read("autotest_010_2016_03_05_14_02_09.txt"), std::string(AutoTest::kHeader) + "\r\n");
  EXPECT_TRUE(Logged("alchemy level"));
}

TEST_F(AutoTestRecords, ForceStopEndsAfterTheCurrentRun) {
  // There is no Enabled key in this text, and NextAutoTestRun still hands out the tests.
  LoadAutoTestsFromText("<AutoTest>\n{\n Level = {1, 0}\n Runs = {5}\n}\n<AutoTest>\n{\n Level = {2, 0}\n Runs = {1}\n}\n"
                        "<AutoTest>\n{\n Level = {3, 0}\n Runs = {1}\n}\n");
  AutoTest* t = NextAutoTestRun();
  ASSERT_EQ(t, &AutoTests[0]);
  FinishRun(*t, 4);
  t = NextAutoTestRun();
  ASSERT_EQ(t, &AutoTests[0]);
  // The stop flag does not cut the run short: the run is still booked, and the next call returns
  // nullptr.
  AutoTestForceStop = true;  // during the second run
  FinishRun(*t, 6);
  EXPECT_EQ(NextAutoTestRun(), nullptr);
  ASSERT_EQ(Reports(), std::vector<std::string>{"autotest_001_2016_03_05_14_02_09.txt"});
  const std::string text = Read("autotest_001_2016_03_05_14_02_09.txt");
  // Three line ends are the header plus the two booked runs; the level 2 and level 3 tests are
  // never started.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
  EXPECT_EQ(AutoTests[1].runsDone, 0);
  EXPECT_EQ(AutoTests[2].runsDone, 0);
}

}  // namespace
