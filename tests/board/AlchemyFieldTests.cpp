#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "../common/AlchemyProbe.h"
#include "../common/SilentAlchemyServices.h"
#include "../common/SilentFieldSeams.h"
#include "../store/StoreFixture.h"
#include "Engine/Text/ScriptReader.h"
#include "Platform/Log.h"
#include "Platform/Random.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/board/alchemy/AlchemyField.h"
#include "game/board/alchemy/AlchemyLog.h"
#include "game/board/Board.h"
#include "game/board/level/Level.h"
#include "game/board/running/LevelGoals.h"
#include "game/board/running/LevelRunning.h"
#include "game/effects/DiamondEffects.h"
#include "game/effects/GameFXHost.h"

namespace {

const char* const kElements[] = {"", "water", "fire", "earth", "air", "steam", "mud", "lava", "stone", "cloud"};

const char* const kDesc = R"(
<Reaction>
{
   Element = {steam}
   Chain = {water, fire}
}
<Reaction>
{
   Element = {mud}
   Chain = {water, earth}
}
<Reaction>
{
   Element = {lava}
   Chain = {fire, earth}
}
<Reaction>
{
   Element = {stone}
   Chain = {lava, air}
}
<Reaction>
{
   Element = {cloud}
   Chain = {steam, air}
   UnlockLevel = {7}
}
<AlchemyLevel>
{
   Level = {alchemy005}
   FinalElements = {stone}
   StartElements1 = {fire, earth, air}
   BaseElements11 = {0, 1, 0, 0}
   BaseElements12 = {0, 0, 1, 0}
   BaseElements13 = {0, 0, 0, 1}
}
<AlchemyLevel>
{
   Level = {alchemy006}
   FinalElements = {cloud}
   StartElements1 = {water, earth, fire}
   BaseElements11 = {1, 0, 0, 0}
   BaseElements12 = {0, 0, 1, 0}
   BaseElements13 = {0, 1, 0, 0}
}
<AlchemyLevel>
{
   Level = {alchemy007}
   FinalElements = {cloud}
   StartElements1 = {steam, air}
   BaseElements11 = {1, 1, 0, 0}
   BaseElements12 = {0, 0, 0, 1}
}
<AlchemyLevel>
{
   Level = {alchemy008}
   FinalElements = {steam, mud}
   StartElements1 = {water, fire}
   BaseElements11 = {1, 0, 0, 0}
   BaseElements12 = {0, 1, 0, 0}
   StartElements2 = {water, earth}
   BaseElements21 = {1, 0, 0, 0}
   BaseElements22 = {0, 0, 1, 0}
}
Bezier1 = {0, 0, 0.25, -0.35, 0.75, -0.35, 1, 0}
Bezier2 = {0, 0, 0.2, 0.4, 0.8, -0.4, 1, 0}
)";

// Records what the board asks of its services; carriers wait until the test lands them.
class RecordingServices : public SilentAlchemyServices {
 public:
  struct Carrier {
    AEType base, carried;
    int slot;
    Vec2 from;
  };
  std::vector<std::string> sounds;
  std::vector<Carrier> carriers;
  FloatRect startRect;  // the start animation's rectangle; none while empty
  std::vector<int> boosters;
  int cleared = 0;
  bool holdCarriers = false;

  void PlaySound(const std::string& name) override { sounds.push_back(name); }
  void ReactionFX(AEType base, AEType carried, int slot, const std::vector<Vec2>& path, float travelMs) override {
    if (!holdCarriers) return SilentAlchemyServices::ReactionFX(base, carried, slot, path, travelMs);
    carriers.push_back({base, carried, slot, path.empty() ? Vec2(-1, -1) : path.front()});
  }
  void StartAlchemyLevelFX(Vec2, float& appearMs, float& lengthMs, FloatRect& rect) override {
    appearMs = lengthMs = 0;
    if (startRect.Width() > 0) rect = startRect;
  }
  void ClearReactionFX() override {
    ++cleared;
    LandAll();
  }
  void LandAll() {
    for (const Carrier& c : carriers)
      if (c.carried) board->AddReactionElement(c.carried, c.slot, true);
    carriers.clear();
  }
  void BoosterUsed(int booster) override { boosters.push_back(booster); }
  // The elements the effects show: "create lava", "complete stone".
  std::vector<std::string> shown;
  void ElementCreateFX(Vec2, bool, const std::string& element) override { shown.push_back("create " + element); }
  float AlchemyCompleteFX(Vec2, const std::string& element) override {
    shown.push_back("complete " + element);
    return 0;
  }
};

class StatePath : public SilentFieldEvents {
 public:
  std::vector<int> states;
  int moves = 0;
  void StateEntered(int from, int to, float timeLeft) override {
    (void)from, (void)timeLeft;
    states.push_back(to);
  }
  void MoveLogged() override { ++moves; }
};

class AlchemyFieldTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    Init();
    ClearAlchemyTables();
    AlchemyLogReactions.clear();
    AllowDuplicateReactions = false;
    for (int i = 0; i < (int)std::size(kElements); ++i) RegisterAlchemyElement(i, kElements[i]);
    LoadAlchemyDescText("fixture.desc", kDesc);
    GameSrand(7);
    SetLogCapture([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    SetLogCapture(nullptr);
    field.reset();
    ClearAlchemyTables();
    AlchemyLogReactions.clear();
    StoreFixture::TearDown();
  }

  // Builds the board of `levelName` on an 8-slot ring and runs it to state 1.
  void Start(const std::string& levelName, int slotCount = 8) {
    Build(levelName, slotCount);
    RunUntil([&] { return field->State() == kALWaitInput; });
    path.states.clear();
  }
  // Builds the board of `levelName` and starts its level.
  void Build(const std::string& levelName, int slotCount = 8) {
    alchemyTables.CurrentAlchemyLevel = FindAlchemyLevel(levelName);
    ASSERT_NE(alchemyTables.CurrentAlchemyLevel, nullptr);
    CurrentLevel.ResetRunning();
    CurrentLevel.mode = kModeAlchemy;
    CurrentLevel.timeLimit = 0;
    CurrentLevel.moveLimit = 2;
    field = std::make_unique<AlchemyField>();
    field->Configure(tutorial);
    field->UseServices(services);
    services.board = field.get();
    field->UseEvents(path);
    field->LayOutRing(FloatRect(0, 0, 800, 800), slotCount);
    field->SetupLevel();
    field->StartLevel();
  }
  void RunUntil(const std::function<bool()>& done, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames && !done(); ++i) field->Update(16.0f);
    ASSERT_TRUE(done()) << "state " << field->State();
  }
  void Settle() {
    RunUntil([&] { return field->State() == kALWaitInput || field->State() == kALNewElementPopup ||
                          field->State() == kALTaskCompletePopup || field->State() == kALWon; });
  }
  AEType Id(const std::string& name) { return AlchemyElementIdByName(name)->index; }
  AFElement* Find(const std::string& name) {
    for (auto& e : field->CurrentGroup()->elements)
      if (e->Index() == Id(name)) return e.get();
    return nullptr;
  }
  Vec2 At(const std::string& name) { return Find(name)->rect.Center(); }
  void Tap(Vec2 p) {
    field->OnTouchDown(p.x, p.y);
    field->OnTouchUp(p.x, p.y);
  }
  void Drag(Vec2 from, Vec2 to) {
    field->OnTouchDown(from.x, from.y);
    field->OnTouchMove(to.x, to.y);
    field->OnTouchUp(to.x, to.y);
  }
  // Taps the pair the hint names; taps through the pop-ups (up to the state `stopAt`); settles.
  void PlayHint(int stopAt = -1) {
    const int key = field->FindHintReaction();
    ASSERT_NE(key, 0);
    AFElement* a = nullptr;
    AFElement* b = nullptr;
    for (auto& e : field->CurrentGroup()->elements)
      if (!a && e->Index() == key / 1000) a = e.get();
    for (auto& e : field->CurrentGroup()->elements)
      if (e.get() != a && e->Index() == key % 1000) b = e.get();
    ASSERT_TRUE(a && b);
    Tap(a->rect.Center());
    Tap(b->rect.Center());
    for (int i = 0; i < 6; ++i) {
      Settle();
      if (field->State() == stopAt) return;
      if (field->State() == kALNewElementPopup || field->State() == kALTaskCompletePopup) {
        Tap({1, 1});
        continue;
      }
      break;
    }
  }

  RecordingServices services;
  StatePath path;
  NullFieldTutorial tutorial;
  std::unique_ptr<AlchemyField> field;
  std::vector<std::string> log;
};

}  // namespace

