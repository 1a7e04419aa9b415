#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "LevelCheck.h"
#include "LevelFixtures.h"
#include "LevelSource.h"
#include "Platform/Folders.h"
#include "game/board/level/LevelFile.h"

TEST(LevelCheck, Descriptors) {
  struct Case {
    const char* descriptor;
    size_t problems;
  };
  const Case cases[] = {
      {"0", 0},     {"4", 0},      {"5", 1},  // colour 5 of four
      {"1e2", 0},   {"0f1m3", 0},  {"0g2t4", 0}, {"ae2", 0}, {"bx", 0}, {"d", 0}, {"n", 0},
      {"+", 0},     {"-", 0},      {"0jkl", 0},  {"0pq", 0}, {"0y", 0},
      {"e", 1},     {"x", 1},                     // no kind named
      {"0z", 1},    {"", 1},       {"0 ", 1},
      {"12", 1},                                  // two digits: colour 12
  };
  for (const Case& c : cases) EXPECT_EQ(CheckDescriptor(c.descriptor, 4).size(), c.problems) << c.descriptor;
}

TEST_F(LevelTest, CheckListsEveryProblem) {
  ASSERT_TRUE(LoadLevelFromText("bad.lvl",
                                "<Level>\n{\n Mode = {2}\n Subset = {r, g}\n Random = {50, 40}\n ColorsToCut = {3}\n"
                                " CompleteScore = {300}\n SilverScore = {200}\n GoldScore = {400}\n"
                                " Field = {0 0 0 0 0 0 0\n0  0 0 0 0 0 0\n0 0 0 0 0 0 3}\n}\n",
                                false));
  const std::vector<std::string> problems = CheckLevel(CurrentLevel);
  // Shares, rows, the double blank (eight pieces, one empty), colour 3, no chip tasks,
  // task colour 3, no limit, stars.
  EXPECT_EQ(problems.size(), 9u);

  ASSERT_TRUE(LoadLevelFromText("good.lvl",
                                "<Level>\n{\n Mode = {1}\n Subset = {r, g}\n FullMoves = {10}\n CompleteScore = {1}\n"
                                " SilverScore = {2}\n GoldScore = {3}\n Field = {0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n"
                                "0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0y}\n}\n",
                                false));
  EXPECT_TRUE(CheckLevel(CurrentLevel).empty());
}

// What a level played from a source saves goes to a folder of the source's own, removed with it;
// the game's save folder then names nothing, so a later save makes nothing rather than writing
// into a folder that is gone.
TEST(LevelSourceTest, SavesGoToAFolderOfItsOwnWhileItStands) {
  std::string folder;
  {
    const std::unique_ptr<LevelSource> source = LevelSource::Plain("no-such-folder");
    folder = SaveFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
  }
  EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
  EXPECT_EQ(SaveFolder(), "");
}
