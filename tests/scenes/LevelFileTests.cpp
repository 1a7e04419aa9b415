/*
 * Tests reading level files into the global CurrentLevel. LoadLevelFromText reads the "<Level>"
 * block, and when asked for the expert version it also applies a following "<LevelExpert>" block
 * over it; each "<Tutorial>" block goes to whatever LevelTutorials is installed. Every load starts
 * from defaults, so nothing carries over, and a missing file also resets and logs one line.
 * PrepareLevelData then derives task counters, the colour bag and field rows. CheckLoadedLevel
 * refuses damaged text with one log line naming the file and the reason, and ResetRunning clears
 * the counters of a run in progress.
 */
#include <gtest/gtest.h>

#include "../board/LevelFixtures.h"
#include "Engine/Text/ScriptReader.h"
#include "game/board/level/LevelFile.h"
#include "game/board/level/LevelTutorials.h"
#include "game/scenes/tutorial/TutorialHost.h"

namespace {

// A mode-2 level with three colours, chip and colour tasks, a two-row field and two tutorial
// blocks, plus an expert block that changes only the move limit and the gold score.
const char* kChipTaskLevel = R"(<Level>
{
   Mode = {2}
   Subset = {red, green, blue}
   Random = {50, 30, 20}
   ChipsToCut = {10, 12}
   ColorsToCut = {1, 2, 7, 21, 100, 0}
   FullMoves = {20}
   CompleteScore = {100}
   SilverScore = {200}
   GoldScore = {300}
   FieldTextures = {meadow}
   Field = {1 2 3 0 0 0 0
0 0 0 0 0 0 0}
   <Tutorial>
   {
      Tutorial1 = {text}
      Tutorial2 = {text}
   }
   <Tutorial>
   {
      Tutorial1 = {movestime}
   }
}
<LevelExpert>
{
   FullMoves = {15}
   GoldScore = {500}
}
)";

}  // namespace

// Where the blocks stand decides what is read.
TEST_F(LevelTest, BlockPositionsAndExpertOverride) {
  // The text to load, whether the expert version is asked for, and the expected mode, move limit
  // and gold score; -1 for the mode and 0 for the others are what a level without those keys reads
  // as.
  struct Case {
    const char* text;
    bool expert;
    int mode, moves, gold;
  };
  // In the fourth case another block stands between the level and its expert block, and the mode
  // stays 3, so that expert block is not applied.
  const Case cases[] = {
      {kChipTaskLevel, false, 2, 20, 300},
      {kChipTaskLevel, true, 2, 15, 500},  // only the keys it holds override
      {"<Other>\n{\n}\n<Level>\n{\n Mode = {3}\n}\n", false, -1, 0, 0},  // the level must be first
      {"<Level>\n{\n Mode = {3}\n}\n<Other>\n{\n}\n<LevelExpert>\n{\n Mode = {4}\n}\n", true, 3, 0, 0},
      {"<Level>\n{\n FullMoves = {9}\n}\n", true, -1, 9, 0},  // no "Mode": a score level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Loading succeeds even when "<Level>" is not first and nothing is read.
    EXPECT_TRUE(LoadLevelFromText("t.lvl", c.text, c.expert));
    EXPECT_EQ(CurrentLevel.mode, c.mode);
    EXPECT_EQ(CurrentLevel.moveLimit, c.moves);
    EXPECT_EQ(CurrentLevel.goldScore, c.gold);
    // The flag records the version asked for, even for a file with no expert block, as in the
    // fifth case.
    EXPECT_EQ(CurrentLevel.expert, c.expert);
  }
}

TEST_F(LevelTest, SectionValues) {
  ASSERT_TRUE(LoadLevelFromText("level001.lvl", kChipTaskLevel, false));
  const Level& l = CurrentLevel;
  EXPECT_EQ(l.chipColourNames, (std::vector<std::string>{"red", "green", "blue"}));
  EXPECT_EQ(l.colourShares, (std::vector<int32_t>{50, 30, 20}));
  // Of the values read, 1, 2 and 0 are each lowered by one, while 7, 21 and 100 stay as they are.
  EXPECT_EQ(l.taskCodes, (std::vector<int32_t>{0, 1, 7, 21, 100, -1}));  // 1-based colours made 0-based
  EXPECT_EQ(l.fieldTexture, "meadow");
  // The field text is split at its newline into one row per line.
  EXPECT_EQ(l.fieldRows, (std::vector<std::string>{"1 2 3 0 0 0 0", "0 0 0 0 0 0 0"}));
  EXPECT_EQ(l.snapshot.levelKey, "level001.lvl");
  ASSERT_EQ(TutorialHost::StepCount(), 1);  // the last block wins
  // The single step comes from the second block's only "Tutorial1" value.
  EXPECT_STREQ(TutorialStepKeyword(*TutorialHost::Steps()[0]), "movestime");
}

