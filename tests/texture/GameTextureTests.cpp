// The game texture host, the boards' drawing lookups and the water grid.
#include <gtest/gtest.h>

#include <algorithm>

#include "Engine/Text/ScriptReader.h"
#include "Engine/Texture/Sprite.h"
#include "Engine/Texture/TextureAtlas.h"
#include "Engine/Texture/TextureHost.h"
#include "FakeTextureServices.h"
#include "Platform/Random.h"
#include "game/board/level/Level.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/graphics/MapWater.h"
#include "game/core/model/LevelWithType.h"

namespace {
// The fake member is constructed before SetUp runs, so the host's initialisation already goes
// through the fake's files and device.
class GameTextureTest : public ::testing::Test {
 protected:
  FakeTextureServices fake;
  // Refers to the global game host, whose state would carry from one test to the next without the
  // resets in SetUp and TearDown.
  GameTextureHost& host = gameTextureHost;
  void SetUp() override {
    InitTextureHost();
    InitGameTextureHost();
    // The level and the chip order are globals too, so they are reset here for each test.
    CurrentLevel = Level{};
    ChipSlotOrder.clear();
  }
  void TearDown() override {
    DestroySprites();
    DestroyTextures();
    DestroyTextureAtlases();
    // The game host is reset after the records are destroyed, so none of its texture pointers
    // outlive them.
    InitGameTextureHost();
  }
  void Register(std::initializer_list<const char*> names) {
    // Only registers records. No file is read and no device texture is made.
    for (const char* n : names) RegisterTexture(n);
  }
};
}  // namespace

TEST_F(GameTextureTest, ListsAndFamiliesStopAtTheFirstGap) {
  ScriptReader preload(
      "GameTextures = { g1.png, g2.png }\nCharacterTextures = { hero.png }\n"
      "FieldDecalPrefixes = { dec_, leaf }\nFieldGradients = { grad1, grad2 }\n");
  host.ReadTextureLists(preload);
  EXPECT_EQ(host.gameTextures, (std::vector<std::string>{"g1.png", "g2.png"}));
  // The field gradients get an empty first entry ahead of the listed ones. Map textures stay empty
  // because the preload names none.
  EXPECT_EQ(host.fieldGradients, (std::vector<std::string>{"", "grad1", "grad2"}));
  EXPECT_TRUE(host.mapTextures.empty());

  Register({"back0.jpg", "back1.jpg", "back3.jpg", "dec_1.png", "dec_2.png", "leaf1.png", "leaf3.png",
            "daily_bonus0.png", "daily_bonus8.png", "match3_field.png", "avatar.png"});
  host.FindFixedTextures();
  // back0 and back1 are found, and the missing back2 ends the family, so back3 is never reached.
  ASSERT_EQ(host.backgrounds.size(), 2u);
  EXPECT_EQ(host.backgrounds[1]->name, "back1.jpg");
  // dec_1 and dec_2, then leaf1. leaf2 is missing, so leaf3 is skipped.
  ASSERT_EQ(host.decalTextures.size(), 3u);
  EXPECT_EQ(host.decalTextures[2]->name, "leaf1.png");
  // Daily bonus pictures fill fixed slots by index, so slot 8 is found even though slot 1 is
  // empty.
  EXPECT_NE(host.dailyBonusTextures[0], nullptr);
  EXPECT_EQ(host.dailyBonusTextures[1], nullptr);
  EXPECT_NE(host.dailyBonusTextures[8], nullptr);
  EXPECT_NE(host.match3Field, nullptr);
  EXPECT_EQ(host.tileLocked, nullptr);
  // The decal lookup matches the stem and ignores the extension, so dec_2.jpg finds dec_2.png.
  EXPECT_EQ(host.FindDecalTexture("dec_2.jpg")->name, "dec_2.png");
  EXPECT_EQ(host.FindDecalTexture("leaf2"), nullptr);
  // Called again (the settings scene does) the families are not doubled.
  host.FindFixedTextures();
  EXPECT_EQ(host.backgrounds.size(), 2u);
}

