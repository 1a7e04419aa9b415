// Texture host registry, loading and atlases, over in-memory files and a recording device.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "Engine/Texture/Sprite.h"
#include "Engine/Texture/TextureAtlas.h"
#include "Engine/Texture/TextureHost.h"
#include "FakeTextureServices.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"

namespace {
class TextureHostTest : public ::testing::Test {
 protected:
  FakeTextureServices fake;
  void SetUp() override { InitTextureHost(); }
  void TearDown() override {
    DestroySprites();
    DestroyTextures();
    DestroyTextureAtlases();
  }
};

std::string AtlasFile(const std::string& name, const std::string& page, const std::string& sprites) {
  return "<TextureAtlas>\n{\n  Name = " + name + "\n  Texture = " + page + "\n" + sprites + "}\n";
}
std::string SpriteBlock(const std::string& tex, int x, int y, int w, int h) {
  return "  <Sprite>\n  {\n    Texture = " + tex + "\n    OffsetX = " + std::to_string(x) + "\n    OffsetY = " +
         std::to_string(y) + "\n    Width = " + std::to_string(w) + "\n    Height = " + std::to_string(h) + "\n  }\n";
}
}  // namespace

TEST_F(TextureHostTest, RegistryLookupsAndFallbacks) {
  Texture* a = RegisterTexture("b.png");
  EXPECT_EQ(RegisterTexture("b.png"), a);
  RegisterTexture("a.png");
  RegisterTexture("c.webp");
  RegisterTexture("d.pvr");
  RegisterTexture("e.webp");
  RegisterTexture("e.pvr");
  RegisterTexture("f_x.png");
  const auto& all = RegisteredTextures();
  ASSERT_EQ(all.size(), 7u);
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1]->name, all[i]->name);

  EXPECT_EQ(FindTexture(""), nullptr);
  EXPECT_EQ(FindTexture("b.png"), a);
  EXPECT_EQ(FindTexture("c.png")->name, "c.webp");
  EXPECT_EQ(FindTexture("d.png")->name, "d.pvr");
  EXPECT_EQ(FindTexture("e.png")->name, "e.webp");
  EXPECT_EQ(FindTexture("zz.png"), nullptr);
  EXPECT_EQ(FindRegisteredTexture("c.png"), nullptr);
  EXPECT_EQ(FindTextureVariant("f.png", "_x")->name, "f_x.png");
  EXPECT_EQ(FindTextureVariant("b.png", "_x"), nullptr);
}

TEST_F(TextureHostTest, CreateAllTexturesRegistersWithoutLoading) {
  fake.files["x.png"] = SolidPng(4, 4, 0xFF0000FF);
  fake.files["y.jpg"] = {1, 2, 3};
  CreateAllTextures();
  ASSERT_NE(FindRegisteredTexture("x.png"), nullptr);
  ASSERT_NE(FindRegisteredTexture("y.jpg"), nullptr);
  EXPECT_TRUE(fake.created.empty());
  EXPECT_TRUE(fake.requested.empty());
}

TEST_F(TextureHostTest, LoadPadsForTheDeviceAndSetsUV) {
  fake.files["pic.png"] = SolidPng(100, 60, 0x10203040);
  fake.wrapMode = 1;
  Texture* t = RegisterTexture("pic.png");
  LoadTexture(t);
  ASSERT_TRUE(t->IsLoaded());
  EXPECT_EQ(t->glName, 1);
  EXPECT_EQ(t->imageWidth, 100);
  EXPECT_EQ(t->imageHeight, 60);
  EXPECT_EQ(t->textureWidth, 128);
  EXPECT_EQ(t->textureHeight, 64);
  EXPECT_FLOAT_EQ(t->uvScale.x, 0.78125f);
  EXPECT_FLOAT_EQ(t->uvScale.y, 0.9375f);
  ASSERT_EQ(fake.created.size(), 1u);
  EXPECT_EQ(fake.created[0].width, 128);
  EXPECT_EQ(fake.created[0].format, 2);
  EXPECT_EQ(fake.created[0].wrap, 1);
  EXPECT_EQ(fake.released, std::vector<std::string>{"pic.png"});
  EXPECT_FALSE(t->alphaMask);  // not named for a mask

  // Loading again gives the old device texture back first.
  LoadTexture(t);
  EXPECT_EQ(fake.deleted, std::vector<std::string>{"pic.png"});
  EXPECT_EQ(t->glName, 2);
}

