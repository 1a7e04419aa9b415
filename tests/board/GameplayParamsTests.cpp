/*
 * Checks that a gameplay-parameters script overrides the built-in values key by key, and that the
 * lookup helpers read those values back. Lists clamp to their last entry, pair lists are read as
 * thresholds, bonus kinds are chosen by selector and direction, idle animations are drawn by
 * weight and booster offers are sliced from parallel lists. Each test feeds text through Load,
 * then inspects gameplayParams and logLines.
 */
#include <gtest/gtest.h>

#include "Engine/Text/ScriptReader.h"
#include "LevelFixtures.h"

namespace {
// Wraps the text in a ScriptReader so each test loads a script in one call.
void Load(const std::string& text) { LoadGameplayParams(ScriptReader(text)); }
}  // namespace

TEST_F(LevelTest, EmptyFileKeepsBuiltIns) {
  Load("");
  const GameplayParams& g = gameplayParams;
  EXPECT_EQ(g.LivesMaxValue, 5);
  EXPECT_EQ(g.LivesRefillTime, 3600);
  EXPECT_EQ(g.ExtraMovesValue, 5);
  EXPECT_EQ(g.ExtraTimeValue, 15);
  EXPECT_EQ(g.EndLevelBonusScoreStep, 1000);
  EXPECT_EQ(g.RateGameStartLevel, LevelWithType(10, 0));
  EXPECT_EQ(g.NotificationPermissionRequestAtLevel, LevelWithType(-1, 0));
  EXPECT_EQ(g.WildcardAtStartSelector, -1);
  EXPECT_EQ(g.LevelFactor, 1.0f);
  // From the second spin on the price grows with the spin index: 5 at index 1, 11 at index 3.
  EXPECT_EQ(GetWheelSpinPrice(0), 0);  // the first spin is free
  EXPECT_EQ(GetWheelSpinPrice(1), 5);
  EXPECT_EQ(GetWheelSpinPrice(3), 11);
}

TEST_F(LevelTest, KeysOfEveryType) {
  Load("LivesMaxValue = {8}\nExpertModeScoreMultiplier = {2.5}\nBoosterTutorialLevel = {level004, level008}\n"
       "DailyBonusStartLevel = {4, 1}\nTutorialStartLevel = {3}\nMapAutoOpenNextLevel = {1, 0, 2, 1, 7}\n"
       "DailyBonusBigRewardDay = {3, 7}\nDailyBonusBigRewardType = {2}\nDailyBonusBigRewardNum = {5, 100}\n");
  const GameplayParams& g = gameplayParams;
  EXPECT_EQ(g.LivesMaxValue, 8);
  EXPECT_EQ(g.ExpertModeScoreMultiplier, 2.5f);
  EXPECT_EQ(g.BoosterTutorialLevel, (std::vector<std::string>{"level004", "level008"}));
  EXPECT_EQ(g.DailyBonusStartLevel, LevelWithType(4, 1));
  EXPECT_EQ(g.TutorialStartLevel, LevelWithType(1, 0));  // one number: the built-in stays
  // An odd pair list drops its last number.
  EXPECT_EQ(g.MapAutoOpenNextLevel.size(), 2u);
  // The list {1, 0, 2, 1, 7} becomes the pairs (1, 0) and (2, 1); the trailing 7 has no partner,
  // so (7, 0) is absent.
  EXPECT_TRUE(IsMapAutoOpenNextLevel({2, 1}));
  EXPECT_FALSE(IsMapAutoOpenNextLevel({7, 0}));
  EXPECT_EQ(logLines.size(), 2u);  // the short pair and the odd list
  EXPECT_TRUE(IsDailyBonusBigRewardDay(7));
  EXPECT_FALSE(IsDailyBonusBigRewardDay(4));
  // A day's reward is looked up by its position in DailyBonusBigRewardDay: day 3 is first and gets
  // type 2, while day 7 is second and lies past the one-entry type list.
  EXPECT_EQ(GetDailyBonusBigRewardType(3), 2);
  EXPECT_EQ(GetDailyBonusBigRewardType(7), 0);  // past the type list
  EXPECT_EQ(GetDailyBonusBigRewardNum(7), 100);
  EXPECT_EQ(GetDailyBonusBigRewardNum(4), 0);
}

TEST_F(LevelTest, ListEdges) {
  EXPECT_EQ(GetScorePerTile(0), 0);  // no list
  EXPECT_EQ(GetBonusRefill(5.0f), 0.0f);
  Load("ScorePerTile = {10, 20, 30}\nBonusRefill = {0, 1, 10, 2}\n");
  EXPECT_EQ(GetScorePerTile(0), 10);
  EXPECT_EQ(GetScorePerTile(2), 30);
  // An index past the end clamps to the last entry, so 9 reads 30.
  EXPECT_EQ(GetScorePerTile(9), 30);
  // The pairs act as thresholds (0 gives 1, 10 gives 2): x takes the value of the highest
  // threshold not above it, and 0 below every threshold.
  const std::pair<float, float> refill[] = {{-1, 0}, {0, 1}, {9.5f, 1}, {10, 2}, {1000, 2}};
  for (auto [x, value] : refill) EXPECT_EQ(GetBonusRefill(x), value) << x;
}