TEST_F(GameTextureTest, BoosterPicturesFallBackForTimedStates) {
  Register({"booster0.png", "booster0_hl.png", "booster0_gray.png", "booster1.png", "booster1_time.png",
            "booster1_time_gray.png", "booster1_gray.png"});
  EXPECT_EQ(host.GetBoosterTexture(0, false, false), nullptr);  // records not built yet
  EXPECT_EQ(host.GetBoosterTexture(0, true, true)->name, "booster0.png");  // builds them
  // There are fifteen records whatever is registered. Index 14 is in range but has no picture,
  // while 15 and -1 are out of range.
  ASSERT_EQ(host.boosterTextures.size(), 15u);
  const auto& b0 = host.boosterTextures[0];
  EXPECT_EQ(b0.timeHighlighted->name, "booster0_hl.png");
  // booster0 has no timed pictures, so its timed grey state falls back to the plain grey one.
  // booster1 has its own timed pictures.
  EXPECT_EQ(host.GetBoosterTexture(0, false, true)->name, "booster0_gray.png");
  EXPECT_EQ(host.GetBoosterTexture(1, true, true)->name, "booster1_time.png");
  EXPECT_EQ(host.GetBoosterTexture(1, false, true)->name, "booster1_time_gray.png");
  EXPECT_EQ(host.GetBoosterTexture(14, true, false), nullptr);
  EXPECT_EQ(host.GetBoosterTexture(15, true, false), nullptr);
  EXPECT_EQ(host.GetBoosterTexture(-1, false, false), nullptr);
}

TEST_F(GameTextureTest, LevelStartLoadsAndTheNextStartReleases) {
  // Level field files exist for indices 0 and 2 only. The level list still holds four slots, with
  // slot 1 left null.
  fake.files["lvf0.png"] = SolidPng(8, 8, 0xFFFFFFFF);
  fake.files["lvf2.png"] = SolidPng(8, 8, 0xFFFFFFFF);
  fake.files["booster3.png"] = SolidPng(8, 8, 0xFFFFFFFF);
  fake.files["match3_field.png"] = SolidPng(8, 8, 0xFFFFFFFF);
  fake.files["obs.png"] = SolidPng(64, 64, 0xFFFFFFFF);
  fake.files["gm_mode2.png"] = SolidPng(8, 8, 0xFFFFFFFF);
  fake.texts["textures.atlases"] = "TextureAtlases = { obstacles.tatlas }\n";
  // The obstacle page is 64 pixels wide and rock is 32, so the sprite's u scale comes out at 32/64
  // = 0.5.
  fake.texts["obstacles.tatlas"] =
      "<TextureAtlas>\n{\n Name = obstacles\n Texture = obs.png\n <Sprite>\n {\n  Texture = rock.png\n  Width = 32\n  Height = 16\n }\n}\n";
  CreateAllTextures();
  LoadTextureAtlases("", "");
  host.FindFixedTextures();
  CurrentLevel.fieldTexture = "lv";

  // A level start first lets the previous level's textures go, as a real start does.
  host.UnloadTextures();
  host.LoadLevelTextures(CurrentLevel.fieldTexture);
  host.LoadBoosterTextures();
  host.LoadObstacleAtlas();
  ASSERT_EQ(host.levelTextures.size(), 4u);
  EXPECT_EQ(host.levelTextures[1], nullptr);
  ASSERT_NE(host.obstaclePage, nullptr);
  EXPECT_TRUE(host.obstaclePage->IsLoaded());
  EXPECT_FLOAT_EQ(FindTexture("rock.png")->uvScale.x, 0.5f);

  for (Texture* t : host.levelTextures) if (t) LoadTexture(t);
  host.PreloadLevelStartTextures(CurrentLevel.mode == kModeAlchemy);
  EXPECT_TRUE(FindTexture("booster3.png")->IsLoaded());
  EXPECT_TRUE(host.match3Field->IsLoaded());
  // Game-mode pictures are released separately from the level's textures.
  LoadTexture(host.GetGameModeTexture(2, false));
  host.UnloadGameModeTextures();
  EXPECT_FALSE(FindTexture("gm_mode2.png")->IsLoaded());

  // Cleared so only deletions from the next unload are checked. gm_mode2 has already gone.
  fake.deleted.clear();
  host.UnloadTextures();
  EXPECT_TRUE(host.levelTextures.empty());
  EXPECT_TRUE(host.boosterTextures.empty());
  EXPECT_EQ(host.obstaclePage, nullptr);
  // Deletion order is not fixed, so the list is sorted before comparing. match3_field and the
  // obstacle page are not among the deletions.
  std::sort(fake.deleted.begin(), fake.deleted.end());
  EXPECT_EQ(fake.deleted, (std::vector<std::string>{"booster3.png", "lvf0.png", "lvf2.png"}));
}

