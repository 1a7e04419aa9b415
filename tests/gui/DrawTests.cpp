// What buttons draw, checked on a recording renderer.
#include <gtest/gtest.h>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Texture/Texture.h"
#include "GuiFixtures.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/gui/TimePartButton.h"
#include "game/core/gui/WrappedText.h"
#include "Engine/Font/Font.h"

#include <algorithm>
#include <string>

namespace {

void FakeLoad(Texture* t) { t->glName = 7; }

class ButtonDrawing : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    saved = MainRenderer;
    MainRenderer = &rec;
    SetTextureLoader(&FakeLoad);
    BoundTexture = nullptr;
  }
  void TearDown() override {
    SetTextureLoader(nullptr);
    BoundTexture = nullptr;
    MainRenderer = saved;
    RegistryTest::TearDown();
  }
  // The kinds and textures of everything drawn by `fn`.
  std::vector<std::pair<int, Texture*>> Record(const std::function<void()>& fn) {
    rec.draws.clear();
    rec.boundTextures.clear();
    BoundTexture = nullptr;
    fn();
    std::vector<std::pair<int, Texture*>> out;
    for (size_t i = 0; i < rec.draws.size(); ++i)
      out.push_back({rec.draws[i].kind, i < rec.boundTextures.size() ? rec.boundTextures[i] : nullptr});
    return out;
  }
  template <class T>
  T* Make() {
    return GUIElementRegistry::Add(new T(1, nullptr, {100, 100}, {100, 50}, &face, {100, 100}, {120, 60}, &faceHl));
  }

  RecordingRenderer rec;
  Renderer* saved = nullptr;
  Texture face{"face.png"}, faceHl{"face_hl.png"}, label{"label.png"}, clock{"clock.png"};
};

// A rounded panel drawn long or across (the players' strip) keeps its corners: nine pieces, each
// corner a quarter of the shorter side square, showing the picture's corner part.
TEST_F(ButtonDrawing, APictureWithCornersKeepsThemAtEitherLength) {
  const struct {
    FloatRect rect;
    float side;
  } cases[] = {{{40, 1000, 1480, 1300}, 75}, {{900, 20, 1200, 1460}, 75}, {{0, 0, 100, 100}, 25}};
  for (const auto& c : cases) {
    rec.draws.clear();
    DrawPictureWithCorners(&face, c.rect, {0.25f, 0.125f}, Color(1, 1, 1, 1));
    ASSERT_EQ(rec.draws.size(), 9u);
    const std::vector<Vertex>& corner = rec.draws[0].vertices;  // the top left one
    ASSERT_EQ(corner.size(), 4u);
    EXPECT_FLOAT_EQ(corner[0].x, c.rect.x0);
    EXPECT_FLOAT_EQ(corner[0].y, c.rect.y0);
    EXPECT_FLOAT_EQ(corner[3].x - corner[0].x, c.side);
    EXPECT_FLOAT_EQ(corner[3].y - corner[0].y, c.side);
    EXPECT_FLOAT_EQ(corner[3].u, 0.25f);
    EXPECT_FLOAT_EQ(corner[3].v, 0.125f);
    const std::vector<Vertex>& last = rec.draws[8].vertices;  // the bottom right one
    EXPECT_FLOAT_EQ(last[3].x, c.rect.x1);
    EXPECT_FLOAT_EQ(last[3].y, c.rect.y1);
    EXPECT_FLOAT_EQ(last[3].x - last[0].x, c.side);
    EXPECT_FLOAT_EQ(last[0].u, 0.75f);
    EXPECT_FLOAT_EQ(last[0].v, 0.875f);
  }
}

TEST_F(ButtonDrawing, LabelFirstThenTheFaceOfTheCurrentState) {
  Button* b = Make<Button>();
  b->labelTexture = &label;
  b->labelRect = {60, 90, 140, 110};
  using D = RecordingRenderer::Draw;
  EXPECT_EQ(Record([&] { b->Draw(); }),
            (std::vector<std::pair<int, Texture*>>{{D::kStrip, &label}, {D::kStrip, &face}}));
  b->isHighlighted = true;
  b->labelTexture = nullptr;
  EXPECT_EQ(Record([&] { b->Draw(); }), (std::vector<std::pair<int, Texture*>>{{D::kStrip, &faceHl}}));
  b->highlightedTexture = nullptr;
  EXPECT_TRUE(Record([&] { b->Draw(); }).empty());
}

