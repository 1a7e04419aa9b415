/*
 * Exercises the desktop OpenGL renderer on the live context made by GLFixture. Covered: the shader
 * set, translation of blend, depth, colour-mask and wrap codes into GL state (unknown codes leave
 * it unchanged), scissor boxes, texture upload and readback per format, mipmaps, the texture
 * binding cache, screen copies, render-to-texture, failed shader builds, and linked programs kept
 * in and loaded from the save folder. Before each test the fixture resets the draw state and
 * drains GL errors. After it, no error may be pending. All tests share one context and the global
 * shader host, so tests that change the host restore it before they end.
 */
#include <GL/glew.h>
#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RendererGLDesktop.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Store/Store.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureAtlas.h"
#include "GLFixture.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"

namespace {

// Collects every log line while alive. Only one can be active, because destruction clears the
// capture rather than restoring an earlier one.
struct LogCapture {
  LogCapture() {
    SetLogCapture([this](const std::string& line) { lines.push_back(line); });
  }
  ~LogCapture() { SetLogCapture(nullptr); }
  bool Contains(const std::string& text) const {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

class RendererGL : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so no test touches GL without a
    // context.
    REQUIRE_GL();
    // Assumes InitRenderer installed the desktop GL renderer as MainRenderer.
    gl = static_cast<RendererOpenGL*>(MainRenderer);
    ResetDrawState();
    ApplyDrawState();
    SetTexture(nullptr);
    // Drains errors left by earlier code so that TearDown's check sees only this test's errors.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  void TearDown() override {
    if (GLReady()) {
      EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
  }
  RendererOpenGL* gl = nullptr;
};

// The attributes the map water's program binds (its class belongs to the game).
class WaterProgram : public GLShaderImpl {
 public:
  // glBindAttribLocation takes effect at the next link, so these locations must be set when Build
  // links the program.
  void BindAttributes() override {
    glBindAttribLocation(program, 0, "a_vertex");
    glBindAttribLocation(program, 1, "a_texcoord");
  }
};

// Leaves 0 if the query writes nothing.
GLint GetInt(GLenum e) {
  GLint v = 0;
  glGetIntegerv(e, &v);
  return v;
}

TEST_F(RendererGL, ContextAndExtensions) {
  EXPECT_EQ(gl->GetWidth(), kWindowW);
  EXPECT_EQ(gl->GetHeight(), kWindowH);
  // The render-to-texture test relies on this extension's framebuffer calls.
  EXPECT_NE(gl->Extensions().find("GL_EXT_framebuffer_object"), std::string::npos);
  EXPECT_TRUE(gl->SupportsNpot());
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], kWindowW);
  EXPECT_EQ(viewport[3], kWindowH);
  const std::vector<std::string> names = DataShaderNames();
  // The list names the water program even though LoadDataShaders does not register it.
  for (const char* name : {"default", "multiply", "grayscale", "water_low", "texture"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  EXPECT_EQ(g_shaderHost.shaders.size(), 4u);  // all but the water, whose class is the game's
  EXPECT_GE(g_shaderHost.defaultShaderId, 0);
  EXPECT_GE(g_shaderHost.multiplyShaderId, 0);
  EXPECT_GE(g_shaderHost.textureShaderId, 0);
  for (Shader* s : g_shaderHost.shaders)
    EXPECT_TRUE(static_cast<GLShaderImpl*>(s->impl)->built) << s->name;
}

// Each case sets both factors. The codes 42, -1 and 10 are outside the renderer's set and give
// GL's default pair ONE, ZERO, while 0 maps to ZERO.
TEST_F(RendererGL, BlendFactorsAndUnknownCodes) {
  struct Case {
    int src, dst;
    GLenum glSrc, glDst;
  } cases[] = {{42, 42, GL_ONE, GL_ZERO},
               {-1, 10, GL_ONE, GL_ZERO},
               {6, 7, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
               {4, 0, GL_DST_COLOR, GL_ZERO},
               {8, 9, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA},
               {2, 5, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR}};
  for (const Case& c : cases) {
    gl->SetBlendFunc(c.src, c.dst);
    EXPECT_EQ(GetInt(GL_BLEND_SRC_RGB), (GLint)c.glSrc) << c.src;
    EXPECT_EQ(GetInt(GL_BLEND_DST_RGB), (GLint)c.glDst) << c.dst;
  }
}

TEST_F(RendererGL, RenderStates) {
  auto snapshot = [] {
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    return std::vector<int>{glIsEnabled(GL_DEPTH_TEST), glIsEnabled(GL_BLEND), mask,
                            glIsEnabled(GL_SCISSOR_TEST), glIsEnabled(GL_CULL_FACE)};
  };
  const auto before = snapshot();
  // Codes 0, 4, 5 and -1 are each switched on and then off, and the five queried states must come
  // out as they went in.
  for (int state : {0, 4, 5, -1})
    for (bool on : {true, false}) gl->SetRenderState(state, on);
  EXPECT_EQ(snapshot(), before);

  gl->SetRenderState(kStateDepthTest, true);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  gl->SetRenderState(kStateDepthTest, false);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  gl->SetRenderState(kStateBlend, false);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  gl->SetRenderState(kStateBlend, true);
  gl->SetRenderState(kStateDepthWrite, false);
  GLboolean mask = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_EQ(mask, GL_FALSE);
  gl->SetRenderState(kStateDepthWrite, true);

  // Code 6 gives GL_GREATER, and the unknown 9 must keep it.
  gl->SetDepthFunc(6);
  EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_GREATER);
  gl->SetDepthFunc(9);  // unknown: unchanged
  EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_GREATER);
  gl->SetDepthFunc(4);

  GLboolean cm[4];
  // Code 0 keeps red, green and blue writable and masks alpha.
  gl->SetColorMask(0);
  glGetBooleanv(GL_COLOR_WRITEMASK, cm);
  EXPECT_TRUE(cm[0] && cm[1] && cm[2] && !cm[3]);
  gl->SetColorMask(7);  // unknown: unchanged
  glGetBooleanv(GL_COLOR_WRITEMASK, cm);
  EXPECT_FALSE(cm[3]);
  gl->SetColorMask(3);
}

// Rects are top-left based corners, boxes are GL's bottom-left x, y, width, height.
// {100,50,300,150} gives y 480-150 = 330, width 200, height 100; fractions truncate, so 480-40.7 =
// 439.3 gives 439 and 30.2-10.9 = 19.3 gives 19.
TEST_F(RendererGL, ScissorBoxFromTopLeftRect) {
  struct Case {
    FloatRect rect;
    GLint box[4];
  } cases[] = {
      {{100, 50, 300, 150}, {100, kWindowH - 150, 200, 100}},
      {{300, 50, 100, 150}, {300, kWindowH - 150, 200, 100}},  // x0 > x1: x0 stays the left edge
      {{10.9f, 20.5f, 30.2f, 40.7f}, {10, 439, 19, 20}},
  };
  for (const Case& c : cases) {
    gl->EnableScissor(&c.rect);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(box[i], c.box[i]) << i;
  }
  gl->DisableScissor();
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

// Format codes 1 and 3 read back as RGB bytes, 2 as RGBA bytes, 4 as packed 4-4-4-4 shorts and 7
// as alpha bytes; 5 and 6 make a texture with no level-0 image.
TEST_F(RendererGL, TextureFormatsUpload) {
  // Odd widths catch row-alignment mistakes.
  const uint8_t rgb[3 * 2 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  const uint8_t rgba[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const uint16_t rgba4[3 * 1] = {0x1234, 0x5678, 0x9abc};
  const uint8_t alpha[3 * 3] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  struct Case {
    int format, w, h;
    const void* pixels;
    GLenum readFormat, readType;
    size_t bytes;
  } cases[] = {
      {1, 3, 2, rgb, GL_RGB, GL_UNSIGNED_BYTE, sizeof(rgb)},
      {3, 3, 2, rgb, GL_RGB, GL_UNSIGNED_BYTE, sizeof(rgb)},
      {2, 2, 2, rgba, GL_RGBA, GL_UNSIGNED_BYTE, sizeof(rgba)},
      {4, 3, 1, rgba4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, sizeof(rgba4)},
      {7, 3, 3, alpha, GL_ALPHA, GL_UNSIGNED_BYTE, sizeof(alpha)},
  };
  for (const Case& c : cases) {
    int32_t name = gl->CreateTexture(c.w, c.h, c.pixels, c.format, 0, 0);
    ASSERT_GT(name, 0);
    // CreateTexture leaves the new texture bound, which lets glGetTexImage read it back.
    EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), name);  // stays bound
    EXPECT_EQ(GetInt(GL_UNPACK_ALIGNMENT), 4);
    // The 16 spare bytes prefilled with 0xEE give room past the expected size, and memcmp checks
    // only the uploaded bytes.
    std::vector<uint8_t> back(c.bytes + 16, 0xEE);
    // Tightly packed rows match the source arrays, e.g. the 9-byte rows of the 3-pixel RGB image.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, c.readFormat, c.readType, back.data());
    EXPECT_EQ(0, memcmp(back.data(), c.pixels, c.bytes)) << "format " << c.format;
    GLuint n = (GLuint)name;
    glDeleteTextures(1, &n);
  }
  for (int format : {5, 6}) {
    int32_t name = gl->CreateTexture(8, 8, rgba, format, 1, 0);
    ASSERT_GT(name, 0);
    EXPECT_TRUE(glIsTexture((GLuint)name));
    GLint w = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    // A width of 0 at level 0 means no image was uploaded.
    EXPECT_EQ(w, 0) << "format " << format << " has no image";
    EXPECT_EQ(GetInt(GL_UNPACK_ALIGNMENT), 1);
    GLuint n = (GLuint)name;
    glDeleteTextures(1, &n);
  }
  // Puts back GL's default unpack alignment, which formats 5 and 6 left at 1.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

TEST_F(RendererGL, WrapModesAndMipmaps) {
  std::vector<uint8_t> px(8 * 8 * 4, 200);
  // With 3 levels an 8 by 8 image halves to 4, 2 and then 1 at level 3, which the width query
  // below confirms.
  int32_t name = gl->CreateTexture(8, 8, px.data(), 2, 1, 3);
  GLint v = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &v);
  EXPECT_EQ(v, GL_REPEAT);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &v);
  EXPECT_EQ(v, GL_LINEAR_MIPMAP_LINEAR);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH, &v);
  EXPECT_EQ(v, 1);  // the chain was generated
  // The wrap code applies to the bound texture; only the T axis is checked.
  gl->SetTextureWrap(2);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &v);
  EXPECT_EQ(v, GL_MIRRORED_REPEAT);
  gl->SetTextureWrap(5);  // unknown: unchanged
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &v);
  EXPECT_EQ(v, GL_MIRRORED_REPEAT);
  // Nearest sampling and back; each is a change a kept layer must see.
  for (bool nearest : {true, false}) {
    // The change counter must rise by exactly one per SetTextureNearest call.
    const uint64_t changes = gl->TextureChanges();
    gl->SetTextureNearest(nearest);
    EXPECT_EQ(gl->TextureChanges(), changes + 1);
    for (GLenum filter : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER}) {
      glGetTexParameteriv(GL_TEXTURE_2D, filter, &v);
      EXPECT_EQ(v, nearest ? GL_NEAREST : GL_LINEAR);
    }
  }
  GLuint n = (GLuint)name;
  glDeleteTextures(1, &n);
}