TEST_F(AlchemyFieldTest, SetUpHandsOutTheStartElementsIntoDifferentSlots) {
  // The units leave from the board's top edge (no start rectangle) or, as in the game, from its centre,
  // where the elements still in flight lie inside the centre rectangle.
  for (const FloatRect start : {FloatRect(), FloatRect(360, 360, 440, 440)}) {
    SCOPED_TRACE(start.x0);
    services.startRect = start;
    Start("alchemy005");
    ASSERT_EQ(ProbeAlchemy(*field).groups.size(), 1u);
    auto& elements = field->CurrentGroup()->elements;
    ASSERT_EQ(elements.size(), 3u);
    std::vector<int> slots;
    for (auto& e : elements) {
      EXPECT_EQ(e->count, 1);
      EXPECT_FALSE(e->IsFlying());
      EXPECT_FLOAT_EQ(e->scale, 1.0f);
      slots.push_back(field->FirstSlotCovered(*e));
    }
    EXPECT_EQ((slots[1] - slots[0] + 8) % 8, 3);  // n / 2 - 1 on
    EXPECT_NE(slots[2], slots[0]);
    EXPECT_NE(slots[2], slots[1]);
  }
  // The base row: units left after the hand-out.
  std::vector<int> counts;
  for (auto& e : ProbeAlchemy(*field).baseRow) counts.push_back(e->count);
  EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(AlchemyFieldTest, TapsSelectAndPickThePair) {
  Start("alchemy005");
  Tap(At("fire"));
  EXPECT_TRUE(Find("fire")->selected);
  EXPECT_EQ(field->CurrentGroup()->elements.size(), 3u);
  Tap(At("fire"));  // the same element again stays selected
  EXPECT_TRUE(Find("fire")->selected);
  EXPECT_EQ(field->State(), kALWaitInput);
  Tap(At("earth"));
  EXPECT_EQ(field->State(), kALCheckPair);
  ASSERT_NE(ProbeAlchemy(*field).currentReaction, nullptr);
  EXPECT_EQ(ProbeAlchemy(*field).currentReaction->key, 2003);
  // A tap on empty board clears a selection.
  Settle();
  Tap({1, 1});
  Settle();
  Tap(At("air"));
  EXPECT_TRUE(Find("air")->selected);
  Tap({400, 400});  // the centre: inside the board, no element
  EXPECT_FALSE(Find("air")->selected);
  EXPECT_EQ(ProbeAlchemy(*field).firstPick, nullptr);
}

TEST_F(AlchemyFieldTest, DragsNeedFourPixelsVerticallyAndStrictOverlap) {
  Start("alchemy005");
  AFElement* fire = Find("fire");
  AFElement* earth = Find("earth");
  fire->rect = FloatRect(100, 100, 160, 160);
  earth->rect = FloatRect(300, 300, 360, 360);
  Find("air")->rect = FloatRect(100, 500, 160, 560);
  const FloatRect rest = fire->rect;
  field->OnTouchDown(130, 130);
  field->OnTouchMove(330, 133.9f);  // under 4 px vertically: ignored
  EXPECT_EQ(fire->GetRect(), rest);
  field->OnTouchMove(140, 134);
  EXPECT_EQ(fire->GetRect(), FloatRect(110, 104, 170, 164));
  field->OnTouchMove(270, 330);  // the edges touch: no overlap
  EXPECT_EQ(ProbeAlchemy(*field).dropTarget, nullptr);
  field->OnTouchMove(271, 334);
  EXPECT_EQ(ProbeAlchemy(*field).dropTarget, earth);
  EXPECT_TRUE(earth->held);
  EXPECT_EQ(earth->GetRect(), earth->rect);  // the target keeps its place
  field->OnTouchMove(130, 130);  // away again
  EXPECT_EQ(ProbeAlchemy(*field).dropTarget, nullptr);
  EXPECT_FALSE(earth->held);
  // Released over nothing: springs back, the selection stays as it was.
  field->OnTouchUp(130, 130);
  EXPECT_EQ(fire->GetRect(), rest);
  EXPECT_FALSE(fire->selected);
  EXPECT_EQ(ProbeAlchemy(*field).firstPick, nullptr);
  EXPECT_EQ(field->State(), kALWaitInput);

  Drag({130, 130}, {330, 330});
  EXPECT_EQ(field->State(), kALCheckPair);
  EXPECT_EQ(ProbeAlchemy(*field).firstPick, fire);
  EXPECT_EQ(ProbeAlchemy(*field).secondPick, earth);
}

TEST_F(AlchemyFieldTest, NewKnownAndFinalResultsTakeTheirStatePaths) {
  Start("alchemy005");
  // Fire + air has no reaction.
  Tap(At("fire"));
  Tap(At("air"));
  Settle();
  EXPECT_EQ(path.states, (std::vector<int>{7, 9, 1}));
  EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "alch_no_reaction.ogg"), 1);
  EXPECT_EQ(CurrentLevel.movesUsed, 0);

  path.states.clear();
  PlayHint();  // fire + earth: lava, not known yet
  EXPECT_EQ(path.states, (std::vector<int>{7, 8, 10, 12, 13, 6, 1}));
  EXPECT_EQ(CurrentLevel.movesUsed, 1);  // while a move is left the board stays in state 1
  for (int i = 0; i < 200; ++i) field->Update(16);
  EXPECT_EQ(field->State(), kALWaitInput);
  EXPECT_FALSE(Find("lava")->IsFlying());
  EXPECT_GE(field->FirstSlotCovered(*Find("lava")), 0);

  path.states.clear();
  PlayHint();  // lava + air: stone, the final element
  EXPECT_EQ(path.states, (std::vector<int>{7, 8, 10, 14, 15, 16, 17, 18, 19, 20}));
  EXPECT_TRUE(field->IsWon());
  // Each made element's effect shows that element, the completion the level's goal.
  EXPECT_EQ(services.shown, (std::vector<std::string>{"create lava", "create stone", "complete stone"}));
  EXPECT_EQ(CurrentLevel.movesUsed, 2);
  EXPECT_EQ(CurrentLevel.score, 100);
  EXPECT_EQ(AlchemyLogReactions, (std::vector<int32_t>{2003, 4007}));
  std::vector<AEType> finals;
  int done = -1;
  field->GetGoalElements(finals, done);
  EXPECT_EQ(finals, (std::vector<AEType>{Id("stone")}));
  EXPECT_EQ(done, 1);
}

