// The game's effect host, its draw layers and the board's animations and texts.
#include <gtest/gtest.h>

#include <cmath>

#include "../common/SkeletonFixture.h"
#include "game/core/model/TileSize.h"
#include "game/effects/AnimationNames.h"
#include "game/effects/BoardEffects.h"
#include "game/effects/GameFXHost.h"

namespace {
// Records the layers in the order they are drawn.
class LayerProbe : public FXBase {
 public:
  // Both timeLeft and lifetime are 1000 ms, so each probe is still alive when drawn and has ended
  // after Run(1100).
  LayerProbe(int l, std::vector<int>& drawn) : drawn(drawn) {
    layer = l;
    timeLeft = lifetime = 1000;
  }
  void Draw() override { drawn.push_back(layer); }
  // The probes hold a reference to the test's vector, which must outlive them.
  std::vector<int>& drawn;
};

// TileSize is set to 100 for each test and restored afterwards; TearDown also deletes every effect
// so none carries into the next test.
class Effects : public ::testing::Test {
 protected:
  void SetUp() override {
    savedTile = TileSize;
    TileSize = 100;
  }
  void TearDown() override {
    FXHostInstance.DeleteAll();
    TileSize = savedTile;
  }
  // The loop runs while t < ms, so Run(150) with a 50 ms step makes three updates (t = 0, 50,
  // 100), 150 ms in all.
  static void Run(float ms, float step = 50) {
    for (float t = 0; t < ms; t += step) FXHostInstance.Update(step);
  }
  float savedTile = 0;
};

// Layers 9 to 0 plus a second 3 are added; DrawEffects is expected to draw only 1 to 6 in
// ascending order, both 3s included, and layers 7 and 8 only through DrawEffectLayer.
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
  // Layers 0 and 9 are never drawn, yet their probes also end within the 1100 ms.
  EXPECT_TRUE(FXHostInstance.effects.empty());
}

// Each row gives an end point and the expected piece count, cells per piece and angle in degrees;
// for example {240, 0} is 2.4 cells, so 2 pieces of 1.2 cells, and {900, 0} is 9 cells, capped at
// 6 pieces of 1.5.
TEST_F(Effects, LineExplosionLengthsAndAngles) {
  struct Case {
    Vec2 to;
    int n;
    float stretch, angle;
  };
  // A y of -300 expects 270 degrees, and {100, -100} expects one piece of about 1.414 cells at 315
  // degrees; {0, 0} still expects one piece, of length zero.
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
    // The names are chosen from the measured piece count, so both the line and the smoke carry the
    // same number.
    AnimNames names = GetLineExplosionAnimationNames((float)m.n);
    EXPECT_EQ(names.animation, "explosion_line" + std::to_string(c.n));
    EXPECT_EQ(names.animation2, "explosion_smoke" + std::to_string(c.n));
  }
}

// The text waits 200 ms in the delayed list: after 150 ms it is still absent, and after one more
// 50 ms step it is shown.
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
  // The text rises 60 units over its life, from y 500 to 440.
  EXPECT_NEAR(fx->points.back().y, 440.0f, 1e-3f);
  EXPECT_FLOAT_EQ(fx->ColorAt(0.7f).a, 1.0f);  // fades over the last 270 ms
  EXPECT_NEAR(fx->ColorAt(1.0f).a, 0.0f, 1e-5f);
  DrawEffects();
  // After 900 more ms the text is still there, and one further 50 ms step removes it.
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

// Two batched effects on the same layer are expected to reach the renderer as one draw, holding
// the vertices of both (2 × 3 × 6).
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

// The water character's start animation with its start rectangle on the root, and the reaction glows.
const char* kStartCharacter = R"({
"bones": [ { "name": "root" }, { "name": "body", "parent": "root" } ],
"slots": [ { "name": "body", "bone": "body", "attachment": "btn" },
           { "name": "rect_start_reaction", "bone": "root", "attachment": "btn" } ],
"skins": { "default": { "body": { "btn": { "width": 100, "height": 100 } },
                        "rect_start_reaction": { "btn": { "y": 20, "width": 80, "height": 60 } } } },
"animations": {
  "start_level_alchemy1": { "bones": { "body": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.6, "angle": 0 } ] } } },
  "start_level_alchemy2": { "bones": { "body": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.8, "angle": 0 } ] } } }
}
})";
// The same skeleton serves as both alchemy_elements and character_fire; its glows last 0.5 s
// (reaction_start) and 0.7 s (reaction_start_final).
const char* kGlows = R"({
"bones": [ { "name": "root" } ],
"slots": [ { "name": "glow", "bone": "root", "attachment": "glow" } ],
"skins": { "default": { "glow": { "glow": { "width": 100, "height": 100 } } },
           "ae_glow": { "glow": { "glow": { "width": 100, "height": 100 } } } },
"animations": {
  "reaction_start": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": 0 } ] } } },
  "reaction_start_final": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.7, "angle": 0 } ] } } }
}
})";

// Each test loads the water character, the element glows and the fire character, all on the "fix"
// atlas.
class AlchemyEffects : public skeleton_fixture::SkeletonData {
 protected:
  void SetUp() override {
    SkeletonData::SetUp();
    WriteFiles({{"fix.atlas", skeleton_fixture::kAtlas},
                {"character_water.json", kStartCharacter},
                {"alchemy_elements.json", kGlows},
                {"character_fire.json", kGlows},
                {"list.ani", "Animations = {character_water, alchemy_elements, character_fire}\nAtlases = {fix, fix, fix}\n"}});
    LoadAnimationList("list.ani", 1, 1, 1);
  }
  void TearDown() override {
    FXHostInstance.DeleteAll();
    SkeletonData::TearDown();
  }
};

// The appear time comes from the 0.6 s start_level_alchemy1 and the length from the 0.8 s
// start_level_alchemy2; the rectangle starts with unrelated values so the test can see that it has
// been overwritten.
TEST_F(AlchemyEffects, TaskStartGivesItsTimesAndItsStartRectangle) {
  float appear = 0, length = 0;
  FloatRect start(1, 2, 3, 4);
  AddStartAlchemyLevelFX({400, 300}, appear, length, start);
  EXPECT_NEAR(appear, 600, 1);
  EXPECT_NEAR(length, 800, 1);
  // Placed at the animation's position, 20 units up (the window's y runs down).
  EXPECT_NEAR(start.Center().x, 400, 0.01f);
  EXPECT_NEAR(start.Center().y, 280, 0.01f);
  EXPECT_NEAR(start.Width(), 80, 0.01f);
  EXPECT_NEAR(start.Height(), 60, 0.01f);
}

// The host is emptied on each pass, so exactly one glow is present for each value of final.
TEST_F(AlchemyEffects, ReactionGlowLastsTheTimeItIsGiven) {
  for (bool final : {false, true}) {
    FXHostInstance.DeleteAll();
    AddReactionStartFX({400, 300}, final, 800);
    ASSERT_EQ(FXHostInstance.effects.size(), 1u) << final;
    auto* fx = dynamic_cast<AnimationFX*>(FXHostInstance.effects[0]);
    ASSERT_NE(fx, nullptr);
    // The lifetime is the 800 ms passed in, not the glow's own length.
    EXPECT_EQ(fx->lifetime, 800.0f);
    // The 0.5 or 0.7 s glow is stretched over the 800 ms.
    EXPECT_NEAR(fx->animation->timeScale, (final ? 700.0f : 500.0f) / 800.0f, 1e-4f) << final;
  }
}
}  // namespace