TEST_F(RendererGL, MipmapsWithoutGenerateEntryPoint) {
  // A driver without the mipmap entry points: no call through a null pointer, and a filter
  // that does not need the missing levels.
  const PFNGLGENERATEMIPMAPEXTPROC savedExt = __glewGenerateMipmapEXT;
  const PFNGLGENERATEMIPMAPPROC savedCore = __glewGenerateMipmap;
  // GLEW's globals are shared by every test, and no assertion sits between here and their
  // restoration, so they are always put back.
  __glewGenerateMipmapEXT = nullptr;
  __glewGenerateMipmap = nullptr;
  std::vector<uint8_t> px(8 * 8 * 4, 200);
  int32_t name = gl->CreateTexture(8, 8, px.data(), 2, 0, 3);
  GLint v = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &v);
  // A plain linear filter is expected, since the levels a mipmap filter would sample could not be
  // generated.
  EXPECT_EQ(v, GL_LINEAR);
  gl->CopyScreenToTexture(8, 8, 0, true);
  __glewGenerateMipmapEXT = savedExt;
  __glewGenerateMipmap = savedCore;
  GLuint n = (GLuint)name;
  glDeleteTextures(1, &n);
}

TEST_F(RendererGL, DeleteTextureClearsBindingCache) {
  uint8_t px[4] = {255, 255, 255, 255};
  Texture page("page.png");
  page.glName = gl->CreateTexture(1, 1, px, 2, 0, 0);
  TextureAtlas atlas;
  atlas.page = &page;
  Texture sprite("sprite.png");
  sprite.atlas = &atlas;

  // SetTexture records the texture it binds in BoundTexture.
  SetTexture(&page);
  EXPECT_EQ(BoundTexture, &page);
  gl->DeleteTexture(&sprite);  // atlas sprites own no GL texture
  EXPECT_NE(page.glName, kNoGLTexture);
  EXPECT_EQ(BoundTexture, &page);

  // Deleting the page both resets its GL name and clears the cache entry that points at it.
  gl->DeleteTexture(&page);
  EXPECT_EQ(page.glName, kNoGLTexture);
  EXPECT_EQ(BoundTexture, nullptr);

  // A sprite bound while its page goes away loses its cache entry too.
  page.glName = gl->CreateTexture(1, 1, px, 2, 0, 0);
  // Binding a sprite binds its atlas page's GL texture.
  SetTexture(&sprite);
  EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), page.glName);
  // The cache holds the sprite, yet deleting its page must still clear it.
  gl->DeleteTexture(&page);
  EXPECT_EQ(BoundTexture, nullptr);
  SetTexture(nullptr);
  // Binding nullptr unbinds, leaving texture name 0.
  EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), 0);
}

