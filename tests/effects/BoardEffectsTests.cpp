// The game's effect host, its draw layers and the board and score effects.
#include <gtest/gtest.h>

#include <cmath>

#include "../common/SilentAlchemyServices.h"
#include "../common/SkeletonFixture.h"
#include "game/board/AlchemyField.h"
#include "game/board/Board.h"
#include "game/board/Level.h"
#include "game/board/LevelGoalPanel.h"
#include "game/core/model/TileSize.h"
#include "game/effects/AnimationNames.h"
#include "game/effects/BoardEffects.h"
#include "game/effects/GameFXHost.h"

namespace {
// Records the layers in the order they are drawn.
class LayerProbe : public FXBase {
 public:
  LayerProbe(int l, std::vector<int>& drawn) : drawn(drawn) {
    layer = l;
    timeLeft = lifetime = 1000;
  }
  void Draw() override { drawn.push_back(layer); }
  std::vector<int>& drawn;
};

class Effects : public ::testing::Test {
 protected:
  void SetUp() override {
    savedTile = TileSize;
    TileSize = 100;
    CurrentLevel = Level();
    CurrentLevel.goal.parts.resize(2);
    panel.layoutRects = {{1000, 50, 1100, 150}, {1200, 50, 1260, 150}};
    SetFlightGoalPanel(&panel);
  }
  void TearDown() override {
    FXHostInstance.DeleteAll();
    SetFlightGoalPanel(nullptr);
    CurrentLevel = Level();
    TileSize = savedTile;
  }
  static void Run(float ms, float step = 50) {
    for (float t = 0; t < ms; t += step) FXHostInstance.Update(step);
  }
  LevelGoalPanel panel;
  float savedTile = 0;
};

TEST_F(Effects, LayersDrawOneToSixThenSevenAndEight) {
  std::vector<int> drawn;
  for (int layer : {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 3}) FXHostInstance.Add(new LayerProbe(layer, drawn));
  DrawEffects();
  EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3, 3, 4, 5, 6}));
  drawn.clear();
  DrawEffectLayer(7);
  DrawEffectLayer(8);
  EXPECT_EQ(drawn, (std::vector<int>{7, 8}));
  // Unseen layers still run and end.
  Run(1100);
  EXPECT_TRUE(FXHostInstance.effects.empty());
}

TEST_F(Effects, ScoreFlightCreditsOnceOnLanding) {
  AddScoreFlyFX(50, 1, {100, 100, 200, 200});
  EXPECT_EQ(ScoreAndChipFlightsInAir(), 1);
  auto* fx = dynamic_cast<ScoreFlyFX*>(FXHostInstance.effects.back());
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->layer, 7);
  EXPECT_EQ(fx->points.back(), Vec2(1050, 100));  // the panel's first rectangle
  EXPECT_FLOAT_EQ(fx->scaleTo, 1.0f);             // 100 wide to 100 wide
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
      EXPECT_EQ(CurrentLevel.score, 7);
    }
  }
}

TEST_F(Effects, ChipFlightAimsAtItsPartAndScalesToIt) {
  AddChipFlyFX(0, 0, {100, 100, 200, 200}, 3, true, 1);
  auto* fx = dynamic_cast<ChipFlyFX*>(FXHostInstance.effects.back());
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->points.back(), Vec2(1230, 100));
  EXPECT_FLOAT_EQ(fx->scaleTo, 0.6f);
  // A zero-width cell keeps the scale at 1.
  AddChipFlyFX(0, 0, {100, 100, 100, 200}, 3, true, 1);
  EXPECT_FLOAT_EQ(dynamic_cast<ChipFlyFX*>(FXHostInstance.effects.back())->scaleTo, 1.0f);
}

TEST_F(Effects, BombFlightIsATargetUntilItLands) {
  std::vector<TileIdx> targets{{9, 9}};
  GetBonusFXTargets(targets);
  EXPECT_TRUE(targets.empty());
  EXPECT_FALSE(IsBonusFXRunning());
  AddBombFlyFX({2, 3}, 4, {{0, 0}, {50, 50}, {100, 0}}, 300);
  GetBonusFXTargets(targets);
  EXPECT_EQ(targets, (std::vector<TileIdx>{{2, 3}}));
  EXPECT_TRUE(IsBonusFXRunning());
  Run(350);
  GetBonusFXTargets(targets);
  EXPECT_TRUE(targets.empty());
  EXPECT_FALSE(IsBonusFXRunning());
}

TEST_F(Effects, ReactionFlightWaitsAtItsEndForTheLastFivePercent) {
  AddReactionFX({{0, 0}, {100, 0}}, 0, 1, 1, 1000, 0.5f);
  auto* fx = dynamic_cast<ReactionFX*>(FXHostInstance.effects.back());
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->layer, 1);
  Run(960, 40);
  Vec2 at96 = fx->GetPoint(fx->Progress());
  EXPECT_NEAR(at96.x, 99.99f, 1e-3f);
  EXPECT_EQ(fx->GetPoint(1.0f), at96);
  // Grows from half size; fades in, holds, fades out.
  EXPECT_NEAR(fx->GetValue(), 0.98f, 1e-4f);
  EXPECT_NEAR(fx->GetColor().a, 0.4f, 1e-4f);
  ClearReactionFX();
  EXPECT_TRUE(FXHostInstance.effects.empty());
}

