// Held-back draws and the vertex ring: what reaches the screen must not depend on how the draws
// were grouped.
#include <GL/glew.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RendererOpenGL.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Texture/Texture.h"
#include "GLFixture.h"

namespace {

void MakeTexture(Texture& t, int w, int h, const std::vector<uint8_t>& px) {
  t.imageWidth = t.textureWidth = w;
  t.imageHeight = t.textureHeight = h;
  t.glName = MainRenderer->CreateTexture(w, h, px.empty() ? nullptr : px.data(), 2, 0, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

class BatchingGL : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_GL();
    gl = static_cast<RendererOpenGL*>(MainRenderer);
    ResetDrawState();
    ScissorRect = FloatRect();
    ApplyDrawState();
    SetTexture(nullptr);
    Color black(0, 0, 0, 1);
    gl->Clear(&black);
  }
  void TearDown() override {
    if (!GLReady()) return;
    gl->SetBatching(true);
    gl->SetVertexRingSize(RendererOpenGL::kRingStartBytes, RendererOpenGL::kRingGrowLimitBytes);
    ScissorRect = FloatRect();
    ResetDrawState();
    ApplyDrawState();
    SetTexture(nullptr);
  }
  RendererOpenGL* gl = nullptr;
};

// Quads of every kind with texture, blend, scissor, shader and transform changes between them and
// a render-to-texture in the middle whose result is drawn afterwards.
void DrawMixedScene(Texture& checker, Texture& stripes, Texture& target) {
  Color grey(0.3f, 0.3f, 0.3f, 1);
  MainRenderer->Clear(&grey);
  SetBlendMode(kBlendModeAlpha);
  SetTexture(&checker);
  for (int i = 0; i < 40; ++i)
    DrawQuadCentered({20.0f + 15 * i, 30}, {24, 24}, FloatRect(0, 0, 1, 1),
                     Color(1, 1 - i / 40.0f, i / 40.0f, 0.7f));
  SetTexture(&stripes);
  DrawQuadRotated({100, 100}, std::vector<Vec2>{{60, 60}, {140, 60}, {60, 140}, {140, 140}}.data(),
                  30.0f, FloatRect(0, 0, 2, 2), Color(1, 1, 1, 1), 2.0f);
  SetBlendMode(kBlendModeAdditive);
  for (int i = 0; i < 10; ++i)
    DrawQuadCentered({200.0f + 10 * i, 100}, {30, 60}, FloatRect(0, 0, 1, 1), Color(0.2f, 0.1f, 0, 1));

  // Scissored run, then the same quads unclipped.
  ScissorRect = FloatRect(300, 60, 400, 120);
  MainRenderer->EnableScissor(&ScissorRect);
  SetTexture(nullptr);
  SetBlendMode(kBlendModeAlpha);
  for (int i = 0; i < 8; ++i) DrawQuadCentered({290.0f + 20 * i, 90}, {18, 90}, FloatRect(0, 0, 1, 1), Color(0, 1, 0, 0.8f));
  MainRenderer->DisableScissor();
  ScissorRect = FloatRect();
  for (int i = 0; i < 8; ++i) DrawQuadCentered({290.0f + 20 * i, 160}, {18, 30}, FloatRect(0, 0, 1, 1), Color(0, 0, 1, 0.8f));

  // Render to texture in the middle, then draw the texture.
  MainRenderer->BeginRenderToTexture(&target);
  Color clearTarget(0.1f, 0, 0.2f, 1);
  MainRenderer->Clear(&clearTarget);
  SetTexture(&checker);
  for (int i = 0; i < 6; ++i) DrawQuadCentered({8.0f + 10 * i, 16}, {8, 20}, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 1));
  MainRenderer->EndRenderToTexture();
  SetTexture(&target);
  DrawQuadCentered({500, 100}, {128, 64}, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 1));

  // Lists, multiply, a per-draw shader, a transform, lines and an indexed draw.
  SetTexture(nullptr);
  std::vector<RenderCacheStruct> cache(12);
  for (size_t i = 0; i < cache.size(); ++i) {
    cache[i].rect = FloatRect(20.0f + 25 * i, 200, 40.0f + 25 * i, 230);
    cache[i].angle = i % 3 == 0 ? 15.0f : 0.0f;
    cache[i].color = Color(0.5f, 0.8f, 1, 1);
  }
  DrawRenderCache(cache, {1, 1});
  DrawRadialFill(FloatRect(350, 200, 430, 280), true, FloatRect(0, 0, 1, 1), Color(1, 0.5f, 0, 1), 0.6f);
  SetBlendMode(kBlendModeMultiply);
  DrawQuadCentered({100, 215}, {120, 40}, FloatRect(0, 0, 1, 1), Color(0.5f, 1, 0.5f, 1));
  SetBlendMode(kBlendModeAlpha);
  ShaderOverride = g_shaderHost.FindShader("grayscale");
  DrawQuadCentered({500, 240}, {60, 60}, FloatRect(0, 0, 1, 1), Color(1, 0, 0, 1));
  Matrix4 shift = Matrix4::Translation(0, 200, 0);
  PushTransform(&shift);
  SetTexture(&checker);
  for (int i = 0; i < 5; ++i) DrawQuadCentered({50.0f + 40 * i, 150}, {30, 30}, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 1));
  PopTransform();
  SetTexture(nullptr);
  DrawRectFrame({450, 320}, {600, 420}, Color(1, 1, 0, 1), 2.0f);
  Vertex v[4];
  const float pos[4][2] = {{20, 420}, {120, 420}, {20, 470}, {120, 470}};
  for (int i = 0; i < 4; ++i) {
    v[i].x = pos[i][0];
    v[i].y = pos[i][1];
    v[i].z = 2;
    v[i].r = (uint8_t)(60 * i);
    v[i].g = 200;
    v[i].a = 255;
  }
  const uint16_t idx[6] = {0, 1, 2, 1, 3, 2};
  MainRenderer->DrawIndexed(v, idx, 4, 2, g_shaderHost.defaultShaderId);
  DrawQuadCentered({200, 445}, {60, 40}, FloatRect(0, 0, 1, 1), Color(1, 0, 1, 0.5f));
}