TEST_F(LevelTest, BonusKindsByDirection) {
  Load("LightningBonus = {1, 2, 3, 9}\nBombBonus = {4, 5, 6}\n");
  struct Case {
    int lightningSelector, bombSelector, direction, kind;
  };
  const Case cases[] = {
      {0, 0, 2, 1}, {0, 0, 3, 1}, {0, 0, 0, 2}, {1, 0, 1, 2},  // entries 1, 2: rows left/right, else columns
      {2, 0, 0, 3},                                            // entry 3: the cross
      {3, 0, 0, 0}, {4, 0, 0, 0}, {-1, 0, 2, 0},               // unknown entry, past the end, none
      {0, 0, 5, 4}, {0, 1, 8, 5}, {0, 2, 4, 0}, {0, 7, 6, 0},  // diagonals and none use the bomb rule
  };
  // The selectors are written straight into gameplayParams, so the cases share one loaded script.
  for (const Case& c : cases) {
    gameplayParams.LightningBonusSelector = c.lightningSelector;
    gameplayParams.BombBonusSelector = c.bombSelector;
    EXPECT_EQ(GetBonusKindFor(c.direction), c.kind)
        << c.lightningSelector << " " << c.bombSelector << " " << c.direction;
  }
}

TEST_F(LevelTest, LevelBonusFlags) {
  // As the cases show, flag 11 and flag 0 both set the lightning selector to 1, flag 12 sets it to
  // 2, and a following 2 sets the wildcard selector to 1.
  ApplyLevelBonusFlags({11});
  EXPECT_EQ(gameplayParams.LightningAtStartSelector, 1);
  ApplyLevelBonusFlags({12, 2});
  EXPECT_EQ(gameplayParams.LightningAtStartSelector, 2);
  EXPECT_EQ(gameplayParams.WildcardAtStartSelector, 1);
  ApplyLevelBonusFlags({0});
  EXPECT_EQ(gameplayParams.LightningAtStartSelector, 1);
}

TEST_F(LevelTest, NormaliseBonusCounts) {
  struct Case {
    int in[6], out[6];
  };
  const Case cases[] = {
      {{1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}},  // one lightning stays
      {{1, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0}},  // two lightnings: a cross
      {{0, 0, 0, 2, 0, 0}, {0, 0, 0, 1, 0, 0}},
      {{0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 1, 0}},  // one bomb stays
      {{0, 0, 0, 0, 2, 0}, {0, 0, 0, 0, 0, 1}},  // two bombs: the big bomb
      {{1, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 1}},  // a lightning with a bomb: the big bomb
      {{0, 0, 0, 0, 0, 2}, {0, 0, 0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    int out[6];
    // Counts are merged into stronger bonuses, so two big bombs come out as one cross and one big
    // bomb.
    NormaliseBonusCounts(c.in, out);
    EXPECT_EQ(std::vector<int>(out, out + 6), std::vector<int>(c.out, c.out + 6));
  }
}

TEST_F(LevelTest, IdleAnimationWeights) {
  EXPECT_EQ(PickChipIdleAnimation(), 9);  // no weights
  Load("ChipIdleAnimationWeights = {1, 3}\n");
  // Weights are stored as running totals: a roll of 0 picks animation 9 and rolls 1 to 3 pick 10,
  // the animation after the first total above the roll.
  EXPECT_EQ(gameplayParams.ChipIdleAnimationWeights, (std::vector<int>{1, 4}));
  EXPECT_EQ(ChipIdleAnimationFor(0), 9);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(ChipIdleAnimationFor(r), 10);
  for (int i = 0; i < 50; ++i) {
    const int a = PickChipIdleAnimation();
    EXPECT_TRUE(a == 9 || a == 10);
  }
  Load("ChipIdleAnimationWeights = {0, 0}\n");
  EXPECT_EQ(PickChipIdleAnimation(), 9);  // zero weights: no division by zero
}

TEST_F(LevelTest, BoosterOffers) {
  Load("BoosterOfferNumber = {2}\nBoosterPrice = {10, 20, 30, 40}\nBoosterNumberToBuy = {1, 3, 5, 7}\n");
  std::vector<int> prices, sizes;
  // Offers for booster 1 start at index 1 × 2 = 2 of the price and size lists, giving 30 and 40
  // with sizes 5 and 7.
  GetBoosterOffers(1, prices, sizes);
  EXPECT_EQ(prices, (std::vector<int>{30, 40}));
  EXPECT_EQ(sizes, (std::vector<int>{5, 7}));
  // Cleared so the check below shows that offers past the lists append nothing.
  prices.clear();
  GetBoosterOffers(13, prices, sizes);
  GetBoosterOffers(5, prices, sizes);  // past the lists
  EXPECT_TRUE(prices.empty());
}