TEST_F(RendererGL, CopyScreenToTextureFlipsRows) {
  Color black(0, 0, 0, 1);
  gl->Clear(&black);
  SetTexture(nullptr);
  // Top half red, bottom half blue (screen rows from the top).
  DrawQuadCentered({kWindowW / 2.0f, kWindowH / 4.0f}, {(float)kWindowW, kWindowH / 2.0f},
                   FloatRect(0, 0, 1, 1), Color(1, 0, 0, 1));
  DrawQuadCentered({kWindowW / 2.0f, kWindowH * 0.75f}, {(float)kWindowW, kWindowH / 2.0f},
                   FloatRect(0, 0, 1, 1), Color(0, 0, 1, 1));
  // A height of 1 flips a single row, a case where a row swap could reach outside the copied area.
  for (int h : {64, 1}) {
    int32_t name = gl->CreateTexture(64, h, nullptr, 2, 0, 0);
    gl->CopyScreenToTexture(64, h, 0, false);
    std::vector<uint8_t> px(64 * h * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // Row 0 of the texture is the top of the 64 x h area read from the bottom of the screen,
    // which is blue everywhere: the flip must not bring in anything else.
    EXPECT_EQ(px[2], 255) << h;
    EXPECT_EQ(px[0], 0) << h;
    GLuint n = (GLuint)name;
    glDeleteTextures(1, &n);
  }
  // Across the boundary: a full-height copy puts the screen's top row first.
  int32_t name = gl->CreateTexture(8, kWindowH, nullptr, 2, 0, 0);
  gl->CopyScreenToTexture(8, kWindowH, 0, true);
  std::vector<uint8_t> px(8 * kWindowH * 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  EXPECT_EQ(px[0], 255);  // first row red (top of screen)
  EXPECT_EQ(px[2], 0);
  // The last row starts at 8 pixels times 4 bytes times 479 rows, i.e. byte 15328.
  const size_t last = (size_t)8 * 4 * (kWindowH - 1);
  EXPECT_EQ(px[last + 2], 255);  // last row blue
  EXPECT_EQ(px[last + 0], 0);
  GLuint n = (GLuint)name;
  glDeleteTextures(1, &n);
}

TEST_F(RendererGL, RenderToTextureReadsBackThroughFramebuffer) {
  Texture target("target");
  target.imageWidth = target.textureWidth = 32;
  target.imageHeight = target.textureHeight = 16;
  target.glName = gl->CreateTexture(32, 16, nullptr, 2, 0, 0);
  // No render target may be active before the test begins.
  ASSERT_EQ(gl->RenderTargetDepth(), 0u);

  // The first use makes the target's framebuffer, raises the depth to 1 and sets the viewport to
  // the texture's 32 by 16.
  gl->BeginRenderToTexture(&target);
  EXPECT_NE(target.framebuffer, 0u);
  EXPECT_EQ(gl->RenderTargetDepth(), 1u);
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(vp[2], 32);
  EXPECT_EQ(vp[3], 16);
  EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), (GLenum)GL_FRAMEBUFFER_COMPLETE_EXT);
  Color green(0, 1, 0, 1);
  gl->Clear(&green);
  // Pixels read now come from the texture.
  auto p = ReadPixel(5, 5, 16);
  EXPECT_EQ(p[1], 255);
  EXPECT_EQ(p[0], 0);
  // Ending restores framebuffer 0 and the window's viewport.
  gl->EndRenderToTexture();
  EXPECT_EQ(gl->RenderTargetDepth(), 0u);
  EXPECT_EQ(GetInt(GL_FRAMEBUFFER_BINDING_EXT), 0);
  glGetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(vp[2], kWindowW);
  EXPECT_EQ(vp[3], kWindowH);

  // Binding the target lets glGetTexImage read it; byte 1 is the first pixel's green and size-3 is
  // the last pixel's green.
  SetTexture(&target);
  std::vector<uint8_t> px(32 * 16 * 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  EXPECT_EQ(px[1], 255);
  EXPECT_EQ(px[px.size() - 3], 255);

  // The second use of the target reuses its framebuffer.
  const uint32_t fb = target.framebuffer;
  gl->BeginRenderToTexture(&target);
  EXPECT_EQ(target.framebuffer, fb);
  gl->EndRenderToTexture();

  LogCapture log;
  gl->EndRenderToTexture();  // unpaired: ignored and logged
  EXPECT_TRUE(log.Contains("EndRenderToTexture"));
  EXPECT_EQ(GetInt(GL_FRAMEBUFFER_BINDING_EXT), 0);

  SetTexture(nullptr);
  // The test deletes the framebuffer itself before deleting the texture.
  GLuint f = target.framebuffer;
  glDeleteFramebuffersEXT(1, &f);
  gl->DeleteTexture(&target);
}

TEST_F(RendererGL, BrokenShaderIsLoggedAndSkipped) {
  LogCapture log;
  // Used at the end to check that the host holds as many programs as before.
  const size_t before = g_shaderHost.shaders.size();
  auto* impl = new GLDefaultShader();
  impl->vertexFile = "broken_vs.glsl";
  impl->fragmentFile = "broken_fs.glsl";
  // The vertex source does not compile; the id it returns is still drawn with below.
  int id = g_shaderHost.AddShader("broken", impl, "void main() { oops }",
                                  "void main() { gl_FragColor = vec4(1.0); }");
  EXPECT_TRUE(log.Contains("Shader compile error in \"broken_vs.glsl\""));
  EXPECT_TRUE(log.Contains("Shader program compile error (\"broken_vs.glsl\", \"broken_fs.glsl\")"));
  EXPECT_FALSE(impl->built);
  EXPECT_EQ(impl->buildError, "\"broken_vs.glsl\" does not compile");
  EXPECT_EQ(SDL_GL_GetCurrentContext(), (SDL_GLContext)RenderContext);  // the build's own context is gone
  // Drawing with it (or with an id that does not exist) must not crash.
  Vertex v[3];
  // Drawing with the failed program may raise GL errors, which are drained before the next calls.
  gl->DrawTriangles(v, 3, id);
  gl->Flush();
  while (glGetError() != GL_NO_ERROR) {
  }
  // 1234 and -1 name no program in the host.
  gl->DrawTriangles(v, 3, 1234);
  gl->DrawTriangleStrip(v, 3, -1);
  gl->Flush();
  // Remove it again so later tests see the data set's programs only.
  delete g_shaderHost.shaders.back();
  g_shaderHost.shaders.pop_back();
  g_shaderHost.uniformFlags.pop_back();
  g_shaderHost.currentShader = nullptr;
  g_shaderHost.currentShaderId = -1;
  EXPECT_EQ(g_shaderHost.shaders.size(), before);
}

TEST_F(RendererGL, WaterProgramCompilesWithItsAttributes) {
  std::string vs, fs;
  ASSERT_TRUE(ReadShaderSource("water_low_vs.glsl", vs));
  ASSERT_TRUE(ReadShaderSource("water_low_fs.glsl", fs));
  WaterProgram water;
  LogCapture log;
  // Build uses WaterProgram's attribute bindings; the first log line, if any, explains a failure.
  water.Build(vs.c_str(), fs.c_str());
  EXPECT_TRUE(water.built) << (log.lines.empty() ? "" : log.lines[0]);
  EXPECT_GE(water.mvpLocation, 0);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), (SDL_GLContext)RenderContext);
  for (const char* u : {"g_SwarmTexture", "g_BottomTexture", "g_WaterTexture", "g_Bottom", "g_Swarm",
                        "g_Alpha"})
    EXPECT_GE(glGetUniformLocation(water.program, u), 0) << u;
  // Destroy is expected to zero the program name.
  water.Destroy();
  EXPECT_EQ(water.program, 0u);
}