TEST_F(TextureHostTest, FailuresLeaveTheTextureUnloaded) {
  fake.files["bad.png"] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
  fake.files["ok.png"] = SolidPng(8, 8, 0xFFFFFFFF);
  Texture* missing = RegisterTexture("missing.png");
  Texture* bad = RegisterTexture("bad.png");
  Texture* refused = RegisterTexture("ok.png");
  LoadTexture(missing);
  LoadTexture(bad);
  fake.refuseCreate = true;
  LoadTexture(refused);
  for (Texture* t : {missing, bad, refused}) {
    EXPECT_EQ(t->glName, -1) << t->name;
    EXPECT_TRUE(std::isfinite(t->uvScale.x) && std::isfinite(t->uvScale.y)) << t->name;
  }
  EXPECT_EQ(refused->textureWidth, 0);
  LoadTexture(nullptr);
}

TEST_F(TextureHostTest, DamagedAndMissingPicturesAreTriedOnce) {
  fake.files["page.png"] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};  // a damaged atlas page
  fake.texts["textures.atlases"] = "TextureAtlases = { ui.tatlas }\n";
  fake.texts["ui.tatlas"] = AtlasFile("ui", "page.png", SpriteBlock("a.png", 0, 0, 4, 4) + SpriteBlock("b.png", 4, 0, 4, 4));
  CreateAllTextures();
  LoadTextureAtlases("", "");
  Texture* missing = RegisterTexture("missing.png");
  std::vector<std::string> lines;
  SetLogCapture([&](const std::string& line) { lines.push_back(line); });
  for (int frame = 0; frame < 300; ++frame)  // every frame draws both sprites and the missing picture
    for (const char* name : {"a.png", "b.png", "missing.png"}) fake.BindTexture(FindTexture(name));
  SetLogCapture(nullptr);
  EXPECT_EQ(std::count(fake.requested.begin(), fake.requested.end(), "page.png"), 1);
  EXPECT_EQ(std::count(fake.requested.begin(), fake.requested.end(), "missing.png"), 1);
  EXPECT_FALSE(FindTexture("a.png")->IsLoaded());
  EXPECT_FALSE(missing->IsLoaded());
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("cannot decode page.png") != std::string::npos; }),
            1);
  EXPECT_LE(lines.size(), 4u);  // the decoder's own line, the two above, nothing per frame
}

TEST_F(TextureHostTest, AlphaMasksOnlyForNamedRgbaTextures) {
  fake.files["masked.png"] = SolidPng(16, 4, 0xFFFFFF00);  // fully transparent
  fake.files["plain.png"] = SolidPng(16, 4, 0xFFFFFF00);
  fake.files["rgb.png"] = EncodePng(16, 4, PNG_COLOR_TYPE_RGB, 8, GradientRgb(16, 4));
  SetAlphaMaskTextures({"masked.png", "rgb.png"});
  Texture* masked = RegisterTexture("masked.png");
  Texture* plain = RegisterTexture("plain.png");
  Texture* rgb = RegisterTexture("rgb.png");
  EXPECT_TRUE(NeedsAlphaMask(masked));
  EXPECT_FALSE(NeedsAlphaMask(plain));
  for (Texture* t : {masked, plain, rgb}) LoadTexture(t);
  ASSERT_TRUE(masked->alphaMask);
  EXPECT_FALSE(masked->HitTestAlpha(FloatRect(0, 0, 16, 4), FloatRect(0, 0, 1, 1), Vec2(3, 2)));
  EXPECT_FALSE(plain->alphaMask);
  EXPECT_FALSE(rgb->alphaMask);  // opaque: everything hits
  EXPECT_TRUE(rgb->HitTestAlpha(FloatRect(0, 0, 16, 4), FloatRect(0, 0, 1, 1), Vec2(3, 2)));
}