// The level is won from the reaction that completes its last task: the board says so from that
// task's pop-up (which waits for a tap) through the level's end, before it reports the level won.
// A task completed before the last is not the goal, nor is a board without tasks.
TEST_F(AlchemyFieldTest, GoalReachedFromTheReactionThatCompletesTheLastTask) {
  EXPECT_FALSE(AlchemyField().ReachedGoal());
  Start("alchemy008");
  EXPECT_FALSE(field->ReachedGoal());
  const char* const pairs[][2] = {{"water", "fire"}, {"water", "earth"}};  // steam, then mud
  for (int task = 0; task < 2; ++task) {
    SCOPED_TRACE(task);
    ASSERT_EQ(field->State(), kALWaitInput);
    ASSERT_EQ(field->CurrentTask(), (unsigned)task);
    Tap(At(pairs[task][0]));
    Tap(At(pairs[task][1]));
    Settle();
    ASSERT_EQ(field->State(), kALTaskCompletePopup);
    EXPECT_EQ(field->ReachedGoal(), task == 1);
    if (task == 0) {
      Tap({1, 1});
      Settle();
    }
  }
  for (int i = 0; i < 300; ++i) field->Update(16.0f);
  EXPECT_EQ(field->State(), kALTaskCompletePopup);
  EXPECT_TRUE(field->ReachedGoal());
  EXPECT_FALSE(field->IsWon());
  Tap({1, 1});
  for (int i = 0; i < 2000 && !field->IsWon(); ++i) {
    field->Update(16.0f);
    ASSERT_TRUE(field->ReachedGoal()) << "state " << field->State();
  }
  EXPECT_TRUE(field->IsWon());
  EXPECT_EQ(CurrentLevel.score, kAlchemyWonScore);
}

TEST_F(AlchemyFieldTest, ADeadEndRestartsTheLevelAndKeepsTheLog) {
  Start("alchemy006");
  Tap(At("water"));
  Tap(At("earth"));  // mud; mud and fire have no reaction left
  Settle();
  ASSERT_EQ(field->State(), kALNewElementPopup);
  Tap({1, 1});
  RunUntil([&] { return field->State() == kALDeadEnd; });
  EXPECT_TRUE(field->IsLosing());
  RunUntil([&] { return field->State() == kALWaitInput; });
  EXPECT_EQ(AlchemyLogReactions, (std::vector<int32_t>{1003}));
  EXPECT_EQ(field->CurrentGroup()->elements.size(), 3u);
  EXPECT_EQ(CurrentLevel.movesUsed, 0);  // the running values start again

  // Mud is known now: 10 -> 6 without a pop-up, then the dead end again.
  path.states.clear();
  Tap(At("water"));
  Tap(At("earth"));
  RunUntil([&] { return field->State() == kALDeadEnd; });
  EXPECT_EQ(path.states, (std::vector<int>{7, 8, 10, 6, 21}));
  EXPECT_EQ(AlchemyLogReactions, (std::vector<int32_t>{1003}));
}

TEST_F(AlchemyFieldTest, UnlockLevelAndOrderOfThePicks) {
  Start("alchemy007");  // level 7: cloud opens at 7
  EXPECT_EQ(AlchemyField::MakeReactionKey(5, 12), AlchemyField::MakeReactionKey(12, 5));
  Tap(At("air"));
  Tap(At("steam"));
  ASSERT_NE(ProbeAlchemy(*field).currentReaction, nullptr);
  EXPECT_EQ(ProbeAlchemy(*field).currentReaction->key, 4005);
  Settle();
  EXPECT_TRUE(field->State() == kALTaskCompletePopup);

  const_cast<AlchemyLevel*>(FindAlchemyLevel("alchemy007"))->number = 6;
  Start("alchemy007");
  Tap(At("steam"));
  Tap(At("air"));
  EXPECT_EQ(ProbeAlchemy(*field).currentReaction, nullptr);
}

