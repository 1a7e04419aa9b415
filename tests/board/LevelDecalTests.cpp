#include <gtest/gtest.h>

#include <cmath>

#include "../common/SaveFolderFixture.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "LevelFixtures.h"
#include "game/board/level/LevelDecals.h"
#include "game/core/model/TileSize.h"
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

// Read, Write, Read: the key order, two-decimal rounding and the flip survive.
TEST_F(LevelDecalTest, WriteReadsBack) {
  LevelDecal d;
  d.name = "flower1";
  d.pos = {1.237f, -2.5f};
  d.scale = {2, 0.333f};
  d.flipX = true;
  ScriptWriter writer;
  d.Write(writer);
  EXPECT_EQ(writer.Text(), "Name=flower1\nPos={ 1.24, -2.50 }\nScale={ 2, 0.33 }\nFlipX=1\n");

  LevelDecal back;
  ASSERT_TRUE(back.Read(ScriptReader(writer.Text())));
  EXPECT_EQ(back.name, "flower1");
  EXPECT_FLOAT_EQ(back.pos.x, 1.24f);
  EXPECT_FLOAT_EQ(back.pos.y, -2.5f);
  EXPECT_FLOAT_EQ(back.scale.y, 0.33f);
  EXPECT_TRUE(back.flipX);
  EXPECT_EQ(back.texture, &flower);  // found without the extension
}

// The rectangle comes from pos and scale in cells around the board centre; a cell size below 1
// pixel counts as 1.
TEST_F(LevelDecalTest, SetAtTwoCellSizes) {
  const float saved = TileSize;
  struct Case {
    float cell;
    FloatRect rect;
    Vec2 pos;
  } cases[] = {
      {40, FloatRect(180, 80, 260, 120), {2, 0.5f}},
      {0, FloatRect(219, 99.5f, 221, 100.5f), {80, 20}},
  };
  for (const Case& c : cases) {
    TileSize = c.cell;
    LevelDecal d;
    d.Set("stone1", {220, 100}, {140, 80}, {2, 1});
    EXPECT_EQ(d.rect, c.rect) << c.cell;
    EXPECT_EQ(d.pos, c.pos) << c.cell;
    EXPECT_EQ(d.texture, &stone);
  }
  TileSize = saved;
}

// A narrows to the width floor keeping the aspect, around the same centre; Q widens.
TEST_F(LevelDecalTest, ResizeKeepsAspectAboveTheFloor) {
  const float saved = TileSize;
  TileSize = 100;
  LevelDecal d;
  d.Set("flower1", {300, 200}, {100, 100}, {0.15f, 0.3f});
  d.Resize({100, 100}, -0.05f);
  EXPECT_NEAR(d.scale.x, 0.1f, 1e-6);
  EXPECT_NEAR(d.scale.y, 0.2f, 1e-6);
  d.Resize({100, 100}, -0.05f);  // already at the floor
  EXPECT_NEAR(d.scale.x, 0.1f, 1e-6);
  EXPECT_NEAR(d.scale.y, 0.2f, 1e-6);
  d.Resize({100, 100}, 0.05f);
  EXPECT_NEAR(d.scale.x, 0.15f, 1e-6);
  EXPECT_NEAR(d.scale.y, 0.3f, 1e-6);
  EXPECT_NEAR(d.rect.Center().x, 300, 1e-3);
  EXPECT_NEAR(d.rect.Center().y, 200, 1e-3);
  TileSize = saved;
}

// The batch quad maps the decal onto its place on the atlas page, mirrored when flipped; a
// decal without a texture maps the whole 0..1.
TEST_F(LevelDecalTest, BatchQuadUsesThePagePlace) {
  flower.uvOffset = {0.25f, 0.5f};
  flower.uvScale = {0.5f, 0.25f};
  struct Case {
    Texture* texture;
    bool flip;
    FloatRect tex;
  } cases[] = {
      {&flower, false, FloatRect(0.25f, 0.5f, 0.75f, 0.75f)},
      {&flower, true, FloatRect(0.75f, 0.5f, 0.25f, 0.75f)},
      {nullptr, false, FloatRect(0, 0, 1, 1)},
      {nullptr, true, FloatRect(1, 0, 0, 1)},
  };
  for (const Case& c : cases) {
    LevelDecal d;
    d.texture = c.texture;
    d.flipX = c.flip;
    d.rect = FloatRect(10, 20, 30, 60);
    std::vector<RenderCacheStruct> quads;
    d.AddToBatch(quads);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].rect, d.rect);
    EXPECT_EQ(quads[0].texRect, c.tex) << c.flip;
    EXPECT_EQ(quads[0].color.a, 1.0f);
  }
  // Drawn in a batch, the page coordinates reach the vertices unchanged.
  std::vector<LevelDecal> decals(1);
  decals[0].texture = &flower;
  decals[0].rect = FloatRect(0, 0, 8, 8);
  DrawLevelDecals(decals);
  ASSERT_EQ(recorder.draws.size(), 1u);
  EXPECT_EQ(recorder.draws[0].vertices[0].u, 0.25f);
  EXPECT_EQ(recorder.draws[0].vertices[4].v, 0.75f);
}