TEST_F(ButtonDrawing, TimePartButtonFillsOnlyBetweenZeroAndOne) {
  Button* plain = Make<Button>();
  auto* timed = Make<TimePartButton>();
  timed->clockTexture = &clock;
  auto expected = Record([&] { plain->Draw(); });
  for (float p : {0.0f, 1.0f}) {
    timed->progress = p;
    EXPECT_EQ(Record([&] { timed->Draw(); }), expected) << p;
  }
  timed->progress = 0.25f;
  timed->isHighlighted = true;
  auto drawn = Record([&] { timed->Draw(); });
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].second, &clock);
  EXPECT_EQ(drawn[1].first, RecordingRenderer::Draw::kTriangles);
  EXPECT_TRUE(timed->isHighlighted);  // restored after the draw
  // A refill just begun (seconds or minutes of hours): the grey face alone, no sliver from the
  // centre to the top of the face; the wedge once it is about a dozen pixels wide at the edge (the
  // face 100 x 50, its edge 300 pixels round: 48 s of a two-hour refill take 2 pixels there, 0.03
  // of it 9).
  timed->isHighlighted = false;
  for (float p : {0.00001f, 48.0f / 7200, 0.03f}) {
    timed->progress = p;
    drawn = Record([&] { timed->Draw(); });
    ASSERT_EQ(drawn.size(), 1u) << p;
    EXPECT_EQ(drawn[0].second, &clock) << p;
  }
  timed->progress = 0.045f;
  EXPECT_EQ(Record([&] { timed->Draw(); }).size(), 2u);
}

TEST_F(ButtonDrawing, LabelsThatCannotFitDrawOnlyTheFace) {
  auto* text = Make<ButtonWithText>();
  text->SetText(u"Play", {0, 0, 0, 0}, {0, 0, 0, 0}, nullptr, nullptr);
  auto* stretched = Make<ButtonWithNonUniformText>();
  stretched->slots[0].text = u"Play";  // a label never given a rectangle
  auto faceOnly = Record([&] { Make<Button>()->Draw(); });
  EXPECT_EQ(Record([&] { text->Draw(); }), faceOnly);
  EXPECT_EQ(Record([&] { stretched->Draw(); }), faceOnly);
}

}  // namespace

namespace {
// Glyphs 10 wide and 20 tall on a 30 high line, 'o' with an outline companion 2 px wider all round.
class FittedTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DestroyFonts();
    const std::string glyphs = "char id=97 x=0 y=0 width=10 height=20 xoffset=0 yoffset=5 xadvance=12 page=0\n"
                               "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0\n"
                               "char id=48 x=0 y=0 width=10 height=20 xoffset=0 yoffset=5 xadvance=12 page=0\n";
    for (int i = 0; i < 2; ++i) {
      Font* f = new Font();
      f->loadFontText("common lineHeight=30 base=25 scaleW=64 scaleH=64\npage id=0 file=\"none.png\"\n" + glyphs +
                      (i ? "char id=111 x=0 y=0 width=14 height=24 xoffset=-2 yoffset=3 xadvance=12 page=0\n"
                         : "char id=111 x=0 y=0 width=10 height=20 xoffset=0 yoffset=5 xadvance=12 page=0\n"));
      Fonts.push_back(f);
    }
    SetOutlineFont(0, 1);
  }
  void TearDown() override { DestroyFonts(); }
};

bool Inside(const FloatRect& box, const FloatRect& r) {
  const float e = 1e-3f;
  return box.x0 >= r.x0 - e && box.y0 >= r.y0 - e && box.x1 <= r.x1 + e && box.y1 <= r.y1 + e;
}
}  // namespace