TEST_F(AlchemyFieldTest, OnlyTheFirstCarrierOfAStepBringsTheStartElement) {
  services.holdCarriers = true;
  Build("alchemy007");
  RunUntil([&] { return field->State() == kALTaskStart; });
  field->Update(16);
  // Step 1: water and fire carriers, only the first carries steam; step 2: air flies itself.
  ASSERT_EQ(services.carriers.size(), 2u);
  EXPECT_EQ(services.carriers[0].base, 1);
  EXPECT_EQ(services.carriers[0].carried, Id("steam"));
  EXPECT_EQ(services.carriers[1].base, 2);
  EXPECT_EQ(services.carriers[1].carried, 0);
  EXPECT_EQ(ProbeAlchemy(*field).reservedSlots, (std::vector<int>{services.carriers[0].slot}));
  // Without a start rectangle from the animation they leave from the middle of the board's top edge.
  for (const auto& c : services.carriers) EXPECT_EQ(c.from, Vec2(400, 1));
  ASSERT_EQ(field->CurrentGroup()->elements.size(), 1u);
  AFElement& air = *field->CurrentGroup()->elements[0];
  EXPECT_TRUE(air.IsFlying());
  EXPECT_FLOAT_EQ(air.flight.rangeEnd, 0.95f);
  EXPECT_EQ(air.flight.easingMode, 2);
  EXPECT_NE(field->FirstSlotCovered(air), services.carriers[0].slot);

  // A tap during the task start lands everything at once.
  field->OnTouchDown(1, 1);
  field->OnTouchUp(1, 1);
  EXPECT_EQ(services.cleared, 1);
  EXPECT_TRUE(ProbeAlchemy(*field).reservedSlots.empty());
  ASSERT_EQ(field->CurrentGroup()->elements.size(), 2u);
  for (auto& e : field->CurrentGroup()->elements) EXPECT_FALSE(e->IsFlying());
}

// The start animation's rectangle is where the task's start elements leave from.
// Frames long enough to end the task's start as its elements set off, and the settling after it
// (a busy machine): the board still waits with every element landed in its slot at full size, none
// left small at the start.
TEST_F(AlchemyFieldTest, ALongFrameOverTheTaskStartStillLandsItsElements) {
  for (float step : {16.0f, 3000.0f, 20000.0f}) {
    SCOPED_TRACE(step);
    Build("alchemy005");
    RunUntil([&] { return field->State() == kALTaskStart; });
    field->Update(step);
    field->Update(step);
    RunUntil([&] { return field->State() == kALWaitInput; });
    field->Update(16.0f);
    auto& elements = field->CurrentGroup()->elements;
    ASSERT_EQ(elements.size(), 3u);
    for (auto& e : elements) {
      EXPECT_FALSE(e->IsFlying());
      EXPECT_FLOAT_EQ(e->scale, 1.0f);
      EXPECT_GE(field->FirstSlotCovered(*e), 0);
    }
  }
}

// A task's start (the start character at the board's middle, its elements flying to their slots)
// counts as the board starting: the tutorial's text waits for it, as for the intro, so that the
// character is not drawn over the text and the text does not chase elements in flight.
TEST_F(AlchemyFieldTest, ATasksStartHoldsTheTutorialTextUntilItsElementsHaveLanded) {
  Build("alchemy005");
  RunUntil([&] { return field->State() == kALTaskStart; });
  EXPECT_TRUE(field->IsStarting());
  RunUntil([&] { return field->State() == kALStartSettle; });
  EXPECT_TRUE(field->IsStarting());
  RunUntil([&] { return field->State() == kALWaitInput; });
  EXPECT_FALSE(field->IsStarting());
}

TEST_F(AlchemyFieldTest, StartElementsLeaveFromTheStartAnimationsRectangle) {
  services.holdCarriers = true;
  services.startRect = FloatRect(360, 250, 440, 310);
  Build("alchemy007");
  RunUntil([&] { return field->State() == kALTaskStart; });
  field->Update(16);
  ASSERT_EQ(services.carriers.size(), 2u);
  for (const auto& c : services.carriers) EXPECT_EQ(c.from, Vec2(400, 280));
}

TEST_F(AlchemyFieldTest, ACarrierLandingAfterARestartChangesNothing) {
  services.holdCarriers = true;
  Build("alchemy007");
  RunUntil([&] { return !services.carriers.empty(); });
  const uint32_t before = field->Generation();
  field->SetActiveBooster(9);
  field->UseActiveBooster();  // restarts
  EXPECT_NE(field->Generation(), before);
  EXPECT_EQ(field->State(), kALIntro);  // state 0 moves straight on to the intro
  log.clear();
  services.LandAll();
  EXPECT_TRUE(field->CurrentGroup()->elements.empty());
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(services.boosters, (std::vector<int>{9}));
}

TEST_F(AlchemyFieldTest, BoosterEightMakesTheHintedReaction) {
  Start("alchemy005");
  EXPECT_EQ(field->FindHintReaction(), 2003);  // fire + earth, towards stone
  EXPECT_TRUE(field->CanApplyBooster());
  field->SetActiveBooster(8);
  field->UseActiveBooster();
  EXPECT_EQ(field->State(), kALReactionRuns);
  EXPECT_EQ(ProbeAlchemy(*field).heldElement, nullptr);
  EXPECT_EQ(ProbeAlchemy(*field).dropTarget, nullptr);
  Settle();
  EXPECT_EQ(field->State(), kALNewElementPopup);
  EXPECT_EQ(AlchemyLogReactions, (std::vector<int32_t>{2003}));
  // Boosters 3 to 7 change nothing on the board, but are used.
  Tap({1, 1});
  Settle();
  field->SetActiveBooster(5);
  field->UseActiveBooster();
  EXPECT_EQ(field->State(), kALWaitInput);
  EXPECT_EQ(services.boosters, (std::vector<int>{8, 5}));
}

