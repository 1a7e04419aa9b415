#include <gtest/gtest.h>

#include "../board/LevelFixtures.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/meta/Meta.h"

namespace {

// Two packs: levels 1-9 (7 with an alchemy, a branch and a comics companion), then 10-12.
const char* kPacks = R"(<LevelPack>
{
   Name = {first}
   Type = {0}
   Levels = {1, 2, 3, 4, 5, 6, 7, 8, 9}
   Alchemy = {7}
   Branches = {7}
   Comics = {7}
}
<LevelPack>
{
   Name = {second}
   Type = {1}
   Levels = {10, 11, 12}
}
)";

class LevelPackTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    LoadLevelPacks(ScriptReader(kPacks));
  }
  LevelPack& First() { return *LevelPacks.packs[0]; }
  LevelPack& Second() { return *LevelPacks.packs[1]; }
  // Main levels 1..n completed with one star each, n + 1 open.
  void PlayUpTo(int n) {
    for (int i = 0; i < n; ++i) First().Levels[i].progress = 2;
    First().Levels[n].progress = 1;
  }
  int Progress(LevelWithType key) {
    LevelPack::LPLevel* e = FindLevelEntry(key);
    return e ? e->progress : -99;
  }
};

}  // namespace

TEST_F(LevelPackTest, PacksAndMarker) {
  ASSERT_EQ(LevelPacks.packs.size(), 2u);
  EXPECT_EQ(Second().Type, 1);
  EXPECT_EQ(LevelPacks.lastLevel, LevelWithType(13, 0));
  EXPECT_EQ(FindLevelPackOfLevel(11), &Second());
  EXPECT_EQ(FindLevelPackOfLevel(13), nullptr);
  EXPECT_EQ(First().GetLevelKey({7, 2}), "level007branch");
  EXPECT_EQ(First().GetLevelKey({6, 1}), "");
  EXPECT_EQ(First().GetLastLevelKey(), "level009");

  ClearLevelPacks();
  LoadLevelPacks(ScriptReader("<LevelPack>\n{\n Name = {empty}\n}\n"));
  EXPECT_EQ(LevelPacks.lastLevel, LevelWithType(1, 0));
}

TEST_F(LevelPackTest, FinishingAMainLevelWithAnAlchemyCompanion) {
  PlayUpTo(6);
  First().RaiseLevelProgress({7, 0}, 2);
  LevelWithType next;
  UnlockNextLevel({7, 0}, next);
  EXPECT_EQ(Progress({7, 0}), 3);
  EXPECT_EQ(Progress({7, 1}), 1);
  EXPECT_EQ(Progress({7, 2}), 1);
  EXPECT_EQ(Progress({8, 0}), 0);  // waits for the alchemy level
  EXPECT_EQ(next, LevelWithType(7, 1));
  LevelWithType current;
  GetLastOpenLevelKey(current);
  EXPECT_EQ(current, LevelWithType(7, 1));  // the companion counts as further

  First().RaiseLevelProgress({7, 1}, 1);
  UnlockNextLevel({7, 1}, next);
  EXPECT_EQ(Progress({8, 0}), 1);
  EXPECT_EQ(next, LevelWithType(8, 0));
}

TEST_F(LevelPackTest, ReplayingAnOlderLevelOpensNothing) {
  PlayUpTo(8);  // 1..8 completed, 9 open
  First().Levels[2].progress = 4;
  LevelWithType next{-5, 0};
  UnlockNextLevel({3, 0}, next);
  EXPECT_EQ(next, LevelWithType(-5, 0));
  EXPECT_EQ(Progress({7, 1}), 0);
  EXPECT_EQ(Progress({10, 0}), 0);
}

TEST_F(LevelPackTest, LastLevelOfAPackOpensTheNextPack) {
  PlayUpTo(8);
  First().Alchemy[0].progress = 2;
  First().Branches[0].progress = 1;
  First().Levels[8].progress = 2;
  LevelWithType next;
  UnlockNextLevel({9, 0}, next);
  EXPECT_EQ(Progress({10, 0}), 1);
  EXPECT_EQ(next, LevelWithType(10, 0));

  for (auto& e : Second().Levels) e.progress = 2;
  UnlockNextLevel({12, 0}, next);
  EXPECT_EQ(next, LevelPacks.lastLevel);
}

TEST_F(LevelPackTest, ComicsFollowTheirMainLevel) {
  EXPECT_FALSE(IsLevelOpen({7, 3}));
  First().OpenLevel(6, 0);
  EXPECT_TRUE(IsLevelOpen({7, 3}));
  EXPECT_EQ(GetLevelProgress({7, 3}), 1);
  EXPECT_FALSE(IsLevelOpen({6, 3}));  // asked as main level 6, still locked
}

TEST_F(LevelPackTest, NextLevelKeyInPlayOrder) {
  struct Case {
    LevelWithType level, next;
  };
  const Case cases[] = {
      {{6, 0}, {7, 0}},  {{7, 0}, {7, 1}},   {{7, 1}, {8, 0}}, {{9, 0}, {10, 0}},
      {{12, 0}, {13, 0}},                 // the marker
      {{6, 1}, {-1, 1}}, {{40, 0}, {-1, 0}},  // no such entry
  };
  for (const Case& c : cases) {
    LevelWithType next;
    GetNextLevelKey(c.level, next);
    EXPECT_EQ(next.level, c.next.level) << c.level.ToString();
    if (c.next.level >= 0) {
      EXPECT_EQ(next, c.next) << c.level.ToString();
    }
  }
}