TEST_F(FittedTextTest, TextFillsItsRectangleAsFarAsItFitsAndWrapsWhenTooSmall) {
  struct Case {
    const char16_t* text;
    FloatRect rect;
    bool outlined;
    bool fillsHeight;  // else it fills the width
    int lines;
  };
  const Case cases[] = {
      {u"aa", {0, 0, 400, 40}, false, true, 1},          // a short title grows to the rectangle's height
      {u"oo", {100, 50, 500, 90}, true, true, 1},        // the outline's wider glyphs count
      {u"aaaaaaaa", {0, 0, 150, 40}, false, false, 1},   // a little too wide: shrinks
      {u"aaaa aaaa aaaa aaaa", {0, 0, 100, 80}, false, false, 2},  // far too wide: broken into lines
      // two balanced lines, where lines of a half's length each would take three
      {u"aaaa aaaaa a aaaaaaa aaaaaaaaaaa aaaaa aa aaa aaaaaaaaaa", {0, 0, 480, 80}, false, false, 2},
      {u"aaaaaaaaaaaaaaaaaaaa", {0, 0, 50, 80}, false, false, 1},  // no blank to break at: only shrinks
      {u"a\naa", {0, 0, 400, 80}, false, true, 2},       // its own line breaks stay
  };
  for (const Case& c : cases) {
    if (c.outlined)
      SetFontWithOutline(0, Color(1, 1, 1, 1), Color(0, 0, 0, 1), 10);
    else
      SetFont(0, Color(1, 1, 1, 1));
    const FittedText f = FitTextInRect(c.text, c.rect);
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    ASSERT_GT(f.scale, 0);
    EXPECT_TRUE(Inside(f.box, c.rect)) << f.box.x0 << "," << f.box.y0 << " " << f.box.x1 << "," << f.box.y1;
    EXPECT_NEAR(f.box.x0 + f.box.x1, c.rect.x0 + c.rect.x1, 1e-3f) << "centred across";
    EXPECT_NEAR(f.box.y0 + f.box.y1, c.rect.y0 + c.rect.y1, 1e-3f) << "centred down";
    if (c.fillsHeight)
      EXPECT_NEAR(f.box.y1 - f.box.y0, c.rect.Height(), 1e-3f);
    else
      EXPECT_NEAR(f.box.x1 - f.box.x0, c.rect.Width(), 1e-3f);
    EXPECT_EQ(std::count(f.text.begin(), f.text.end(), u'\n') + 1, c.lines);
    // Drawn where it was placed: the font's own measure of the drawn text agrees.
    const FloatRect drawn = GetCurrentFont()->GetDrawnBox(f.text, f.scale, f.scale);
    EXPECT_NEAR(f.centre.x + drawn.x0, f.box.x0, 1e-3f);
    EXPECT_NEAR(f.centre.y + drawn.y1, f.box.y1, 1e-3f);
  }
  SetFont(0, Color(1, 1, 1, 1));
  // How large it reads: the height a "0" takes at its scale (a 20 px glyph at scale 2).
  EXPECT_NEAR(FitTextInRect(u"aa", {0, 0, 400, 40}).size, 40, 1e-3f);
  EXPECT_NEAR(FitTextInRect(u"aaaaa", {0, 0, 58, 40}).size, 20, 1e-3f);
  EXPECT_EQ(FitTextInRect(u"", {0, 0, 100, 40}).size, 0);
  EXPECT_EQ(FitTextInRect(u"", {0, 0, 100, 40}).scale, 0);
  EXPECT_EQ(FitTextInRect(u"aa", {0, 0, 0, 40}).scale, 0);
}