TEST_F(TextureHostTest, UnloadKeepsRecordsAndPreloadBindsFoundOnes) {
  fake.files["a.png"] = SolidPng(8, 8, 0xFFFFFFFF);
  fake.files["b.webp"] = EncodeWebpRgba(2, 2, Bytes(16, 200));
  CreateAllTextures();
  PreloadTextures({"a.png", "b.png", "nothing.png"});
  EXPECT_EQ(fake.bound, (std::vector<std::string>{"a.png", "b.webp"}));
  Texture* a = FindTexture("a.png");
  Texture* b = FindTexture("b.png");
  ASSERT_TRUE(a->IsLoaded() && b->IsLoaded());
  UnloadAllTextures();
  EXPECT_FALSE(a->IsLoaded());
  EXPECT_FALSE(b->IsLoaded());
  EXPECT_EQ(FindTexture("a.png"), a);
  EXPECT_EQ(a->imageWidth, 8);
}

// Pictures let go later leave the device one a frame, once their frames are counted down; one
// asked for again counts afresh, one kept stays, and an unload forgets the list.
TEST_F(TextureHostTest, TexturesReleasedLaterGoOneAFrame) {
  fake.files["a.png"] = SolidPng(8, 8, 0xFFFFFFFF);
  fake.files["b.png"] = SolidPng(8, 8, 0xFFFFFFFF);
  fake.files["c.png"] = SolidPng(8, 8, 0xFFFFFFFF);
  CreateAllTextures();
  PreloadTextures({"a.png", "b.png", "c.png"});
  Texture* a = FindTexture("a.png");
  Texture* b = FindTexture("b.png");
  Texture* c = FindTexture("c.png");
  ReleaseTextureLater(a, 1);
  ReleaseTextureLater(b, 1);
  ReleaseTextureLater(c, 1);
  KeepTexture(c);
  ReleaseDueTextures();
  EXPECT_FALSE(a->IsLoaded());
  EXPECT_TRUE(b->IsLoaded());  // due too, but one a frame
  ReleaseDueTextures();
  EXPECT_FALSE(b->IsLoaded());
  EXPECT_TRUE(c->IsLoaded());

  ReleaseTextureLater(c, 2);
  ReleaseDueTextures();
  ReleaseTextureLater(c, 2);  // counted afresh
  ReleaseDueTextures();
  EXPECT_TRUE(c->IsLoaded());
  ReleaseDueTextures();
  EXPECT_FALSE(c->IsLoaded());

  PreloadTextures({"c.png"});
  ReleaseTextureLater(c, 1);
  UnloadAllTextures();
  PreloadTextures({"c.png"});
  ReleaseDueTextures();
  EXPECT_TRUE(c->IsLoaded());
}

TEST(TextureAtlasUV, UnpaddedAndPaddedPages) {
  Texture page("page.png");
  TextureAtlas atlas;
  atlas.page = &page;
  InitTextureHost();
  Texture* sprite = RegisterTexture("s.png");
  sprite->atlas = &atlas;
  atlas.AddSprite(TextureAtlas::TextureAtlasSprite{"s.png", 100, 50, 200, 100});

  page.imageWidth = page.textureWidth = 1024;
  page.imageHeight = page.textureHeight = 512;
  sprite->UpdateUVTransform();
  EXPECT_FLOAT_EQ(sprite->uvOffset.x, 0.09765625f);
  EXPECT_FLOAT_EQ(sprite->uvOffset.y, 0.09765625f);
  EXPECT_FLOAT_EQ(sprite->uvScale.x, 0.1953125f);
  EXPECT_FLOAT_EQ(sprite->uvScale.y, 0.1953125f);
  EXPECT_EQ(sprite->imageWidth, 200);
  EXPECT_EQ(sprite->imageHeight, 100);

  page.textureHeight = 1024;  // the same page padded to a square
  atlas.UpdateSpriteUVs();
  EXPECT_EQ(page.uvScale, Vec2(1, 0.5f));
  EXPECT_FLOAT_EQ(sprite->uvOffset.y, 0.048828125f);
  EXPECT_FLOAT_EQ(sprite->uvScale.y, 0.09765625f);
  EXPECT_EQ(sprite->imageWidth, 200);
  EXPECT_EQ(sprite->imageHeight, 50);

  // A page that is not loaded yet leaves the sprite alone rather than dividing by zero.
  Texture empty("empty.png");
  atlas.page = &empty;
  atlas.UpdateSpriteUVs();
  EXPECT_FLOAT_EQ(sprite->uvScale.y, 0.09765625f);
  // No page at all: the sprite maps the whole texture.
  atlas.page = nullptr;
  atlas.UpdateSpriteUVs();
  EXPECT_EQ(sprite->uvScale, Vec2(1, 1));
  EXPECT_TRUE(sprite->HitTestAlpha(FloatRect(0, 0, 1, 1), FloatRect(0, 0, 1, 1), Vec2(0.5f, 0.5f)));
  DestroyTextures();
}