// The level whose win opens a closed one, as a tap on its mount names it: the main level before
// (its alchemy level when it has one), the last of the pack before, a companion's main level.
TEST_F(LevelPackTest, TheLevelThatOpensEachLevel) {
  struct Case {
    LevelWithType closed, opener;
  };
  const Case cases[] = {
      {{2, 0}, {1, 0}},  {{8, 0}, {7, 1}},  {{7, 1}, {7, 0}},   {{7, 2}, {7, 0}}, {{7, 3}, {6, 0}},
      {{10, 0}, {9, 0}}, {{11, 0}, {10, 0}}, {{1, 0}, {-1, 0}}, {{40, 0}, {-1, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(LevelThatOpens(c.closed), c.opener) << c.closed.ToString();
  EXPECT_EQ(LevelWithType(7, 2).Label(), "7+");
  EXPECT_EQ(LevelWithType(12, 0).Label(), "12");
}

TEST_F(LevelPackTest, QueriesOverPacks) {
  EXPECT_EQ(GetLastOpenLevel(0), 0);
  LevelWithType key;
  GetLastCompletedLevelKey(key);
  EXPECT_EQ(key.level, -1);
  PlayUpTo(7);
  First().Alchemy[0].progress = 3;
  First().Levels[6].tries = 4;
  Second().Levels[0].progress = 1;  // opened out of order: the later pack answers first
  EXPECT_EQ(GetLastOpenLevel(0), 10);
  EXPECT_EQ(GetLastOpenLevel(1), 7);
  EXPECT_EQ(GetLastOpenLevel(2), 0);
  EXPECT_EQ(GetLastCompletedAlchemyLevel(), 7);
  EXPECT_EQ(GetLevelStars({7, 1}), 2);
  EXPECT_EQ(GetLevelStars({8, 0}), 0);  // open only
  EXPECT_EQ(GetLevelTries({7, 0}), 4);
  EXPECT_EQ(GetLevelTries({70, 0}), 0);
  GetLastCompletedLevelKey(key);
  EXPECT_EQ(key, LevelWithType(7, 1));
}

TEST_F(LevelPackTest, ProgressRoundTripPaddedAndRepaired) {
  PlayUpTo(3);
  First().Levels[1].tries = 6;
  ScriptWriter writer;
  SaveLevelPackProgress(writer);
  const std::string saved = writer.Text();
  EXPECT_EQ(saved.find("Comics"), std::string::npos);

  for (auto& e : First().Levels) e = {e.level, 0, 0};
  ScriptReader reader(saved);
  LoadLevelPackProgress(reader);
  EXPECT_EQ(Progress({3, 0}), 2);
  EXPECT_EQ(Progress({4, 0}), 1);
  EXPECT_EQ(GetLevelTries({2, 0}), 6);

  // Short lists pad with 0, long ones are cut, unknown packs skipped; the first level always
  // opens and a completed furthest level gets its successor.
  ClearLevelPacks();
  LoadLevelPacks(ScriptReader(kPacks));
  ScriptReader settings(
      "<LevelPackProgress>\n{\n Name = {second}\n ProgressMain = {4, 2}\n TriesMain = {1, 1, 1, 1, 1}\n}\n"
      "<LevelPackProgress>\n{\n Name = {gone}\n ProgressMain = {4}\n}\n");
  LoadLevelPackProgress(settings);
  EXPECT_EQ(Progress({10, 0}), 4);
  EXPECT_EQ(Progress({11, 0}), 2);
  EXPECT_EQ(Progress({12, 0}), 1);  // repaired: 11 was completed and furthest
  EXPECT_EQ(GetLevelTries({12, 0}), 1);
  EXPECT_EQ(Progress({1, 0}), 1);
}

TEST_F(LevelPackTest, NoPacksAnswerEmpty) {
  ClearLevelPacks();
  ScriptReader settings("<LevelPackProgress>\n{\n Name = {first}\n ProgressMain = {4}\n}\n");
  LoadLevelPackProgress(settings);
  LevelWithType key, next{3, 0};
  GetLastOpenLevelKey(key);
  EXPECT_EQ(key.level, -1);
  UnlockNextLevel({1, 0}, next);
  EXPECT_EQ(next, LevelWithType(3, 0));
  EXPECT_EQ(GetLastOpenLevel(0), 0);
  EXPECT_FALSE(IsLevelOpen({1, 0}));
  EXPECT_EQ(FindLevelPackByName("first"), nullptr);
}

// In-level boosters: match-3 kinds 3..7, alchemy kinds 8 and 9, each from its unlock level or
// with its early unlock.
TEST_F(LevelPackTest, InLevelBoostersFollowUnlocks) {
  gameplayParams.BoosterUnlockLevel = {0, 0, 0, 1, 3, 9, 9, 9, 1, 9, 0, 0, 0};
  PlayUpTo(3);  // level 4 is the furthest open
  boosterHost = BoosterHost{};
  boosterHost.boosters[6].unlocked = true;
  CurrentLevel.mode = 0;
  BuildLevelBoosterList(CurrentLevel);
  EXPECT_EQ(CurrentLevel.levelBoosters, (std::vector<int32_t>{3, 4, 6}));
  CurrentLevel.mode = 6;
  BuildLevelBoosterList(CurrentLevel);
  EXPECT_EQ(CurrentLevel.levelBoosters, (std::vector<int32_t>{8}));
  boosterHost = BoosterHost{};
}

// A level completed before is replayed with its expert variant.
TEST_F(LevelPackTest, LoadByKeyPassesExpertFromProgress) {
  PlayUpTo(3);
  LoadLevelByKey({3, 0});
  EXPECT_TRUE(CurrentLevel.expert);
  LoadLevelByKey({4, 0});  // open, not completed
  EXPECT_FALSE(CurrentLevel.expert);
  LoadLevelByKey({7, 1});
  EXPECT_EQ(CurrentLevel.mode, 6);
}
