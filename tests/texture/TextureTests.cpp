// The Texture record: UV transform, alpha mask and hit test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Engine/Texture/Texture.h"

TEST(Texture, DefaultsAndUVTransform) {
  Texture t("a.png");
  EXPECT_EQ(t.glName, -1);
  EXPECT_FALSE(t.IsLoaded());
  EXPECT_EQ(t.bitsPerPixel, 32);
  EXPECT_EQ(t.uvScale, Vec2(1, 1));
  // Unloaded: no division by a zero size.
  t.UpdateUVTransform();
  EXPECT_EQ(t.uvScale, Vec2(1, 1));
  t.imageWidth = 100;
  t.imageHeight = 60;
  t.textureWidth = 128;
  t.textureHeight = 64;
  t.uvOffset = Vec2(3, 3);
  t.UpdateUVTransform();
  EXPECT_EQ(t.uvOffset, Vec2(0, 0));
  EXPECT_FLOAT_EQ(t.uvScale.x, 0.78125f);
  EXPECT_FLOAT_EQ(t.uvScale.y, 0.9375f);
}

// The widest run of columns opaque in every row (a single soft pixel breaks a column), and the
// outermost columns with any alpha at all.
TEST(Texture, OpaqueColumnsAreTheWidestRunOpaqueInEveryRow) {
  struct Case {
    const char* rows[2];  // per column: '#' alpha 255, '.' alpha 254, ' ' alpha 0
    int from, to, visibleFrom, visibleTo;
  } cases[] = {
      {{"..####..", "..####.."}, 2, 5, 0, 7},
      {{"##.####.", "########"}, 3, 6, 0, 7},   // the wider of two runs
      {{"..####..", "..##.#.."}, 2, 3, 0, 7},   // a soft pixel in the second row
      {{"........", "########"}, 0, -1, 0, 7},  // none opaque
      {{"########", "########"}, 0, 7, 0, 7},
      {{"  .##.  ", "   ##   "}, 3, 4, 2, 5},   // clear columns on both sides
      {{"   ##   ", "    . # "}, 0, -1, 3, 6},  // faint texels keep their columns visible
      {{"        ", "        "}, 0, -1, 0, -1},  // nothing shows
  };
  for (const Case& c : cases) {
    Texture t("back.png");
    t.imageWidth = 8, t.imageHeight = 2;
    std::vector<uint8_t> px(10 * 4 * 2, 255);  // rows 10 pixels apart, the last two outside the image
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 8; ++x) {
        const char k = c.rows[y][x];
        px[(size_t)(y * 10 + x) * 4 + 3] = k == '#' ? 255 : k == '.' ? 254 : 0;
      }
    t.MeasureOpaqueColumns(px.data(), 10 * 4);
    const std::string label = std::string(c.rows[0]) + "|" + c.rows[1];
    EXPECT_EQ(t.opaqueColumnFrom, c.from) << label;
    EXPECT_EQ(t.opaqueColumnTo, c.to) << label;
    EXPECT_EQ(t.visibleColumnFrom, c.visibleFrom) << label;
    EXPECT_EQ(t.visibleColumnTo, c.visibleTo) << label;
  }
}