// The editor's own quad: the whole image at depth 2, u from 1 to 0 when flipped.
TEST_F(LevelDecalTest, DrawMirrorsWhenFlipped) {
  LevelDecal d;
  d.texture = &flower;
  d.rect = FloatRect(10, 20, 30, 60);
  d.flipX = true;
  d.Draw();
  ASSERT_EQ(recorder.draws.size(), 1u);
  const auto& v = recorder.draws[0].vertices;
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].x, 10.0f);
  EXPECT_EQ(v[0].u, 1.0f);
  EXPECT_EQ(v[1].x, 30.0f);
  EXPECT_EQ(v[1].u, 0.0f);
  EXPECT_EQ(v[0].z, 2.0f);
}

// Damaged companion files: each fault is logged with the file and the block, the usable decals
// stay, and the level still loads.
TEST_F(LevelDecalTest, BadFilesAreLoggedAndSkipped) {
  struct Case {
    const char* text;
    size_t decals;
    const char* log;  // expected in the one log line
  } cases[] = {
      {"<Decal>\n{\n   Pos = {1, 1}\n}\n<Decal>\n{\n   Name = {stone1}\n}\n", 1, "<Decal> 1 skipped: no Name"},
      {"<Decal>\n{\n   Name = {stone1}\n   Pos = {1}\n}\n", 1, "<Decal> 1: Pos needs two numbers"},
      {"<Decal>\n{\n   Name = {stone1}\n   Scale = {2}\n}\n", 1, "<Decal> 1: Scale needs two numbers"},
      {"<Decal>\n{\n   Name = {stone1}\n   Pos = {nan, 1}\n}\n", 1, "<Decal> 1: Pos is not two finite numbers"},
      {"<Decal>\n{\n   Name = {stone1}\n   Pos = {1e99, 1}\n}\n", 1, "Pos is not two finite numbers"},
      {"<Decal>\n{\n   Name = {stone1}\n   Scale = {inf, 1}\n}\n", 1, "Scale is not two finite numbers"},
      {"<Decal>\n{\n   Name = {stone1}\n   Scale = {0, 1}\n}\n", 0, "<Decal> 1 skipped: a width or height of 0"},
      {"<Decal>\n{\n   Name = {stone1}\n   Scale = {1, -2}\n}\n", 0, "skipped: a width or height of 0"},
      {"\x01\x7f}}{{ garbage ]]\n", 0, "nothing readable"},
      {"<Decals>\n{\n   Name = {stone1}\n}\n", 0, "block 1 <Decals> is not a decal"},
      // Names a save would split into other lines and keys.
      {"<Decal>\n{\n   Name = {stone1\n0}\n}\n", 0, "<Decal> 1 skipped: a Name with a line break"},
      {"<Decal>\n{\n   Name = {stone{1}}\n}\n", 0, "skipped: a Name with a line break, brace"},
      {"Gradient = {grad1.png\nPos = {3, 3}}\n", 0, "Gradient with a line break"},
  };
  for (const Case& c : cases) {
    logLines.clear();
    Level level;
    ParseLevelDecals(c.text, false, level, "level009.lvl_d");
    EXPECT_EQ(level.decals.size(), c.decals) << c.text;
    ASSERT_EQ(logLines.size(), 1u) << c.text;
    EXPECT_NE(logLines[0].find("level009.lvl_d"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find(c.log), std::string::npos) << logLines[0];
    for (const LevelDecal& d : level.decals) {
      EXPECT_TRUE(std::isfinite(d.pos.x) && std::isfinite(d.pos.y));
      EXPECT_GT(d.scale.x, 0);
      EXPECT_GT(d.scale.y, 0);
    }
  }
  // A decal with short pairs keeps the defaults and can still be resized.
  Level level;
  ParseLevelDecals("<Decal>\n{\n   Name = {stone1}\n   Pos = {3}\n   Scale = {}\n}\n", false, level, "x");
  ASSERT_EQ(level.decals.size(), 1u);
  EXPECT_EQ(level.decals[0].pos, Vec2(0, 0));
  EXPECT_EQ(level.decals[0].scale, Vec2(1, 1));
}

// A level with neither decals nor a gradient still writes a text, or the store would keep the
// older file.
TEST_F(LevelDecalTest, EmptyLevelWritesALineBreak) {
  Level level;
  EXPECT_EQ(BuildLevelDecalsText(level), "\n");
  RemoveLevelDecal(level, 0);  // nothing to remove
  level.decals.resize(2);
  level.decals[0].name = "a";
  RemoveLevelDecal(level, 5);
  EXPECT_EQ(level.decals.size(), 2u);
  RemoveLevelDecal(level, 0);
  ASSERT_EQ(level.decals.size(), 1u);
  EXPECT_TRUE(level.decals[0].name.empty());
}

namespace {
class DecalSaveTest : public SaveFolderFixture {
 protected:
  void SetUp() override {
    SaveFolderFixture::SetUp();
    CurrentLevel = Level{};
    InitTextureHost();
    InitGameTextureHost();
    RegisterTexture("grad1.png");
    RegisterTexture("grad1_h.png");
    gameTextureHost.decalTextures = {RegisterTexture("stone1.png")};
    savedWidth = ScreenWidth;
    savedHeight = ScreenHeight;
    ScreenWidth = 1280;  // landscape: gradients in their "_h" variant
    ScreenHeight = 720;
    SetTextureLoader([](Texture* t) { t->glName = 3; });
    savedRenderer = MainRenderer;
    MainRenderer = &recorder;
  }
  void TearDown() override {
    MainRenderer = savedRenderer;
    BoundTexture = nullptr;
    SetTextureLoader(nullptr);
    ScreenWidth = savedWidth;
    ScreenHeight = savedHeight;
    InitGameTextureHost();
    DestroyTextures();
    CurrentLevel = Level{};
    SaveFolderFixture::TearDown();
  }
  float savedWidth = 0, savedHeight = 0;
  Renderer* savedRenderer = nullptr;
  RecordingRenderer recorder;
};
}  // namespace

// The gradient is written under the name it was read by, not its landscape variant, so the next
// load finds it again.
TEST_F(DecalSaveTest, GradientNameSurvivesALandscapeSave) {
  WritePlain("level009.lvl_d", "Gradient = {grad1.png}\n<Decal>\n{\n   Name = {stone1}\n   Pos = {1, 2}\n}\n");
  LoadLevelDecals("level009.lvl");
  ASSERT_NE(CurrentLevel.gradientTexture, nullptr);
  EXPECT_EQ(CurrentLevel.gradientTexture->name, "grad1_h.png");
  ASSERT_TRUE(SaveLevelDecals("level009.lvl"));
  EXPECT_EQ(ReadPlain("levels/level009.lvl_d"),
            WithChecksum("Gradient=grad1.png\n<Decal>\n{\n   Name=stone1\n   Pos={ 1, 2 }\n   Scale={ 1, 1 }\n   FlipX=0\n}\n"));
  CurrentLevel = Level{};
  LoadLevelDecals("level009.lvl");
  ASSERT_NE(CurrentLevel.gradientTexture, nullptr);
  EXPECT_EQ(CurrentLevel.gradientTexture->name, "grad1_h.png");
  EXPECT_EQ(CurrentLevel.decals.size(), 1u);
}

// A name the file cannot hold is dropped on reading, so a save never turns it into other keys.
TEST_F(DecalSaveTest, DamagedNameNeverReachesTheSave) {
  WritePlain("level009.lvl_d",
             "<Decal>\n{\n   Name = {stone1\n   Scale = {5, 5}}\n}\n<Decal>\n{\n   Name = {stone1}\n}\n");
  LoadLevelDecals("level009.lvl");
  ASSERT_EQ(CurrentLevel.decals.size(), 1u);
  ASSERT_TRUE(SaveLevelDecals("level009.lvl"));
  const std::string saved = ReadPlain("levels/level009.lvl_d");
  CurrentLevel = Level{};
  LoadLevelDecals("level009.lvl");
  ASSERT_EQ(CurrentLevel.decals.size(), 1u);
  EXPECT_EQ(CurrentLevel.decals[0].scale, Vec2(1, 1));
  EXPECT_EQ(WithChecksum(BuildLevelDecalsText(CurrentLevel)), saved);
}

// Deleting every decal and the gradient, saving and reloading gives none: the save replaces the
// file the store found before (the shipped one included).
TEST_F(DecalSaveTest, DeletingEverythingSticks) {
  std::string shipped = "Gradient = {grad1.png}\n<Decal>\n{\n   Name = {stone1}\n}\n";
  XorScramble(shipped);
  std::ofstream(root / "data" / "level009.lvl_d", std::ios::binary) << shipped;
  GetStore().Init();
  LoadLevelDecals("level009.lvl");
  ASSERT_EQ(CurrentLevel.decals.size(), 1u);
  RemoveLevelDecal(0);
  CurrentLevel.gradientName.clear();
  CurrentLevel.gradientTexture = nullptr;
  ASSERT_TRUE(SaveLevelDecals("level009.lvl"));
  LoadLevelDecals("level009.lvl");
  EXPECT_TRUE(CurrentLevel.decals.empty());
  EXPECT_EQ(CurrentLevel.gradientTexture, nullptr);
  GetStore().Init();  // a new run finds the saved file first
  LoadLevelDecals("level009.lvl");
  EXPECT_TRUE(CurrentLevel.decals.empty());
}
