// The picture tool's parts: recipe errors name their line, shapes cover what they should, the
// atlas packer keeps pictures apart and inside the page.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "AtlasPacker.h"
#include "Canvas.h"
#include "Painter.h"
#include "Recipe.h"

namespace {
// Parses a recipe and renders its first picture at scale 1. On any failure it returns an empty
// image, so callers' size asserts fail instead of reading pixels that are not there.
RgbaImage Render(const std::string& recipeText) {
  Recipe r;
  std::string error;
  EXPECT_TRUE(ParseRecipe(recipeText, r, error)) << error;
  RgbaImage img;
  if (r.pictures.empty()) return img;
  std::unique_ptr<Canvas> canvas;
  EXPECT_TRUE(RenderPicture(r.pictures[0], 1, canvas, error)) << error;
  if (!canvas) return img;
  img.width = canvas->Width();
  img.height = canvas->Height();
  img.pixels = canvas->ToRGBA8();
  return img;
}
// Pixels are row-major RGBA at four bytes each: on a 64-wide image, (20, 15) starts at byte (15 *
// 64 + 20) * 4 = 3920.
const uint8_t* Px(const RgbaImage& img, int x, int y) { return &img.pixels[((size_t)y * img.width + x) * 4]; }
}  // namespace

TEST(ArtgenRecipe, BadLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* lineTag;
  };
  for (Case c : {Case{"rect 0 0 4 4\n", "line 1"}, Case{"image a.png 16 16\nimage b.png 0 16\n", "line 2"},
                 Case{"image a.png 16 16\n\ntext 1 1 8 \"open\n", "line 3"},
                 Case{"atlas a.tatlas a.png 4\n", "line 1"}, Case{"image a.cur 16 16\nsizes 16 300\n", "line 2"}}) {
    Recipe r;
    std::string error;
    EXPECT_FALSE(ParseRecipe(c.text, r, error)) << c.text;
    EXPECT_NE(error.find(c.lineTag), std::string::npos) << c.text << " -> " << error;
  }
  // Drawing errors are found when the picture is rendered.
  for (const char* text : {"image a.png 8 8\n  blob 1 2\n", "image a.png 8 8\n  rect 1 x 2 2\n",
                           "image a.png 8 8\n  circle 4 4 2 fill=#12\n", "image a.png 8 8\n  polygon 1 1 2 2\n"}) {
    Recipe r;
    std::string error;
    // These recipes parse and fail only in RenderPicture, which must still report the command's
    // line within the recipe.
    ASSERT_TRUE(ParseRecipe(text, r, error)) << error;
    std::unique_ptr<Canvas> canvas;
    EXPECT_FALSE(RenderPicture(r.pictures[0], 1, canvas, error)) << text;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
}

TEST(ArtgenRecipe, CommentsAndColoursAreToldApart) {
  Recipe r;
  std::string error;
  // "# heading" and the trailing "# note" must be dropped as comments, while "#102030" stays a
  // colour and the "#" inside quotes stays text. The image line is the picture itself rather than
  // one of its commands, so three commands remain.
  ASSERT_TRUE(ParseRecipe("# heading\nimage a.png 4 4  # the picture\n  fill #102030\n  rect 0 0 2 2 fill=#ffffff # note\n"
                          "  text 2 2 3 \"a # b\"\n",
                          r, error))
      << error;
  ASSERT_EQ(r.pictures.size(), 1u);
  const auto& cmds = r.pictures[0].commands;
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].args, std::vector<std::string>{"#102030"});
  EXPECT_EQ(cmds[1].args.size(), 4u);
  EXPECT_EQ(cmds[1].keys.at("fill"), "#ffffff");
  EXPECT_EQ(cmds[2].args.back(), "a # b");
}

TEST(ArtgenShapes, FilledShapesCoverTheirAreaWithSoftEdges) {
  RgbaImage img = Render("image a.png 64 64\n  rect 8 8 32 16 fill=#ff0000\n  circle 40 44 12 fill=#0000ff80\n");
  ASSERT_EQ(img.width, 64);
  // (20, 15) lies inside the rectangle, which spans x 8 to 40 and y 8 to 24, so it must be opaque
  // red; (4, 4) lies outside every shape.
  EXPECT_EQ(Px(img, 20, 15)[0], 255);
  EXPECT_EQ(Px(img, 20, 15)[3], 255);
  EXPECT_EQ(Px(img, 4, 4)[3], 0);
  // The circle's coverage adds up to its area at half alpha; its rim is partly covered.
  double sum = 0;
  int partial = 0;
  // The window x 26..55, y 30..59 holds the whole circle, which is centred at (40, 44) with radius
  // 12.
  for (int y = 30; y < 60; ++y)
    for (int x = 26; x < 56; ++x) {
      const uint8_t* p = Px(img, x, y);
      // Pure blue pixels belong to the circle; the red rectangle ends well above it.
      if (p[2] == 255 && p[0] == 0) {
        // The fill's alpha 0x80 is 128, so alpha / 128 is each pixel's coverage, and the sum
        // should come near pi * 12 * 12, about 452.4.
        sum += p[3] / 128.0;
        // A coverage strictly between none and full marks a rim pixel.
        if (p[3] > 0 && p[3] < 127) ++partial;
      }
    }
  EXPECT_NEAR(sum, M_PI * 12 * 12, 6.0);
  EXPECT_GT(partial, 20);
}

