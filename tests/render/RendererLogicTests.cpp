/*
 * Tests the parts of the desktop OpenGL renderer that need no GL context: finding non-power-of-two
 * texture support in the extension string, packing float colours into bytes, swapping red and
 * blue, and how the renderer behaves with no window.
 */
#include <gtest/gtest.h>

#include "Engine/Render/RendererGLDesktop.h"
#include "Platform/Window.h"

namespace {

TEST(RendererOpenGL, SupportsNpotBySubstring) {
  struct Case {
    const char* extensions;
    bool npot;
  } cases[] = {
      {"", false},
      {"GL_EXT_framebuffer_object GL_ARB_texture_float", false},
      {"GL_ARB_texture_non_power_of_two", true},
      {"GL_EXT_a GL_OES_texture_npot GL_EXT_b", true},
      {"GL_APPLE_texture_2D_limited_npot", true},
      {"GL_NV_texture_npot_2D_mipmap_extra", true},  // a longer name counts too
      {"GL_ARB_texture_non_power_of_tw", false},
  };
  for (const Case& c : cases) {
    RendererOpenGL r;
    r.SetExtensions(c.extensions);
    EXPECT_EQ(r.SupportsNpot(), c.npot) << c.extensions;
  }
}

// Each channel is clamped to [0, 1], scaled by 255 and truncated: 0.5 gives 127, 0.999 gives 254
// and 0.25 gives 63, while 1.7 and 300 clamp to 255 and -0.2 clamps to 0.
TEST(RendererOpenGL, PackColorTruncatesAndClamps) {
  RendererOpenGL r;
  uint8_t out[4];
  Color c(1.0f, 0.5f, 0.999f, 0.0f);
  r.PackColor(out, &c);
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[1], 127);
  EXPECT_EQ(out[2], 254);
  EXPECT_EQ(out[3], 0);
  Color wild(1.7f, -0.2f, 300.0f, 0.25f);
  r.PackColor(out, &wild);
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 255);
  EXPECT_EQ(out[3], 63);

  const uint8_t in[4] = {1, 2, 3, 4};
  r.SwapRedBlue(out, in);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[2], 1);
  EXPECT_EQ(out[3], 4);
  r.SwapRedBlue(out, out);  // in place
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[2], 3);
}

TEST(RendererGLDesktop, NoWindow) {
  // The window is a global, so it is put back for the tests that follow.
  Window* saved = g_renderWindow;
  g_renderWindow = nullptr;
  RendererGLDesktop r;
  EXPECT_EQ(r.GetWidth(), 0);
  EXPECT_EQ(r.GetHeight(), 0);
  EXPECT_FALSE(r.Init());
  r.Release();  // nothing was created: nothing to release, no crash
  g_renderWindow = saved;

  Renderer* base = &r;
  EXPECT_EQ(base->Renderer::GetWidth(), 1);
  EXPECT_EQ(base->Renderer::CreateTexture(1, 1, nullptr, 2, 0, 0), -1);
}

}  // namespace