TEST_F(TextureHostTest, AtlasFileParsing) {
  RegisterTexture("page.png");
  TextureAtlas atlas;
  atlas.ReadFromText(AtlasFile("ui", "page.png", SpriteBlock("b.png", 1, 2, 3, 4) + SpriteBlock("a.png", 5, 6, 7, 8) +
                                                       SpriteBlock("b.png", 9, 9, 9, 9) + "  <Other>\n  {\n  }\n") +
                     AtlasFile("second", "x.png", SpriteBlock("c.png", 0, 0, 1, 1)));
  EXPECT_EQ(atlas.name, "ui");
  EXPECT_EQ(atlas.textureName, "page.png");
  EXPECT_EQ(atlas.page, FindTexture("page.png"));
  std::vector<std::string> names{"stale"};
  atlas.GetSpriteNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.png"}));
  EXPECT_EQ(atlas.FindSprite("b.png")->OffsetX, 1);  // the first definition wins

  TextureAtlas other;
  other.ReadFromText("<Sprite>\n{\n}\n" + AtlasFile("late", "page.png", ""));
  EXPECT_TRUE(other.name.empty());
  EXPECT_EQ(other.page, nullptr);
  TextureAtlas unknownPage;
  unknownPage.ReadFromText(AtlasFile("u", "nowhere.png", SpriteBlock("q.png", 0, 0, 1, 1)));
  EXPECT_EQ(unknownPage.page, nullptr);
}

TEST_F(TextureHostTest, AtlasFileNameTriesVariantThenPageSuffixThenPlain) {
  TextureAtlas a;
  a.readAtlases("a.tatlas", "_x", "_hd");
  EXPECT_TRUE(a.name.empty());
  fake.texts["a.tatlas"] = AtlasFile("plain", "p.png", "");
  fake.texts["a_hd.tatlas"] = AtlasFile("hd", "p.png", "");
  TextureAtlas b;
  b.readAtlases("a.tatlas", "_x", "_hd");
  EXPECT_EQ(b.name, "hd");
  fake.texts["a_x.tatlas"] = AtlasFile("x", "p.png", "");
  TextureAtlas c;
  c.readAtlases("a.tatlas", "_x", "_hd");
  EXPECT_EQ(c.name, "x");
  TextureAtlas d;
  d.readAtlases("a.tatlas", "", "");
  EXPECT_EQ(d.name, "plain");
}

TEST_F(TextureHostTest, AtlasSpritesDrawFromThePageUntilTheAtlasGoes) {
  fake.npot = true;
  fake.files["page.png"] = SolidPng(1024, 512, 0xFFFFFFFF);
  fake.files["icon.png"] = SolidPng(10, 10, 0xFF0000FF);  // also a file of its own
  fake.texts["textures.atlases"] = "TextureAtlases = { ui.tatlas }\n";
  fake.texts["ui.tatlas"] = AtlasFile("ui", "page.png", SpriteBlock("icon.png", 100, 50, 200, 100));
  CreateAllTextures();
  Texture* icon = FindTexture("icon.png");
  LoadTexture(icon);  // loaded stand-alone before the atlases exist
  ASSERT_EQ(icon->glName, 1);

  EXPECT_EQ(LoadedAtlasVariant(), "init");
  LoadTextureAtlases("", "");
  ASSERT_EQ(TextureAtlases().size(), 1u);
  TextureAtlas* ui = FindAtlas("ui");
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(FindAtlasByName("ui.tatlas"), ui);
  EXPECT_EQ(icon->atlas, ui);
  EXPECT_EQ(fake.deleted, std::vector<std::string>{"icon.png"});  // its own copy went back
  EXPECT_FALSE(icon->IsLoaded());

  fake.BindTexture(icon);  // loads the page
  Texture* page = FindTexture("page.png");
  EXPECT_TRUE(page->IsLoaded());
  EXPECT_EQ(icon->DeviceName(), page->glName);
  EXPECT_FLOAT_EQ(icon->uvOffset.x, 0.09765625f);
  EXPECT_EQ(icon->imageWidth, 200);

  // The same variant again changes nothing.
  fake.texts.erase("ui.tatlas");
  LoadTextureAtlases("", "");
  EXPECT_EQ(FindAtlas("ui"), ui);

  // Another variant replaces the atlas; the missing file gives an empty one and the sprite
  // becomes a plain file texture again.
  LoadTextureAtlases("_small", "");
  EXPECT_EQ(LoadedAtlasVariant(), "_small");
  EXPECT_EQ(icon->atlas, nullptr);
  EXPECT_FALSE(page->IsLoaded());
  fake.BindTexture(icon);
  EXPECT_TRUE(icon->IsLoaded());
  EXPECT_EQ(icon->imageWidth, 10);
  EXPECT_EQ(icon->uvScale, Vec2(1, 1));
}

