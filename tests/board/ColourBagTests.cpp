/*
 * Tests for BuildColourBag. It always fills 49 entries split by the level's colour shares, falls
 * back to equal shares with one warning box when the shares do not sum to 100, uses a single
 * colour when the level names none, and shuffles the bag from the GameSrand seed; the bag is then
 * read through NextBagColour.
 */
#include <gtest/gtest.h>

#include "LevelFixtures.h"
#include "Platform/Random.h"

namespace {

// Entries out of range fail the check and are not counted, so counts is never indexed out of
// bounds.
std::vector<int> CountPerColour(const std::vector<int32_t>& bag, size_t colours) {
  std::vector<int> counts(colours, 0);
  for (int32_t c : bag) {
    EXPECT_GE(c, 0);
    EXPECT_LT((size_t)c, colours);
    if (c >= 0 && (size_t)c < colours) ++counts[c];
  }
  return counts;
}

}  // namespace

TEST_F(LevelTest, BagFollowsTheShares) {
  struct Case {
    std::vector<std::string> names;
    std::vector<int32_t> shares;
    std::vector<int> counts;
    size_t warnings;
  };
  // Each row gives the colour names, the shares, the expected count of each colour among the 49
  // entries, and how many warning boxes appear.
  const Case cases[] = {
      {{"r", "g", "b"}, {50, 30, 20}, {25, 15, 9}, 0},
      {{"r", "g", "b"}, {50, 40}, {17, 16, 16}, 1},     // sum 90: equal shares, one warning
      {{"r"}, {}, {49}, 0},                               // one colour: all entries 0
      {{"r", "g"}, {60, 40, 0, 0}, {30, 19}, 0},          // extra shares cut before the sum test
      {{"r", "g", "b", "y"}, {}, {13, 12, 12, 12}, 0},    // no shares: equal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shares.size());
    CurrentLevel = Level{};
    boxes.clear();
    CurrentLevel.chipColourNames = c.names;
    CurrentLevel.colourShares = c.shares;
    // A fixed seed makes the shuffle, and therefore the counts and the start position, repeatable.
    GameSrand(11);
    BuildColourBag(CurrentLevel);
    ASSERT_EQ(CurrentLevel.ColourBag.size(), 49u);
    EXPECT_EQ(CountPerColour(CurrentLevel.ColourBag, c.names.size()), c.counts);
    ASSERT_EQ(boxes.size(), c.warnings);
    if (c.warnings) {
      // The warning is a single box string whose title and text are split by "|".
      EXPECT_EQ(boxes[0], "Level load warning|Sum of randoms should be 100!\nRandom reset to all equal!");
    }
    // The start position always lies within the number of colours, not the length of the bag.
    EXPECT_GE(CurrentLevel.ColourBagPosition, 0);
    EXPECT_LT((size_t)CurrentLevel.ColourBagPosition, c.names.size());
  }
}

TEST_F(LevelTest, BagWithoutColoursUsesOne) {
  // A bag built with no colour names logs the level key, which the loop below looks for.
  CurrentLevel.snapshot.levelKey = "level042.lvl";
  BuildColourBag(CurrentLevel);
  EXPECT_EQ(CountPerColour(CurrentLevel.ColourBag, 1), std::vector<int>{49});
  EXPECT_EQ(CurrentLevel.ColourBagPosition, 0);
  bool named = false;
  for (const std::string& line : logLines) named |= line.find("level042.lvl") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST_F(LevelTest, BagIsShuffledReproduciblyAndReadCyclically) {
  CurrentLevel.chipColourNames = {"r", "g", "b"};
  CurrentLevel.colourShares = {50, 30, 20};
  GameSrand(3);
  BuildColourBag(CurrentLevel);
  const std::vector<int32_t> first = CurrentLevel.ColourBag;
  const int32_t position = CurrentLevel.ColourBagPosition;
  GameSrand(3);
  PresentationRand();  // drawing and sound never move the bag
  BuildColourBag(CurrentLevel);
  EXPECT_EQ(CurrentLevel.ColourBag, first);
  EXPECT_EQ(CurrentLevel.ColourBagPosition, position);
  EXPECT_FALSE(std::is_sorted(first.begin(), first.end()));

  // Index 48 is the last of the 49 entries, so the next read moves to 0 and returns first[0].
  CurrentLevel.ColourBagPosition = 48;
  EXPECT_EQ(CurrentLevel.NextBagColour(), first[0]);  // wraps before reading
  EXPECT_EQ(CurrentLevel.ColourBagPosition, 0);
}
