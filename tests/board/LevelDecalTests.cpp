#include <gtest/gtest.h>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Texture/Texture.h"
#include "LevelFixtures.h"
#include "game/board/LevelDecals.h"
#include "game/core/graphics/GameTextureHost.h"

namespace {

const char* kDecals = R"(Gradient = {sky.png}
<Decal>
{
   Name = {flower1.png}
   Pos = {1.5, 2}
   Scale = {2, 1}
   FlipX = {1}
}
<Other>
{
   Name = {ignored}
}
<Decal>
{
   Name = {missing}
}
)";

class LevelDecalTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    saved = MainRenderer;
    MainRenderer = &recorder;
    ResetDrawState();
    SetTextureLoader([](Texture* t) { t->glName = 7; });
    gameTextureHost.decalTextures = {&flower, &stone};
  }
  void TearDown() override {
    gameTextureHost.decalTextures.clear();
    SetTextureLoader(nullptr);
    BoundTexture = nullptr;
    MainRenderer = saved;
    LevelTest::TearDown();
  }
  Renderer* saved = nullptr;
  RecordingRenderer recorder;
  Texture flower{"flower1.png"}, stone{"stone1.png"};
};

}  // namespace

TEST_F(LevelDecalTest, CompanionFile) {
  Level level;
  ParseLevelDecals(kDecals, true, level);
  ASSERT_EQ(level.decals.size(), 2u);
  const LevelDecal& d = level.decals[0];
  EXPECT_EQ(d.name, "flower1.png");
  EXPECT_EQ(d.pos, Vec2(1.5f, 2));
  EXPECT_EQ(d.scale, Vec2(2, 1));
  EXPECT_TRUE(d.flipX);
  EXPECT_EQ(d.texture, &flower);
  const LevelDecal& bare = level.decals[1];  // defaults, and no texture of that name
  EXPECT_EQ(bare.scale, Vec2(1, 1));
  EXPECT_FALSE(bare.flipX);
  EXPECT_EQ(bare.texture, nullptr);
  EXPECT_EQ(level.gradientTexture, nullptr);  // no texture registered under the name

  EXPECT_EQ(GradientNameFor("sky.png", true), "sky_h.png");  // landscape and square screens
  EXPECT_EQ(GradientNameFor("sky.png", false), "sky.png");
  EXPECT_EQ(GradientNameFor("a.b.png", true), "a.b_h.png");
}

TEST_F(LevelDecalTest, LayoutInCells) {
  std::vector<LevelDecal> decals(1);
  decals[0].pos = {1.5f, 2};
  decals[0].scale = {2, 1};
  decals[0].texture = &flower;
  LayoutLevelDecals(decals, {100, 50}, 40);
  EXPECT_EQ(decals[0].rect, FloatRect(120, 110, 200, 150));
  EXPECT_EQ(flower.glName, 7);  // loaded on the way
}

// One draw per run of one texture; a decal without a picture is left out, the rest still draw.
TEST_F(LevelDecalTest, BatchesPerTextureRun) {
  std::vector<LevelDecal> decals(5);
  Texture* textures[] = {nullptr, &flower, &flower, &stone, &flower};
  for (int i = 0; i < 5; ++i) {
    decals[i].texture = textures[i];
    decals[i].rect = FloatRect((float)i, 0, (float)i + 1, 1);
  }
  decals[2].flipX = true;
  DrawLevelDecals(decals);
  ASSERT_EQ(recorder.draws.size(), 3u);
  EXPECT_EQ(recorder.draws[0].vertices.size(), 12u);
  EXPECT_EQ(recorder.draws[1].vertices.size(), 6u);
  EXPECT_EQ(recorder.draws[2].vertices.size(), 6u);
  EXPECT_EQ(recorder.boundTextures, (std::vector<Texture*>{&flower, &stone, &flower}));
  // The flipped decal mirrors its texture: its first corner samples u = 1.
  EXPECT_EQ(recorder.draws[0].vertices[0].u, 0.0f);
  EXPECT_EQ(recorder.draws[0].vertices[6].u, 1.0f);
  EXPECT_EQ(recorder.draws[0].vertices[6].x, 2.0f);

  recorder.draws.clear();
  DrawLevelDecals(std::vector<LevelDecal>(2));  // none has a picture
  EXPECT_TRUE(recorder.draws.empty());
}
