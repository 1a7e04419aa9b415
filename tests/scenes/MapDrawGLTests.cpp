// The map's stage pictures drawn in columns by the real renderer: clipping off the clear columns
// and copying the opaque middle must give the bytes of the whole blended quad.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureAtlas.h"
#include "GLFixture.h"
#include "game/scenes/map/MapScene.h"

namespace {

// A stage-like picture, `w` x 20: clear columns at both sides, a soft edge ramping up, an opaque
// coloured middle; linear filtering as the game loads pictures.
void MakePicture(Texture& t, int w, int clear, int soft, std::vector<uint8_t>& px) {
  // The buffer is rebuilt as w x 20 RGBA pixels, row after row. CreateTexture and
  // MeasureOpaqueColumns both read it with a stride of w * 4 bytes, so it must hold exactly that
  // many.
  px.clear();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < w; ++x) {
      // The distance to the nearer side makes the picture symmetric. With w = 40, clear = 3 and
      // soft = 4, x 0..2 and 37..39 get alpha 0, and x 3..6 get 40, 80, 120 and 160. Columns 7..32
      // are opaque.
      const int edge = std::min(x, w - 1 - x);
      // Alpha depends on x alone, so each column is wholly clear, wholly soft or wholly opaque
      // from top to bottom. The column measurement needs this to find whole columns.
      const uint8_t a = edge < clear ? 0 : edge < clear + soft ? uint8_t(40 + 40 * (edge - clear)) : 255;
      // The colours change with both x and y, so a texel sampled from the wrong place or blended
      // twice changes bytes on the screen. The uint8_t conversion takes larger sums modulo 256.
      px.insert(px.end(), {uint8_t(20 + 9 * x), uint8_t(200 - 9 * y), uint8_t(90 + 5 * (x ^ y)), a});
    }
  t.imageWidth = t.textureWidth = w;
  t.imageHeight = t.textureHeight = 20;
  // The texture is exactly the image's size, so texture coordinates 0..1 cover the picture with no
  // padding.
  t.glName = MainRenderer->CreateTexture(w, 20, px.data(), 2, 0, 0);
  // Fills the visible and opaque column ranges that DrawPictureInColumns and
  // MeasureStageBackColumns read. The test below shows that an unmeasured texture is refused.
  t.MeasureOpaqueColumns(px.data(), w * 4);
}

// Something varied under the picture, as the water is.
void DrawBackdrop(Texture& under) {
  // The window is covered with the 4x4 texture over coordinates 0..7 by 0..5, which gives every
  // picture pixel a varied colour to blend over. Each compared draw starts from this, so both
  // begin on identical pixels.
  SetTexture(&under);
  DrawQuadCentered({kWindowW / 2.0f, kWindowH / 2.0f}, {(float)kWindowW, (float)kWindowH}, FloatRect(0, 0, 7, 5),
                   Color(1, 1, 1, 1));
}

// Counts the fragments a draw produces, using an occlusion query. Drawing is batched, so flushes
// are needed on both sides.
uint64_t SamplesPassed(const std::function<void()>& draw) {
  GLuint query = 0;
  glGenQueries(1, &query);
  // Flushing before the query begins keeps earlier batched draws, such as the backdrop, out of the
  // count.
  FlushDrawing();
  glBeginQuery(GL_SAMPLES_PASSED, query);
  draw();
  // Flushing before the query ends makes sure the batched quad is actually issued inside the
  // query.
  FlushDrawing();
  glEndQuery(GL_SAMPLES_PASSED);
  GLuint samples = 0;
  // GL_QUERY_RESULT waits until the count is available, so the value is final.
  glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
  glDeleteQueries(1, &query);
  return samples;
}