TEST_F(TextureHostTest, SpriteOfAnAtlasWithoutPageFileDoesNotBreak) {
  fake.texts["textures.atlases"] = "TextureAtlases = { ui.tatlas }\n";
  fake.texts["ui.tatlas"] = AtlasFile("ui", "gone.png", SpriteBlock("s.png", 1, 1, 5, 5));
  RegisterTexture("gone.png");  // registered, but the store has no such file
  LoadTextureAtlases("", "");
  Texture* s = FindTexture("s.png");
  ASSERT_NE(s, nullptr);
  LoadTexture(s);
  EXPECT_FALSE(s->IsLoaded());
  EXPECT_TRUE(std::isfinite(s->uvScale.x));
  EXPECT_TRUE(std::isfinite(s->uvOffset.x));
}

TEST_F(TextureHostTest, PicturesTheDataNamesAreNamedOnceWhenMissing) {
  // An atlas whose page file was removed (never registered), a preload list and a sprite file
  // naming pictures the data lacks, and quiet lookups of optional pictures.
  fake.texts["textures.atlases"] = "TextureAtlases = { res.tatlas, broken.tatlas }\n";
  fake.texts["res.tatlas"] = AtlasFile("res", "res_page.png", SpriteBlock("diamond.png", 0, 0, 4, 4));
  fake.texts["broken.tatlas"] = "\x01<Textur\x7f";
  fake.files["here.png"] = SolidPng(4, 4, 0xFF0000FF);
  RegisterTexture("here.png");
  std::vector<std::string> lines;
  SetLogCapture([&](const std::string& line) { lines.push_back(line); });
  LoadTextureAtlases("", "");
  for (int frame = 0; frame < 3; ++frame) {
    PreloadTextures({"here.png", "gone.png"});
    EXPECT_EQ(RequireTexture("gone.png"), nullptr);
    EXPECT_EQ(FindTexture("booster14.png"), nullptr);  // optional: no line
  }
  EXPECT_EQ(RequireTexture("here.png"), FindTexture("here.png"));
  SetLogCapture(nullptr);
  auto count = [&](const std::string& text) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_EQ(count("no file \"res_page.png\""), 1);
  EXPECT_EQ(count("no file \"gone.png\""), 1);
  EXPECT_EQ(count("\"broken.tatlas\" holds no pictures"), 1);
  EXPECT_EQ(count("booster14"), 0);
  EXPECT_EQ(count("here.png"), 0);
}

