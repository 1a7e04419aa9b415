// Sprite registry and the skeleton atlas wrapper.
#include <gtest/gtest.h>

#include "Engine/Texture/SkeletonAtlas.h"
#include "Engine/Texture/Sprite.h"
#include "Engine/Texture/TextureHost.h"
#include "FakeTextureServices.h"
#include "skeletal/Atlas.h"

namespace {
// The fake services are recreated for each test. TearDown clears the sprite registry, the texture
// registry and the atlas variant suffix so that no state carries over between tests.
class SpriteTest : public ::testing::Test {
 protected:
  FakeTextureServices fake;
  void SetUp() override { InitTextureHost(); }
  void TearDown() override {
    DestroySprites();
    DestroyTextures();
    SkeletonAtlasVariant.clear();
  }
};
}  // namespace

TEST_F(SpriteTest, FieldsDefaultsClampsAndColours) {
  Texture* tex = RegisterTexture("t.png");
  // Only <Sprite> blocks are kept, so the <Other> block is skipped and 3 sprites remain.
  ReadSpritesFromText(
      "<Sprite>\n{\n Name = plain\n Texture = t.png\n}\n"
      "<Sprite>\n{\n Name = grid\n SizeX = 4\n SizeY = 2\n Time = 800\n Color = { 255, 0, 0 }\n}\n"
      "<Sprite>\n{\n Name = zero\n SizeX = 0\n SizeY = -3\n Time = 0\n Color = { 0, 0, 255, 128 }\n}\n"
      "<Other>\n{\n Name = skipped\n}\n");
  ASSERT_EQ(Sprites().size(), 3u);
  const Sprite* plain = FindSprite("plain");
  ASSERT_NE(plain, nullptr);
  // plain omits size, time and colour, so it gets 1, 1, 500 and opaque white. Its Texture name
  // matches the texture registered above.
  EXPECT_EQ(plain->SizeX, 1);
  EXPECT_EQ(plain->SizeY, 1);
  EXPECT_EQ(plain->Time, 500);
  EXPECT_EQ(plain->colour, Color(1, 1, 1, 1));
  EXPECT_EQ(plain->texture, tex);
  const Sprite* grid = FindSprite("grid");
  // 4 columns by 2 rows gives 8 frames. Colour channels given as 0..255 are scaled to 0..1, and a
  // missing alpha becomes 1.
  EXPECT_EQ(grid->FrameCount(), 8);
  EXPECT_EQ(grid->Time, 800);
  EXPECT_EQ(grid->colour, Color(1, 0, 0, 1));
  // grid has no Texture field, so its pointer stays null.
  EXPECT_EQ(grid->texture, nullptr);
  const Sprite* zero = FindSprite("zero");
  // A size of 0 or below is clamped to 1, and Time 0 is clamped to 1.
  EXPECT_EQ(zero->SizeX, 1);
  EXPECT_EQ(zero->SizeY, 1);
  EXPECT_EQ(zero->Time, 1);
  EXPECT_FLOAT_EQ(zero->colour.a, 128 / 255.0f);
  EXPECT_FLOAT_EQ(zero->colour.b, 1.0f);
  EXPECT_EQ(FindSprite(""), nullptr);
  EXPECT_EQ(FindSprite("skipped"), nullptr);
}

TEST_F(SpriteTest, FirstFileWinsAndTexturesResolveLater) {
  fake.texts["one.desc"] = "<Sprite>\n{\n Name = x\n Texture = a.png\n Time = 1\n}\n";
  fake.texts["two.desc"] = "<Sprite>\n{\n Name = x\n Texture = b.png\n Time = 2\n}\n<Sprite>\n{\n Name = y\n Texture = b.png\n}\n";
  // missing.desc has no entry and is skipped without stopping the load. x from one.desc is kept
  // over the x in two.desc, leaving 2 sprites. x has no texture yet because a.png is not
  // registered.
  LoadSpriteFiles({"one.desc", "missing.desc", "two.desc"});
  ASSERT_EQ(Sprites().size(), 2u);
  EXPECT_EQ(FindSprite("x")->Time, 1);
  EXPECT_EQ(FindSprite("x")->texture, nullptr);

  Texture* a = RegisterTexture("a.png");
  Texture* ax = RegisterTexture("a_x.png");
  Texture* b = RegisterTexture("b.webp");
  // With an empty suffix, x binds to a.png, and y, which names b.png, is expected to bind to the
  // registered b.webp.
  ResolveSpriteTextures("");
  EXPECT_EQ(FindSprite("x")->texture, a);
  EXPECT_EQ(FindSprite("y")->texture, b);
  // With suffix _x, x switches to a_x.png, while y has no _x variant and keeps b.
  ResolveSpriteTextures("_x");
  EXPECT_EQ(FindSprite("x")->texture, ax);
  EXPECT_EQ(FindSprite("y")->texture, b);
  DestroySprites();
  EXPECT_TRUE(Sprites().empty());
  EXPECT_EQ(FindSprite("x"), nullptr);
}

TEST_F(SpriteTest, SkeletonAtlasFileLookupAndRelease) {
  {
    SkeletonAtlas missing("hero");
    EXPECT_EQ(missing.atlas, nullptr);
    // With no atlas file present, the test expects hero.atlas to be requested twice and no atlas
    // to be built.
    EXPECT_EQ(fake.requested, (std::vector<std::string>{"hero.atlas", "hero.atlas"}));
    // Releasing textures for an atlas that was never loaded must not fail.
    missing.ReleaseTextures();
  }
  const std::string text =
      "\nhero.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
      "arm\n  rotate: false\n  xy: 0, 0\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n  index: -1\n";
  fake.files["hero_hd.atlas"] = Bytes(text.begin(), text.end());
  fake.files["hero.png"] = SolidPng(64, 64, 0xFFFFFFFF);
  Texture* page = RegisterTexture("hero.png");
  // The variant suffix makes the first request hero_hd.atlas.
  SkeletonAtlasVariant = "_hd";
  fake.requested.clear();
  SkeletonAtlas hero("hero");
  EXPECT_EQ(fake.requested.front(), "hero_hd.atlas");
  ASSERT_NE(hero.atlas, nullptr);
  ASSERT_NE(hero.atlas->pages, nullptr);
  // The page reuses the texture already registered under hero.png instead of creating a new one.
  EXPECT_EQ(hero.atlas->pages->rendererObject, page);
  EXPECT_NE(std::find(fake.released.begin(), fake.released.end(), "hero_hd.atlas"), fake.released.end());

  // The page is loaded explicitly so that ReleaseTextures has something to unload. A second
  // release must delete nothing more.
  LoadTexture(page);
  ASSERT_TRUE(page->IsLoaded());
  hero.ReleaseTextures();
  EXPECT_FALSE(page->IsLoaded());
  EXPECT_EQ(fake.deleted, std::vector<std::string>{"hero.png"});
  hero.ReleaseTextures();  // already released: nothing more
  EXPECT_EQ(fake.deleted.size(), 1u);
}