// A fresh folder under the system's temporary one, holding "data" and "save", made the store's
// data and save folders; LeaveProgramFolders undoes it.
std::filesystem::path UseProgramFolders(const std::string& name) {
  namespace fs = std::filesystem;
  // The process id keeps concurrent runs apart, and remove_all clears a previous run's leftovers.
  const fs::path root = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "data");
  fs::create_directories(root / "save");
  DataFolder() = (root / "data").string();
  SaveFolder() = (root / "save").string() + "/";
  // Run again after the folders change.
  GetStore().Init();
  return root;
}

void LeaveProgramFolders(const std::filesystem::path& root) {
  // With both folders empty the store is re-run without a save folder, so the final build below
  // keeps nothing.
  DataFolder().clear();
  SaveFolder().clear();
  GetStore().Init();
  std::filesystem::remove_all(root);
}

// A linked program is kept in the save folder and a later build loads it instead of compiling; a
// kept file that is damaged, or that the driver refuses, is built afresh and kept again.
TEST_F(RendererGL, LinkedProgramIsKeptAndLoadedBack) {
  namespace fs = std::filesystem;
  const fs::path root = UseProgramFolders("pq-programs");
  std::string vs, fs_;
  ASSERT_TRUE(ReadShaderSource("default_vs.glsl", vs));
  ASSERT_TRUE(ReadShaderSource("default_fs.glsl", fs_));
  // Each call builds a fresh program, which is destroyed when the returned pointer goes out of
  // scope.
  auto build = [&] {
    auto s = std::make_unique<GLDefaultShader>();
    s->vertexFile = "default_vs.glsl";
    s->fragmentFile = "default_fs.glsl";
    s->Build(vs.c_str(), fs_.c_str());
    EXPECT_TRUE(s->built);
    EXPECT_GE(s->textureLocation, 0);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), (SDL_GLContext)RenderContext);
    return s;
  };
  // The kept file is named after both stages: "default_vs.glsl" and "default_fs.glsl" give
  // "default_vs.default_fs.program".
  const fs::path kept = root / "save" / "default_vs.default_fs.program";
  auto readKept = [&] {
    std::ifstream in(kept, std::ios::binary);
    // An unreadable or missing file yields an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  auto writeKept = [&](const std::vector<uint8_t>& bytes) {
    std::ofstream(kept, std::ios::binary | std::ios::trunc).write((const char*)bytes.data(), (long)bytes.size());
  };
  // The first build compiles and writes the file, so the second one loads it.
  EXPECT_FALSE(build()->fromKeptBinary);
  ASSERT_TRUE(fs::exists(kept));
  auto loaded = build();
  EXPECT_TRUE(loaded->fromKeptBinary);
  // It draws: vertex colour only, with no texture bound.
  loaded->Bind();
  GLint vertexAttributes = 0;
  glGetProgramiv(loaded->program, GL_ACTIVE_ATTRIBUTES, &vertexAttributes);
  // The default program has three active attributes, with a_color at location 2.
  EXPECT_EQ(vertexAttributes, 3);
  EXPECT_EQ(glGetAttribLocation(loaded->program, "a_color"), 2);
  loaded->Unbind();

  std::vector<uint8_t> file = readKept();
  // The file must reach well past the header, so that the flipped last byte lies inside the
  // binary.
  ASSERT_GT(file.size(), kProgramCacheHeaderBytes + 64);
  file.back() ^= 0x55;  // caught by the file's own checksum
  writeKept(file);
  // The damaged file is rebuilt and kept again, so the build after it loads.
  EXPECT_FALSE(build()->fromKeptBinary);
  EXPECT_TRUE(build()->fromKeptBinary);

  // A binary whose checksum fits but whose contents the driver refuses.
  file = readKept();
  uint64_t key = 0;
  uint32_t format = 0;
  // The header holds a 64-bit key at byte 8 and a 32-bit binary format at byte 16, and the binary
  // begins after kProgramCacheHeaderBytes.
  std::memcpy(&key, file.data() + 8, 8);
  std::memcpy(&format, file.data() + 16, 4);
  std::vector<uint8_t> binary(file.begin() + kProgramCacheHeaderBytes, file.end());
  for (size_t i = 0; i < binary.size(); i += 7) binary[i] ^= 0xA5;
  // Repacking gives the scrambled binary a matching checksum, so only the driver can refuse it.
  writeKept(PackProgramBinary(key, format, binary));
  EXPECT_FALSE(build()->fromKeptBinary);
  EXPECT_TRUE(build()->fromKeptBinary);
  // Drains any errors the refused binary raised, so that TearDown's check passes.
  while (glGetError() != GL_NO_ERROR) {
  }

  LeaveProgramFolders(root);
  EXPECT_FALSE(build()->fromKeptBinary);  // no save folder: nothing kept
}

