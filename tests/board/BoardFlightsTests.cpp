// The flights that credit the board as they land: points, goal chips, bombs and reactions.
#include <gtest/gtest.h>

#include "../common/AlchemyProbe.h"
#include "../common/SilentAlchemyServices.h"
#include "game/board/alchemy/AlchemyField.h"
#include "game/board/Board.h"
#include "game/board/running/BoardFlights.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelGoalPanel.h"
#include "game/core/model/TileSize.h"
#include "game/effects/GameFXHost.h"

namespace {
// Each test runs with cells 100 wide, a goal of two parts and a panel of two rectangles installed
// as the flights' target; TearDown deletes every effect and removes the panel.
class Effects : public ::testing::Test {
 protected:
  void SetUp() override {
    savedTile = TileSize;
    TileSize = 100;
    CurrentLevel = Level();
    CurrentLevel.goal.parts.resize(2);
    // Part 0 is 100 wide, centred at (1050, 100); part 1 is 60 wide, centred at (1230, 100).
    panel.Place({{1000, 50, 1100, 150}, {1200, 50, 1260, 150}});
    SetFlightGoalPanel(&panel);
  }
  void TearDown() override {
    FXHostInstance.DeleteAll();
    SetFlightGoalPanel(nullptr);
    CurrentLevel = Level();
    TileSize = savedTile;
  }
  static void Run(float ms, float step = 50) {
    // Steps the effect host in fixed slices; Run(500) is ten updates of 50 ms.
    for (float t = 0; t < ms; t += step) FXHostInstance.Update(step);
  }
  LevelGoalPanel panel;
  float savedTile = 0;
};

TEST_F(Effects, ScoreFlightCreditsOnceOnLanding) {
  // The score flight ends at the centre of part 0's rectangle, and its scale is the rectangle's
  // width over the cell's: 100 / 100.
  AddScoreFlyFX(50, 1, {100, 100, 200, 200});
  EXPECT_EQ(ScoreAndChipFlightsInAir(), 1);
  auto* fx = dynamic_cast<ScoreFlyFX*>(FXHostInstance.effects.back());
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->layer, 7);
  EXPECT_EQ(fx->points.back(), Vec2(1050, 100));  // the panel's first rectangle
  EXPECT_FLOAT_EQ(fx->scaleTo, 1.0f);             // 100 wide to 100 wide
  // The points are credited only on landing, between 500 and 550 ms, and only once.
  Run(500);
  EXPECT_EQ(CurrentLevel.score, 0);
  Run(50);
  EXPECT_EQ(CurrentLevel.score, 50);
  EXPECT_EQ(ScoreAndChipFlightsInAir(), 0);
  Run(500);
  EXPECT_EQ(CurrentLevel.score, 50);
}

TEST_F(Effects, FlightsWithoutPanelOrRectangleLandOnTheirCell) {
  struct Case {
    bool panel;
    int part;
  };
  // With no panel, or with a part the panel has no rectangle for (5 or -1), the chip lands on its
  // own cell centre (150, 150) at scale 1.
  for (Case c : {Case{false, 0}, Case{true, 5}, Case{true, -1}}) {
    SCOPED_TRACE(c.part);
    SetFlightGoalPanel(c.panel ? &panel : nullptr);
    CurrentLevel.score = 0;
    AddChipFlyFX(0, 0, {100, 100, 200, 200}, 1, true, c.part);
    AddScoreFlyFX(7, 0, {100, 100, 200, 200});
    auto* chip = dynamic_cast<ChipFlyFX*>(FXHostInstance.effects[0]);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->points.back(), Vec2(150, 150));
    EXPECT_FLOAT_EQ(chip->scaleTo, 1.0f);
    EXPECT_EQ(ScoreAndChipFlightsInAir(), 2);
    Run(600);
    EXPECT_EQ(ScoreAndChipFlightsInAir(), 0);
    if (!c.panel) {
      // With no panel, the score flight credits its 7 points on its cell.
      EXPECT_EQ(CurrentLevel.score, 7);
    }
  }
}

TEST_F(Effects, ChipFlightAimsAtItsPartAndScalesToIt) {
  AddChipFlyFX(0, 0, {100, 100, 200, 200}, 3, true, 1);
  auto* fx = dynamic_cast<ChipFlyFX*>(FXHostInstance.effects.back());
  ASSERT_NE(fx, nullptr);
  // Part 1 is aimed at (1230, 100), and the scale is 60 / 100.
  EXPECT_EQ(fx->points.back(), Vec2(1230, 100));
  EXPECT_FLOAT_EQ(fx->scaleTo, 0.6f);
  // A zero-width cell keeps the scale at 1.
  AddChipFlyFX(0, 0, {100, 100, 100, 200}, 3, true, 1);
  EXPECT_FLOAT_EQ(dynamic_cast<ChipFlyFX*>(FXHostInstance.effects.back())->scaleTo, 1.0f);
}

