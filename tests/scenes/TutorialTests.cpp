/*
 * Tests how tutorial steps are parsed from their token lists and how the static TutorialHost runs
 * them: which answers each step class gives, how a block is loaded, centre offsets, first-launch
 * skipping, completion saving, grants, and the seam the boards query. The helpers turn short
 * script text into tokens, steps and loaded blocks the same way the shipped level blocks are read.
 * TutorialHost keeps its steps, current index and completed list in shared static state, so the
 * fixture resets it before and after each test. It also captures log lines so a test can check
 * what the host reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "Platform/Log.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/core/events/AnalyticsSystem.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/BoosterHost.h"
#include "game/scenes/tutorial/Tutorial.h"
#include "game/scenes/tutorial/TutorialBoard.h"
#include "game/scenes/tutorial/TutorialHost.h"

namespace {

// Wraps the list in a "T = {...}" entry so ScriptReader splits it exactly as it splits a shipped
// "TutorialN" entry. An empty list yields no tokens, and ParseTutorialStep then returns null.
std::vector<std::string> Tokens(const std::string& list) {
  std::vector<std::string> tokens;
  ScriptReader("T = {" + list + "}").GetStringList("T", tokens);
  return tokens;
}

// Returns null for an empty list or an unknown first keyword, as the "hop" and "" cases below
// expect.
std::unique_ptr<Tutorial> Step(const std::string& list) { return ParseTutorialStep(Tokens(list)); }

// Replaces the host's loaded steps and block options with those of the given block body.
void Load(const std::string& body) { TutorialHost::LoadFromLevel(ScriptReader(body)); }

// Each pair is a row and a column, in that order, for TileIdx.
std::vector<TileIdx> Cells(std::initializer_list<std::pair<int, int>> pairs) {
  std::vector<TileIdx> out;
  for (auto [r, c] : pairs) out.push_back(TileIdx(r, c));
  return out;
}

// Stores each grant as {item or kind, amount, source, level number}, so a test can compare a whole
// record at once. It hears of grants only after it is pushed onto StatListeners.
struct GrantRecorder : AnalyticsSystem {
  std::vector<std::vector<int32_t>> boosters, resources;
  void OnBoosterAdded(int32_t item, int32_t amount, int32_t source, const LevelWithType& level) override {
    boosters.push_back({item, amount, source, level.level});
  }
  void OnResourceAdded(int32_t kind, int32_t amount, int32_t source, const LevelWithType& level) override {
    resources.push_back({kind, amount, source, level.level});
  }
};

// Reset runs on both sides of each test because the host state is static and would otherwise leak
// between tests. The log capture is cleared in TearDown before the fixture goes, since the lambda
// holds this.
class TutorialSteps : public SaveFolderFixture {
 protected:
  void SetUp() override {
    SaveFolderFixture::SetUp();
    TutorialHost::Reset();
    TutorialHost::Completed().clear();
    SetLogCapture([this](const std::string& line) { logLines.push_back(line); });
  }
  void TearDown() override {
    SetLogCapture(nullptr);
    TutorialHost::Reset();
    TutorialHost::Completed().clear();
    SaveFolderFixture::TearDown();
  }
  // Matches a substring anywhere in any captured line, so callers only need to pass a distinctive
  // part of the message.
  bool Logged(const std::string& part) const {
    for (const std::string& line : logLines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> logLines;
};

// Every class's answers, queries 0 and 3 to 16 in slot order (Y yes, - no); the cell queries are
// asked for a cell of the step and one outside it, the action queries for the step's own action
// (2) and another (5).
TEST_F(TutorialSteps, EveryClassAnswersItsTable) {
  // The answers string is laid out in the same groups as the got string built below: four board
  // queries, a space, the log lock, the own and other action locks, apply and cancel, the own and
  // other target actions, the two tap queries, the booster report, and alchemy guidance. value is
  // -1 for every step that is not an alchemy step.
  struct Row {
    const char* tokens;
    const char* answers;  // 0 3 4 5 6 7(own) 7(other) 8 9 10(own) 10(other) 11 12 13 16
    bool lockedIn, lockedOut;
    int chainLength, element, value;
  };
  const Row rows[] = {
      {"text", "--Y- Y YY YY -- -- - -", false, false, 0, 0, -1},
      {"movestime", "--Y- Y YY YY -- Y- - -", false, false, 0, 0, -1},
      {"tilechain, 1, 1, 1, 2", "Y--Y Y YY YY -- -- - -", false, true, 2, 0, -1},
      {"tileforaction, 1, 1", "YY-Y Y YY YY -- -- - -", false, true, 0, 0, -1},
      {"applyaction, 1, 1", "Y--Y Y YY -Y -- -- Y -", false, true, 0, 0, -1},
      {"touchaction, 2", "Y--Y Y -Y YY Y- -- - -", true, true, 0, 0, -1},
      {"addaction, 0, 0", "---Y Y YY YY -- -Y - -", false, false, 0, 0, -1},
      {"adddiamonds, 0", "---Y Y YY YY -- -- - -", false, false, 0, 0, -1},
      {"alchemy, fire, 3", "Y--Y Y YY YY -- -- - Y", false, false, 0, 7, 2},
      {"alchemylog", "Y--Y - YY YY -- -- - -", false, false, 0, 0, -1},
  };
  // Registering "fire" as 7 lets "alchemy, fire, 3" resolve to element 7. Its value comes out as
  // 2, the number minus 1.
  RegisterAlchemyElement(7, "fire");
  for (const Row& row : rows) {
    std::unique_ptr<Tutorial> t = Step(row.tokens);
    ASSERT_NE(t, nullptr) << row.tokens;
    auto yn = [](bool b) { return b ? 'Y' : '-'; };
    std::string got;
    got += yn(t->RestrictsBoard());
    got += yn(t->PicksTileForAction());
    got += yn(t->AdvancesOnTap());
    got += yn(t->IsPauseLocked());
    got += ' ';
    got += yn(t->IsAlchemyLogLocked());
    got += ' ';
    got += yn(t->IsActionLocked(2));
    got += yn(t->IsActionLocked(5));
    got += ' ';
    got += yn(t->IsApplyLocked());
    got += yn(t->IsCancelLocked());
    got += ' ';
    got += yn(t->IsTargetAction(2));
    got += yn(t->IsTargetAction(5));
    got += ' ';
    got += yn(t->HighlightsMovesTime());
    got += yn(t->AdvancesOnBoardTap());
    got += ' ';
    got += yn(t->SuppressesBoosterReport());
    got += ' ';
    got += yn(t->GuidesAlchemy());
    EXPECT_EQ(got, row.answers) << row.tokens;
    EXPECT_EQ(t->IsCellLocked(TileIdx(1, 1)), row.lockedIn) << row.tokens;
    EXPECT_EQ(t->IsCellLocked(TileIdx(5, 5)), row.lockedOut) << row.tokens;
    EXPECT_EQ(t->GetChainLength(), row.chainLength) << row.tokens;
    EXPECT_EQ(t->GetAlchemyElement(), row.element) << row.tokens;
    EXPECT_EQ(t->GetAlchemyValue(), row.value) << row.tokens;
    // The chain is seeded with one outside cell. Only the tilechain row ends with two cells, its
    // (1,1) and (1,2). Every other class leaves the size at 1.
    std::vector<TileIdx> chain = Cells({{9, 9}});
    t->GetChain(chain);
    EXPECT_EQ(chain.size(), std::string(row.tokens).rfind("tilechain", 0) == 0 ? 2u : 1u) << row.tokens;
  }
}

TEST_F(TutorialSteps, TokensMarkersAndCells) {
  struct Case {
    const char* tokens;
    // A null keyword marks a list that must fail to parse.
    const char* keyword;  // null: no step
    bool hasText, firstLaunch;
    std::vector<TileIdx> cells, bonus;
  };
  // The firstlaunch marker counts only when it comes after notext. Odd number counts drop the
  // trailing number on each side of bonuscells, and a token with no digits reads as 0.
  const Case cases[] = {
      {"text", "text", true, false, {}, {}},
      {"text, notext, firstlaunch", "text", false, true, {}, {}},
      {"text, firstlaunch, notext", "text", false, false, {}, {}},  // "firstlaunch" stays data
      {"text, notext", "text", false, false, {}, {}},
      {"tilechain, 3, 3, 3, 4, 3, 5, bonuscells, 4, 4", "tilechain", true, false, Cells({{3, 3}, {3, 4}, {3, 5}}),
       Cells({{4, 4}})},
      {"tilechain, 3, 3, 3", "tilechain", true, false, Cells({{3, 3}}), {}},  // odd count: the last number dropped
      {"tilechain, 1, 2, 3, bonuscells, 4, 5, 6", "tilechain", true, false, Cells({{1, 2}}), Cells({{4, 5}})},
      {"tileforaction, 2, 2, bonuscells, 4, 4, firstlaunch", "tileforaction", true, true, Cells({{2, 2}}), {}},
      {"applyaction, 0, 6, 1", "applyaction", true, false, Cells({{0, 6}}), {}},
      {"tilechain, x, 2", "tilechain", true, false, Cells({{0, 2}}), {}},  // no digits: 0
      {"hop, 1, 2", nullptr, true, false, {}, {}},
      {"", nullptr, true, false, {}, {}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Tutorial> t = Step(c.tokens);
    if (!c.keyword) {
      EXPECT_EQ(t, nullptr) << c.tokens;
      continue;
    }
    ASSERT_NE(t, nullptr) << c.tokens;
    EXPECT_STREQ(TutorialStepKeyword(*t), c.keyword) << c.tokens;
    EXPECT_EQ(t->hasText, c.hasText) << c.tokens;
    EXPECT_EQ(t->firstLaunchOnly, c.firstLaunch) << c.tokens;
    if (auto* chain = dynamic_cast<TileChainTutorial*>(t.get())) {
      EXPECT_EQ(chain->chain, c.cells) << c.tokens;
      EXPECT_EQ(chain->bonusCells, c.bonus) << c.tokens;
    }
    if (auto* pick = dynamic_cast<TileForActionTutorial*>(t.get())) {
      EXPECT_EQ(pick->cells, c.cells) << c.tokens;
    }
    if (auto* apply = dynamic_cast<ApplyActionTutorial*>(t.get())) {
      EXPECT_EQ(apply->cells, c.cells) << c.tokens;
    }
  }
  // addaction takes the booster first and the count second. touchaction given no number gets
  // action -1.
  auto add = Step("addaction, 4, 2");
  EXPECT_EQ(dynamic_cast<AddActionTutorial&>(*add).booster, 4);
  EXPECT_EQ(dynamic_cast<AddActionTutorial&>(*add).count, 2);
  EXPECT_EQ(dynamic_cast<TouchActionTutorial&>(*Step("touchaction")).action, -1);
  // An unregistered element name gives element 0. Its value is still the number minus 1, here 1 -
  // 1 = 0.
  EXPECT_EQ(Step("alchemy, nothing, 1")->GetAlchemyElement(), 0);  // unknown element: 0, number minus 1
  EXPECT_EQ(Step("alchemy, nothing, 1")->GetAlchemyValue(), 0);
}

// Steps run from "Tutorial1" up to the first missing or empty entry; unknown keywords are skipped.
TEST_F(TutorialSteps, BlockStopsAtTheFirstGap) {
  // Tutorial2's unknown keyword is skipped, and the empty Tutorial4 ends the block, so only text
  // and movestime load. Tutorial5 is never read.
  Load("Tutorial1 = {text}\nTutorial2 = {jump}\nTutorial3 = {movestime}\nTutorial4 = {}\nTutorial5 = {text}\n");
  ASSERT_EQ(TutorialHost::StepCount(), 2);
  EXPECT_STREQ(TutorialStepKeyword(*TutorialHost::Steps()[1]), "movestime");
  // With no Tutorial1 the scan stops at once and no steps load. FadeField then falls back to true.
  Load("Tutorial2 = {text}\n");
  EXPECT_EQ(TutorialHost::StepCount(), 0);
  EXPECT_TRUE(TutorialHost::FadeField());
  Load("Tutorial1 = {text}\nFadeField = {0}\n");
  EXPECT_FALSE(TutorialHost::FadeField());
}

TEST_F(TutorialSteps, CenterOffsetCountsAndOrientation) {
  struct Case {
    const char* offset;
    Vec2 portrait, landscape;
  };
  // Each case maps offset numbers to the expected centre in a tall window and in a wide one.
  const Case cases[] = {
      {"1, 2", {110, 220}, {110, 220}},
      {"1, 2, -1, 0", {110, 220}, {90, 200}},
      {"1, 2, 3", {110, 220}, {110, 220}},  // any other count uses the first pair
      {"1", {100, 200}, {100, 200}},        // one number: no offsets
      {"", {100, 200}, {100, 200}},
  };
  for (const Case& c : cases) {
    Load(std::string("Tutorial1 = {text}\nCenterOffset = {") + c.offset + "}\n");
    // The third argument scales the offsets. With "1, 2" the base (100, 200) becomes (100 + 1·10,
    // 200 + 2·10) = (110, 220). With four numbers the wide window uses the second pair instead:
    // (100 - 10, 200 + 0) = (90, 200).
    TutorialHost::SetCenter({100, 200}, {600, 800}, 10);
    EXPECT_FLOAT_EQ(TutorialHost::Center().x, c.portrait.x) << c.offset;
    EXPECT_FLOAT_EQ(TutorialHost::Center().y, c.portrait.y) << c.offset;
    TutorialHost::SetCenter({100, 200}, {800, 600}, 10);
    EXPECT_FLOAT_EQ(TutorialHost::Center().x, c.landscape.x) << c.offset;
    EXPECT_FLOAT_EQ(TutorialHost::Center().y, c.landscape.y) << c.offset;
  }
  // At least one of the offset lists with an unusual count is reported in the log.
  EXPECT_TRUE(Logged("CenterOffset"));
}

TEST_F(TutorialSteps, StartAndWillRunSkipLeadingFirstLaunchStepsOfACompletedKey) {
  // Steps 1 and 2 are first-launch steps, step 3 is a normal step, and step 4 is first-launch
  // again. This lets the test show that only the leading first-launch run is skipped.
  const char* body =
      "Tutorial1 = {text, firstlaunch}\nTutorial2 = {text, notext, firstlaunch}\nTutorial3 = {movestime}\n"
      "Tutorial4 = {text, firstlaunch}\n";
  const LevelWithType key(1, 0);
  Load("");
  EXPECT_FALSE(TutorialHost::WillRun(key));  // no steps
  Load(body);
  EXPECT_TRUE(TutorialHost::WillRun(key));
  TutorialHost::StartLevelTutorial(key);
  EXPECT_EQ(TutorialHost::CurrentIndex(), 0);  // not completed: everything shows
  EXPECT_EQ(TutorialHost::RunningKey(), key);

  // Once the key is completed, start skips the two leading first-launch steps, so the current
  // index and the scan start are both 2.
  TutorialHost::Completed().push_back(key);
  Load(body);
  EXPECT_TRUE(TutorialHost::WillRun(key));
  TutorialHost::StartLevelTutorial(key);
  EXPECT_EQ(TutorialHost::CurrentIndex(), 2);
  EXPECT_EQ(TutorialHost::ScanStart(), 2);
  TutorialHost::NextStep();
  EXPECT_EQ(TutorialHost::CurrentIndex(), 3);  // a first-launch step after a normal one still shows

  // Only first-launch steps, completed: nothing shows and the host is reset.
  Load("Tutorial1 = {text, firstlaunch}\nCenterOffset = {1, 1}\nFadeField = {0}\n");
  EXPECT_FALSE(TutorialHost::WillRun(key));
  EXPECT_TRUE(TutorialHost::WillRun({2, 0}));  // another level's key is not completed
  TutorialHost::StartLevelTutorial(key);
  EXPECT_FALSE(TutorialHost::IsStepCurrent());
  EXPECT_EQ(TutorialHost::StepCount(), 0);
  EXPECT_TRUE(TutorialHost::CenterOffsets().empty());
  EXPECT_TRUE(TutorialHost::FadeField());
  EXPECT_EQ(TutorialHost::RunningKey().level, -1);
}

// writes counts saves made through the fixture's folder. The save happens only when the last step
// is passed. A further NextStep with nothing current neither adds a duplicate key nor saves again.
TEST_F(TutorialSteps, PassingTheLastStepCompletesOnceAndSaves) {
  Load("Tutorial1 = {text}\nTutorial2 = {text}\n");
  TutorialHost::StartLevelTutorial({2, 0});
  TutorialHost::NextStep();
  EXPECT_TRUE(TutorialHost::IsStepCurrent());
  EXPECT_EQ(writes, 0);
  TutorialHost::NextStep();
  EXPECT_FALSE(TutorialHost::IsStepCurrent());
  EXPECT_EQ(TutorialHost::Completed(), (std::vector<LevelWithType>{{2, 0}}));
  EXPECT_EQ(writes, 1);
  TutorialHost::NextStep();
  EXPECT_EQ(TutorialHost::Completed().size(), 1u);
  EXPECT_EQ(writes, 1);
  // The completed key is stored as flat number pairs under "Complete" in settings.txt.
  EXPECT_NE(ReadPlain("settings.txt").find("Complete={ 2, 0 }"), std::string::npos) << ReadPlain("settings.txt");
}

TEST_F(TutorialSteps, AdvanceOnActionOnlyForActionSteps) {
  struct Case {
    const char* tokens;
    bool advances;
  };
  const Case cases[] = {{"touchaction, 3", true}, {"applyaction, 1, 1", true}, {"tileforaction, 1, 1", false},
                        {"tilechain, 1, 1", false}, {"text", false},          {"addaction, 3, 1", false}};
  for (const Case& c : cases) {
    // Each case loads two steps, so an advance shows as index 1. Only touchaction and applyaction
    // move on an action.
    Load(std::string("Tutorial1 = {") + c.tokens + "}\nTutorial2 = {text}\n");
    TutorialHost::StartLevelTutorial({-1, 0});
    TutorialHost::AdvanceOnAction();
    EXPECT_EQ(TutorialHost::CurrentIndex(), c.advances ? 1 : 0) << c.tokens;
  }
}

TEST_F(TutorialSteps, AnswersWithNoCurrentStep) {
  // The same defaults hold with an empty host and with steps loaded but not started. The board,
  // tiles and pause stay free, while the log, apply and cancel stay locked.
  for (int loaded = 0; loaded < 2; ++loaded) {
    if (loaded) Load("Tutorial1 = {alchemy, x, 5}\n");  // loaded but not started
    EXPECT_FALSE(TutorialHost::IsStepCurrent());
    EXPECT_EQ(TutorialHost::CurrentStep(), nullptr);
    EXPECT_FALSE(TutorialHost::IsTileLocked(TileIdx(0, 0)));
    EXPECT_FALSE(TutorialHost::IsPauseLocked());
    EXPECT_TRUE(TutorialHost::IsAlchemyLogLocked());
    EXPECT_TRUE(TutorialHost::IsApplyLocked());
    EXPECT_TRUE(TutorialHost::IsCancelLocked());
    EXPECT_FALSE(TutorialHost::AdvancesOnBoardTap());
    EXPECT_EQ(TutorialHost::FindStepValue(0), -1);
  }
  // With no current step, NextStep completes nothing, so no key is recorded.
  TutorialHost::NextStep();  // nothing to advance, nothing completed
  EXPECT_TRUE(TutorialHost::Completed().empty());
}

// A step takes a tap only once its own text has stood on the screen; the mark goes with the step
// (the next one, a new start, a reset), and a step without text has nothing to wait for.
TEST_F(TutorialSteps, TapStepsWaitForTheirTextOnScreen) {
  const GameFieldTutorial& seam = TheGameFieldTutorial();
  // Step 1 has text, step 2 (addaction) has text and waits for a board tap, and step 3 is notext.
  // The marks below show that each step's mark is cleared on advance, restart and reset.
  Load("Tutorial1 = {text}\nTutorial2 = {addaction, 3, 0}\nTutorial3 = {text, notext}\n");
  TutorialHost::MarkTextOnScreen();  // no step yet: nothing marked
  TutorialHost::StartLevelTutorial({2, 0});
  EXPECT_FALSE(TutorialHost::IsTextOnScreen());
  EXPECT_FALSE(seam.AdvancesOnTap());
  TutorialHost::MarkTextOnScreen();
  EXPECT_TRUE(seam.AdvancesOnTap());
  TutorialHost::StartLevelTutorial({2, 0});  // started again: its text comes up again
  EXPECT_FALSE(seam.AdvancesOnTap());
  TutorialHost::MarkTextOnScreen();
  TutorialHost::NextStep();
  EXPECT_FALSE(seam.AdvancesOnBoardTap());
  TutorialHost::MarkTextOnScreen();
  EXPECT_TRUE(seam.AdvancesOnBoardTap());
  TutorialHost::NextStep();
  EXPECT_TRUE(seam.AdvancesOnTap());  // no text to read
  TutorialHost::Reset();
  EXPECT_FALSE(TutorialHost::IsTextOnScreen());
}

// Elements 3 and 4 are registered so the steps resolve by name. FindStepValue scans every loaded
// step from the first.
TEST_F(TutorialSteps, FindStepValueLooksAtEveryStep) {
  RegisterAlchemyElement(3, "water");
  RegisterAlchemyElement(4, "earth");
  Load("Tutorial1 = {alchemy, water, 2}\nTutorial2 = {alchemylog}\nTutorial3 = {alchemy, earth, 4}\n"
       "Tutorial4 = {alchemy, earth, 9}\n");
  TutorialHost::StartLevelTutorial({10, 1});
  // Element 4 first appears in Tutorial3, which gives 4 - 1 = 3. The later earth step with value 9
  // is never reached. Water's 2 gives 1, and an element with no step gives -1.
  EXPECT_EQ(TutorialHost::FindStepValue(4), 3);  // the first matching step, not the current one
  EXPECT_EQ(TutorialHost::FindStepValue(3), 1);
  EXPECT_EQ(TutorialHost::FindStepValue(5), -1);
  TutorialHost::NextStep();
  EXPECT_FALSE(TutorialHost::IsAlchemyLogLocked());  // the log step leaves its button open
  EXPECT_TRUE(TutorialHost::IsPauseLocked());
}

TEST_F(TutorialSteps, GrantingStepsGiveAndTellTheListeners) {
  // The event bus state and boosterHost are reset before and after, so the grants counted are only
  // this test's.
  GameEventBus::ResetState();
  GrantRecorder recorder;
  StatListeners::Get()->push_back(&recorder);
  boosterHost = BoosterHost{};
  Load("Tutorial1 = {addaction, 4, 2}\nTutorial2 = {addaction, 13, 1}\nTutorial3 = {addaction, 4, 0}\n"
       "Tutorial4 = {adddiamonds, 25}\nTutorial5 = {adddiamonds, -3}\n");
  TutorialHost::StartLevelTutorial({4, 0});
  // Four advances from step 1 begin all five steps. Only addaction 4 x 2 and adddiamonds 25 grant
  // anything, so the booster counts total 2. Zero counts, negative diamonds and booster 13 are
  // refused and logged.
  for (int i = 0; i < 4; ++i) TutorialHost::NextStep();
  EXPECT_EQ(boosterHost.boosters[4].count, 2u);
  int total = 0;
  for (const BoosterState& b : boosterHost.boosters) total += (int)b.count;
  EXPECT_EQ(total, 2);
  ASSERT_EQ(recorder.boosters.size(), 1u);
  EXPECT_EQ(recorder.boosters[0][0], 4);
  EXPECT_EQ(recorder.boosters[0][1], 2);
  EXPECT_EQ(recorder.boosters[0][2], 2);  // source: tutorial
  ASSERT_EQ(recorder.resources.size(), 1u);
  // Diamonds arrive as resource kind 0 with source 2, the same source as the booster grant, and
  // carry the same level.
  EXPECT_EQ(recorder.resources[0], (std::vector<int32_t>{0, 25, 2, recorder.boosters[0][3]}));
  EXPECT_TRUE(Logged("addaction 13 x 1 grants nothing"));
  EXPECT_TRUE(Logged("addaction 4 x 0 grants nothing"));
  EXPECT_TRUE(Logged("adddiamonds -3 grants nothing"));
  GameEventBus::ResetState();
  boosterHost = BoosterHost{};
}

// The completed set goes through "settings.txt" with the scene keys; a scene tutorial read from a
// missing file leaves no steps.
TEST_F(TutorialSteps, CompletionRecordAndSceneTutorials) {
  // The save folder holds no _levelfail.lvl, so nothing loads and the file name is logged. The
  // scene file written next is read from the same folder.
  TutorialHost::LoadFromFile("_levelfail.lvl");
  EXPECT_EQ(TutorialHost::StepCount(), 0);
  EXPECT_TRUE(Logged("_levelfail.lvl"));
  WritePlain("_scene.lvl", "Tutorial1 = {text}\nTutorial2 = {text}\n");
  TutorialHost::LoadFromFile("_scene.lvl");
  EXPECT_EQ(TutorialHost::StepCount(), 2);
  TutorialHost::StartLevelTutorial({-1, 0});
  // The second call adds nothing, so the level-fail key appears once in the saved list, before {1,
  // 0} and the start-booster key.
  TutorialHost::CompleteLevelFailTutorial();
  TutorialHost::CompleteLevelFailTutorial();
  TutorialHost::Completed().push_back({1, 0});
  TutorialHost::CompleteStartBoosterTutorial();
  EXPECT_TRUE(TutorialHost::IsCompleted(TutorialHost::LevelFailKey()));

  const std::string text = SettingsStore::BuildText();
  EXPECT_NE(text.find("Complete={ 1, 101, 1, 0, 1, 102 }"), std::string::npos) << text;
  TutorialHost::Completed().clear();
  SettingsStore::LoadText(text);
  EXPECT_EQ(TutorialHost::Completed(), (std::vector<LevelWithType>{{1, 101}, {1, 0}, {1, 102}}));
  // LoadText replaces the list rather than adding to it. Of the numbers 5, 0, 7 only the full pair
  // (5, 0) is kept.
  SettingsStore::LoadText("<Tutorials>\n{\n Complete = {5, 0, 7}\n}\n");  // a trailing odd number is ignored
  EXPECT_EQ(TutorialHost::Completed(), (std::vector<LevelWithType>{{5, 0}}));
}

// The boards ask the running step through the game's seam; it advances and logs each step.
TEST_F(TutorialSteps, BoardsSeeTheRunningStep) {
  GameFieldTutorial& seam = TheGameFieldTutorial();
  seam.Restart();
  // The chain runs along row 6, and step 2 is a notext touchaction. Before the start the seam
  // reports no step and locks no cell.
  Load("Tutorial1 = {tilechain, 6, 0, 6, 1, 6, 2}\nTutorial2 = {touchaction, 4, notext}\nFadeField = {0}\n");
  EXPECT_FALSE(seam.StepRunning());
  EXPECT_FALSE(seam.IsCellLocked(TileIdx(0, 0)));
  TutorialHost::StartLevelTutorial({3, 0});
  EXPECT_TRUE(seam.StepRunning());
  EXPECT_TRUE(seam.RestrictsBoard());
  EXPECT_FALSE(seam.FadesBoard());
  EXPECT_EQ(seam.ChainLength(), 3);
  // A chain step locks every cell outside its chain, such as (5, 0), and leaves its own cells,
  // such as (6, 2), open.
  EXPECT_TRUE(seam.IsCellLocked(TileIdx(5, 0)));
  EXPECT_FALSE(seam.IsCellLocked(TileIdx(6, 2)));
  std::vector<TileIdx> bonus;
  seam.BonusTargetCells(bonus);
  EXPECT_EQ(bonus.size(), 3u);
  // The text key is built from the running key's level as a three-digit number plus the step
  // number counted from 1.
  EXPECT_EQ(seam.TextKey(), "level003_tutorial1");
  EXPECT_TRUE(Logged("tutorial: step 0 begins, cells: 6,0 6,1 6,2"));
  // A pop-up's tutorial over the level (the continue offer's) is not the board's: it neither
  // lights nor locks the board's cells.
  TutorialHost::SetSceneTutorial(true);
  EXPECT_FALSE(seam.StepRunning());
  EXPECT_FALSE(seam.RestrictsBoard());
  EXPECT_FALSE(seam.IsCellLocked(TileIdx(5, 0)));
  EXPECT_EQ(seam.ChainLength(), 0);
  TutorialHost::SetSceneTutorial(false);

  // AdvanceOnAction ignores a chain step, and only Advance moves it on. On the touchaction step an
  // action passes the last step, which completes key {3, 0}.
  seam.AdvanceOnAction("");  // a chain step does not wait for an action
  EXPECT_EQ(TutorialHost::CurrentIndex(), 0);
  seam.Advance("");
  EXPECT_EQ(TutorialHost::CurrentIndex(), 1);
  EXPECT_TRUE(seam.Text().empty());  // the step has no text
  EXPECT_FALSE(seam.HidesBoosterUse());
  seam.AdvanceOnAction("");
  EXPECT_FALSE(seam.StepRunning());
  EXPECT_TRUE(TutorialHost::IsCompleted({3, 0}));
}

}  // namespace