TEST_F(FittedTextTest, ALimitKeepsTextsOfOneSizeAndLeftAlignmentKeepsTheBox) {
  SetFont(0, Color(1, 1, 1, 1));
  const FloatRect r(0, 0, 400, 40);
  // "aa" alone would grow to the height (scale 2); a clock sized as "000000" stays at that size.
  const float limit = FitTextInRect(u"aaaaaaaa", {0, 0, 80, 40}).scale;
  ASSERT_GT(limit, 0);
  ASSERT_LT(limit, FitTextInRect(u"aa", r).scale);
  const FittedText small = FitTextInRect(u"aa", r, limit);
  EXPECT_FLOAT_EQ(small.scale, limit);
  EXPECT_TRUE(small.held) << "kept smaller than the rectangle allows";
  EXPECT_FALSE(FitTextInRect(u"aa", r).held);
  EXPECT_NEAR(small.box.x0 + small.box.x1, r.x0 + r.x1, 1e-3f) << "still centred";
  // A text too wide for the rectangle still shrinks below the limit, into its width.
  const FittedText wide = FitTextInRect(u"aaaaaaaaaaaaaaaaaaaa", {0, 0, 100, 40}, 10.0f);
  EXPECT_NEAR(wide.box.x1 - wide.box.x0, 100.0f, 1e-3f);
  EXPECT_FALSE(wide.held) << "the width, not the limit, sets its size";
  // Under a limit it wraps as without one, when the one line is too small beside the limit.
  const FittedText wrapped = FitTextInRect(u"aaaa aaaa aaaa aaaa", {0, 0, 100, 80}, 10.0f);
  EXPECT_NE(wrapped.text.find(u'\n'), WString::npos);
  EXPECT_TRUE(Inside(wrapped.box, {0, 0, 100, 80}));
  EXPECT_EQ(FitTextInRect(u"aa", r, 0.0f).scale, 0) << "no size to draw at";

  // Moved to the left edge: the same size, the same line, its drawn box starting at the edge.
  FittedText left = small;
  AlignFittedLeft(left, {20, 0, 420, 40});
  EXPECT_NEAR(left.box.x0, 20.0f, 1e-3f);
  EXPECT_NEAR(left.box.x1 - left.box.x0, small.box.x1 - small.box.x0, 1e-3f);
  EXPECT_EQ(left.box.y0, small.box.y0);
  const FloatRect drawn = GetCurrentFont()->GetDrawnBox(left.text, left.scale, left.scale);
  EXPECT_NEAR(left.centre.x + drawn.x0, left.box.x0, 1e-3f);
  FittedText none;
  AlignFittedLeft(none, r);
  EXPECT_EQ(none.scale, 0);
}

TEST_F(FittedTextTest, LargestLayoutBreaksATextWheneverThatReachesTheSharedSize) {
  SetFont(0, Color(1, 1, 1, 1));
  const FloatRect r(0, 0, 100, 80);
  // One line draws "aaaa aaaa" at 100/98 of its size, three fifths of a 1.2 limit and more:
  // the fitting rule keeps it on one line, below the size its siblings share.
  const FittedText kept = FitTextInRect(u"aaaa aaaa", r, 1.2f);
  EXPECT_EQ(kept.text.find(u'\n'), WString::npos);
  EXPECT_LT(kept.scale, 1.1f);
  struct Case {
    const char16_t* text;
    FloatRect rect;
    float limit, scale;
    int lines;
  };
  const Case cases[] = {
      {u"aaaa aaaa", r, 1.2f, 1.2f, 2},                 // two lines reach the shared size
      {u"aaaa aaaa", r, 10.0f, 80.0f / 44, 2},          // no limit: as large as any layout draws it
      {u"aa", {0, 0, 400, 40}, 1.0f, 1.0f, 1},          // one line reaches it: no break
      {u"aaaaaaaaaaaaaaaaaaaa", {0, 0, 50, 80}, 5.0f, 50.0f / 238, 1},  // no blank: shrinks only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    const FittedText f = FitTextLargest(c.text, c.rect, c.limit);
    EXPECT_NEAR(f.scale, c.scale, 1e-3f);
    EXPECT_EQ(std::count(f.text.begin(), f.text.end(), u'\n') + 1, c.lines);
    EXPECT_TRUE(Inside(f.box, c.rect));
    EXPECT_NEAR(f.size, 20 * c.scale, 1e-3f);
  }
  EXPECT_EQ(FitTextLargest(u"", r, 1.0f).scale, 0);
  EXPECT_EQ(FitTextLargest(u"aa", r, 0.0f).scale, 0);
}