TEST_F(AlchemyFieldTest, FreeSlotsOnAnEightSlotRing) {
  Start("alchemy005");
  field->CurrentGroup()->elements.clear();
  auto add = [&](int slot) {
    auto e = std::make_unique<AFElement>(FindAlchemyElement(1));
    e->rect = ProbeAlchemy(*field).slots[slot];
    e->count = 1;
    field->CurrentGroup()->elements.push_back(std::move(e));
  };
  add(2);
  ProbeAlchemy(*field).ChooseFreeSlot();
  EXPECT_EQ(ProbeAlchemy(*field).slotCursor, 5);  // 3 on
  field->CurrentGroup()->elements.clear();
  ProbeAlchemy(*field).reservedSlots = {6};
  ProbeAlchemy(*field).ChooseFreeSlot();
  EXPECT_EQ(ProbeAlchemy(*field).slotCursor, 1);  // (3 + 6) mod 8
  ProbeAlchemy(*field).reservedSlots.clear();
  // Two placed: the third goes where the fanned area is largest, across from both.
  add(0);
  add(2);
  ProbeAlchemy(*field).ChooseFreeSlot();
  EXPECT_EQ(ProbeAlchemy(*field).slotCursor, 5);
  // A task of two whose second lies in the centre counts as one.
  field->CurrentGroup()->elements.pop_back();
  auto centre = std::make_unique<AFElement>(FindAlchemyElement(2));
  centre->rect = ProbeAlchemy(*field).centreRect;
  field->CurrentGroup()->elements.push_back(std::move(centre));
  ProbeAlchemy(*field).ChooseFreeSlot();
  EXPECT_EQ(ProbeAlchemy(*field).slotCursor, 3);
  // Every slot taken: the slot after the cursor, no crash.
  field->CurrentGroup()->elements.clear();
  for (int s = 0; s < 8; ++s) add(s);
  ProbeAlchemy(*field).slotCursor = 7;
  ProbeAlchemy(*field).ChooseFreeSlot();
  EXPECT_EQ(ProbeAlchemy(*field).slotCursor, 0);
  // No slots: the centre rectangle.
  ProbeAlchemy(*field).slots.clear();
  ProbeAlchemy(*field).ChooseFreeSlot();
  EXPECT_EQ(ProbeAlchemy(*field).slotCursor, -1);
}

TEST_F(AlchemyFieldTest, PathsFollowTheirTemplateOrFlyStraight) {
  Start("alchemy005");
  std::vector<Vec2> points;
  const float d = 1.2f * ProbeAlchemy(*field).slots[0].Width();
  // Mode 3 near: template 1 (two paths loaded, "Bezier2" exists).
  field->BuildAlchemyPath({100, 100}, {100 + 2 * d, 100}, 3, points);
  ASSERT_EQ(points.size(), 4u);
  EXPECT_NEAR(points[1].x, 100 + 0.2f * 2 * d, 1e-3);
  EXPECT_NEAR(points[1].y, 100 + 0.4f * 2 * d, 1e-3);
  EXPECT_NEAR(points[3].x, 100 + 2 * d, 1e-3);
  // Mode 3 far needs "Bezier5", absent here: a straight path and one log line.
  log.clear();
  field->BuildAlchemyPath({0, 0}, {0, 3 * d}, 3, points);
  EXPECT_EQ(points, (std::vector<Vec2>{{0, 0}, {0, 3 * d}}));
  EXPECT_EQ(log, (std::vector<std::string>{"BuildAlchemyPath: no path template Bezier5 in bezier.desc, flying straight\n"}));
  // Rotated: a downward path turns the template by 90 degrees.
  field->BuildAlchemyPath({0, 0}, {0, 100}, 0, points);
  EXPECT_NEAR(points[1].x, 35.0f, 1e-3);
  EXPECT_NEAR(points[1].y, 25.0f, 1e-3);
}

