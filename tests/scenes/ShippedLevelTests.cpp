#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "../board/LevelFixtures.h"
#include "Engine/Text/ScriptReader.h"
#include "LevelSource.h"
#include "game/scenes/tutorial/TutorialHost.h"

// The first level teaches the first chain: its tutorial's chain is three fixed chips of one colour
// along the bottom row, and no other chip of that colour touches them.
TEST_F(LevelTest, FirstLevelShowsAChainOfOneColour) {
  const char* root = std::getenv("PQ_SOURCE_DIR");
  if (!root) GTEST_SKIP() << "PQ_SOURCE_DIR unset";
  std::unique_ptr<LevelSource> source = LevelSource::Plain(std::string(root) + "/data-src/files");
  ASSERT_TRUE(LoadLevelFrom(*source, "level001", false));
  std::vector<TileIdx> chain;
  for (const auto& step : TutorialHost::Steps()) {
    step->GetChain(chain);
    if (!chain.empty()) break;
  }
  EXPECT_EQ(chain, (std::vector<TileIdx>{{6, 0}, {6, 1}, {6, 2}}));
  ASSERT_EQ(CurrentLevel.fieldRows.size(), 7u);
  auto cell = [&](int row, int column) { return CurrentLevel.fieldRows[row].substr((size_t)column * 2, 1); };
  const std::string colour = cell(6, 0);
  EXPECT_GE(colour, "1");
  EXPECT_EQ(cell(6, 1), colour);
  EXPECT_EQ(cell(6, 2), colour);
  for (auto [r, c] : {std::pair{5, 0}, {5, 1}, {5, 2}, {5, 3}, {6, 3}}) EXPECT_NE(cell(r, c), colour) << r << "," << c;
  EXPECT_FALSE(CurrentLevel.shuffleColours);
}

// A board level without its score shows no moves counter and gives one star whatever the play:
// every shipped board level keeps both.
TEST_F(LevelTest, ShippedBoardLevelsShowTheirScoreAndMoves) {
  const char* root = std::getenv("PQ_SOURCE_DIR");
  if (!root) GTEST_SKIP() << "PQ_SOURCE_DIR unset";
  std::unique_ptr<LevelSource> source = LevelSource::Plain(std::string(root) + "/data-src/files");
  int boards = 0;
  for (int number = 1; number <= 24; ++number) {
    char key[16];
    std::snprintf(key, sizeof key, "level%03d", number);
    ASSERT_TRUE(LoadLevelFrom(*source, key, false)) << key;
    if (CurrentLevel.mode == kModeAlchemy) continue;
    ++boards;
    EXPECT_TRUE(CurrentLevel.scoreEnabled) << key;
  }
  EXPECT_EQ(boards, 24);
}