TEST_F(Effects, ReactionFlightsDeliverToTheAlchemyBoard) {
  AlchemyField field;
  SilentAlchemyServices silent;
  field.services = &silent;
  field.groups.resize(1);
  field.currentTask = 0;
  field.reservedSlots = {2, 3, 4};
  CurrentField = &field;
  EXPECT_EQ(GetAlchemyField(), &field);
  AddReactionFX({{0, 0}, {100, 0}}, 3, 2, 3, 200, 0.5f);
  AddReactionFX({{0, 0}, {100, 0}}, 0, 3, 1, 200, 0.5f);  // base units only: nothing made
  AddReactionFX({{0, 0}, {100, 0}}, 4, 4, 4, 5000, 0.5f);
  Run(250);
  EXPECT_EQ(field.groups[0].elements.size(), 1u);
  ClearReactionFX();  // the long one lands now
  EXPECT_TRUE(FXHostInstance.effects.empty());
  EXPECT_EQ(field.groups[0].elements.size(), 2u);
  EXPECT_EQ(field.reservedSlots, std::vector<int>{3});
  CurrentField = nullptr;
  EXPECT_EQ(GetAlchemyField(), nullptr);
}

TEST_F(Effects, LineExplosionLengthsAndAngles) {
  struct Case {
    Vec2 to;
    int n;
    float stretch, angle;
  };
  const Case cases[] = {
      {{240, 0}, 2, 1.2f, 0},      {{0, -300}, 3, 1.0f, 270},  {{0, 300}, 3, 1.0f, 90},
      {{-200, 0}, 2, 1.0f, 180},   {{900, 0}, 6, 1.5f, 0},     {{30, 0}, 1, 0.3f, 0},
      {{0, 0}, 1, 0.0f, 0},        {{100, -100}, 1, 1.41421f, 315},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
    LineExplosion m = MeasureLineExplosion({0, 0}, c.to, 100);
    EXPECT_EQ(m.n, c.n);
    EXPECT_NEAR(m.cells / (float)m.n, c.stretch, 1e-4f);
    EXPECT_NEAR(m.angle, c.angle, 1e-3f);
    AnimNames names = GetLineExplosionAnimationNames((float)m.n);
    EXPECT_EQ(names.animation, "explosion_line" + std::to_string(c.n));
    EXPECT_EQ(names.animation2, "explosion_smoke" + std::to_string(c.n));
  }
}

TEST_F(Effects, FieldTextShowsLaterRisesAndFades) {
  AddFieldTextFX(u"120", {300, 500}, 0);
  ASSERT_TRUE(FXHostInstance.effects.empty());
  ASSERT_EQ(FXHostInstance.delayed.size(), 1u);
  Run(150);
  EXPECT_TRUE(FXHostInstance.effects.empty());
  Run(50);
  ASSERT_EQ(FXHostInstance.effects.size(), 1u);
  auto* fx = dynamic_cast<FieldTextFX*>(FXHostInstance.effects[0]);
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->layer, 6);
  EXPECT_TRUE(fx->batched);
  EXPECT_FLOAT_EQ(fx->lifetime, 900);
  EXPECT_EQ(fx->textScaleFrom, 0.0f);  // no font loaded: nothing drawn, the time still runs
  EXPECT_EQ(fx->GetPoint(0), Vec2(300, 500));
  EXPECT_NEAR(fx->points.back().y, 440.0f, 1e-3f);
  EXPECT_FLOAT_EQ(fx->ColorAt(0.7f).a, 1.0f);  // fades over the last 270 ms
  EXPECT_NEAR(fx->ColorAt(1.0f).a, 0.0f, 1e-5f);
  DrawEffects();
  Run(900);
  EXPECT_EQ(FXHostInstance.effects.size(), 1u);
  Run(50);
  EXPECT_TRUE(FXHostInstance.effects.empty());
}

class LayerBatch : public skeleton_fixture::SkeletonData {
 protected:
  void SetUp() override {
    SkeletonData::SetUp();
    WriteFiles({{"fix.atlas", skeleton_fixture::kAtlas},
                {"tiles.json", skeleton_fixture::kPages},
                {"list.ani", "Animations = {tiles}\nAtlases = {fix}"}});
    LoadAnimationList("list.ani", 1, 1, 1);
  }
  void TearDown() override {
    FXHostInstance.DeleteAll();
    SkeletonData::TearDown();
  }
};

TEST_F(LayerBatch, BatchedLayerFlushesOnce) {
  for (float x : {100.0f, 300.0f}) {
    AnimationFX* fx = FXHostInstance.AddAnimationFX(2, {x, 100}, "tiles", "", "idle", 0, true, 0);
    ASSERT_NE(fx, nullptr);
    fx->batched = true;
  }
  DrawEffects();
  ASSERT_EQ(renderer.draws.size(), 1u);
  EXPECT_EQ(renderer.draws[0].vertices.size(), 2u * 3 * 6);
}
}  // namespace