// SplitFieldRows splits on '\n' when the text has one and otherwise on '\r'; a tab becomes a
// blank, as the fourth case shows.
TEST_F(LevelTest, FieldSeparators) {
  struct Case {
    std::string field;
    std::vector<std::string> rows;
  };
  // Empty text still gives one empty row, not an empty list.
  const Case cases[] = {
      {"a b\nc d", {"a b", "c d"}},
      {"a b\r\nc d", {"a b ", "c d"}},       // '\n' wins; the CR left in a piece becomes a blank
      {"a b\rc d\r", {"a b", "c d", ""}},   // only CRs: split there, the empty last piece kept
      {"a\n\nb", {"a", "", "b"}},
      {"a\tb", {"a b"}},                      // no separator: one row
      {"", {""}},
  };
  for (const Case& c : cases) {
    // Starting from a "stale" row shows that the output is replaced, not appended to.
    std::vector<std::string> rows{"stale"};
    SplitFieldRows(c.field, rows);
    EXPECT_EQ(rows, c.rows) << c.field;
  }
}

// A level file without colours, tasks or field must not inherit the previous level's.
TEST_F(LevelTest, NothingCarriesOverBetweenLoads) {
  ASSERT_TRUE(LoadLevelFromText("a.lvl", kChipTaskLevel, false));
  // A run-time value is set as well, to show that a later load clears it too.
  CurrentLevel.score = 70;
  ASSERT_TRUE(LoadLevelFromText("b.lvl", "<Level>\n{\n Mode = {0}\n}\n", false));
  const Level& l = CurrentLevel;
  EXPECT_TRUE(l.chipColourNames.empty());
  EXPECT_TRUE(l.colourShares.empty());
  EXPECT_TRUE(l.chipTaskCounts.empty());
  EXPECT_TRUE(l.taskCodes.empty());
  EXPECT_TRUE(l.fieldRows.empty());
  EXPECT_TRUE(l.fieldTexture.empty());
  EXPECT_EQ(l.moveLimit, 0);
  EXPECT_EQ(l.score, 0);
  EXPECT_EQ(TutorialHost::StepCount(), 0);
}

// Each file read drops the tutorial before it, then hands on its "<Tutorial>" blocks in order; with
// nothing installed the level still reads.
TEST_F(LevelTest, TutorialBlocksGoToTheInstalledTutorials) {
  // Records "reset" for each Reset call and the "Tutorial1" value of each block passed to
  // LoadBlock, so the order of calls can be compared.
  struct Recording : LevelTutorials {
    std::vector<std::string> calls;
    void Reset() override { calls.push_back("reset"); }
    void LoadBlock(const ScriptReader& block) override {
      std::string first;
      block.GetString("Tutorial1", first);
      calls.push_back(first);
    }
  } recording;
  // The game's own tutorials are saved here and put back at the end, so later tests still see
  // them.
  LevelTutorials* game = GetLevelTutorials();
  SetLevelTutorials(&recording);
  ASSERT_TRUE(LoadLevelFromText("a.lvl", kChipTaskLevel, false));
  ASSERT_TRUE(LoadAlchemyLevelFromText("alchemy003.lvl", "<Tutorial>\n{\n Tutorial1 = {alchemylog}\n}\n"));
  // There is one reset per file, followed by that file's blocks in file order; an alchemy file
  // follows the same path.
  EXPECT_EQ(recording.calls, (std::vector<std::string>{"reset", "text", "movestime", "reset", "alchemylog"}));
  SetLevelTutorials(nullptr);
  EXPECT_TRUE(LoadLevelFromText("a.lvl", kChipTaskLevel, false));
  EXPECT_EQ(CurrentLevel.moveLimit, 20);
  SetLevelTutorials(game);
}