// A fresh draw state, no scissor, and `under` made a 4x4 texture of sixteen different colours to
// draw pictures over.
void StartWithUnderTexture(Texture& under) {
  ResetDrawState();
  // An empty rect (x0 == x1) means no scissor; the tests check for this state after drawing.
  ScissorRect = FloatRect();
  ApplyDrawState();
  std::vector<uint8_t> px;
  // There are sixteen opaque texels with distinct colours, so the backdrop itself has no
  // transparency to hide a blending difference.
  for (int i = 0; i < 16; ++i) px.insert(px.end(), {uint8_t(17 * i), uint8_t(255 - 13 * i), uint8_t(i % 3 * 100), 255});
  under.imageWidth = under.textureWidth = under.imageHeight = under.textureHeight = 4;
  under.glName = MainRenderer->CreateTexture(4, 4, px.data(), 2, 1, 0);
}

}  // namespace

// Draws each picture once as a plain quad and once through DrawPictureInColumns over the same
// backdrop. It requires identical framebuffer bytes and fewer shaded samples.
TEST(MapStageGL, PictureInColumnsMatchesTheWholeQuadByteForByte) {
  REQUIRE_GL();
  Texture under("under");
  StartWithUnderTexture(under);

  struct Case {
    const char* what;
    int width, clear, soft;
    Vec2 centre, size;
    float alpha;
  } cases[] = {
      {"magnified, fractional corners", 40, 3, 4, {301.3f, 240.7f}, {517.9f, 431.2f}, 1.0f},
      {"reaching past the window's edges", 40, 3, 4, {250.4f, 200.2f}, {700.3f, 600.0f}, 1.0f},
      {"the window's height, fractional sides", 40, 3, 4, {333.7f, 240.3f}, {509.3f, 481.1f}, 1.0f},
      {"the window's height, reaching past its left edge", 40, 3, 4, {180.2f, 230.0f}, {500.5f, 530.7f}, 1.0f},
      {"minified", 96, 8, 10, {200.6f, 150.1f}, {130.3f, 90.7f}, 1.0f},
      {"fading: clipped but blended", 40, 3, 4, {301.3f, 240.7f}, {517.9f, 431.2f}, 0.6f},
      {"no opaque column", 16, 3, 5, {300.5f, 260.5f}, {333.3f, 120.1f}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Texture picture("picture");
    std::vector<uint8_t> px;
    MakePicture(picture, c.width, c.clear, c.soft, px);
    // Even the "no opaque column" case has visible columns: w = 16, clear = 3 and soft = 5 peak at
    // edge 7 with alpha 200, so it is soft throughout.
    ASSERT_LE(picture.visibleColumnFrom, picture.visibleColumnTo);

    DrawBackdrop(under);
    SetTexture(&picture);
    // The plain quad gives the reference pixels and the reference sample count.
    const uint64_t whole =
        SamplesPassed([&] { DrawQuadCentered(c.centre, c.size, FloatRect(0, 0, 1, 1), Color(1, 1, 1, c.alpha)); });
    const std::vector<uint8_t> expected = ReadScreen();

    DrawBackdrop(under);
    SetTexture(&picture);
    bool drawn = false;
    // The lambda runs inside the query, so the return value is captured by reference.
    const uint64_t columns = SamplesPassed([&] { drawn = DrawPictureInColumns(picture, c.centre, c.size, c.alpha); });
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(ReadScreen() == expected);
    EXPECT_LT(columns, whole);  // the clear columns are not shaded
    // Blend mode and scissor must come back as alpha blending and no clip, or the next case's
    // reference draw would differ.
    EXPECT_EQ(BlendSrc, kBlendSrcAlpha);
    EXPECT_EQ(BlendDst, kBlendOneMinusSrcAlpha);
    EXPECT_EQ(ScissorRect.x0, ScissorRect.x1);
    // Unbinds the picture before its GL texture is deleted, since each case makes a new one.
    SetTexture(nullptr);
    MainRenderer->DeleteTexture(&picture);
  }
  // Not measured, under a clip the caller set, or under another blend: nothing is drawn here.
  Texture plain("plain");
  plain.imageWidth = plain.imageHeight = 8;
  // Never measured and with no GL texture, this one is refused.
  EXPECT_FALSE(DrawPictureInColumns(plain, {100, 100}, {50, 50}, 1.0f));
  Texture measured("measured");
  std::vector<uint8_t> px;
  MakePicture(measured, 40, 3, 4, px);
  // Each refusal is set up alone and undone before the next, so only one condition fails at a
  // time. The final call, with alpha blending and no clip, draws.
  SetScissorRect(FloatRect(0, 0, 100, 100));
  EXPECT_FALSE(DrawPictureInColumns(measured, {100, 100}, {50, 50}, 1.0f));
  SetScissorRect(FloatRect());
  SetBlendMode(kBlendModeAdditive);
  EXPECT_FALSE(DrawPictureInColumns(measured, {100, 100}, {50, 50}, 1.0f));
  SetBlendMode(kBlendModeAlpha);
  EXPECT_TRUE(DrawPictureInColumns(measured, {100, 100}, {50, 50}, 1.0f));
  MainRenderer->DeleteTexture(&measured);
  SetTexture(nullptr);
  MainRenderer->DeleteTexture(&under);
}

// Splits the quad into three scissored draws at the cuts MeasureStageBackColumns gives. The soft
// sides are blended and the opaque middle is copied. This equals the blended whole only if the
// cuts leave out nothing but alpha-0 pixels and copy only alpha-255 ones.
TEST(MapStageGL, StageColumnsLeaveOutOnlyPixelsThePictureLeavesAsTheyWere) {
  REQUIRE_GL();
  Texture under("under");
  StartWithUnderTexture(under);
  struct Case {
    const char* what;
    int width, clear, soft;
    float x0, drawnWidth;
  } cases[] = {
      {"a third larger, as the map's stages", 60, 5, 6, 280.3f, 81.3f},
      {"hard edges", 60, 5, 0, 280.3f, 81.3f},
      {"magnified", 40, 3, 4, 40.7f, 517.9f},
      {"minified", 96, 8, 10, 135.9f, 130.3f},
  };
  // Each case at eight sub-pixel places: the cuts fall at any fraction of a pixel.
  for (const Case& c : cases)
    for (int shift = 0; shift < 8; ++shift) {
      SCOPED_TRACE(testing::Message() << c.what << ", shifted " << shift);
      Texture picture("picture");
      std::vector<uint8_t> px;
      MakePicture(picture, c.width, c.clear, c.soft, px);
      // The shifts move x0 by 0, 0.13, ... up to 0.91 of a pixel, so the cuts land at many
      // sub-pixel fractions.
      const float x0 = c.x0 + 0.13f * (float)shift;
      // The rect reaches past the window's top and bottom, so only the column cuts shape what is
      // drawn.
      const FloatRect rect(x0, -3.3f, x0 + c.drawnWidth, kWindowH + 2.1f);
      const StageBackColumns k =
          MeasureStageBackColumns(rect, c.width, 20, picture.visibleColumnFrom, picture.visibleColumnTo,
                                  picture.opaqueColumnFrom, picture.opaqueColumnTo);
      ASSERT_TRUE(k.shows);
      ASSERT_LT(k.opaqueX0, k.opaqueX1);
      // Draws the whole quad clipped to columns [from, to) at full height, then clears the scissor
      // so later draws are unclipped.
      auto quad = [&](float from, float to) {
        SetScissorRect(FloatRect(from, 0, to, kWindowH));
        DrawQuad({rect.x0, rect.y0, 2.0f}, {rect.x1, rect.y0, 2.0f}, {rect.x0, rect.y1, 2.0f}, {rect.x1, rect.y1, 2.0f},
                 FloatRect(0, 0, 1, 1), Color(1, 1, 1, 1), Color(1, 1, 1, 1), Color(1, 1, 1, 1), Color(1, 1, 1, 1));
        SetScissorRect(FloatRect());
      };
      DrawBackdrop(under);
      SetTexture(&picture);
      quad(0, kWindowW);
      const std::vector<uint8_t> expected = ReadScreen();
      // The same quad only in the columns, its middle copied.
      DrawBackdrop(under);
      SetTexture(&picture);
      quad(k.x0, k.opaqueX0);
      quad(k.opaqueX1, k.x1);
      // Copy mode writes the texels without blending, which matches alpha blending only where
      // alpha is 255.
      SetBlendMode(kBlendModeCopy);
      quad(k.opaqueX0, k.opaqueX1);
      SetBlendMode(kBlendModeAlpha);
      EXPECT_TRUE(ReadScreen() == expected);
      SetTexture(nullptr);
      MainRenderer->DeleteTexture(&picture);
    }
  MainRenderer->DeleteTexture(&under);
}

// A sprite-like picture, 24 x 20: clear rows and columns around a soft-edged, varied middle.
static void MakeSprite(Texture& t, std::vector<uint8_t>& px) {
  px.clear();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 24; ++x) {
      // The visible box is x 5..18 and y 4..16. Column 5 and row 16 are soft (alpha 60), so the
      // soft edge is kept in the box: visibleX0 = 5 and visibleY1 = 17, an exclusive end.
      const bool inside = x >= 5 && x < 19 && y >= 4 && y < 17;
      const uint8_t a = !inside ? 0 : (x == 5 || y == 16) ? 60 : 255;
      px.insert(px.end(), {uint8_t(30 + 9 * x), uint8_t(220 - 9 * y), uint8_t(70 + 7 * (x ^ y)), a});
    }
  t.imageWidth = t.textureWidth = 24;
  t.imageHeight = t.textureHeight = 20;
  // The sprite is not measured here; the test sets or clears its visible box itself.
  t.glName = MainRenderer->CreateTexture(24, 20, px.data(), 2, 0, 0);
}