// A picture loaded over several calls: nothing reaches the device until the last band is decoded,
// then it is there once, as a one-call load leaves it; the store's copy is let go at the start.
TEST_F(TextureHostTest, StagedLoadUploadsOnceAfterTheLastBand) {
  fake.npot = true;
  fake.files["big.png"] = SolidPng(40, 30, 0x80FF0000);
  Texture* t = RegisterTexture("big.png");
  StagedTextureLoad load(t);
  int calls = 0;
  while (!load.Step(40 * 8)) {
    ++calls;
    EXPECT_FALSE(t->IsLoaded());
    EXPECT_TRUE(fake.created.empty());
    EXPECT_EQ(fake.released.size(), 1u);
  }
  EXPECT_EQ(calls, 3);  // 30 rows, 8 a call: the fourth call ends it
  ASSERT_EQ(fake.created.size(), 1u);
  EXPECT_EQ(fake.created[0].width, 40);
  EXPECT_TRUE(t->IsLoaded());
  EXPECT_EQ(t->imageHeight, 30);
  EXPECT_FLOAT_EQ(t->uvScale.x, 1.0f);
  EXPECT_TRUE(load.Step(1));  // done stays done
  EXPECT_EQ(fake.created.size(), 1u);

  // Already on the device, missing, or damaged: done on the first call, as LoadTexture leaves it.
  StagedTextureLoad again(t);
  EXPECT_TRUE(again.Step(1));
  EXPECT_EQ(fake.created.size(), 1u);
  Texture* missing = RegisterTexture("none.png");
  EXPECT_TRUE(StagedTextureLoad(missing).Step(1));
  EXPECT_TRUE(missing->loadFailed);
  fake.files["bad.png"] = Bytes(fake.files["big.png"].begin(), fake.files["big.png"].begin() + 60);
  Texture* bad = RegisterTexture("bad.png");
  StagedTextureLoad badLoad(bad);
  while (!badLoad.Step(40)) {
  }
  EXPECT_TRUE(bad->loadFailed);
  EXPECT_FALSE(bad->IsLoaded());
}

// With a time limit the picture is decoded on the background worker and the upload goes in bands:
// an empty texture first, then the rows a band at a time until the clock reaches the limit, and
// the texture counts as loaded only once every row is up. A renderer that takes no bands gets the
// picture whole.
TEST_F(TextureHostTest, TimedStagedLoadUploadsInBandsOfRows) {
  fake.npot = true;
  fake.files["tall.png"] = SolidPng(40, 200, 0xFF0000FF);
  int64_t now = 1000000;
  SetClockSource([&] {
    const int64_t t = now;
    now += 1;  // a millisecond a reading
    return TimeOfDay{t / 1000, t % 1000 * 1000};
  });
  for (const bool bands : {true, false}) {
    Texture* t = RegisterTexture("tall.png");
    if (t->IsLoaded()) GetTextureServices().DeleteTexture(t);
    fake.created.clear();
    fake.uploaded.clear();
    fake.deleted.clear();
    fake.uploadRows = bands;
    StagedTextureLoad load(t);
    int uploadCalls = 0;
    // Calls until it is done: the first ones find the worker still decoding.
    for (;;) {
      const size_t before = fake.uploaded.size();
      const bool done = load.StepUntil(ClockMilliseconds() + 3);
      if (fake.uploaded.size() > before) ++uploadCalls;
      if (done) break;
      EXPECT_FALSE(t->IsLoaded()) << "loaded before its last band";
      std::this_thread::yield();
    }
    EXPECT_EQ(fake.requested, std::vector<std::string>{"tall.png"});
    fake.requested.clear();
    ASSERT_TRUE(t->IsLoaded());
    EXPECT_EQ(t->textureHeight, 200);
    if (bands) {
      ASSERT_EQ(fake.created.size(), 1u);
      EXPECT_FALSE(fake.created[0].withPixels);
      ASSERT_EQ(fake.uploaded.size(), 4u);  // 64 + 64 + 64 + 8 rows
      int next = 0;
      for (const auto& band : fake.uploaded) {
        EXPECT_EQ(band.name, t->glName);
        EXPECT_EQ(band.y, next);
        next += band.rows;
      }
      EXPECT_EQ(next, 200);
      EXPECT_GE(uploadCalls, 2);  // the clock stopped the bands between calls
      EXPECT_TRUE(fake.deleted.empty());
    } else {
      ASSERT_EQ(fake.created.size(), 2u);  // the empty texture, then the picture whole
      EXPECT_TRUE(fake.created[1].withPixels);
      EXPECT_EQ(fake.deleted, std::vector<std::string>{"tall.png"});
    }
  }
  // Without a limit the picture goes up whole, as before.
  fake.created.clear();
  fake.uploaded.clear();
  Texture* t = RegisterTexture("tall.png");
  GetTextureServices().DeleteTexture(t);
  StagedTextureLoad whole(t);
  while (!whole.Step(40 * 50)) {
  }
  EXPECT_TRUE(fake.uploaded.empty());
  ASSERT_EQ(fake.created.size(), 1u);
  EXPECT_TRUE(fake.created[0].withPixels);
  SetClockSource(nullptr);
}