TEST_F(BatchingGL, MixedSequenceMatchesUnbatchedPixelForPixel) {
  std::vector<uint8_t> checkerPx, stripePx;
  for (int i = 0; i < 16; ++i) {
    const bool on = ((i % 4) + (i / 4)) % 2;
    checkerPx.insert(checkerPx.end(), {uint8_t(on ? 255 : 40), uint8_t(on ? 200 : 90), 30, 255});
    stripePx.insert(stripePx.end(), {uint8_t(i % 4 < 2 ? 250 : 10), 60, uint8_t(i % 4 < 2 ? 10 : 250), 200});
  }
  Texture checker("checker"), stripes("stripes"), target("target");
  MakeTexture(checker, 4, 4, checkerPx);
  MakeTexture(stripes, 4, 4, stripePx);
  MakeTexture(target, 64, 32, {});

  gl->SetBatching(false);
  DrawCallCount = 0;
  DrawMixedScene(checker, stripes, target);
  const std::vector<uint8_t> unbatched = ReadScreen();
  const uint32_t unbatchedDraws = DrawCallCount;

  gl->SetBatching(true);
  DrawCallCount = 0;
  DrawMixedScene(checker, stripes, target);
  const std::vector<uint8_t> batched = ReadScreen();
  const uint32_t batchedDraws = DrawCallCount;

  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  EXPECT_LT(batchedDraws * 3, unbatchedDraws) << batchedDraws << " vs " << unbatchedDraws;
  size_t differing = 0, first = batched.size();
  for (size_t i = 0; i < batched.size(); ++i)
    if (batched[i] != unbatched[i]) {
      ++differing;
      if (first == batched.size()) first = i;
    }
  EXPECT_EQ(differing, 0u) << "first at pixel " << (first / 4) % kWindowW << ","
                           << kWindowH - 1 - (int)(first / 4 / kWindowW);
  // Not a blank screen both times.
  EXPECT_NE(std::count(batched.begin(), batched.end(), (uint8_t)0), (long)batched.size());

  SetTexture(nullptr);
  for (Texture* t : {&checker, &stripes, &target}) MainRenderer->DeleteTexture(t);
}

// Quads of `n` colours in a row at height y; returns where they are.
std::vector<Vec2> DrawRow(int n, float y, float hue) {
  std::vector<Vec2> at;
  for (int i = 0; i < n; ++i) {
    at.push_back({10.0f + 25 * i, y});
    DrawQuadCentered(at.back(), {20, 20}, FloatRect(0, 0, 1, 1), Color(hue, (i + 1) / (float)n, 1 - hue, 1));
  }
  return at;
}