TEST_F(LevelTest, MissingFileResetsAndLogsOnce) {
  ASSERT_TRUE(LoadLevelFromText("a.lvl", kChipTaskLevel, true));
  // Earlier loads may have logged, so the log is cleared and only the missing file's line is
  // counted.
  logLines.clear();
  EXPECT_FALSE(LoadLevel("level999.lvl", false));
  EXPECT_EQ(CurrentLevel.mode, -1);
  EXPECT_EQ(CurrentLevel.moveLimit, 0);
  EXPECT_EQ(CurrentLevel.goldScore, 0);
  EXPECT_TRUE(CurrentLevel.fieldRows.empty());
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("level999.lvl"), std::string::npos);
}

// Any values present before the load show which ones "LightningBonusIdx" overwrites: the bomb
// selector goes to 0, the start selectors to -1 and the level factor to 1.
TEST_F(LevelTest, LightningIndexSetsEverySelector) {
  gameplayParams.BombBonusSelector = 3;
  gameplayParams.WildcardAtStartSelector = 1;
  gameplayParams.LevelFactor = 2.5f;
  ASSERT_TRUE(LoadLevelFromText("a.lvl", "<Level>\n{\n LightningBonusIdx = {2}\n}\n", false));
  EXPECT_EQ(gameplayParams.LightningBonusSelector, 2);
  EXPECT_EQ(gameplayParams.BombBonusSelector, 0);
  EXPECT_EQ(gameplayParams.WildcardAtStartSelector, -1);
  EXPECT_EQ(gameplayParams.BombAtStartSelector, -1);
  EXPECT_EQ(gameplayParams.LightningAtStartSelector, -1);
  EXPECT_EQ(gameplayParams.LevelFactor, 1.0f);
  // Without the key the selectors stay as they are.
  gameplayParams.BombBonusSelector = 1;
  ASSERT_TRUE(LoadLevelFromText("b.lvl", "<Level>\n{\n Mode = {1}\n}\n", false));
  EXPECT_EQ(gameplayParams.BombBonusSelector, 1);
}

// Three flags default to true and "ScoreRequired" defaults to false; the second load, of an empty
// level, shows those defaults restored.
TEST_F(LevelTest, FlagsDefaultOnAndSwitchOff) {
  ASSERT_TRUE(LoadLevelFromText("a.lvl",
                                "<Level>\n{\n ShuffleColors = {0}\n BonusesOnFieldEnabled = {0}\n ScoreEnabled = {0}\n "
                                "ScoreRequired = {1}\n}\n",
                                false));
  EXPECT_FALSE(CurrentLevel.shuffleColours);
  EXPECT_FALSE(CurrentLevel.bonusesOnFieldEnabled);
  EXPECT_FALSE(CurrentLevel.scoreEnabled);
  EXPECT_TRUE(CurrentLevel.scoreRequired);
  ASSERT_TRUE(LoadLevelFromText("b.lvl", "<Level>\n{\n}\n", false));
  EXPECT_TRUE(CurrentLevel.shuffleColours);
  EXPECT_TRUE(CurrentLevel.bonusesOnFieldEnabled);
  EXPECT_TRUE(CurrentLevel.scoreEnabled);
  EXPECT_FALSE(CurrentLevel.scoreRequired);
}

// The loose values 2, 30 and 9 in the text are not taken; the alchemy reader sets mode 6 and a
// move limit of 2.
TEST_F(LevelTest, AlchemyFileReadsOnlyTutorialsAndBackground) {
  ASSERT_TRUE(LoadAlchemyLevelFromText("alchemy003.lvl",
                                       "Mode = {2}\nFullMoves = {30}\nGoldScore = {9}\n<Tutorial>\n{\n Tutorial1 = {alchemylog}\n}\n"));
  EXPECT_EQ(CurrentLevel.mode, 6);
  EXPECT_EQ(CurrentLevel.moveLimit, 2);
  EXPECT_EQ(CurrentLevel.goldScore, 0);
  EXPECT_FALSE(CurrentLevel.expert);
  EXPECT_EQ(TutorialHost::StepCount(), 1);
}