// Where the renderer makes textures off the frame thread, a timed load hands it the decoded
// picture and takes the texture in once made, never waiting for it; a load finished at once waits,
// and one given up drops its make.
TEST_F(TextureHostTest, TimedLoadsTakeTexturesMadeOffTheFrameThread) {
  fake.npot = true;
  fake.makeOffThread = true;
  fake.files["tall.png"] = SolidPng(40, 200, 0xFF0000FF);
  Texture* t = RegisterTexture("tall.png");
  const auto started = [&](StagedTextureLoad& load) {
    const size_t before = fake.makes.size();
    while (fake.makes.size() == before) {  // the worker's decode first
      if (load.StepInBackground()) return false;
      std::this_thread::yield();
    }
    return true;
  };
  const struct {
    const char* what;
    enum { kTimed, kAtOnce, kGivenUp } end;
  } cases[] = {{"timed", decltype(cases[0].end)::kTimed},
               {"finished at once", decltype(cases[0].end)::kAtOnce},
               {"given up", decltype(cases[0].end)::kGivenUp}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (t->IsLoaded()) GetTextureServices().DeleteTexture(t);
    StagedTextureLoad load(t);
    ASSERT_TRUE(started(load));
    const auto make = fake.makes.back();
    EXPECT_EQ(make->height, 200);
    EXPECT_TRUE(make->withPixels);
    EXPECT_FALSE(load.StepInBackground());  // not made yet
    EXPECT_FALSE(t->IsLoaded());
    if (c.end == decltype(c.end)::kTimed) {
      make->done = true;
      EXPECT_TRUE(load.StepInBackground());
      EXPECT_FALSE(make->waitedFor);
    } else if (c.end == decltype(c.end)::kAtOnce) {
      EXPECT_TRUE(load.Step(0));
      EXPECT_TRUE(make->waitedFor);
    } else {
      load.FreeUpload();
      EXPECT_TRUE(make->dropped);
      EXPECT_FALSE(make->taken);
      EXPECT_FALSE(t->IsLoaded());
      continue;
    }
    EXPECT_TRUE(make->taken);
    ASSERT_TRUE(t->IsLoaded());
    EXPECT_EQ(t->glName, make->name);
    EXPECT_EQ(t->textureHeight, 200);
  }
  EXPECT_TRUE(fake.created.empty());  // nothing made on the frame thread
  EXPECT_TRUE(fake.uploaded.empty());
}

// A prefetched picture is decoded on the background worker and put up by the frames' pumps, a band
// at a time; bound before then it is finished at once from that decode (its file read once). The
// measurements a load makes (the visible box of a clamped RGBA picture) come with it. Textures
// made again (the atlases read anew) drop what is on its way.
TEST_F(TextureHostTest, PrefetchedPicturesComeUpFromTheWorker) {
  fake.npot = true;
  Bytes tall = SolidPng(40, 200, 0xFF0000FF);
  fake.files["tall.png"] = tall;
  fake.files["wide.png"] = SolidPng(30, 10, 0xFF00FF00);
  int64_t now = 1000000;
  SetClockSource([&] {
    const int64_t t = now;
    now += 1;
    return TimeOfDay{t / 1000, t % 1000 * 1000};
  });
  Texture* t = RegisterTexture("tall.png");
  PrefetchTexture(t);
  PrefetchTexture(t);  // once on its way
  EXPECT_EQ(PendingTexturePrefetches(), 1u);
  EXPECT_EQ(fake.requested, std::vector<std::string>{"tall.png"});
  EXPECT_EQ(fake.makesExpected, 1);  // the device's second context gets ready beside the decode
  EXPECT_FALSE(t->IsLoaded());
  int pumps = 0;
  while (PendingTexturePrefetches() > 0) {
    PumpTexturePrefetches(ClockMilliseconds() + 2);
    ++pumps;
    std::this_thread::yield();
  }
  EXPECT_TRUE(t->IsLoaded());
  EXPECT_EQ(t->imageHeight, 200);
  EXPECT_EQ(t->visibleX1, 40);
  EXPECT_EQ(t->visibleY1, 200);
  EXPECT_EQ(fake.uploaded.size(), 4u);
  EXPECT_GE(pumps, 2);
  PrefetchTexture(t);  // on the device: nothing to do
  EXPECT_EQ(PendingTexturePrefetches(), 0u);
  EXPECT_EQ(fake.makesExpected, 1);

  // Bound before any pump: finished from the worker's decode.
  Texture* w = RegisterTexture("wide.png");
  fake.requested.clear();
  PrefetchTexture(w);
  LoadTexture(w);
  EXPECT_TRUE(w->IsLoaded());
  EXPECT_EQ(w->imageWidth, 30);
  EXPECT_EQ(fake.requested, std::vector<std::string>{"wide.png"});
  EXPECT_EQ(PendingTexturePrefetches(), 0u);

  // Dropped when the textures are unloaded.
  UnloadAllTextures();
  PrefetchTexture(t);
  EXPECT_EQ(PendingTexturePrefetches(), 1u);
  UnloadAllTextures();
  EXPECT_EQ(PendingTexturePrefetches(), 0u);
  EXPECT_FALSE(t->IsLoaded());
  SetClockSource(nullptr);
}

