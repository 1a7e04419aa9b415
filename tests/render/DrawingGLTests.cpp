/*
 * Draws through the real OpenGL renderer and reads the framebuffer back. It checks which pixels a
 * quad covers, how textures are sampled and tinted, what each blend mode and program produces,
 * batches, transforms, lines and indexed draws. It also checks that the cheaper texture program
 * and the copy mode give exactly the bytes the default path gives. Every test starts from reset
 * draw state, no texture bound and a black screen.
 */
#include <GL/glew.h>
#include <gmock/gmock.h>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RendererOpenGL.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Texture/Texture.h"
#include "GLFixture.h"

namespace {

class DrawingGL : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_GL();
    ResetDrawState();
    ApplyDrawState();
    SetTexture(nullptr);
    Color black(0, 0, 0, 1);
    MainRenderer->Clear(&black);
  }
};

MATCHER_P3(IsRgb, r, g, b, "") {
  // Each channel may be off by 2, to absorb 8-bit rounding in blending; alpha is not compared.
  auto near = [](int a, int e) { return a >= e - 2 && a <= e + 2; };
  return near(arg[0], r) && near(arg[1], g) && near(arg[2], b);
}

TEST_F(DrawingGL, RedQuadOnBlack) {
  DrawQuad({100, 100, 2}, {300, 100, 2}, {100, 200, 2}, {300, 200, 2}, FloatRect(0, 0, 1, 1),
           Color(1, 0, 0, 1), Color(1, 0, 0, 1), Color(1, 0, 0, 1), Color(1, 0, 0, 1));
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  // The quad spans x 100 to 300 and y 100 to 200: pixels 100 and 299 are inside, while 300 and 200
  // fall outside the right and bottom edges.
  for (auto [x, y] : {std::pair{200, 150}, {100, 100}, {299, 199}, {101, 198}})
    EXPECT_THAT(ReadPixel(x, y), IsRgb(255, 0, 0)) << x << "," << y;
  for (auto [x, y] : {std::pair{50, 50}, {99, 150}, {300, 150}, {200, 99}, {200, 200}, {639, 479}})
    EXPECT_THAT(ReadPixel(x, y), IsRgb(0, 0, 0)) << x << "," << y;
}

TEST_F(DrawingGL, TexturedQuadSamplesTexture) {
  // 2 x 2 texture: red, green / blue, white; nearest sampling of each quadrant's centre.
  const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  Texture t("checker.png");
  t.imageWidth = t.textureWidth = 2;
  t.imageHeight = t.textureHeight = 2;
  t.glName = MainRenderer->CreateTexture(2, 2, px, 2, 0, 0);
  // Nearest filtering, so each quadrant's centre reads one texel without mixing in its neighbours.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  SetTexture(&t);
  DrawQuadCentered({200, 200}, {200, 200}, FloatRect(0, 0, 1, 1), Color());
  EXPECT_THAT(ReadPixel(150, 150), IsRgb(255, 0, 0));
  EXPECT_THAT(ReadPixel(250, 150), IsRgb(0, 255, 0));
  EXPECT_THAT(ReadPixel(150, 250), IsRgb(0, 0, 255));
  EXPECT_THAT(ReadPixel(250, 250), IsRgb(255, 255, 255));

  // Vertex colour tints the texture; unbinding draws the plain colour.
  DrawQuadCentered({450, 200}, {100, 100}, FloatRect(0.75f, 0.75f, 0.8f, 0.8f), Color(1, 0.5f, 0, 1));
  EXPECT_THAT(ReadPixel(450, 200), IsRgb(255, 127, 0));
  SetTexture(nullptr);
  DrawQuadCentered({450, 400}, {50, 50}, FloatRect(0, 0, 1, 1), Color(0, 0, 1, 1));
  EXPECT_THAT(ReadPixel(450, 400), IsRgb(0, 0, 255));
  MainRenderer->DeleteTexture(&t);
}