TEST(MapStageGL, TrimmedQuadsAndClippedTrianglesMatchTheWholeQuadByteForByte) {
  REQUIRE_GL();
  Texture under("under");
  StartWithUnderTexture(under);
  Texture sprite("sprite");
  std::vector<uint8_t> px;
  MakeSprite(sprite, px);

  struct Case {
    const char* what;
    Vec2 centre, size;
    float angle;
    FloatRect tex;
    int blend;
    bool cut;
  } cases[] = {
      {"magnified, fractional corners", {301.3f, 240.7f}, {417.9f, 331.2f}, 0, {0, 0, 1, 1}, kBlendModeAlpha, true},
      {"minified", {100.6f, 90.1f}, {17.3f, 15.7f}, 0, {0, 0, 1, 1}, kBlendModeAlpha, true},
      {"mirrored part", {250.4f, 200.2f}, {380.3f, 300.0f}, 0, {0.9f, 0.1f, 0.2f, 0.8f}, kBlendModeAlpha, true},
      {"additive", {301.3f, 240.7f}, {417.9f, 331.2f}, 0, {0, 0, 1, 1}, kBlendModeAdditive, true},
      {"turned: drawn whole", {320.2f, 230.5f}, {300.5f, 260.7f}, 27, {0, 0, 1, 1}, kBlendModeAlpha, false},
      {"multiplied: drawn whole", {301.3f, 240.7f}, {417.9f, 331.2f}, 0, {0, 0, 1, 1}, kBlendModeMultiply, false},
  };
  // Corners run top-left, top-right, bottom-left, bottom-right, as unit offsets from the centre.
  const Vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec2 at[4];
    for (int i = 0; i < 4; ++i) at[i] = c.centre + Vec2(corners[i].x * c.size.x, corners[i].y * c.size.y);
    auto draw = [&] {
      DrawBackdrop(under);
      SetTexture(&sprite);
      SetBlendMode(c.blend);
      const uint64_t samples =
          SamplesPassed([&] { DrawQuadRotated(c.centre, at, c.angle, c.tex, Color(1, 1, 1, 0.8f), 2.0f); });
      SetBlendMode(kBlendModeAlpha);
      return samples;
    };
    // A zero box makes the reference draw the whole quad. After MeasureVisibleBox, the same call
    // draws trimmed.
    sprite.visibleX0 = sprite.visibleY0 = sprite.visibleX1 = sprite.visibleY1 = 0;
    const uint64_t whole = draw();
    const std::vector<uint8_t> expected = ReadScreen();
    sprite.MeasureVisibleBox(px.data(), 24 * 4);
    ASSERT_EQ(sprite.visibleX0, 5);
    ASSERT_EQ(sprite.visibleY1, 17);
    const uint64_t trimmed = draw();
    EXPECT_TRUE(ReadScreen() == expected);
    // Trimmed cases must shade fewer samples. The turned and multiplied cases expect an equal
    // count: the whole quad is drawn there.
    if (c.cut)
      EXPECT_LT(trimmed, whole);
    else
      EXPECT_EQ(trimmed, whole);
  }

  // A rectangle through a clip, as one triangle: the pixels of the quad under the same clip.
  sprite.visibleX0 = sprite.visibleY0 = sprite.visibleX1 = sprite.visibleY1 = 0;
  // The rect reaches above the window and the clip sits inside it on every side, so the clip
  // decides the drawn area.
  const FloatRect rect(40.3f, -30.6f, 590.8f, 451.2f), clip(100, 0, 480, 380);
  DrawBackdrop(under);
  SetTexture(&sprite);
  SetScissorRect(clip);
  DrawQuad({rect.x0, rect.y0, 2.0f}, {rect.x1, rect.y0, 2.0f}, {rect.x0, rect.y1, 2.0f}, {rect.x1, rect.y1, 2.0f},
           FloatRect(0, 0, 1, 1), Color(1, 1, 1, 1), Color(1, 1, 1, 1), Color(1, 1, 1, 1), Color(1, 1, 1, 1));
  SetScissorRect(FloatRect());
  const std::vector<uint8_t> expected = ReadScreen();
  DrawBackdrop(under);
  SetTexture(&sprite);
  // Must give the same pixels as the quad drawn under the scissor set at the reference draw.
  DrawRectInClip(rect, clip, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 1));
  EXPECT_TRUE(ReadScreen() == expected);
  EXPECT_EQ(ScissorRect.x0, ScissorRect.x1);  // the clip is put back
  SetTexture(nullptr);
  MainRenderer->DeleteTexture(&sprite);
  MainRenderer->DeleteTexture(&under);
}