MATCHER_P3(IsRgb, r, g, b, "") {
  auto near = [](int a, int e) { return a >= e - 2 && a <= e + 2; };
  return near(arg[0], r) && near(arg[1], g) && near(arg[2], b);
}

void ExpectRow(const std::vector<Vec2>& at, float hue) {
  const int n = (int)at.size();
  for (int i = 0; i < n; ++i)
    EXPECT_THAT(ReadPixel((int)at[i].x, (int)at[i].y),
                IsRgb((int)(hue * 255), (int)((i + 1) / (float)n * 255), (int)((1 - hue) * 255)))
        << "quad " << i << " of " << n;
}

TEST_F(BatchingGL, RingStartsOverWhenADrawDoesNotFitTheRest) {
  const size_t quad = 6 * sizeof(Vertex);
  gl->SetVertexRingSize(10 * quad, 10 * quad);
  const RendererOpenGL::RingStats start = gl->VertexRing();
  const std::vector<Vec2> first = DrawRow(7, 40, 0.0f);
  gl->Flush();
  const RendererOpenGL::RingStats afterFirst = gl->VertexRing();
  EXPECT_EQ(afterFirst.capacity, 10 * quad);
  EXPECT_EQ(afterFirst.head, 7 * quad);

  const std::vector<Vec2> second = DrawRow(5, 80, 1.0f);  // 5 quads, room for 3
  gl->Flush();
  EXPECT_EQ(gl->VertexRing().wraps, afterFirst.wraps + 1);
  EXPECT_EQ(gl->VertexRing().head, 5 * quad);
  EXPECT_EQ(gl->VertexRing().capacity, 10 * quad);
  ExpectRow(first, 0.0f);
  ExpectRow(second, 1.0f);

  // Quads one call each beyond the ring's size: the batch is cut where the ring is full.
  DrawCallCount = 0;
  const std::vector<Vec2> many = DrawRow(24, 120, 0.5f);
  gl->Flush();
  EXPECT_EQ(DrawCallCount, 3u);
  EXPECT_EQ(gl->VertexRing().capacity, 10 * quad);
  ExpectRow(many, 0.5f);
  // The buffers are reused in turn: storage once per buffer, however often the ring wraps.
  EXPECT_GE(gl->VertexRing().wraps - start.wraps, 4u);
  EXPECT_LE(gl->VertexRing().allocations - start.allocations, 3u);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(BatchingGL, RingGrowsOnlyWhenAFrameComesRoundToABufferItWrote) {
  const size_t quad = 6 * sizeof(Vertex);
  gl->SetVertexRingSize(4 * quad, 32 * quad);
  gl->EndFrame();
  const RendererOpenGL::RingStats start = gl->VertexRing();
  // `count` frames of a row of `quads` quads each, every one drawn in full.
  auto frames = [&](int count, int quads, float y) {
    for (int frame = 0; frame < count; ++frame) {
      const std::vector<Vec2> row = DrawRow(quads, y, frame % 2 ? 1.0f : 0.0f);
      gl->EndFrame();
      ExpectRow(row, frame % 2 ? 1.0f : 0.0f);
    }
  };
  // Frames of three quads: each leaves the buffer it started for the next, round and round.
  frames(9, 3, 40);
  EXPECT_GE(gl->VertexRing().wraps - start.wraps, 6u);
  EXPECT_EQ(gl->VertexRing().capacity, 4 * quad);
  EXPECT_LE(gl->VertexRing().allocations - start.allocations, 3u);

  // A frame of 24 quads goes round the ring twice: the buffers grow, and every quad drawn from
  // storage that was given up meanwhile is still there.
  const std::vector<Vec2> big = DrawRow(24, 80, 0.0f);
  gl->EndFrame();
  ExpectRow(big, 0.0f);
  EXPECT_GT(gl->VertexRing().capacity, 4 * quad);
  // Grown once: the same frame again changes no buffer after the others have caught up.
  DrawRow(24, 80, 1.0f);
  gl->EndFrame();
  const RendererOpenGL::RingStats grown = gl->VertexRing();
  frames(4, 24, 80);
  EXPECT_EQ(gl->VertexRing().capacity, grown.capacity);
  EXPECT_EQ(gl->VertexRing().allocations, grown.allocations);

  // No further than the limit, however much a frame streams.
  std::vector<std::vector<Vec2>> rows;
  for (int r = 0; r < 8; ++r) rows.push_back(DrawRow(24, 120.0f + 40 * r, r % 2 ? 1.0f : 0.0f));
  gl->EndFrame();
  EXPECT_EQ(gl->VertexRing().capacity, 32 * quad);
  for (int r = 0; r < 8; ++r) ExpectRow(rows[(size_t)r], r % 2 ? 1.0f : 0.0f);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(BatchingGL, DrawLargerThanTheWholeRingGetsARingThatHoldsIt) {
  const size_t quad = 6 * sizeof(Vertex);
  gl->SetVertexRingSize(4 * quad, 4 * quad);
  DrawRow(3, 40, 0.0f);
  gl->Flush();
  const uint32_t wraps = gl->VertexRing().wraps, allocations = gl->VertexRing().allocations;

  // One list of 20 quads (a text line), and one big enough to skip the batch.
  for (int rows : {20, 300}) {
    std::vector<RenderCacheStruct> cache((size_t)rows);
    for (int i = 0; i < rows; ++i) {
      cache[(size_t)i].rect = FloatRect(5.0f + 2 * (i % 300), 100, 7.0f + 2 * (i % 300), 140);
      cache[(size_t)i].color = Color(rows == 20 ? 1.0f : 0.0f, 1, 0, 1);
    }
    DrawRenderCache(cache, {1, 1});
    gl->Flush();
    EXPECT_GE(gl->VertexRing().capacity, (size_t)rows * quad);
    EXPECT_EQ(gl->VertexRing().head, (size_t)rows * quad);
    for (int i : {0, rows / 2, rows - 1})
      EXPECT_THAT(ReadPixel(6 + 2 * i, 120), IsRgb(rows == 20 ? 255 : 0, 255, 0)) << rows << " quad " << i;
  }
  EXPECT_EQ(gl->VertexRing().wraps, wraps + 2);
  EXPECT_EQ(gl->VertexRing().allocations, allocations + 2);
  // Later small draws append to the grown ring.
  const std::vector<Vec2> after = DrawRow(2, 200, 1.0f);
  gl->Flush();
  EXPECT_EQ(gl->VertexRing().wraps, wraps + 2);
  ExpectRow(after, 1.0f);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

}  // namespace

namespace {
// The same vertices as one GL triangle strip, past the renderer.
void DrawGLStrip(const Vertex* v, int count) {
  FlushDrawing();
  g_shaderHost.UseShader(g_shaderHost.defaultShaderId);
  ShaderImpl* impl = g_shaderHost.CurrentShader()->impl;
  const int loc[3] = {impl->GetVertexLocation(), impl->GetTexcoordLocation(), impl->GetColorLocation()};
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(count * sizeof(Vertex)), v, GL_STREAM_DRAW);
  if (loc[0] >= 0) glVertexAttribPointer(loc[0], 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)0);
  if (loc[1] >= 0) glVertexAttribPointer(loc[1], 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)16);
  if (loc[2] >= 0) glVertexAttribPointer(loc[2], 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(Vertex), (void*)12);
  for (int l : loc)
    if (l >= 0) glEnableVertexAttribArray(l);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
  for (int l : loc)
    if (l >= 0) glDisableVertexAttribArray(l);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDeleteBuffers(1, &buffer);
}
}  // namespace