TEST_F(DrawingGL, BlendModesAndPrograms) {
  Color grey(0.5f, 0.5f, 0.5f, 1);
  MainRenderer->Clear(&grey);
  // Multiply over grey 0.5, which reads as 128: 1 * 128 = 128, 0.5 * 128 = 64, 0 * 128 = 0.
  SetBlendMode(kBlendModeMultiply);
  DrawQuadCentered({100, 100}, {50, 50}, FloatRect(0, 0, 1, 1), Color(1, 0.5f, 0, 1));
  EXPECT_THAT(ReadPixel(100, 100), IsRgb(128, 64, 0));
  SetBlendMode(kBlendModeAdditive);
  DrawQuadCentered({200, 100}, {50, 50}, FloatRect(0, 0, 1, 1), Color(0.25f, 0, 0, 1));
  // Additive: 128 + 0.25 * 255 (about 64) gives about 191 in red, and the other channels stay at
  // 128.
  EXPECT_THAT(ReadPixel(200, 100), IsRgb(191, 128, 128));
  SetBlendMode(kBlendModeAlpha);
  DrawQuadCentered({300, 100}, {50, 50}, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 0.5f));
  // Half alpha white over 128: 0.5 * 255 + 0.5 * 128 is about 191.
  EXPECT_THAT(ReadPixel(300, 100), IsRgb(191, 191, 191));

  // The override applies to this one draw; pure red comes out with three equal channels.
  ShaderOverride = g_shaderHost.FindShader("grayscale");
  ASSERT_GE(ShaderOverride, 0);
  DrawQuadCentered({400, 100}, {50, 50}, FloatRect(0, 0, 1, 1), Color(1, 0, 0, 1));
  EXPECT_THAT(ReadPixel(400, 100), IsRgb(76, 76, 76));
}

TEST_F(DrawingGL, BatchesAndTransforms) {
  std::vector<RenderCacheStruct> quads(2);
  quads[0].rect = FloatRect(10, 10, 30, 30);
  quads[0].color = Color(0, 1, 0, 1);
  quads[1].rect = FloatRect(50, 10, 70, 30);
  quads[1].color = Color(1, 1, 0, 1);
  DrawRenderCache(quads, {1, 1});
  EXPECT_THAT(ReadPixel(20, 20), IsRgb(0, 255, 0));
  EXPECT_THAT(ReadPixel(60, 20), IsRgb(255, 255, 0));
  // Two quads share one batch, and the gap between them at x 40 stays black.
  EXPECT_THAT(ReadPixel(40, 20), IsRgb(0, 0, 0));

  DrawRadialFill(FloatRect(100, 100, 200, 200), true, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 1), 0.25f);
  // A quarter turn clockwise from 12 o'clock covers only the upper-right quarter.
  EXPECT_THAT(ReadPixel(170, 130), IsRgb(255, 255, 255));  // upper right quarter
  EXPECT_THAT(ReadPixel(130, 130), IsRgb(0, 0, 0));
  EXPECT_THAT(ReadPixel(170, 170), IsRgb(0, 0, 0));

  Matrix4 shift = Matrix4::Translation(300, 0, 0);
  PushTransform(&shift);
  DrawQuadCentered({20, 300}, {20, 20}, FloatRect(0, 0, 1, 1), Color(1, 0, 1, 1));
  PopTransform();
  EXPECT_THAT(ReadPixel(320, 300), IsRgb(255, 0, 255));
  EXPECT_THAT(ReadPixel(20, 300), IsRgb(0, 0, 0));

  DrawLine({400, 400, 2}, {500, 400, 2}, Color(1, 1, 1, 1), 2.0f);
  EXPECT_THAT(ReadPixel(450, 400), IsRgb(255, 255, 255));
  // A width of 2 gives a thickness of 4 centred on y 400, so y 405 stays black.
  EXPECT_THAT(ReadPixel(450, 405), IsRgb(0, 0, 0));
}

TEST_F(DrawingGL, IndexedDraw) {
  Vertex v[4];
  const float pos[4][2] = {{10, 400}, {60, 400}, {10, 450}, {60, 450}};
  for (int i = 0; i < 4; ++i) {
    v[i].x = pos[i][0];
    v[i].y = pos[i][1];
    v[i].z = 2;
    v[i].r = 255;
    v[i].a = 255;
  }
  const uint16_t idx[6] = {0, 1, 2, 1, 3, 2};
  // Four vertices and six indices draw two triangles. The check after the draw requires the
  // renderer to leave no element buffer bound.
  MainRenderer->DrawIndexed(v, idx, 4, 2, g_shaderHost.defaultShaderId);
  EXPECT_THAT(ReadPixel(35, 425), IsRgb(255, 0, 0));
  GLint eb = -1;
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &eb);
  EXPECT_EQ(eb, 0);
}