TEST_F(Effects, BombFlightIsATargetUntilItLands) {
  // GetBonusFXTargets replaces the vector's contents, so the stale {9, 9} is dropped.
  std::vector<TileIdx> targets{{9, 9}};
  GetBonusFXTargets(targets);
  EXPECT_TRUE(targets.empty());
  EXPECT_FALSE(IsBonusFXRunning());
  // The bomb's tile counts as a target only while the 300 ms flight is in the air.
  AddBombFlyFX({2, 3}, 4, {{0, 0}, {50, 50}, {100, 0}}, 300);
  GetBonusFXTargets(targets);
  EXPECT_EQ(targets, (std::vector<TileIdx>{{2, 3}}));
  EXPECT_TRUE(IsBonusFXRunning());
  Run(350);
  GetBonusFXTargets(targets);
  EXPECT_TRUE(targets.empty());
  EXPECT_FALSE(IsBonusFXRunning());
}

// A hurried board's flights go further in a frame; a reaction's (the alchemy board's) does not.
TEST_F(Effects, AHurriedBoardsFlightsLandSooner) {
  AddScoreFlyFX(50, 1, {100, 100, 200, 200});
  AddBombFlyFX({2, 3}, 4, {{0, 0}, {50, 50}, {100, 0}}, 500);
  AddReactionFX({{0, 0}, {100, 0}}, 0, 1, 1, 500, 0.5f);
  for (int frame = 0; frame < 3; ++frame) {
    // Each 50 ms frame advances board flights by 250 ms, so three frames cover 750 ms, enough for
    // the score (550) and the bomb (500). The reaction moves only by the plain 150 ms, so 500 -
    // 150 = 350 is left; zero and negative hurries change nothing.
    HurryBoardFlights(4 * 50.0f);  // five times the frame's step
    Run(50);
  }
  EXPECT_EQ(CurrentLevel.score, 50);
  EXPECT_EQ(ScoreAndChipFlightsInAir(), 0);
  EXPECT_FALSE(IsBonusFXRunning());
  ASSERT_EQ(FXHostInstance.effects.size(), 1u);
  EXPECT_NEAR(FXHostInstance.effects[0]->timeLeft, 350.0f, 1.0f);
  HurryBoardFlights(0);
  HurryBoardFlights(-10);
  EXPECT_NEAR(FXHostInstance.effects[0]->timeLeft, 350.0f, 1.0f);
}

TEST_F(Effects, ReactionFlightWaitsAtItsEndForTheLastFivePercent) {
  AddReactionFX({{0, 0}, {100, 0}}, 0, 1, 1, 1000, 0.5f);
  auto* fx = dynamic_cast<ReactionFX*>(FXHostInstance.effects.back());
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->layer, 1);
  // 24 steps of 40 ms reach 96 percent, and the point is already at the end of the path, the same
  // as at progress 1.
  Run(960, 40);
  Vec2 at96 = fx->GetPoint(fx->Progress());
  EXPECT_NEAR(at96.x, 99.99f, 1e-3f);
  EXPECT_EQ(fx->GetPoint(1.0f), at96);
  // Grows from half size; fades in, holds, fades out.
  EXPECT_NEAR(fx->GetValue(), 0.98f, 1e-4f);
  EXPECT_NEAR(fx->GetColor().a, 0.4f, 1e-4f);
  // ClearReactionFX removes the reaction flights from the host.
  ClearReactionFX();
  EXPECT_TRUE(FXHostInstance.effects.empty());
}

TEST_F(Effects, ReactionFlightsDeliverToTheAlchemyBoard) {
  AlchemyField field;
  SilentAlchemyServices silent;
  field.UseServices(silent);
  AlchemyProbe probe(field);
  probe.groups.resize(1);
  probe.currentTask = 0;
  probe.reservedSlots = {2, 3, 4};
  // Registering the field makes it the one GetAlchemyField returns and the one the reactions
  // deliver to.
  SetCurrentField(&field);
  EXPECT_EQ(GetAlchemyField(), &field);
  AddReactionFX({{0, 0}, {100, 0}}, 3, 2, 3, 200, 0.5f);
  AddReactionFX({{0, 0}, {100, 0}}, 0, 3, 1, 200, 0.5f);  // base units only: nothing made
  AddReactionFX({{0, 0}, {100, 0}}, 4, 4, 4, 5000, 0.5f);
  Run(250);
  // After 250 ms, only the first 200 ms flight has made an element; the base-unit flight adds
  // nothing.
  EXPECT_EQ(probe.groups[0].elements.size(), 1u);
  ClearReactionFX();  // the long one lands now
  EXPECT_TRUE(FXHostInstance.effects.empty());
  EXPECT_EQ(probe.groups[0].elements.size(), 2u);
  // After all three flights have landed, only slot 3 remains reserved.
  EXPECT_EQ(probe.reservedSlots, std::vector<int>{3});
  SetCurrentField(nullptr);
  EXPECT_EQ(GetAlchemyField(), nullptr);
}

}  // namespace