TEST(ArtgenAtlas, PackedPicturesStayApartInsideThePage) {
  // With a fixed seed the same 40 sizes come every run: widths 4 to 123 and heights 4 to 93.
  std::mt19937 rng(5);
  std::vector<std::pair<std::string, RgbaImage>> pics;
  for (int i = 0; i < 40; ++i) {
    RgbaImage img;
    img.width = 4 + (int)(rng() % 120);
    img.height = 4 + (int)(rng() % 90);
    // Every byte is set to i + 1, so a page pixel tells which picture it came from.
    img.pixels.assign((size_t)img.width * img.height * 4, (uint8_t)(i + 1));
    pics.emplace_back("p" + std::to_string(i) + ".png", img);
  }
  RgbaImage page;
  std::vector<PackedSprite> placed;
  std::string error;
  // Packs onto a page 256 pixels wide, with 2 pixels of padding.
  ASSERT_TRUE(PackAtlas(pics, 256, 2, page, placed, error)) << error;
  ASSERT_EQ(placed.size(), pics.size());
  // A power of two has one bit set, so h & (h - 1) is 0; for example, 256 & 255 is 0.
  EXPECT_EQ(page.height & (page.height - 1), 0) << "page height " << page.height;
  for (size_t i = 0; i < placed.size(); ++i) {
    const PackedSprite& s = placed[i];
    EXPECT_EQ(s.name, pics[i].first);
    EXPECT_EQ(s.width, pics[i].second.width);
    // Each picture, together with its 2-pixel padding, must lie within the page.
    ASSERT_TRUE(s.x >= 2 && s.y >= 2 && s.x + s.width + 2 <= page.width && s.y + s.height + 2 <= page.height) << s.name;
    // Each picture's pixels, and the padding repeating its edge, are its own.
    EXPECT_EQ(Px(page, s.x, s.y)[0], i + 1);
    // (x - 2, y + height + 1) lies in the lower-left corner of the padding, which must repeat the
    // picture's edge.
    EXPECT_EQ(Px(page, s.x - 2, s.y + s.height + 1)[0], i + 1);
    for (size_t j = i + 1; j < placed.size(); ++j) {
      const PackedSprite& o = placed[j];
      // Two pads of 2 pixels between neighbours give a gap of 4 along at least one axis.
      bool apart = s.x + s.width + 4 <= o.x || o.x + o.width + 4 <= s.x || s.y + s.height + 4 <= o.y ||
                   o.y + o.height + 4 <= s.y;
      EXPECT_TRUE(apart) << s.name << " and " << o.name;
    }
  }
  RgbaImage wide;
  wide.width = 300;
  wide.height = 4;
  wide.pixels.assign(300 * 4 * 4, 0);
  // A picture 300 pixels wide cannot fit across a 256-wide page.
  EXPECT_FALSE(PackAtlas({{"wide.png", wide}}, 256, 2, page, placed, error));
}

// Cut-off and garbled recipes are refused or drawn, never crash (the sanitized run checks).
TEST(ArtgenRecipe, TruncatedAndGarbledRecipesAreHandled) {
  const std::string text =
      "image a.png 64 48\n  fill linear:0,0,0,48:#204030:#a0c090\n  fern 0 48 40 8 6 leaflet=20 width=6\n"
      "  pebble 30 30 12 9 color=#8d9691 rot=12\n  star 50 12 8 inner=0.5 r=1 fill=#f0b032 stroke=1\n"
      "  polygon 2 2 20 4 10 20 r=1 fill=#ffffff80 soft=2\n  text 32 24 12 \"Pebble\" outline=#000000 shadow=#00000080\n"
      "  leaf 4 40 20 30 6\n  heart 40 30 6 rot=10 stroke=1\n  capsule 1 1 60 40 2 fill=radial:30,20,30:#ffffff:#00000000\n  vignette 0.3\n  grain 0.02\n";
  // Fixed seed 12. Each round cuts the text at a random length, anywhere from empty to whole.
  std::mt19937 rng(12);
  for (int round = 0; round < 300; ++round) {
    std::string t = text.substr(0, rng() % (text.size() + 1));
    // Odd rounds also overwrite up to three characters with ones drawn from a ten-character set.
    if (round % 2) {
      for (int k = 0; k < 3 && !t.empty(); ++k) t[rng() % t.size()] = " =#:,\"x9-."[rng() % 10];
    }
    Recipe r;
    std::string error;
    // A refused recipe must say why.
    if (!ParseRecipe(t, r, error)) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    for (const RecipePicture& pic : r.pictures) {
      if ((size_t)pic.width * pic.height > 256 * 256) continue;  // a garbled size: fine, just slow
      std::unique_ptr<Canvas> canvas;
      // Renders at half scale; a failure here must likewise carry an error.
      if (!RenderPicture(pic, 0.5f, canvas, error)) {
        EXPECT_FALSE(error.empty());
      }
    }
  }
}
