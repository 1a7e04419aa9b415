/*
 * Checks how the font loader turns text font files into metrics, glyphs, kerning pairs and page
 * textures, and how damaged, missing or out-of-range input ends up as an emptier font rather than
 * a crash. Each test parses text through the fixture's AddFont, which appends to the global Fonts
 * registry, and then reads the parsed fields or draws into the recording renderer. The registry
 * test drives the index-checked setters with no fonts, one font and bad indices. A seeded random
 * test cuts and scrambles a valid file a few hundred times and checks every glyph's page index.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Texture/TextureHost.h"
#include "FontFixture.h"
#include "Platform/Log.h"
#include "Platform/Random.h"

namespace {

using FontFile = FontTest;

// Besides metrics, one immediate cache and one batch cache exist per page, and the page texture
// stays unloaded until a draw uses it.
TEST_F(FontFile, ReadsMetricsGlyphsAndUnquotedPage) {
  Font* f = AddFont(kSmallFont);
  EXPECT_EQ(f->lineHeight, 40);
  EXPECT_EQ(f->base, 30);
  EXPECT_EQ(f->spacing, Vec2(1, 0));
  ASSERT_EQ(f->pages.size(), 1u);
  EXPECT_EQ(f->pageNames[0], "small_0.png");
  EXPECT_EQ(f->pages[0], FindTexture("small_0.png"));
  EXPECT_EQ(f->immediateCache.size(), 1u);
  EXPECT_EQ(f->batchCache.size(), 1u);
  EXPECT_FALSE(f->pages[0]->IsLoaded()) << "a page loads when text first draws from it";
  f->DrawText(u"A", {0, 0}, 1, 1, false, false, false);
  EXPECT_TRUE(f->pages[0]->IsLoaded());
  // The texture rectangle is in page units: 'B' sits at x 10, width 6, height 22 on a 256x128
  // page, so it spans 10/256 to 16/256 across and 0 to 22/128 down.
  const CharInfo* b = f->GetCharInfo(u'B');
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->width, 6);
  EXPECT_EQ(b->yoffset, 4);
  EXPECT_EQ(b->xadvance, 9);
  EXPECT_EQ(b->texRect, FloatRect(10 / 256.0f, 0, 16 / 256.0f, 22 / 128.0f));
  EXPECT_EQ(f->GetCharInfo(u'Z'), nullptr);
}

// The appended 'A' line replaces the first 'A' (width 8 becomes 11), while the appended A-B pair
// at -7 is ignored and the first pair at -1 is kept.
TEST_F(FontFile, DuplicateCharLaterWinsDuplicateKerningEarlierWins) {
  Font* f = AddFont(std::string(kSmallFont) +
                    "char id=65 x=0 y=0 width=11 height=20 xoffset=0 yoffset=5 xadvance=12 page=0\n"
                    "kerning first=65 second=66 amount=-7\n");
  EXPECT_EQ(f->GetCharInfo(u'A')->width, 11);
  EXPECT_EQ(f->GetCharInfo(u'A')->xadvance, 12);
  EXPECT_EQ(f->GetKerning(u'A', u'B'), -1);
}

// A pair stored with the smaller code first applies in both orders. AV is -2 + 10 + 1 + 9 = 18 and
// VA is -2 + 9 + 1 + 8 = 16, so both carry the same kerning. A pair stored larger-first is never
// found.
TEST_F(FontFile, KerningIsLookedUpAsSmallerThenLargerCode) {
  Font* f = AddFont(std::string(kSmallFont) + "kerning first=65 second=86 amount=-2\n");
  EXPECT_EQ(f->GetKerning(u'A', u'V'), -2);
  EXPECT_EQ(f->GetKerning(u'V', u'A'), -2);
  EXPECT_EQ(f->GetLineWidth(u"AV", 1), f->GetLineWidth(u"VA", 1) + (10 - 9) + (9 - 8));

  Font* reversed = AddFont(std::string(kSmallFont) + "kerning first=86 second=65 amount=-3\n");
  EXPECT_EQ(reversed->GetKerning(u'A', u'V'), 0);
  EXPECT_EQ(reversed->GetKerning(u'V', u'A'), 0);
}

// The kerning line has no trailing line break and so is not applied. The CRLF file shows that
// lines ending in "\r\n" still parse.
TEST_F(FontFile, LastLineWithoutLineBreakIsLost) {
  Font* f = AddFont(std::string(kSmallFont) + "kerning first=65 second=86 amount=-2");
  EXPECT_EQ(f->GetKerning(u'A', u'V'), 0);
  Font* crlf = AddFont("common lineHeight=12 scaleW=8 scaleH=8\r\npage file=small_0.png\r\n"
                       "char id=65 width=2 height=2 xadvance=3 page=0\r\n");
  EXPECT_EQ(crlf->lineHeight, 12);
  EXPECT_NE(crlf->GetCharInfo(u'A'), nullptr);
}

// Damaged files load what they can and never divide by zero or index past the pages.
TEST_F(FontFile, BadDataIsSkipped) {
  std::vector<std::string> log;
  SetLogCapture([&](const std::string& line) { log.push_back(line); });
  // B comes before any page size, C comes after a zero page width, E and F name pages 2 and -1
  // while only 0 and 1 exist, and page 0's image is not registered.
  Font* f = AddFont(
      "char id=66 x=0 y=0 width=4 height=4 page=0\n"  // before any page size
      "common lineHeight=10 scaleW=0 scaleH=64\n"
      "char id=67 x=0 y=0 width=4 height=4 page=0\n"  // page width 0
      "common lineHeight=10 scaleW=64 scaleH=64\n"
      "page id=0 file=\"missing.png\"\n"
      "page id=1 file=small_0.png\n"
      "char id=65 x=0 y=0 width=4 height=4 xadvance=5 page=1\n"
      "char id=68 x=0 y=0 width=4 height=4 xadvance=5 page=0\n"
      "char id=69 x=0 y=0 width=4 height=4 page=2\n"
      "char id=70 x=0 y=0 width=4 height=4 page=-1\n");
  SetLogCapture(nullptr);
  EXPECT_EQ(f->GetCharInfo(u'B'), nullptr);
  EXPECT_EQ(f->GetCharInfo(u'C'), nullptr);
  EXPECT_EQ(f->GetCharInfo(u'E'), nullptr);
  EXPECT_EQ(f->GetCharInfo(u'F'), nullptr);
  ASSERT_EQ(f->pages.size(), 2u);
  // A page whose image is unknown keeps its slot as a null entry, so glyphs that name page 0 are
  // still kept.
  EXPECT_EQ(f->pages[0], nullptr);
  ASSERT_NE(f->GetCharInfo(u'D'), nullptr);
  for (const CharInfo* g : {f->GetCharInfo(u'A'), f->GetCharInfo(u'D')})
    for (float v : {g->texRect.x0, g->texRect.y0, g->texRect.x1, g->texRect.y1}) EXPECT_TRUE(std::isfinite(v));
  bool named = false;
  for (const std::string& line : log) named |= line.find("missing.png") != std::string::npos;
  EXPECT_TRUE(named);

  // The glyph on the unknown page is laid out but its page never draws.
  renderer->draws.clear();
  SetFont(0, Color());
  f->DrawText(u"AD", {0, 0}, 1, 1, false, false, false);
  // Only 'A' on page 1 reaches the renderer: one quad, which is six vertices.
  ASSERT_EQ(renderer->draws.size(), 1u);
  EXPECT_EQ(renderer->draws[0].vertices.size(), 6u);
}

// A file that cannot be read still adds a registry entry, so later indices stay in step with the
// list passed to LoadFonts.
TEST_F(FontFile, MissingFileGivesEmptyFont) {
  SetLogCapture([](const std::string&) {});
  LoadFonts({"no_such_font.fnt"});
  SetLogCapture(nullptr);
  ASSERT_EQ(Fonts.size(), 1u);
  EXPECT_TRUE(Fonts[0]->pages.empty());
  EXPECT_EQ(Fonts[0]->lineHeight, 0);
  float w = -1, h = -1;
  Fonts[0]->MeasureText(u"Hello", 1, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(GetTextScaleToFit(u"Hello", FloatRect(0, 0, 100, 100)), 0);
  Fonts[0]->DrawText(u"Hello", {10, 10}, 1, 1, true, true, false);
  EXPECT_TRUE(renderer->draws.empty());
}

// With an empty registry, every setter that gets an out-of-range index leaves CurrentFont at 0 and
// does not touch the registry.
TEST_F(FontFile, RegistryChecksEveryIndex) {
  LoadFonts({});
  EXPECT_TRUE(Fonts.empty());
  EXPECT_EQ(CurrentFont, 0);
  EXPECT_TRUE(FontsLoaded);
  SetOutlineFont(0, 1);
  SetFont(0, Color(1, 0, 0));
  SetFontWithOutline(3, Color(), Color(), 5);
  EXPECT_EQ(CurrentFont, 0);
  EXPECT_EQ(GetCurrentFont(), nullptr);
  EXPECT_EQ(GetTextScaleToFit(u"A", FloatRect(0, 0, 10, 10)), 0);
  float scale = -1;
  EXPECT_EQ(EllipsizeTextToFit(u"Name", u"N", FloatRect(0, 0, 10, 10), scale), u"Name");
  ClearFontBatches();

  Font* only = AddFont(kSmallFont);
  // Index 1 does not exist yet, so no outline font is linked.
  SetOutlineFont(0, 1);
  EXPECT_EQ(only->outlineFont, nullptr);
  SetFont(-1, Color());
  EXPECT_EQ(CurrentFont, 0);
  SetFontWithOutline(0, Color(1, 0, 0), Color(0, 0, 1), 12);
  EXPECT_TRUE(only->outlineOn);
  EXPECT_EQ(only->outlineColour, Color(0, 0, 1));
  EXPECT_EQ(only->outlineOffset, 12);
  // SetFont turns off the outline that SetFontWithOutline turned on.
  SetFont(0, Color(0, 1, 0));
  EXPECT_FALSE(only->outlineOn);
  EXPECT_EQ(only->colour, Color(0, 1, 0));

  DestroyFonts();
  EXPECT_TRUE(Fonts.empty());
  // DestroyFonts also releases the vector's storage, not only its elements.
  EXPECT_EQ(Fonts.capacity(), 0u);
}

}  // namespace

namespace {

// A few hundred damaged font files (cut short, bytes replaced by format characters) go through
// the parser and a draw without a crash or an out-of-range page.
TEST_F(FontFile, DamagedFilesNeverCrash) {
  // Page 1 and the kerning pair into 'C' give the random edits page indices and pairs to damage.
  const std::string good = std::string(kSmallFont) + "page id=1 file=\"small_0.png\"\n" +
                           "char id=67 x=1 y=2 width=3 height=4 xoffset=1 yoffset=1 xadvance=4 page=1\n" +
                           "kerning first=65 second=67 amount=-2\n";
  const char alphabet[] = "=\" -0123456789\nxpagechrid,";
  // A fixed seed makes every round repeat from run to run.
  GameSrand(1234);
  SetLogCapture([](const std::string&) {});
  for (int round = 0; round < 300; ++round) {
    std::string text = good.substr(0, (size_t)GameRand() % (good.size() + 1));
    const int edits = GameRand() % 8;
    for (int e = 0; e < edits && !text.empty(); ++e)
      text[(size_t)GameRand() % text.size()] = alphabet[GameRand() % (sizeof(alphabet) - 1)];
    Font* f = AddFont(text);
    for (const auto& [code, glyph] : f->glyphs) {
      ASSERT_GE(glyph.page, 0);
      ASSERT_LT((size_t)glyph.page, f->pages.size());
    }
    // The newest font becomes current so that SetFontWithOutline turns its outline on. Making it
    // its own outline font sends the outline draw path through the damaged font too. Odd rounds
    // draw at once and even rounds batch.
    CurrentFont = (int32_t)Fonts.size() - 1;
    SetFontWithOutline(CurrentFont, Color(), Color(), 10);
    f->outlineFont = f;
    f->DrawText(u"ABC\nCAB", {10, 10}, 1, 1, true, true, round % 2 == 0);
    GetTextScaleToFit(u"ABC", FloatRect(0, 0, 50, 20));
  }
  SetLogCapture(nullptr);
}

}  // namespace