// Three "ChipsToCut" entries give three zero counters, and the single colour 2 reads as code 1 for
// each of them; with no "Field" key, seven rows are made.
TEST_F(LevelTest, PrepareFillsTasksBagAndRows) {
  ASSERT_TRUE(LoadLevelFromText("a.lvl", "<Level>\n{\n Mode = {2}\n Subset = {r, g}\n ChipsToCut = {5, 6, 7}\n ColorsToCut = {2}\n}\n", false));
  PrepareLevelData(CurrentLevel);
  EXPECT_EQ(CurrentLevel.taskCollected, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(CurrentLevel.taskCodes, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(CurrentLevel.ColourBag.size(), 49u);
  EXPECT_EQ(CurrentLevel.fieldRows.size(), 7u);

  // With two "ChainsToCut" entries and no "ColorsToCut", there are two codes of 1.
  ASSERT_TRUE(LoadLevelFromText("b.lvl", "<Level>\n{\n Mode = {4}\n Subset = {r}\n ChainsToCut = {3, 4}\n}\n", false));
  PrepareLevelData(CurrentLevel);
  EXPECT_EQ(CurrentLevel.taskCodes, (std::vector<int32_t>{1, 1}));

  // The alchemy board has no bag and no field rows.
  ASSERT_TRUE(LoadAlchemyLevelFromText("alchemy001.lvl", "Background = {none.png}\n"));
  // The bag is emptied by hand, so the check shows that preparing an alchemy level adds nothing to
  // it.
  CurrentLevel.ColourBag.clear();
  PrepareLevelData(CurrentLevel);
  EXPECT_TRUE(CurrentLevel.ColourBag.empty());
  EXPECT_TRUE(CurrentLevel.fieldRows.empty());
}

// Every field is given a value other than its reset value, so each check shows the reset itself.
TEST_F(LevelTest, ResetRunning) {
  Level& l = CurrentLevel;
  l.elapsedTime = 3;
  l.movesUsed = 4;
  l.score = 5;
  l.lastScoreAdded = 6;
  l.goalReachedMoves = l.goalReachedTime = 7;
  l.starMoves[1] = 2;
  l.endBonusAllowed = false;
  l.goal.parts.resize(2);
  l.goal.taskState = 3;
  l.goal.firstVisibleTask = 2;
  l.snapshot.continues = {1, 1};
  l.ResetRunning();
  EXPECT_EQ(l.elapsedTime, 0.0f);
  EXPECT_EQ(l.movesUsed + l.score + l.lastScoreAdded, 0);
  EXPECT_EQ(l.goalReachedMoves, -1);
  EXPECT_EQ(l.goalReachedTime, -1);
  EXPECT_EQ(l.starMoves[1], -1);
  EXPECT_TRUE(l.endBonusAllowed);
  EXPECT_TRUE(l.goal.parts.empty());
  EXPECT_EQ(l.goal.taskState, 1);
  EXPECT_EQ(l.goal.firstVisibleTask, 0);
  // The continue counters are zeroed but keep their two entries.
  EXPECT_EQ(l.snapshot.continues, (std::vector<int>{0, 0}));
}

// A playable level passes with no log line; each damaged one fails with exactly one line that
// names the file and gives the reason.
TEST_F(LevelTest, DamagedLevelTextIsNamedAndRefused) {
  struct Case {
    const char* text;
    const char* why;  // null: a playable level
  };
  // Control bytes inside the block name or the key name keep them from being recognised, and a
  // field holding only blanks counts as having no rows.
  const Case cases[] = {
      {"<Level>\n{\n Subset = {red, green}\n Field = {1 2\n2 1}\n}\n", nullptr},
      {"<Lev\x01l>\n{\n Subset = {red, green}\n Field = {1 2}\n}\n", "no <Level> block first"},
      {"<Level>\n{\n Subset = {red, green}\n Fiel\x04 = {1 2}\n}\n", "no \"Field\" rows"},
      {"<Level>\n{\n Subset = {red, green}\n Field = {   \n  }\n}\n", "no \"Field\" rows"},
      {"<Level>\n{\n Field = {1 2}\n}\n", "no \"Subset\" colours"},
  };
  for (const Case& c : cases) {
    logLines.clear();
    // The load's result is not checked; CheckLoadedLevel judges what was actually read.
    LoadLevelFromText("level003.lvl", c.text, false);
    EXPECT_EQ(CheckLoadedLevel(CurrentLevel, "level003.lvl"), c.why == nullptr) << c.text;
    if (!c.why) {
      EXPECT_TRUE(logLines.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(logLines.size(), 1u) << c.text;
    EXPECT_NE(logLines[0].find("\"level003.lvl\" does not read as a level"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find(c.why), std::string::npos) << logLines[0];
  }
}