TEST_F(AlchemyFieldTest, QueriesFollowTheStateTable) {
  Start("alchemy005");
  struct Case {
    int state;
    bool accepts, introSeen;
  };
  for (const Case& c : {Case{0, true, false}, {1, true, true}, {2, false, false}, {3, true, false}, {12, true, true},
                        {18, false, false}, {19, false, false}, {20, false, false}, {21, false, true}}) {
    ProbeAlchemy(*field).state = c.state;
    EXPECT_EQ(field->AcceptsActions(), c.accepts) << c.state;
    EXPECT_EQ(field->IsIntroSeen(), c.introSeen) << c.state;
  }
  ProbeAlchemy(*field).state = kALNewElementPopup;
  ProbeAlchemy(*field).popupTimer = 50;
  EXPECT_FLOAT_EQ(field->GetDimAlpha(), 0.6f * 0.75f);
  ProbeAlchemy(*field).state = kALNewElementClose;
  EXPECT_FLOAT_EQ(field->GetDimAlpha(), 0.6f * 0.25f);
  ProbeAlchemy(*field).state = kALWaitInput;
  ProbeAlchemy(*field).popupTimer = 0;
  EXPECT_FLOAT_EQ(field->GetDimAlpha(), 0.0f);
  ProbeAlchemy(*field).state = kALWaitInput;
  ProbeAlchemy(*field).stateTime = -1500;
  EXPECT_FLOAT_EQ(field->GetStateProgress(), 0.5f);
  EXPECT_EQ(field->GetTutorialTextKey(), "alchemy005_tutorial11");
}

// ---- The element ----

TEST(AFElementTest, EdgeCases) {
  AlchemyElement water{1, "water"};
  AFElement e(&water);
  EXPECT_EQ(e.CurrentAnimation(), kAFIdle);
  e.PlayAnimation(kAFSelect, true);
  e.PlayAnimation(11, false);
  EXPECT_EQ(e.CurrentAnimation(), kAFSelect);

  // Held: the drag point moves the rectangle; released, the stored one is back at once.
  e.rect = FloatRect(0, 0, 20, 10);
  e.held = true;
  e.dragPoint = {100, 100};
  e.grabOffset = {5, 0};
  EXPECT_EQ(e.GetRect(), FloatRect(95, 95, 115, 105));
  e.held = false;
  EXPECT_EQ(e.GetRect(), FloatRect(0, 0, 20, 10));

  // Created in flight: lands when the state's progress falls to 0.05.
  e.SetFlight({{0, 0}, {100, 0}}, 0.95f, 2);
  e.Update(0.06f);
  EXPECT_TRUE(e.IsFlying());
  e.Update(0.05f);
  EXPECT_FALSE(e.IsFlying());
  EXPECT_EQ(e.CurrentAnimation(), kAFIdle);

  // End callbacks: congratulation goes on looping, scale-up stays, others return to idle.
  e.PlayAnimation(kAFCongratulationActivate, false);
  e.OnAnimationEnd();
  e.Update(1);
  EXPECT_EQ(e.CurrentAnimation(), kAFCongratulationActive);
  e.PlayAnimation(kAFScaleUp, false);
  e.OnAnimationEnd();
  e.Update(1);
  EXPECT_EQ(e.CurrentAnimation(), kAFScaleUp);
  e.PlayAnimation(kAFNoReaction, false);
  e.OnAnimationEnd();
  e.Update(1);
  EXPECT_EQ(e.CurrentAnimation(), kAFIdle);

  e.count = 3;
  EXPECT_EQ(e.LabelText(), u"ae_water 3");
  e.count = 1;
  EXPECT_EQ(e.LabelText(), u"ae_water");
  EXPECT_EQ(AFLabelStyleFor(true).outlineWidth, -15.0f);
  EXPECT_EQ(AFLabelStyleFor(false).outlineWidth, 5.0f);
}

// Every shipped alchemy level is played to its win by the hint's pairs.
// The game's own services: carriers are real effects that land through the effect host, and the
// won level sends the task's element and the completion effect on to the map.
TEST_F(AlchemyFieldTest, TheGameServicesSendTheWonElementsToTheMap) {
  Start("alchemy005");
  field->UseServices(GameAlchemyServices());
  SetCurrentField(field.get());
  field->SetupLevel();
  field->StartLevel();
  auto frame = [&] {
    field->Update(16.0f);
    FXHostInstance.Update(16.0f);
  };
  for (int i = 0; i < 2000 && field->State() != kALWaitInput; ++i) frame();
  ASSERT_EQ(field->State(), kALWaitInput);
  ASSERT_EQ(field->CurrentGroup()->elements.size(), 3u);  // the carriers delivered every start element

  std::vector<IntersceneFX*> flights;
  for (int move = 0; move < 8 && !flights.size(); ++move) {
    const int key = field->FindHintReaction();
    ASSERT_NE(key, 0);
    AFElement* a = nullptr;
    AFElement* b = nullptr;
    for (auto& e : field->CurrentGroup()->elements)
      if (!a && e->Index() == key / 1000) a = e.get();
    for (auto& e : field->CurrentGroup()->elements)
      if (e.get() != a && e->Index() == key % 1000) b = e.get();
    ASSERT_TRUE(a && b);
    Tap(a->rect.Center());
    Tap(b->rect.Center());
    for (int i = 0; i < 3000 && field->State() != kALWaitInput; ++i) {
      if (field->State() == kALNewElementPopup || field->State() == kALTaskCompletePopup) Tap({1, 1});
      field->Update(16.0f);
      if (field->State() == kALLevelEnd2) {
        CollectIntersceneFX(flights);
        break;
      }
      FXHostInstance.Update(16.0f);
    }
  }
  std::vector<std::string> targets;
  for (IntersceneFX* fx : flights) targets.push_back(fx->targetName);
  std::sort(targets.begin(), targets.end());
  EXPECT_EQ(targets, (std::vector<std::string>{"AlchemyLevelEnd", "stone"}));
  EXPECT_GT(field->GetStateTime(), 0.0f);  // the completion effect's length
  SetCurrentField(nullptr);
  FXHostInstance.DeleteAll();
}