// Strips reach GL as triangle lists; what they cover and how they are shaded must be what GL's own
// strip of the same vertices gives: quads square and turned, six-vertex strips, filtered texels and
// four different corner colours.
TEST_F(BatchingGL, StripsMatchGLStripsPixelForPixel) {
  std::vector<uint8_t> px;
  for (int i = 0; i < 64; ++i) px.insert(px.end(), {uint8_t(i * 4), uint8_t(255 - i * 3), uint8_t((i * 37) % 256), 255});
  Texture texture("strip.png");
  MakeTexture(texture, 8, 8, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  std::vector<std::vector<Vertex>> strips;
  for (int k = 0; k < 12; ++k) {
    const int count = k % 3 == 2 ? 6 : 4;
    std::vector<Vertex> v(count);
    const float cx = 40.5f + 47.3f * k, cy = 60.25f + 23.7f * (k % 5), turn = k % 2 ? 0.37f * k : 0.0f;
    for (int i = 0; i < count; ++i) {
      const float lx = (i / 2) * 30.0f - 15.0f + (k % 2) * 3.3f, ly = (i % 2) * 22.0f - 11.0f;
      v[i].x = cx + lx * std::cos(turn) - ly * std::sin(turn);
      v[i].y = cy + lx * std::sin(turn) + ly * std::cos(turn);
      v[i].z = 2;
      v[i].u = 0.13f + 0.31f * (i / 2);
      v[i].v = 0.07f + 0.83f * (i % 2);
      v[i].r = (uint8_t)(255 - 50 * i);
      v[i].g = (uint8_t)(40 * i + 20 * k);
      v[i].b = (uint8_t)(k * 20);
      v[i].a = (uint8_t)(255 - 30 * (i % 3));
    }
    strips.push_back(v);
  }
  SetBlendMode(kBlendModeAlpha);
  SetTexture(&texture);
  for (const auto& v : strips) MainRenderer->DrawTriangleStrip(v.data(), (int)v.size(), g_shaderHost.defaultShaderId);
  const std::vector<uint8_t> ours = ReadScreen();
  Color black(0, 0, 0, 1);
  gl->Clear(&black);
  SetTexture(nullptr);
  SetTexture(&texture);
  for (const auto& v : strips) DrawGLStrip(v.data(), (int)v.size());
  const std::vector<uint8_t> theirs = ReadScreen();
  size_t lit = 0, differ = 0;
  for (size_t i = 0; i < ours.size(); i += 4) {
    lit += ours[i] + ours[i + 1] + ours[i + 2] > 0;
    differ += !std::equal(ours.begin() + i, ours.begin() + i + 4, theirs.begin() + i);
  }
  EXPECT_GT(lit, 5000u);
  EXPECT_EQ(differ, 0u);
  SetTexture(nullptr);
  MainRenderer->DeleteTexture(&texture);
}

namespace {
// A colourful backdrop: textured quads in three blend modes over a grey clear.
void DrawBackdrop(Texture& checker) {
  Color grey(0.4f, 0.3f, 0.2f, 0.8f);
  MainRenderer->Clear(&grey);
  SetBlendMode(kBlendModeAlpha);
  SetTexture(&checker);
  for (int i = 0; i < 12; ++i)
    DrawQuadCentered({30.0f + 45 * i, 60.0f + 20 * (i % 3)}, {60, 50}, FloatRect(0, 0, 1, 1),
                     Color(1, 1 - i / 12.0f, i / 12.0f, 0.3f + i / 20.0f));
  SetBlendMode(kBlendModeAdditive);
  DrawQuadCentered({200, 120}, {300, 80}, FloatRect(0, 0, 2, 2), Color(0.2f, 0.1f, 0.3f, 0.6f));
  SetBlendMode(kBlendModeAlpha);
}
}  // namespace

// A draw that DrawsNothing() calls invisible (vertex alpha 0) must leave the framebuffer as it was:
// skipping it changes no pixel. Premultiplied and copy draws change it at alpha 0 and are drawn.
TEST_F(BatchingGL, ZeroAlphaDrawsAreLeftOutOnlyWhereTheyChangeNoPixel) {
  std::vector<uint8_t> checkerPx;
  for (int i = 0; i < 16; ++i) {
    const bool on = ((i % 4) + (i / 4)) % 2;
    checkerPx.insert(checkerPx.end(), {uint8_t(on ? 250 : 30), uint8_t(on ? 180 : 90), 60, uint8_t(on ? 255 : 120)});
  }
  Texture checker("checker");
  MakeTexture(checker, 4, 4, checkerPx);

  DrawBackdrop(checker);
  const std::vector<uint8_t> without = ReadScreen();
  for (int mode = kBlendModeAlpha; mode <= kBlendModeAlpha2; ++mode) {
    SCOPED_TRACE(mode);
    DrawBackdrop(checker);
    SetBlendMode(mode);
    for (Texture* t : {&checker, (Texture*)nullptr}) {
      SetTexture(t);
      DrawQuadCentered({250, 100}, {400, 160}, FloatRect(0, 0, 3, 3), Color(0.9f, 0.6f, 0.3f, 0));
    }
    SetBlendMode(kBlendModeAlpha);
    const bool same = ReadScreen() == without;
    if (DrawsNothing(mode, 0)) { EXPECT_TRUE(same); }
    // Premultiplied and copy add or replace colour whatever the alpha.
    if (mode == kBlendModePremultiplied || mode == kBlendModePremultiplied2 || mode == kBlendModeCopy) {
      EXPECT_FALSE(same);
      EXPECT_FALSE(DrawsNothing(mode, 0));
    }
    EXPECT_FALSE(DrawsNothing(mode, 1));
  }
  SetTexture(nullptr);
  MainRenderer->DeleteTexture(&checker);
}