TEST(MapStageGL, AtlasSpritesTrimmedToVisibleCellsMatchTheWholeQuadByteForByte) {
  REQUIRE_GL();
  Texture under("under");
  StartWithUnderTexture(under);
  // A 40 x 24 page of three sprites side by side: [0, 16) a soft blob in clear margins, [16, 24)
  // with a visible column at its left edge, right beside the first, [24, 40) clear.
  Texture page("page");
  std::vector<uint8_t> px;
  // The blob is opaque in x 5..11 and y 6..16, with a soft left column and bottom row. Page column
  // 16, the edge sprite's first, has alpha 200 over y 3..19. Columns 24..39 stay clear.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) {
      uint8_t a = 0;
      if (x >= 5 && x < 12 && y >= 6 && y < 17) a = (x == 5 || y == 16) ? 70 : 255;
      if (x == 16 && y >= 3 && y < 20) a = 200;
      px.insert(px.end(), {uint8_t(40 + 5 * x), uint8_t(210 - 8 * y), uint8_t(60 + 9 * (x ^ y)), a});
    }
  page.imageWidth = page.textureWidth = 40;
  page.imageHeight = page.textureHeight = 24;
  page.glName = MainRenderer->CreateTexture(40, 24, px.data(), 2, 0, 0);
  TextureAtlas atlas;
  atlas.page = &page;
  // Points a sprite at its part of the page. For example, edge at x0 = 16 with width 8 gets
  // uvOffset 0.4 and uvScale 0.2.
  auto sprite = [&](Texture& t, int x0, int width) {
    t.atlas = &atlas;
    t.imageWidth = width;
    t.imageHeight = 24;
    t.uvOffset = Vec2((float)x0 / 40, 0);
    t.uvScale = Vec2((float)width / 40, 1);
  };
  Texture blob("blob"), edge("edge"), clear("clear");
  sprite(blob, 0, 16);
  sprite(edge, 16, 8);
  sprite(clear, 24, 16);

  struct Case {
    const char* what;
    Texture* sprite;
    Vec2 centre, size;
    FloatRect tex;
    int blend;
    bool cut;
  } cases[] = {
      {"magnified, fractional corners", &blob, {301.3f, 240.7f}, {417.9f, 331.2f}, {0, 0, 1, 1}, kBlendModeAlpha, true},
      {"minified", &blob, {100.6f, 90.1f}, {11.3f, 17.7f}, {0, 0, 1, 1}, kBlendModeAlpha, true},
      {"mirrored", &blob, {250.4f, 200.2f}, {380.3f, 300.0f}, {1, 0, 0, 1}, kBlendModeAlpha, true},
      {"additive", &blob, {301.3f, 240.7f}, {417.9f, 331.2f}, {0, 0, 1, 1}, kBlendModeAdditive, true},
      {"a neighbour's texel beside the edge", &blob, {301.3f, 240.7f}, {417.9f, 331.2f}, {0.5f, 0, 1, 1},
       kBlendModeAlpha, true},
      {"visible at its own edge", &edge, {301.3f, 240.7f}, {217.9f, 331.2f}, {0, 0, 1, 1}, kBlendModeAlpha, true},
      {"wholly clear: not drawn", &clear, {301.3f, 240.7f}, {417.9f, 331.2f}, {0, 0, 1, 1}, kBlendModeAlpha, true},
      {"multiplied: drawn whole", &blob, {301.3f, 240.7f}, {417.9f, 331.2f}, {0, 0, 1, 1}, kBlendModeMultiply, false},
  };
  // The neighbour case draws the blob's right half, whose border meets page column 16. Linear
  // filtering can blend in that visible texel, so trimming must keep those pixels. The wholly
  // clear sprite is expected to shade fewer samples than its whole quad.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto draw = [&] {
      DrawBackdrop(under);
      SetTexture(c.sprite);
      SetBlendMode(c.blend);
      const uint64_t samples = SamplesPassed([&] { DrawQuadCentered(c.centre, c.size, c.tex, Color(1, 1, 1, 0.8f)); });
      SetBlendMode(kBlendModeAlpha);
      return samples;
    };
    // With no visible cells the page is unmeasured, so the reference draw covers the whole quad.
    page.visibleCells.clear();
    const uint64_t whole = draw();
    const std::vector<uint8_t> expected = ReadScreen();
    // Measuring the page fills visibleCells, which the trimmed draw then uses for every sprite on
    // it.
    page.MeasureVisibleBox(px.data(), 40 * 4);
    ASSERT_FALSE(page.visibleCells.empty());
    const uint64_t trimmed = draw();
    EXPECT_TRUE(ReadScreen() == expected);
    if (c.cut)
      EXPECT_LT(trimmed, whole);
    else
      EXPECT_EQ(trimmed, whole);
  }
  // Unbinds before deleting the page and the backdrop texture.
  SetTexture(nullptr);
  MainRenderer->DeleteTexture(&page);
  MainRenderer->DeleteTexture(&under);
}