TEST_F(AlchemyFieldTest, ShippedLevelsArePlayedToTheirWin) {
  const char* root = std::getenv("PQ_SOURCE_DIR");
  if (!root) GTEST_SKIP() << "PQ_SOURCE_DIR unset";
  auto read = [&](const std::string& name) {
    std::ifstream in(std::string(root) + "/data-src/files/desc/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  ClearAlchemyTables();
  std::vector<std::string> elements;
  ScriptReader(read("elements.desc")).GetStringList("Elements", elements);
  for (int i = 0; i < 43 && i < (int)elements.size(); ++i) RegisterAlchemyElement(i, elements[i]);
  for (const char* name : {"reactions.desc", "alchemylevels.desc", "bezier.desc"}) LoadAlchemyDescText(name, read(name));
  ASSERT_GE(alchemyTables.AlchemyLevels.size(), 2u);
  std::vector<std::string> names;
  for (const auto& level : alchemyTables.AlchemyLevels) names.push_back(level->name);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    AlchemyLogReactions.clear();
    Start(name);
    std::vector<int> all;
    for (int move = 0; move < 40 && !field->IsWon(); ++move) {
      PlayHint();
      all.insert(all.end(), path.states.begin(), path.states.end());
      path.states.clear();
    }
    ASSERT_TRUE(field->IsWon());
    const std::vector<int> end = {16, 17, 18, 19, 20};
    EXPECT_TRUE(std::search(all.begin(), all.end(), end.begin(), end.end()) != all.end());
    EXPECT_EQ(CurrentLevel.movesUsed, 2);
    EXPECT_EQ(CurrentLevel.score, 100);
    const std::vector<int32_t> made = AlchemyLogReactions;
    AlchemyLogReactions.clear();
    LoadAlchemyLog("alchemylog.txt");
    EXPECT_EQ(AlchemyLogReactions, made);
  }
}

// After the last task's pop-up, a press runs the level's end (the final element's way to its goal,
// the end movement) five times faster; before that a press hurries nothing.
TEST_F(AlchemyFieldTest, APressHurriesTheLevelsEndOnceTheLastTaskIsMade) {
  auto finaleMs = [&](bool press) {
    Start("alchemy005");
    EXPECT_FALSE(field->HurryOnPress());
    PlayHint();
    EXPECT_FALSE(field->HurryOnPress());
    PlayHint(kALTaskCompletePopup);
    EXPECT_EQ(field->State(), kALTaskCompletePopup);
    EXPECT_FALSE(field->HurryOnPress());  // the pop-up waits for its own tap
    Tap({1, 1});
    EXPECT_EQ(field->State(), kALTaskCompleteClose);
    if (press) {
      EXPECT_TRUE(field->HurryOnPress());
    }
    float ms = 0;
    for (; !field->IsWon() && ms < 60000; ms += 16) field->Update(16);
    EXPECT_TRUE(field->IsWon());
    return ms;
  };
  const float untouched = finaleMs(false), pressed = finaleMs(true);
  EXPECT_GE(untouched, 2300);  // 500 + 700 + 100 + 1000
  EXPECT_LE(pressed * 3, untouched) << pressed << " ms pressed";
}

TEST_F(AlchemyFieldTest, GoalPartsAreTheFinalElementsAndTheGoalIsMetOnceAllAreMade) {
  Start("alchemy005");
  SetCurrentField(field.get());
  BuildLevelGoalParts();
  ASSERT_EQ(CurrentLevel.goal.parts.size(), 1u);
  const LevelGoalPart& part = CurrentLevel.goal.parts[0];
  EXPECT_EQ(part.element, Id("stone"));
  EXPECT_EQ(part.iconName, "");
  EXPECT_EQ(part.current, 0);
  EXPECT_EQ(part.required, 1);
  EXPECT_FALSE(IsLevelGoalReached());
  PlayHint();
  PlayHint();
  ASSERT_TRUE(field->IsWon());
  BuildLevelGoalParts();
  EXPECT_EQ(CurrentLevel.goal.parts[0].current, 1);
  EXPECT_TRUE(IsLevelGoalReached());
  SetCurrentField(nullptr);
}