// A scene's opening: the pictures prefetched while a list collects are named in it once each (an
// atlas sprite by its page), and the list is on the device once every one is up or known not to
// load; one whose prefetch was dropped is asked for again.
TEST_F(TextureHostTest, CollectedPrefetchesTellWhenTheirPicturesAreUp) {
  fake.npot = true;
  fake.files["page.png"] = SolidPng(64, 32, 0xFFFFFFFF);
  fake.files["solo.png"] = SolidPng(20, 20, 0xFF0000FF);
  fake.files["up.png"] = SolidPng(8, 8, 0xFF00FF00);
  fake.files["bad.png"] = {1, 2, 3};
  fake.texts["textures.atlases"] = "TextureAtlases = { ui.tatlas }\n";
  fake.texts["ui.tatlas"] =
      AtlasFile("ui", "page.png", SpriteBlock("a.png", 0, 0, 8, 8) + SpriteBlock("b.png", 8, 0, 8, 8));
  CreateAllTextures();
  LoadTextureAtlases("", "");
  LoadTexture(FindTexture("up.png"));
  std::vector<std::string> names;
  CollectTexturePrefetches(&names);
  for (const char* n : {"a.png", "b.png", "solo.png", "solo.png", "up.png", "bad.png"}) PrefetchTexture(FindTexture(n));
  PrefetchTexture(nullptr);
  CollectTexturePrefetches(nullptr);
  PrefetchTexture(FindTexture("not_collected.png"));
  EXPECT_EQ(names, (std::vector<std::string>{"page.png", "solo.png", "up.png", "bad.png"}));
  EXPECT_FALSE(TexturesOnDevice(names));
  EXPECT_TRUE(TexturesOnDevice({"up.png", "no_such_record.png"}));

  // Dropped on the way (the textures unloaded): asked for again by the look.
  UnloadAllTextures();
  LoadTexture(FindTexture("up.png"));
  EXPECT_EQ(PendingTexturePrefetches(), 0u);
  EXPECT_FALSE(TexturesOnDevice(names));
  EXPECT_EQ(PendingTexturePrefetches(), 3u);
  while (PendingTexturePrefetches() > 0) {
    PumpTexturePrefetches(ClockMilliseconds() + 2);
    std::this_thread::yield();
  }
  EXPECT_TRUE(FindTexture("bad.png")->loadFailed);
  EXPECT_TRUE(TexturesOnDevice(names));
  EXPECT_EQ(PendingTexturePrefetches(), 0u);
}

// The --log-textures summary: the textures on the device, largest first, after their total;
// unloaded records and atlas sprites (which share their page) are left out.
TEST_F(TextureHostTest, DescribeLoadedTexturesListsTheDeviceLargestFirst) {
  fake.npot = true;
  fake.files["small.png"] = SolidPng(16, 16, 0xFF00FF00);
  fake.files["large.png"] = SolidPng(64, 32, 0xFF00FF00);
  RegisterTexture("never.png");
  LoadTexture(RegisterTexture("small.png"));
  LoadTexture(RegisterTexture("large.png"));
  EXPECT_EQ(DescribeLoadedTextures(), "2 textures, 0.0 MB: large.png 64x32 8 KB, small.png 16x16 1 KB");
  DestroyTextures();
  EXPECT_EQ(DescribeLoadedTextures(), "0 textures, 0.0 MB");
}
