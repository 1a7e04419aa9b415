/*
 * Tests the alchemy tables: element lookup, reactions and levels read from desc text, the recipe
 * walk, Bezier flight paths, and the reaction log kept in the store. Each test starts with empty
 * tables, an empty log and duplicates disallowed, and every emitted log line is captured so
 * messages can be matched word for word. Elements are registered before any desc text is loaded,
 * because reactions and levels that name an unknown element are dropped with a log line. Saved
 * files are compared as bytes against the expected text run through WithChecksum and the same XOR
 * scrambling, so the exact file format is fixed by these tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../store/StoreFixture.h"
#include "Engine/Text/Scrambler.h"
#include "Engine/Text/ScriptReader.h"
#include "Platform/Log.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/board/alchemy/AlchemyLog.h"
#include "game/core/settings/SaveFile.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"

namespace {

// Index order: none, the four base elements, then composites.
const char* const kElements[] = {"", "water", "fire", "earth", "air", "steam", "mud", "lava", "stone", "sand", "glass"};

// Each block covers one case: steam and mud both use the water/fire pair, so only the first is
// kept; lava is locked below level 3; stone lists three names; the first glass names an unknown
// element and the second names only one, so neither is loaded; the <Ignored> block is of another
// kind and adds nothing.
const char* const kReactions = R"(
<Reaction>
{
   Element = {steam}
   Chain = {fire, water}
}
<Reaction>
{
   Element = {mud}
   Chain = {water, fire}
}
<Reaction>
{
   Element = {lava}
   Chain = {earth, fire}
   UnlockLevel = {3}
}
<Reaction>
{
   Element = {stone}
   Chain = {lava, air, water}
}
<Reaction>
{
   Element = {sand}
   Chain = {stone, water}
}
<Reaction>
{
   Element = {glass}
   Chain = {sand, unobtainium}
}
<Reaction>
{
   Element = {glass}
   Chain = {sand}
}
<Ignored>
{
   Element = {mud}
   Chain = {earth, water}
}
)";

// Resets the alchemy globals on both sides of each test, so no test sees reactions, levels or log
// entries left by another.
class AlchemyTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    Init();
    ClearAlchemyTables();
    AlchemyLogReactions.clear();
    AllowDuplicateReactions = false;
    // The capture keeps each line with its trailing newline, which is why the expected messages
    // below end in "\n".
    SetLogCapture([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    // The capture is removed first, so that no line logged during teardown is pushed into this
    // fixture's vector.
    SetLogCapture(nullptr);
    ClearAlchemyTables();
    AlchemyLogReactions.clear();
    AllowDuplicateReactions = false;
    StoreFixture::TearDown();
  }
  void RegisterFixtureElements() {
    // Registers each name at its array index, which makes water 1, fire 2, earth 3, air 4, steam
    // 5, mud 6, lava 7, stone 8, sand 9 and glass 10; the numeric keys in the tests below follow
    // from these indices.
    for (int i = 0; i < (int)std::size(kElements); ++i) RegisterAlchemyElement(i, kElements[i]);
  }
  // Dereferences the lookup result directly, so it is only used with names that are registered.
  AEType Id(const std::string& name) { return AlchemyElementIdByName(name)->index; }
  std::string Scrambled(std::string text) {
    // XorScramble works in place on the copy, giving the bytes expected on disk for a given plain
    // text.
    XorScramble(text);
    return text;
  }
  std::string Logged() {
    std::string all;
    for (const std::string& l : log) all += l;
    return all;
  }
  std::vector<std::string> log;
};

}  // namespace

TEST_F(AlchemyTest, ElementsAreLookedUpByNameAndIndex) {
  RegisterFixtureElements();
  // The expectations show the table is kept sorted by name and that looking up a repeated name
  // returns the first registration.
  RegisterAlchemyElement(20, "fire");  // a repeated name keeps its first index
  EXPECT_EQ(Id("fire"), 2);
  EXPECT_EQ(AlchemyElementIdByName(""), nullptr);  // even though entry 0 has the empty name
  EXPECT_EQ(AlchemyElementIdByName("ice"), nullptr);
  EXPECT_EQ(FindAlchemyElement(0), nullptr);
  EXPECT_EQ(FindAlchemyElement(99), nullptr);
  std::string name = "stale";
  // The output string is overwritten on a hit and emptied on a miss.
  GetAlchemyElementName(6, name);
  EXPECT_EQ(name, "mud");
  GetAlchemyElementName(99, name);
  EXPECT_EQ(name, "");
  EXPECT_EQ(AlchemyElementNames().size(), std::size(kElements));
  EXPECT_EQ(AlchemyElementNames()[2], "fire");
  for (size_t i = 1; i < alchemyTables.AlchemyElements.size(); ++i)
    EXPECT_LT(alchemyTables.AlchemyElements[i - 1]->name, alchemyTables.AlchemyElements[i]->name);
}

TEST_F(AlchemyTest, ReactionsKeepTheFirstPairAndSkipBadRecords) {
  RegisterFixtureElements();
  LoadAlchemyDescText("reactions.desc", kReactions);
  // The expectations show the key as smaller index times 1000 plus larger, whatever the written
  // order: fire 2 and water 1 give 1002, earth 3 and fire 2 give 2003.
  const AlchemyReaction* steam = FindAlchemyReaction(ReactionKey(1, 2), 0);
  ASSERT_NE(steam, nullptr);
  EXPECT_EQ(steam->key, 1002);  // inputs written fire, water
  EXPECT_EQ(steam->element, Id("steam"));  // the second block for the pair (mud) is ignored
  EXPECT_EQ(FindAlchemyReaction(2003, 2), nullptr);  // below the unlock level
  EXPECT_NE(FindAlchemyReaction(2003, 3), nullptr);
  // Stone's chain is lava 7, air 4, water 1; only the first two names form the key 4007.
  EXPECT_NE(FindAlchemyReaction(4007, 0), nullptr);  // a third chain name is ignored
  EXPECT_EQ(FindReactionByResult(Id("glass")), nullptr);
  EXPECT_EQ(FindReactionByResult(Id("mud")), nullptr);  // only in a block of another kind
  // Only steam, lava, stone and sand are loaded, kept in ascending key order.
  EXPECT_EQ(alchemyTables.AlchemyReactions.size(), 4u);
  for (size_t i = 1; i < alchemyTables.AlchemyReactions.size(); ++i)
    EXPECT_LT(alchemyTables.AlchemyReactions[i - 1]->key, alchemyTables.AlchemyReactions[i]->key);
  const std::string logged = Logged();
  EXPECT_NE(logged.find("reactions.desc: reaction names unknown element \"unobtainium\""), std::string::npos) << logged;
  EXPECT_NE(logged.find("reactions.desc: reaction \"glass\" needs two \"Chain\" names"), std::string::npos) << logged;
}

TEST_F(AlchemyTest, RecipesListInputsFirstAndEndOnGapsAndCycles) {
  RegisterFixtureElements();
  LoadAlchemyDescText("reactions.desc", kReactions);
  std::vector<int32_t> keys;
  CollectRecipeReactions(Id("steam"), keys);
  EXPECT_EQ(keys, (std::vector<int32_t>{1002}));
  keys.clear();
  CollectRecipeReactions(Id("sand"), keys);
  // Inputs are listed before the reaction that uses them: lava 2003 from earth and fire, then
  // stone 4007 from lava and air, then sand 1008 from stone and water; base elements add no key.
  EXPECT_EQ(keys, (std::vector<int32_t>{2003, 4007, 1008}));
  keys.clear();
  CollectRecipeReactions(Id("glass"), keys);  // no reaction makes it
  CollectRecipeReactions(Id("water"), keys);
  EXPECT_TRUE(keys.empty());

  // mud needs steam, steam needs mud: the walk still ends, and a repeated input is walked once.
  ClearAlchemyTables();
  RegisterFixtureElements();
  LoadAlchemyDescText("cycle.desc", R"(
<Reaction>
{
   Element = {mud}
   Chain = {steam, water}
}
<Reaction>
{
   Element = {steam}
   Chain = {mud, fire}
}
<Reaction>
{
   Element = {glass}
   Chain = {mud, mud}
}
)");
  CollectRecipeReactions(Id("glass"), keys);
  // The walk goes glass to mud to steam, whose mud input is already on the path and is not walked
  // again; keys then come out innermost first: steam 2006, mud 1005, glass 6006 once despite its
  // two mud inputs.
  EXPECT_EQ(keys, (std::vector<int32_t>{2006, 1005, 6006}));
}

TEST_F(AlchemyTest, LevelsInheritNamesAndCounts) {
  RegisterFixtureElements();
  LoadAlchemyDescText("alchemylevels.desc", R"(
<AlchemyLevel>
{
   Level = {alchemy012}
   FinalElements = {steam, lava, mud}
   StartElements1 = {water, fire}
   BaseElements11 = {1, 0, 0, 0}
   BaseElements12 = {0, 2, 0, 0, 7}
   BaseElements21 = {0, 0, 3, 0}
   StartElements3 = {water, fire, earth}
}
<AlchemyLevel>
{
   Level = {bonus}
}
<AlchemyLevel>
{
   Level = {alchemy013}
   FinalElements = {steam, ice, mud}
   StartElements1 = {water, fire}
   StartElements3 = {water, wood}
}
)");
  ASSERT_EQ(alchemyTables.AlchemyLevels.size(), 3u);
  const AlchemyLevel* level = FindAlchemyLevel("alchemy012");
  ASSERT_EQ(level, alchemyTables.AlchemyLevels[0].get());
  // The number is read from the level name, while a name without one, such as bonus, gets -1.
  EXPECT_EQ(level->number, 12);
  ASSERT_EQ(level->reactionSettings.size(), 3u);
  const auto& t1 = level->reactionSettings[0];
  const auto& t2 = level->reactionSettings[1];
  const auto& t3 = level->reactionSettings[2];
  EXPECT_EQ(t1.finalElement, Id("steam"));
  EXPECT_EQ(t1.startElements, (std::vector<AEType>{1, 2}));
  using Counts = std::vector<std::vector<int32_t>>;
  // A row keeps at most four counts; the fifth is dropped with a log line.
  EXPECT_EQ(t1.baseElements, (Counts{{1, 0, 0, 0}, {0, 2, 0, 0}}));  // the fifth count ignored
  // A task lacking its own StartElements or second BaseElements row reuses the previous task's
  // start list or its own first row.
  EXPECT_EQ(t2.startElements, t1.startElements);                      // no StartElements2
  EXPECT_EQ(t2.baseElements, (Counts{{0, 0, 3, 0}, {0, 0, 3, 0}}));    // no BaseElements22
  EXPECT_EQ(t3.startElements, (std::vector<AEType>{1, 2, 3}));
  EXPECT_EQ(t3.baseElements, (Counts{{}, {}, {}}));  // counts do not carry over between tasks
  std::vector<int32_t> sums = {9};
  level->SumBaseElements(sums);
  // The output is reset to four zeros before adding every row of every task: column three is 3
  // plus 3 from task 2, and the initial 9 is gone.
  EXPECT_EQ(sums, (std::vector<int32_t>{1, 2, 6, 0}));

  const AlchemyLevel* bonus = FindAlchemyLevel("bonus");
  ASSERT_NE(bonus, nullptr);
  EXPECT_EQ(bonus->number, -1);
  EXPECT_TRUE(bonus->reactionSettings.empty());

  // Tasks naming unknown elements are dropped, the rest of the level stays.
  const AlchemyLevel* partial = FindAlchemyLevel("alchemy013");
  ASSERT_NE(partial, nullptr);
  ASSERT_EQ(partial->reactionSettings.size(), 1u);
  EXPECT_EQ(partial->reactionSettings[0].finalElement, Id("steam"));
  const std::string logged = Logged();
  for (const char* line : {"level \"alchemy012\" BaseElements12 holds more than four counts, the rest ignored",
                           "level \"alchemy013\" names unknown element \"ice\", skipped",
                           "level \"alchemy013\" names unknown element \"wood\", skipped"})
    EXPECT_NE(logged.find(std::string("alchemylevels.desc: ") + line + "\n"), std::string::npos) << line << "\n" << logged;
  EXPECT_EQ(FindAlchemyLevel("alchemy014"), nullptr);
}

TEST_F(AlchemyTest, BezierPathsStopAtTheFirstGapAndAnyFileHoldsAnyRecord) {
  RegisterFixtureElements();
  LoadAlchemyDescText("bezier.desc", R"(
Bezier1 = {0, 0, 0.5, 1, 1, 0}
Bezier2 = {0, 0, 1, 0}
Bezier4 = {0, 0, 1, 1}
<Reaction>
{
   Element = {steam}
   Chain = {water, fire}
}
)");
  // Paths are read as Bezier1, Bezier2 and so on until a number is missing, so Bezier4 is never
  // read; coordinates come in x,y pairs, six numbers giving three points.
  ASSERT_EQ(alchemyTables.AlchemyBezierPaths.size(), 2u);
  ASSERT_EQ(alchemyTables.AlchemyBezierPaths[0].size(), 3u);
  EXPECT_EQ(alchemyTables.AlchemyBezierPaths[0][1].x, 0.5f);
  EXPECT_EQ(alchemyTables.AlchemyBezierPaths[0][1].y, 1.0f);
  EXPECT_NE(FindAlchemyReaction(1002, 0), nullptr);
  // A later file appends its paths; a single number yields no point and ends the list.
  LoadAlchemyDescText("more.desc", "Bezier1 = {0, 0, 2, 2}\nBezier2 = {5}\nBezier3 = {0, 0, 3, 3}\n");
  EXPECT_EQ(alchemyTables.AlchemyBezierPaths.size(), 3u);
  // A missing file leaves the tables as they were.
  LoadAlchemyDesc("absent.desc");
  EXPECT_EQ(alchemyTables.AlchemyBezierPaths.size(), 3u);
}

TEST_F(AlchemyTest, LogSavesItsExactTextScrambled) {
  EXPECT_EQ(AlchemyLogText(), "Reactions={ }\nAllowDuplicateReactions=0\n");
  EXPECT_TRUE(AddReactionToLog(1002));
  // With duplicates disallowed, a key already in the log is refused and returns false.
  EXPECT_FALSE(AddReactionToLog(1002));
  EXPECT_TRUE(AddReactionToLog(2003));
  const std::string expected = "Reactions={ 1002, 2003 }\nAllowDuplicateReactions=0\n";
  // Each accepted key rewrites the whole file at once.
  EXPECT_EQ(Get("save/alchemylog.txt"), Scrambled(WithChecksum(expected)));  // with its checksum line

  AlchemyLogReactions = {7};
  // Loading replaces the list in memory rather than appending to it.
  LoadAlchemyLog("alchemylog.txt");
  EXPECT_EQ(AlchemyLogReactions, (std::vector<int32_t>{1002, 2003}));
  LoadAlchemyLog("absent.txt");  // leaves everything as it is
  EXPECT_EQ(AlchemyLogReactions.size(), 2u);
  EXPECT_EQ(Logged(), "No saved absent.txt\n");
}

TEST_F(AlchemyTest, DuplicatesFromTheFileAreRecordedEachTime) {
  // This file is scrambled without a checksum line and is still accepted.
  Put("save/alchemylog.txt", Scrambled("Reactions={ 1002 }\nAllowDuplicateReactions=1\n"));
  Init();
  LoadAlchemyLog("alchemylog.txt");
  EXPECT_TRUE(AllowDuplicateReactions);
  EXPECT_TRUE(AddReactionToLog(1002));
  EXPECT_TRUE(AddReactionToLog(1002));
  // With the flag set from the file, every add is recorded, including repeats of the loaded key.
  EXPECT_EQ(Get("save/alchemylog.txt"), Scrambled(WithChecksum("Reactions={ 1002, 1002, 1002 }\nAllowDuplicateReactions=1\n")));
  // A file without the flag keeps the one in memory; one without the list keeps the list.
  ParseAlchemyLog("Reactions={ 3004 }\n");
  EXPECT_TRUE(AllowDuplicateReactions);
  ParseAlchemyLog("AllowDuplicateReactions=0\n");
  EXPECT_EQ(AlchemyLogReactions, (std::vector<int32_t>{3004}));
  EXPECT_FALSE(AllowDuplicateReactions);
}

TEST_F(AlchemyTest, AFailedSaveIsLoggedAndTheKeyWaitsForTheNextSave) {
  ASSERT_TRUE(AddReactionToLog(1002));
  const std::string before = Get("save/alchemylog.txt");
  for (auto step : {Store::SaveStep::Write, Store::SaveStep::Rename}) {
    log.clear();
    Store::SetSaveFaultHook([step](Store::SaveStep s) { return s != step; });
    // The hook fails only the chosen step; the add still returns true and keeps the key in memory
    // while the stored file stays as before.
    EXPECT_TRUE(AddReactionToLog(2003 + (int)step));
    Store::SetSaveFaultHook(nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Cannot write alchemylog.txt\n"), 1) << Logged();
    EXPECT_EQ(Get("save/alchemylog.txt"), before);
  }
  ASSERT_TRUE(AddReactionToLog(3004));
  // The next successful save writes all four keys, including 2003 and 2004 whose saves failed.
  EXPECT_EQ(Get("save/alchemylog.txt"), Scrambled(WithChecksum("Reactions={ 1002, 2003, 2004, 3004 }\nAllowDuplicateReactions=0\n")));
}

TEST_F(AlchemyTest, ElementsAreKnownOnceARecordedReactionUsesOrMakesThem) {
  RegisterFixtureElements();
  LoadAlchemyDescText("reactions.desc", kReactions);
  EXPECT_FALSE(IsElementKnown(1));  // empty log
  // The unlock level plays no part here: the inputs and the result of a logged reaction all become
  // known.
  AlchemyLogReactions = {2003};  // fire + earth -> lava, locked until level 3
  struct Case {
    const char* name;
    bool known;
  };
  for (const Case& c : {Case{"fire", true}, {"earth", true}, {"lava", true}, {"water", false}, {"air", false},
                        {"steam", false}, {"stone", false}})
    EXPECT_EQ(IsElementKnown(Id(c.name)), c.known) << c.name;
  // With no reaction behind it, the key is still split into its inputs, sand 9 and air 4.
  AlchemyLogReactions = {4009};  // no such reaction: its inputs still count
  EXPECT_TRUE(IsElementKnown(Id("sand")));
  EXPECT_TRUE(IsElementKnown(Id("air")));
}

TEST_F(AlchemyTest, LoadingAnAlchemyLevelSetsItsTablesOrRefusesIt) {
  RegisterFixtureElements();
  LoadAlchemyDescText("alchemylevels.desc", R"(
<AlchemyLevel>
{
   Level = {alchemy001}
   FinalElements = {steam}
   StartElements1 = {water, fire}
}
<AlchemyLevel>
{
   Level = {alchemy002}
}
)");
  // Each level file is stored before Init runs again, so a refusal below can only come from the
  // alchemy level table.
  for (const char* name : {"alchemy001", "alchemy002", "alchemy003"}) Put(std::string("data/") + name + ".lvl", Scrambled("<Tutorial>\n{\n}\n"));
  Init();
  // The expectations show key {n, 1} loading the level named alchemy00n.
  EXPECT_TRUE(LoadLevelByKey({1, 1}));
  EXPECT_EQ(alchemyTables.CurrentAlchemyLevel, FindAlchemyLevel("alchemy001"));
  log.clear();
  EXPECT_FALSE(LoadLevelByKey({2, 1}));
  EXPECT_FALSE(LoadLevelByKey({3, 1}));
  std::vector<std::string> refusals;
  for (const std::string& line : log)
    if (line.rfind("LoadLevelByKey", 0) == 0) refusals.push_back(line);
  EXPECT_EQ(refusals, (std::vector<std::string>{
                     "LoadLevelByKey: alchemy002 has no tasks in alchemylevels.desc, not started\n",
                     "LoadLevelByKey: alchemy003 has no <AlchemyLevel> block in alchemylevels.desc, not started\n"}));
  // A refused load leaves no current alchemy level, even after one was set.
  EXPECT_EQ(alchemyTables.CurrentAlchemyLevel, nullptr);
}

// The shipped tables read without a log line, every level's tasks can be made from their start
// elements with the reactions open on that level, and the flight paths reach "Bezier5".
TEST_F(AlchemyTest, ShippedTablesAreComplete) {
  const char* root = std::getenv("PQ_SOURCE_DIR");
  // Needs the source tree, so the test is skipped when the variable is unset.
  if (!root) GTEST_SKIP() << "PQ_SOURCE_DIR unset";
  auto read = [&](const std::string& name) {
    std::ifstream in(std::string(root) + "/data-src/files/desc/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  std::vector<std::string> elements;
  ScriptReader(read("elements.desc")).GetStringList("Elements", elements);
  ASSERT_GE(elements.size(), 43u);
  // Only the first 43 names are registered; indices 0 to 4 are the empty entry and the base
  // elements, as in the fixture list.
  for (int i = 0; i < 43; ++i) RegisterAlchemyElement(i, elements[i]);
  EXPECT_EQ(alchemyTables.AlchemyElements.size(), 43u);  // names are unique
  for (const char* name : {"reactions.desc", "alchemylevels.desc", "bezier.desc"}) LoadAlchemyDescText(name, read(name));
  EXPECT_TRUE(log.empty()) << Logged();
  EXPECT_EQ(alchemyTables.AlchemyBezierPaths.size(), 5u);
  ASSERT_GE(alchemyTables.AlchemyLevels.size(), 2u);
  // Every composite, index 5 to 42, needs at least one reaction that yields it.
  for (int e = 5; e < 43; ++e) EXPECT_NE(FindReactionByResult(e), nullptr) << elements[e] << " cannot be made";
  for (const auto& level : alchemyTables.AlchemyLevels) {
    EXPECT_EQ(level->name.rfind("alchemy", 0), 0u) << level->name;
    EXPECT_GE(level->number, 0) << level->name;
    ASSERT_FALSE(level->reactionSettings.empty()) << level->name;
    for (const auto& task : level->reactionSettings) {
      EXPECT_EQ(task.baseElements.size(), task.startElements.size()) << level->name;
      std::vector<int32_t> recipe;
      CollectRecipeReactions(task.finalElement, recipe);
      ASSERT_FALSE(recipe.empty()) << level->name;
      // Each reaction in the recipe must also be open at that level's number, not only exist.
      for (int32_t key : recipe) EXPECT_NE(FindAlchemyReaction(key, level->number), nullptr) << level->name << " " << key;
    }
  }
}