// Opaque white vertices over a texture drawn without blending take the plain texture program, and
// the copy pair draws with GL's blending off: both must leave every byte as the default program
// and the blend make it. A tint, a vertex alpha, a batch that holds one tinted quad among white
// ones, no texture, or a blend keep the default program.
TEST_F(DrawingGL, CheaperProgramAndCopyGiveTheSameBytes) {
  ASSERT_GE(g_shaderHost.textureShaderId, 0);
  constexpr int kSize = 32;
  std::vector<uint8_t> px(kSize * kSize * 4);
  uint32_t seed = 7;
  // A linear congruential step with the top byte kept gives fixed noise, so any change in program
  // or blend shows up as a byte difference.
  for (uint8_t& b : px) b = (uint8_t)((seed = seed * 1664525u + 1013904223u) >> 24);
  Texture t("noise.png");
  t.imageWidth = t.textureWidth = kSize;
  t.imageHeight = t.textureHeight = kSize;
  t.glName = MainRenderer->CreateTexture(kSize, kSize, px.data(), 2, 0, 0);
  // Nearest sampling, so each texel lands on exactly one pixel and the bytes can be compared one
  // for one.
  MainRenderer->SetTextureNearest(true);

  const Color white(1, 1, 1, 1), tint(1, 0.5f, 0.25f, 1), faded(1, 1, 1, 0.5f);
  auto quad = [](int x, int y, const Color& c) {
    return RenderCacheStruct{FloatRect((float)x, (float)y, (float)(x + kSize), (float)(y + kSize)),
                             FloatRect(0, 0, 1, 1), 0.0f, c};
  };
  // Returns the program each step ended on; the alpha pair left of the copy pair.
  auto draw = [&] {
    std::vector<int> programs;
    const Color grey(0.3f, 0.6f, 0.9f, 0.7f);
    MainRenderer->Clear(&grey);
    for (int mode : {kBlendModeAlpha, kBlendModeCopy}) {
      SetBlendMode(mode);
      const int left = mode == kBlendModeAlpha ? 10 : 300;
      SetTexture(&t);
      int x = left;
      for (const Color& c : {white, tint, faded}) {
        DrawRenderCache({quad(x, 10, c)}, {1, 1});
        // Flushing first, so the program read back is the one the draw actually used.
        FlushDrawing();
        programs.push_back(g_shaderHost.CurrentShaderId());
        x += 40;
      }
      DrawRenderCache({quad(left, 60, white), quad(left + 40, 60, tint), quad(left + 80, 60, white)}, {1, 1});
      FlushDrawing();
      programs.push_back(g_shaderHost.CurrentShaderId());
      SetTexture(nullptr);
      DrawRenderCache({quad(left, 110, white)}, {1, 1});
      FlushDrawing();
      programs.push_back(g_shaderHost.CurrentShaderId());
    }
    // Ends in alpha mode, so the step after it starts from the usual blend.
    SetBlendMode(kBlendModeAlpha);
    return programs;
  };

  const std::vector<int> programs = draw();
  const std::vector<uint8_t> cheap = ReadScreen();
  const int plain = g_shaderHost.textureShaderId, generic = g_shaderHost.defaultShaderId;
  std::vector<int> expected(10, generic);
  expected[5] = plain;  // the white quad under the copy pair
  EXPECT_EQ(programs, expected);
  // With the texture program id set to -1 every draw must use the default program, and the screen
  // must still match the cheap run byte for byte.
  g_shaderHost.textureShaderId = -1;
  const std::vector<int> reference = draw();
  g_shaderHost.textureShaderId = plain;
  EXPECT_EQ(reference, std::vector<int>(10, generic));
  EXPECT_TRUE(ReadScreen() == cheap);

  // The copy pair writes the texels as they are, alpha included, with GL's blending off; the
  // alpha pair switches it on again, and a blend switched off stays off.
  SetTexture(&t);
  SetBlendMode(kBlendModeCopy);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  DrawRenderCache({quad(200, 200, white), quad(240, 200, tint)}, {1, 1});
  // Every fifth row and third column: the white quad must equal the texel in all four bytes, and
  // the tinted quad only in alpha.
  for (int y = 0; y < kSize; y += 5)
    for (int x = 0; x < kSize; x += 3) {
      // Texel (x, y) starts at byte (y * 32 + x) * 4.
      const uint8_t* texel = &px[(size_t)(y * kSize + x) * 4];
      const auto a = ReadPixel(200 + x, 200 + y), b = ReadPixel(240 + x, 200 + y);
      EXPECT_EQ(a, (std::array<uint8_t, 4>{texel[0], texel[1], texel[2], texel[3]})) << x << "," << y;
      EXPECT_EQ(b[3], texel[3]) << x << "," << y;
    }
  // Leaving copy mode switches GL blending back on. A blend state switched off directly is not
  // switched on again by setting the same mode.
  SetBlendMode(kBlendModeAlpha);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  MainRenderer->SetRenderState(kStateBlend, false);
  SetBlendMode(kBlendModeAlpha);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  MainRenderer->SetRenderState(kStateBlend, true);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  SetTexture(nullptr);
  MainRenderer->DeleteTexture(&t);
}

}  // namespace