TEST_F(GameTextureTest, ChipSlotOrder) {
  CurrentLevel.chipColourNames = {"r", "g", "b", "y", "p"};
  ResetChipSlotOrder((unsigned)CurrentLevel.chipColourNames.size(), CurrentLevel.mode == kModeAlchemy);
  // Five colours give six slots, 0 to 5, in order.
  EXPECT_EQ(ChipSlotOrder, (std::vector<unsigned>{0, 1, 2, 3, 4, 5}));
  // Index 100 gives the last slot, 5, and index 6 gives slot 0.
  EXPECT_EQ(GetChipSlot(100), 5u);
  EXPECT_EQ(GetChipSlot(6), 0u);
  EXPECT_EQ(GetChipSlot(2), 2u);
  // Seeded so the twenty shuffles repeat from run to run. Each shuffle must keep the last slot in
  // place and stay a permutation.
  GameSrand(7);
  for (int i = 0; i < 20; ++i) {
    ShuffleChipSlotOrder();
    EXPECT_EQ(ChipSlotOrder.back(), 5u);
    std::vector<unsigned> sorted = ChipSlotOrder;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<unsigned>{0, 1, 2, 3, 4, 5}));
  }
  CurrentLevel.mode = 6;  // the alchemy board keeps the order it has
  CurrentLevel.chipColourNames.clear();
  // With no colours and the alchemy mode, the existing six slots stay as they are.
  ResetChipSlotOrder((unsigned)CurrentLevel.chipColourNames.size(), CurrentLevel.mode == kModeAlchemy);
  EXPECT_EQ(ChipSlotOrder.size(), 6u);
  // With an empty order, lookups give 0 and the shuffle has nothing to move.
  ChipSlotOrder.clear();
  EXPECT_EQ(GetChipSlot(100), 0u);
  ShuffleChipSlotOrder();
}

TEST_F(GameTextureTest, SpriteFrameRectangles) {
  // Starts with a marker value so the test can see whether the call overwrites it.
  FloatRect r(9, 9, 9, 9);
  GetMatch3DecalFrame(0, r);  // no sprite: the whole texture
  EXPECT_EQ(r, FloatRect(0, 0, 1, 1));
  float scale = 0;
  // No select_prediction sprite exists yet, so no frame is given.
  EXPECT_FALSE(GetSelectPredictionFrame(0, r, scale));

  RegisterTexture("decal.png");
  // match3_decal is a 4 by 2 grid of frames, and chip_connect names no texture.
  ReadSpritesFromText(
      "<Sprite>\n{\n Name = match3_decal\n Texture = decal.png\n SizeX = 4\n SizeY = 2\n Time = 800\n}\n"
      "<Sprite>\n{\n Name = select_prediction\n Texture = decal.png\n SizeX = 2\n SizeY = 2\n Time = 0\n}\n"
      "<Sprite>\n{\n Name = chip_connect\n}\n");
  EXPECT_EQ(FindChipConnectSprite(), FindSprite("chip_connect"));
  GetMatch3DecalFrame(5, r);  // frame 5 of a 4 x 2 grid: column 1, row 1
  // Each column is a quarter of the width and each row half the height, so column 1, row 1 spans x
  // 0.25 to 0.5 and y 0.5 to 1.
  EXPECT_EQ(r, FloatRect(0.25f, 0.5f, 0.5f, 1.0f));
  // Frame 8 lies past the eight frames, 0 to 7, so the whole texture is used, as it is for -1.
  GetMatch3DecalFrame(8, r);
  EXPECT_EQ(r, FloatRect(0, 0, 1, 1));
  r = FloatRect(9, 9, 9, 9);
  GetMatch3DecalFrame(-1, r);
  EXPECT_EQ(r, FloatRect(0, 0, 1, 1));
  // Time 0 reads as 1 ms: always frame 0, no division by zero.
  EXPECT_TRUE(GetSelectPredictionFrame(12345, r, scale));
  EXPECT_FLOAT_EQ(scale, 1.25f);
  // Frame 0 of a 2 by 2 grid covers the top-left quarter.
  EXPECT_EQ(r, FloatRect(0, 0, 0.5f, 0.5f));
  EXPECT_EQ(MakeLevelTutorialName(LevelWithType(3, 0)), LevelWithType(3, 0).ToString() + "_tutorial");
}

