/*
 * Checks line splitting, width and height measurement, line placement, centring, outline and
 * shadow drawing, batching, fit-to-rectangle scaling and ellipsizing against the small fixture
 * fonts. Positions are read back from the fonts' immediate caches, and draw calls from the
 * recording renderer. The split cases show which characters count as breaks and which are trimmed.
 * The final test checks that GetDrawnBox agrees with the quads that are actually drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "FontFixture.h"

namespace {

// The vector starts with a stale entry, so each case also shows that SplitTextLines replaces the
// output rather than appending to it.
std::vector<WString> Split(const WString& text) {
  std::vector<WString> lines{u"stale"};
  SplitTextLines(text, lines);
  return lines;
}

TEST(SplitTextLines, Cases) {
  struct Case {
    WString text;
    std::vector<WString> lines;
  };
  const Case cases[] = {
      {u"", {}},
      {u"a", {u"a"}},
      {u"a\nb", {u"a", u"b"}},
      {u"a\\nb", {u"a", u"b"}},
      {u"a\n\rb", {u"a", u"b"}},          // LF + CR is one break
      {u"a\r\nb", {u"a", u"b"}},          // the CR before the LF is trimmed as a blank
      {u"a\n\nb", {u"a", u"\nb"}},        // a break right behind a break starts the next line
      {u"a\\n\\nb", {u"a", u"\\nb"}},  // the first character after a break is not tested
      {u"a\n", {u"a"}},
      {u"\nab", {u"ab"}},
      {u"ab  \ncd\t", {u"ab", u"cd"}},
      {WString(u"ab\0cd", 5), {u"ab"}},  // the text ends at its terminating zero
      {u"\\", {u"\\"}},
  };
  // Both a real line feed and the two characters backslash and 'n' break a line. Trailing blanks,
  // and a text that is only one break, give no empty line.
  for (const Case& c : cases) EXPECT_EQ(Split(c.text), c.lines) << c.lines.size();
}

using TextLayout = FontTest;

TEST_F(TextLayout, LineWidthCountsKerningAdvanceSpacingAndLastWidth) {
  Font* f = AddFont(kSmallFont);
  // Each character adds kerning, its advance and spacing.x, and the last character adds its width
  // instead: -1 + 10 + 1 + 6 = 16.
  EXPECT_EQ(f->GetLineWidth(u"AB", 1), (-1 + 10 + 1) + 6);
  EXPECT_EQ(f->GetLineWidth(u"AB", 2), 2 * ((-1 + 10 + 1) + 6));
  EXPECT_EQ(f->GetLineWidth(u"A?B", 1), (10 + 1) + 6) << "a character without a glyph adds nothing";
  EXPECT_EQ(f->GetLineWidth(u"", 1), 0);
  // The last character, '?', has no glyph, so 'A' counts with its advance and spacing: 10 + 1.
  EXPECT_EQ(f->GetLineWidth(u"A?", 1), 11);
}

TEST_F(TextLayout, MeasureUsesGlyphExtentsAndFourFifthsLineSteps) {
  Font* f = AddFont(kSmallFont);
  float w, h;
  f->MeasureText(u"AB", 1, w, h);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 26 - 4);  // B reaches from 4 to 26
  f->MeasureText(u"AB\nA", 2, w, h);
  EXPECT_EQ(w, 32);
  // Two lines at scale 2: the glyph extent 22 doubles to 44, plus one line step of 40 * 2 * 0.8 =
  // 64, giving 108.
  EXPECT_FLOAT_EQ(h, 2 * 22 + 1 * 40 * 2 * 0.8f);
  f->MeasureText(u"", 1, w, h);
  EXPECT_EQ(w, 0);
  // Empty text has zero extent and minus one line step, which is -32.
  EXPECT_FLOAT_EQ(h, -0.8f * 40);
}

TEST_F(TextLayout, LinesStartFourFifthsOfALineApart) {
  Font* f = AddFont(kSmallFont);
  SetFont(0, Color());
  f->DrawText(u"A\nA\nA", {100, 50}, 1, 1, false, false, false);
  const auto& quads = f->immediateCache[0].quads;
  ASSERT_EQ(quads.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // Line i starts 32 * i lower, at 0.8 of the 40 px line height, with A's yoffset 5 added. x is
    // 100 plus xoffset 3.
    EXPECT_FLOAT_EQ(quads[i].rect.y0, 50 + 32 * i + 5);
    EXPECT_FLOAT_EQ(quads[i].rect.x0, 103);
  }
  ASSERT_EQ(renderer->draws.size(), 1u);
  EXPECT_EQ(renderer->draws[0].vertices.size(), 18u);
}

TEST_F(TextLayout, CentringVerticallyAndHorizontally) {
  Font* f = AddFont(kSmallFont);
  f->DrawText(u"B", {100, 100}, 1.5f, 1.5f, false, true, false);
  // Vertical centring of "B" at scale 1.5 puts the glyph top at 100 - 30 + 6 = 76.
  EXPECT_FLOAT_EQ(f->immediateCache[0].quads[0].rect.y0, 100 - 40 * 1.5f / 2 + 4 * 1.5f);

  f->DrawText(u"AB", {100, 100}, 2, 2, true, false, false);
  const float width = f->GetLineWidth(u"AB", 2);
  EXPECT_FLOAT_EQ(f->immediateCache[0].quads[0].rect.x0, 100 - width / 2);

  f->DrawText(u"A\nA", {0, 100}, 1, 1, false, true, false);
  // With two lines, half of 20 + 32 is taken off, and A's yoffset 5 is added: y0 is 79.
  EXPECT_FLOAT_EQ(f->immediateCache[0].quads[0].rect.y0, 100 - (20 + 40 * 0.8f) / 2 + 5);
}

// With an offset of 50, the outline font's quads are its two glyphs and a shadow copy 20 px lower.
TEST_F(TextLayout, OutlineDrawsUnderneathOnceWithShadowCopy) {
  Font* f = AddFont(kSmallFont);
  Font* o = AddFont(kSmallFont);
  SetOutlineFont(0, 1);
  SetFontWithOutline(0, Color(1, 1, 1), Color(0, 0, 0), 50);
  f->DrawText(u"AB", {10, 10}, 1, 1, false, false, false);
  ASSERT_EQ(o->immediateCache[0].quads.size(), 4u) << "outline plus its shadow copy";
  EXPECT_FLOAT_EQ(o->immediateCache[0].quads[2].rect.y0, o->immediateCache[0].quads[0].rect.y0 + 20);
  EXPECT_EQ(o->immediateCache[0].quads[0].color, Color(0, 0, 0));
  ASSERT_EQ(renderer->draws.size(), 2u);
  // The outline font's quads, as 24 vertices, go out before the main text's 12.
  EXPECT_EQ(renderer->draws[0].vertices.size(), 24u) << "outline first";
  EXPECT_EQ(renderer->draws[1].vertices.size(), 12u);
  EXPECT_FALSE(f->outlineOn);

  f->DrawText(u"AB", {10, 10}, 1, 1, false, false, false);
  // The outline flag is cleared after one text, so the second draw adds only the plain text.
  EXPECT_EQ(renderer->draws.size(), 3u) << "the outline is asked for each text again";
}

TEST_F(TextLayout, BatchKeepsTextForLaterButDrawsOutlineNow) {
  Font* f = AddFont(kSmallFont);
  AddFont(kSmallFont);
  SetOutlineFont(0, 1);
  SetFontWithOutline(0, Color(), Color(0, 0, 0), 0);
  // The outline is drawn at once, but the text is kept in the batch cache until DrawCache.
  f->DrawText(u"AB", {0, 0}, 1, 1, false, false, true);
  EXPECT_EQ(renderer->draws.size(), 1u);
  EXPECT_EQ(f->immediateCache[0].quads.size(), 2u);
  f->DrawText(u"B", {0, 0}, 1, 1, false, false, true);
  EXPECT_EQ(renderer->draws.size(), 1u);
  // The second text has no outline, so only its one 'B' adds to the batch, giving 3 quads.
  EXPECT_EQ(f->batchCache[0].quads.size(), 3u);
  f->DrawCache(false);
  ASSERT_EQ(renderer->draws.size(), 2u);
  EXPECT_EQ(renderer->draws[1].vertices.size(), 18u);
  ClearFontBatches();
  EXPECT_TRUE(f->batchCache[0].quads.empty());
}

TEST_F(TextLayout, ScaleToFit) {
  AddFont(kSmallFont);
  // 'X' is 50 x 20, so a 200 x 40 box allows min(200 / 50, 40 / 20) = 2.
  EXPECT_FLOAT_EQ(GetTextScaleToFit(u"X", FloatRect(0, 0, 200, 40)), 2);   // 50 x 20
  EXPECT_FLOAT_EQ(GetTextScaleToFit(u"X", FloatRect(200, 40, 0, 0)), 2);   // corners either way
  EXPECT_FLOAT_EQ(GetTextScaleToFit(u"X", FloatRect(0, 0, 25, 40)), 0.5f);
  EXPECT_LT(GetTextScaleToFit(u"", FloatRect(0, 0, 200, 40)), 0);
  EXPECT_EQ(GetTextScaleToFit(u"X", FloatRect(0, 0, 0, 0)), 0);
  EXPECT_EQ(GetTextScaleToFit(u"??", FloatRect(0, 0, 200, 40)), 0) << "no glyphs: no inf or NaN";
}

TEST_F(TextLayout, Ellipsize) {
  AddFont(kFixedFont);  // 10 px per character, 10 px high
  struct Case {
    WString text, probe;
    float width;
    WString expected;
  };
  // Each case either returns the text unchanged, or cuts it to what fits and appends "...". Empty
  // text gives just "...".
  const Case cases[] = {
      {u"abababab", u"aaaaa", 100, u"abababab"},    // fits
      {u"abababab", u"aaaaaaa", 70, u"abababab"},   // would lose only its last character
      {u"abababab", u"aaaaa", 50, u"ababa..."},     // fits in its first five
      {u"", u"aaaaa", 50, u"..."},
  };
  for (const Case& c : cases) {
    float scale = 0;
    EXPECT_EQ(EllipsizeTextToFit(c.text, c.probe, FloatRect(0, 0, c.width, 10), scale), c.expected)
        << c.width;
    EXPECT_TRUE(std::isfinite(scale));
  }
}

}  // namespace

namespace {
// The rectangle every quad in the font's immediate caches covers.
bool QuadBounds(const Font& f, FloatRect& box, bool& any) {
  for (const RenderCache& cache : f.immediateCache)
    for (const RenderCacheStruct& q : cache.quads) {
      // The first quad seeds the box. The shared flag lets a second call extend the box started by
      // the first.
      if (!any) box = q.rect;
      box = FloatRect(std::min(box.x0, q.rect.x0), std::min(box.y0, q.rect.y0), std::max(box.x1, q.rect.x1),
                      std::max(box.y1, q.rect.y1));
      any = true;
    }
  return any;
}
}  // namespace

// The box a fitted label is placed by is the one its quads cover: the outline companion's wider
// glyphs and the shadow copy below them included, on one line or several.
TEST_F(TextLayout, DrawnBoxIsWhereTheQuadsGo) {
  Font* f = AddFont(kSmallFont);
  Font* outline = AddFont(
      "info spacing=1,0\ncommon lineHeight=40 base=30 scaleW=256 scaleH=128\npage id=0 file=\"small_0.png\"\n"
      "char id=65 x=0 y=0 width=14 height=26 xoffset=0 yoffset=2 xadvance=10 page=0\n"
      "char id=66 x=20 y=0 width=12 height=28 xoffset=-2 yoffset=1 xadvance=9 page=0\n"
      "char id=88 x=40 y=0 width=56 height=26 xoffset=-3 yoffset=-3 xadvance=52 page=0\n");
  SetOutlineFont(0, 1);
  // Copying each literal into a WString gives GetDrawnBox and DrawText the same string type.
  for (const WString text : {u"AB", u"A", u"AB\nX", u"X?B"}) {
    for (const float shadow : {0.0f, 10.0f}) {
      for (const bool outlined : {false, true}) {
        if (outlined)
          SetFontWithOutline(0, Color(1, 1, 1, 1), Color(0, 0, 0, 1), shadow);
        else
          SetFont(0, Color(1, 1, 1, 1));
        const FloatRect measured = f->GetDrawnBox(text, 2.0f, 1.5f);
        f->DrawText(text, {0, 0}, 2.0f, 1.5f, true, true, false);
        FloatRect drawn;
        bool any = false;
        QuadBounds(*f, drawn, any);
        if (outlined) QuadBounds(*outline, drawn, any);
        ASSERT_TRUE(any);
        EXPECT_FLOAT_EQ(measured.x0, drawn.x0) << outlined << shadow;
        EXPECT_FLOAT_EQ(measured.y0, drawn.y0) << outlined << shadow;
        EXPECT_FLOAT_EQ(measured.x1, drawn.x1) << outlined << shadow;
        EXPECT_FLOAT_EQ(measured.y1, drawn.y1) << outlined << shadow;
        // Clearing the outline font's cache keeps earlier rounds' outline quads out of the next
        // box.
        outline->ClearCache(true);
      }
    }
  }
  // A text with no glyphs covers no width at all.
  const FloatRect none = f->GetDrawnBox(u"??", 1, 1);
  EXPECT_EQ(none.x1 - none.x0, 0);
}