// Every program of the data set, built as the loader builds them ("default" at once, the others
// later), is kept under its own name, and a later start loads each from its own file.
TEST_F(RendererGL, EveryDataProgramIsKeptUnderItsOwnName) {
  namespace fs = std::filesystem;
  const fs::path root = UseProgramFolders("pq-data-programs");
  // The factory lets the water program be built here; it is cleared at the end.
  SetMapWaterShaderFactory([]() -> ShaderImpl* { return new WaterProgram(); });
  const std::vector<std::string> names = DataShaderNames();
  auto load = [&] {
    // Releasing first makes each load start from an empty host, so the size check counts this
    // load's programs only.
    g_shaderHost.ReleaseShaders();
    EXPECT_TRUE(LoadShaderList(names, &ReadShaderSource, [](const std::string& n) { return n == "default"; }).empty());
    EXPECT_TRUE(g_shaderHost.BuildPendingShaders().empty());
    EXPECT_EQ(g_shaderHost.shaders.size(), names.size());
  };
  load();
  for (const std::string& name : names)
    EXPECT_TRUE(fs::exists(root / "save" / (name + "_vs." + name + "_fs.program"))) << name;
  size_t keptFiles = 0;
  // Only .program files are counted, so the save folder must hold one kept file per program and no
  // more.
  for (const auto& entry : fs::directory_iterator(root / "save")) keptFiles += entry.path().extension() == ".program";
  EXPECT_EQ(keptFiles, names.size());
  // This second load must take every program from its kept file.
  load();
  for (Shader* s : g_shaderHost.shaders) {
    EXPECT_TRUE(static_cast<GLShaderImpl*>(s->impl)->built) << s->name;
    EXPECT_TRUE(static_cast<GLShaderImpl*>(s->impl)->fromKeptBinary) << s->name;
  }

  // The factory is cleared before reloading, so the host ends with the data set's programs minus
  // the water, as the other tests expect.
  SetMapWaterShaderFactory(nullptr);
  LeaveProgramFolders(root);
  g_shaderHost.ReleaseShaders();
  LoadDataShaders();
}

}  // namespace
