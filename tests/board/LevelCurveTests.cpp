#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../common/ShippedData.h"
#include "LevelCurve.h"
#include "LevelSource.h"
#include "Platform/Log.h"
#include "game/board/level/LevelPack.h"
#include "game/core/model/GameplayParams.h"

namespace {

class LevelCurveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameplayParams();
    ClearLevelPacks();
    SetLogCapture([](const std::string&) {});  // a thousand runs' log lines
  }
  void TearDown() override {
    SetLogCapture(nullptr);
    ClearLevelPacks();
    ResetGameplayParams();
  }
};

std::string Joined(const std::vector<std::string>& texts) {
  std::string s;
  for (const std::string& t : texts) s += "; " + t;
  return s;
}

// The floor's edges, one row each: what the person's runs of the row miss, by the start of each
// text.
TEST(LevelCurveFloor, EachRuleHoldsAtItsEdge) {
  auto row = [](CurveRow::Limit limit, int position, int wins, double used) {
    CurveRow r;
    r.key = "level0xx";
    r.position = position;
    r.limit = limit;
    r.person = {100, wins, used, 5, 2, 0};
    r.casual = {100, 0, 0, 0, 0, 0};  // the automatic players keep no floor
    return r;
  };
  using L = CurveRow::Limit;
  struct Case {
    CurveRow row;
    std::vector<std::string> misses;  // the start of each text
  };
  const std::vector<Case> cases = {
      {row(L::Moves, 7, 30, 0.40), {}},
      {row(L::Moves, 7, 29, 0.40), {"person wins 29 of 100 (at least 30%)"}},
      {row(L::Moves, 6, 90, 0.50), {}},
      {row(L::Moves, 6, 89, 0.50), {"person wins 89 of 100 (at least 90% on the first 6 levels)"}},
      {row(L::Moves, 9, 100, 0.39), {"person wins use 39% of the moves"}},
      {row(L::Time, 9, 100, 0.39), {"person wins use 39% of the time"}},
      {row(L::ScoreTarget, 9, 100, 14.0), {"person wins take 14.0 moves"}},
      {row(L::ScoreTarget, 9, 100, 15.0), {}},
      {row(L::Moves, 1, 0, 0.0), {"person wins 0 of 100 (at least 30%)", "person wins 0 of 100 (at least 90%"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> misses = CurveFloorMisses(c.row);
    ASSERT_EQ(misses.size(), c.misses.size()) << FormatCurveRow(c.row, CurvePlayers::Person) << Joined(misses);
    for (size_t i = 0; i < misses.size(); ++i) EXPECT_EQ(misses[i].rfind(c.misses[i], 0), 0u) << misses[i];
  }
  CurveRow unplayed;  // the automatic table's rows: no person, no floor
  unplayed.casual = {20, 0, 0, 0, 0, 0};
  EXPECT_TRUE(CurveFloorMisses(unplayed).empty());
}

// What the star scores are set from: the won runs' scores at a share, and the person's chains by
// length (3 to 7 one by one, the rest together, and the median).
TEST(LevelCurveFigures, WinScoresAndChainLengths) {
  CurvePlayer p;
  EXPECT_EQ(WinScoreAt(p, 0.3), 0);
  p.winScores = {100, 200, 300, 400, 500};
  struct Case {
    double share;
    int score;
  } cases[] = {{0.0, 100}, {0.3, 200}, {0.5, 300}, {0.75, 400}, {1.0, 500}, {-1.0, 100}, {2.0, 500}};
  for (const Case& c : cases) EXPECT_EQ(WinScoreAt(p, c.share), c.score) << c.share;
  p.winScores = {700};
  EXPECT_EQ(WinScoreAt(p, 0.75), 700);

  std::vector<int> chains(21, 0);
  chains[3] = 2, chains[4] = 1, chains[6] = 1, chains[9] = 3, chains[20] = 1;  // 8 chains
  EXPECT_EQ(FormatChainLengths(chains), "3 cells 25%, 4 12%, 5 0%, 6 12%, 7 0%, 8 or more 50%; median 6");
  chains.assign(21, 0);
  chains[20] = 1;
  EXPECT_EQ(FormatChainLengths(chains), "3 cells 0%, 4 0%, 5 0%, 6 0%, 7 0%, 8 or more 100%; median 20 or more");
  EXPECT_EQ(FormatChainLengths({}), "no chains");
}

// A level won by its first chain: the share is one move of the limit, and every move left is a
// step of the end-of-level bonus.
TEST_F(LevelCurveTest, AWinByTheFirstChainLeavesTheRestToTheBonus) {
  const char* root = std::getenv("PQ_SOURCE_DIR");
  if (!root) GTEST_SKIP() << "PQ_SOURCE_DIR unset";
  std::unique_ptr<LevelSource> source = LevelSource::Plain(std::string(root) + "/data-src/files");
  LoadPacksAndBalance(*source);  // the chips' points
  std::string cells;
  for (int i = 0; i < 49; ++i) cells += i % 7 ? " 0" : (i ? "\n0" : "0");
  const std::string text =
      "<Level>\n{\n Mode = {0}\n Subset = {red, amber, green}\n FullMoves = {10}\n"
      " CompleteScore = {1}\n SilverScore = {2}\n GoldScore = {3}\n Field = {" + cells + "}\n}\n";
  CurveRow row;
  ASSERT_TRUE(MeasureLevelCurve("levelcurve", text, 1, 3, row));
  EXPECT_EQ(row.limit, CurveRow::Limit::Moves);
  for (const CurvePlayer* p : {&row.casual, &row.weak}) {
    EXPECT_EQ(p->runs, 3);
    EXPECT_EQ(p->wins, 3);
    EXPECT_DOUBLE_EQ(p->used, 0.1);
    EXPECT_DOUBLE_EQ(p->bonusSteps, 9.0);
    EXPECT_DOUBLE_EQ(p->stars, 3.0);
  }
}

// Every board level of the built data, in play order, keeps the floor as a person plays it, on
// the seeds the data was tuned on and on others. Stars mean something: a person's win earns 1.5
// to 2.5 on most levels, one, two and three stars each come often, and the weak automatic player
// (any chain on offer) takes 3 less often than the person.
TEST_F(LevelCurveTest, ShippedLevelsKeepTheFloorAsAPersonPlaysThem) {
  ShippedData data = ShippedData::Locate();
  if (data.folder.empty()) GTEST_SKIP() << "no data folder " << data.error;
  {
    std::unique_ptr<LevelSource> source = LevelSource::Data(data.folder);
    LoadPacksAndBalance(*source);
    constexpr int kRuns = 100;
    std::vector<CurveRow> tuned;
    for (uint32_t firstSeed : {1u, 20001u}) {
      const std::vector<CurveRow> rows = MeasureCurve(*source, firstSeed, kRuns, {}, CurvePlayers::Person);
      ASSERT_GE(rows.size(), 25u);
      EXPECT_EQ(rows.front().key, "level001");
      EXPECT_EQ(rows[5].key, "level006");
      for (const CurveRow& row : rows) {
        EXPECT_EQ(row.person.runs, kRuns) << row.key;
        EXPECT_TRUE(CurveFloorMisses(row).empty()) << "seeds from " << firstSeed << ": "
                                                   << FormatCurveRow(row, CurvePlayers::Person);
      }
      if (tuned.empty()) tuned = rows;
    }
    const std::vector<CurveRow> automatic = MeasureCurve(*source, 1, 50);
    ASSERT_EQ(automatic.size(), tuned.size());
    size_t starsInRange = 0, weakAtMost = 0;
    int personOne = 0, personThree = 0, personWins = 0;
    int personMovesThree = 0, personMovesWins = 0, weakThree = 0, weakWins = 0;  // on a move limit
    double personStars = 0;
    for (size_t i = 0; i < tuned.size(); ++i) {
      const CurvePlayer& p = tuned[i].person;
      const CurvePlayer& w = automatic[i].weak;
      starsInRange += p.stars >= 1.5 && p.stars <= 2.5;
      weakAtMost += (double)w.threeStarWins / std::max(1, w.wins) <= (double)p.threeStarWins / std::max(1, p.wins);
      personOne += p.oneStarWins, personThree += p.threeStarWins, personWins += p.wins;
      personStars += p.stars * p.wins;
      // The automatic players take no time over a move: a clock does not measure them.
      if (tuned[i].limit == CurveRow::Limit::Moves) {
        personMovesThree += p.threeStarWins, personMovesWins += p.wins;
        weakThree += w.threeStarWins, weakWins += w.wins;
      }
    }
    EXPECT_GE(starsInRange * 5, tuned.size() * 4) << "levels whose person's wins earn 1.5 to 2.5 stars";
    EXPECT_NEAR(personStars / personWins, 2.0, 0.2) << "the person's stars on a win";
    EXPECT_GE(personOne * 5, personWins) << "one-star wins";
    EXPECT_GE(personThree * 5, personWins) << "three-star wins";
    EXPECT_GE((personWins - personOne - personThree) * 5, personWins) << "two-star wins";
    EXPECT_GE(weakAtMost * 5, tuned.size() * 4) << "levels where the weak player takes 3 stars as seldom";
    EXPECT_GT((double)personMovesThree / personMovesWins, 2.0 * weakThree / weakWins);
  }
  data.Remove();
}

}  // namespace