TEST(MapWaterMesh, GridShapes) {
  struct Case { float w, h; int columns, rows; };
  const Case cases[] = {{1600, 900, 10, 6}, {1000, 1000, 6, 6}, {900, 1600, 6, 10}, {100000, 1, 200, 6}};
  for (const Case& c : cases) {
    const MapWaterMesh mesh = BuildMapWaterMesh(c.w, c.h);
    EXPECT_EQ(mesh.columns, c.columns) << c.w << "x" << c.h;
    EXPECT_EQ(mesh.rows, c.rows) << c.w << "x" << c.h;
    // One vertex per grid point. Each cell is two triangles of three indices, so a 10 by 6 grid
    // gives 9 × 5 × 6 = 270 indices.
    EXPECT_EQ(mesh.vertices.size(), (size_t)c.columns * c.rows);
    EXPECT_EQ(mesh.indices.size(), (size_t)6 * (c.columns - 1) * (c.rows - 1));
    // Indices are uint16_t, so each must stay below the vertex count.
    for (uint16_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
  }
  const MapWaterMesh mesh = BuildMapWaterMesh(1600, 900);
  EXPECT_EQ(mesh.vertices.size(), 60u);
  EXPECT_EQ(mesh.indices.size(), 270u);
  // The grid reaches 320 past every screen edge: -320 to 1600 + 320 = 1920 across, and -320 to 900
  // + 320 = 1220 down.
  EXPECT_FLOAT_EQ(mesh.vertices.front().x, -320);
  EXPECT_FLOAT_EQ(mesh.vertices.front().y, -320);
  EXPECT_FLOAT_EQ(mesh.vertices.back().x, 1920);
  EXPECT_FLOAT_EQ(mesh.vertices.back().y, 1220);
  // Vertex 7 is column 7 of the first row, and its u is 0.7.
  EXPECT_FLOAT_EQ(mesh.vertices[7].u, 0.7f);
  // First cell: A = columns, B = 0.
  EXPECT_EQ((std::vector<uint16_t>(mesh.indices.begin(), mesh.indices.begin() + 6)),
            (std::vector<uint16_t>{10, 0, 1, 1, 11, 10}));
  // A zero width or height gives no mesh.
  EXPECT_TRUE(BuildMapWaterMesh(0, 900).vertices.empty());
  EXPECT_TRUE(BuildMapWaterMesh(1600, 0).vertices.empty());
  // What is drawn: one triangle over the whole screen, with the grid's counts for the swarm.
  const MapWaterMesh cover = BuildMapWaterCover(1600, 900);
  // The cover keeps the grid's column and row counts even though it has only three vertices.
  EXPECT_EQ(cover.columns, 10);
  EXPECT_EQ(cover.rows, 6);
  ASSERT_EQ(cover.vertices.size(), 3u);
  EXPECT_EQ(cover.indices, (std::vector<uint16_t>{0, 1, 2}));
  const MapWaterVertex &a = cover.vertices[0], &b = cover.vertices[1], &c = cover.vertices[2];
  // The right angle is at a, up and left of the screen, with b along the same row and c along the
  // same column.
  EXPECT_LT(a.x, 0);
  EXPECT_LT(a.y, 0);
  EXPECT_EQ(b.y, a.y);
  EXPECT_EQ(c.x, a.x);
  // The far corner lies inside the hypotenuse.
  EXPECT_LT((1600 - a.x) / (b.x - a.x) + (900 - a.y) / (c.y - a.y), 1.0f);
  EXPECT_FLOAT_EQ(b.u, 0.7f);
  EXPECT_TRUE(BuildMapWaterCover(0, 900).vertices.empty());

  const MapWaterParams p = ComputeMapWaterParams(10, 6, 1600, 900, 50, 0.5f);
  // The swarm amplitude comes out as the negated 50 passed in, and its third entry is columns over
  // width.
  EXPECT_FLOAT_EQ(p.g_Swarm[1], -50);
  EXPECT_FLOAT_EQ(p.g_Swarm[2], 10 / 1600.0f);
  EXPECT_FLOAT_EQ(p.g_Bottom[1], -30);
  EXPECT_FLOAT_EQ(p.g_Bottom[3], 1 / 900.0f);
  // The last argument passes straight through as the alpha.
  EXPECT_FLOAT_EQ(p.g_Alpha, 0.5f);
}