TEST(Texture, AlphaMaskPairsPixelsAndOddLastPixelPairsWithItself) {
  Texture t("m.png");
  t.imageWidth = 17;
  t.imageHeight = 2;
  EXPECT_EQ(t.AlphaMaskRowBytes(), 2);
  // Row stride wider than the image (padded buffer): 32 pixels.
  std::vector<uint8_t> px(32 * 4 * 2, 0);
  auto setAlpha = [&](int x, int y, uint8_t a) { px[(size_t)(y * 32 + x) * 4 + 3] = a; };
  setAlpha(1, 0, 9);    // pair 0 of row 0
  setAlpha(16, 0, 1);   // the 17th pixel: pair 8, bit 0 of byte 1
  setAlpha(20, 0, 99);  // outside the image: ignored
  setAlpha(4, 1, 255);  // pair 2 of row 1
  t.BuildAlphaMask(px.data(), 32 * 4);
  ASSERT_TRUE(t.alphaMask);
  EXPECT_EQ(t.alphaMask[0], 0x01);
  EXPECT_EQ(t.alphaMask[1], 0x01);
  EXPECT_EQ(t.alphaMask[2], 0x04);
  EXPECT_EQ(t.alphaMask[3], 0x00);

  const FloatRect drawn(0, 0, 170, 20);  // 10 screen pixels per image pixel
  const FloatRect whole(0, 0, 1, 1);
  struct Case { float x, y; bool hit; };
  const Case cases[] = {
      {5, 5, true},       // pixel (0, 0), pair with an opaque pixel
      {25, 5, false},     // pixel (2, 0)
      {165, 5, true},     // pixel (16, 0)
      {45, 15, true},     // pixel (4, 1)
      {45, 5, false},     // pixel (4, 0)
      {170, 20, false},   // the far corner clamps to pixel (16, 1)
      {500, 500, false},  // outside the drawn rectangle: clamped, never read past the mask
      {-50, -50, true},   // clamps to pixel (0, 0)
  };
  for (const Case& c : cases) EXPECT_EQ(t.HitTestAlpha(drawn, whole, Vec2(c.x, c.y)), c.hit) << c.x << "," << c.y;
}

TEST(Texture, HitTestWithoutMaskAlwaysHits) {
  Texture t("n.png");
  t.imageWidth = t.imageHeight = 4;
  EXPECT_TRUE(t.HitTestAlpha(FloatRect(0, 0, 4, 4), FloatRect(0, 0, 1, 1), Vec2(1, 1)));
  EXPECT_TRUE(t.HitTestAlpha(FloatRect(0, 0, 0, 0), FloatRect(0, 0, 1, 1), Vec2(1e9f, NAN)));
}

TEST(Texture, VisibleBoxAndTheVisibleCellsOfAPart) {
  // 12 x 8, rows 14 pixels apart: visible pixels at (5, 2), (6, 2) and a faint one at (9, 6).
  Texture t("v.png");
  t.imageWidth = 12, t.imageHeight = 8;
  std::vector<uint8_t> px(14 * 4 * 8, 0);
  px[(size_t)(2 * 14 + 5) * 4 + 3] = 255;
  px[(size_t)(2 * 14 + 6) * 4 + 3] = 80;
  px[(size_t)(6 * 14 + 9) * 4 + 3] = 1;
  px[(size_t)(7 * 14 + 13) * 4 + 3] = 255;  // outside the image
  FloatRect part;
  EXPECT_FALSE(t.VisiblePartOf(FloatRect(0, 0, 1, 1), part));  // not measured
  t.MeasureVisibleBox(px.data(), 14 * 4);
  EXPECT_EQ((std::vector<int>{t.visibleX0, t.visibleY0, t.visibleX1, t.visibleY1}), (std::vector<int>{5, 2, 10, 7}));
  struct Case {
    FloatRect r;
    bool shows;
    FloatRect part;
  } cases[] = {
      {{0, 0, 1, 1}, true, {4 / 12.0f, 0, 12 / 12.0f, 1}},           // whole cells: x 4..12, y 0..8
      {{0, 0, 0.5f, 0.5f}, true, {4 / 12.0f, 0, 0.5f, 0.5f}},        // the cell at x 4..8, cut by the part
      {{0, 0.5f, 0.5f, 1}, false, {0, 0.5f, 0.5f, 1}},               // nothing visible there
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.VisiblePartOf(c.r, part), c.shows);
    EXPECT_FLOAT_EQ(part.x0, c.part.x0);
    EXPECT_FLOAT_EQ(part.y0, c.part.y0);
    EXPECT_FLOAT_EQ(part.x1, c.part.x1);
    EXPECT_FLOAT_EQ(part.y1, c.part.y1);
  }
  std::vector<uint8_t> clear(14 * 4 * 8, 0);
  t.MeasureVisibleBox(clear.data(), 14 * 4);
  EXPECT_EQ(t.visibleX1, t.visibleX0);
  EXPECT_FALSE(t.VisiblePartOf(FloatRect(0, 0, 1, 1), part));
}
