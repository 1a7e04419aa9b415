/*
 * Drives the draw helpers against a RecordingRenderer, which keeps each draw, blend pair, bound
 * texture and state it is given. Two CountingShader programs are registered as "default" and
 * "multiply", so the program chosen for a draw can be checked. SetUp swaps MainRenderer for the
 * recorder before InitRenderer runs, then clears what init recorded, so each test sees only its
 * own calls. TearDown gives the previous renderer back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CountingShader.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/LayerRecord.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"

namespace {

// Counts loader calls; FakeLoad names the texture 40 plus that count, so the first load gives 41.
int g_loads = 0;
void FakeLoad(Texture* t) {
  ++g_loads;
  t->glName = 40 + g_loads;
}

class DrawHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = MainRenderer;
    // Every helper reaches the recorder from here on; the saved pointer is restored in TearDown.
    MainRenderer = &rec;
    defaultCalls = std::make_shared<ShaderCalls>();
    multiplyCalls = std::make_shared<ShaderCalls>();
    // Registered before InitRenderer, so the host has both programs when init looks them up.
    g_shaderHost.AddShader("default", new CountingShader(defaultCalls), "", "");
    g_shaderHost.AddShader("multiply", new CountingShader(multiplyCalls), "", "");
    SetTextureLoader(&FakeLoad);
    g_loads = 0;
    // Globals carried over from an earlier test would leak into this one; a stale BoundTexture,
    // for example, would make SetTexture skip a bind.
    BoundTexture = nullptr;
    ShaderOverride = -1;
    ScissorRect = FloatRect();
    ASSERT_TRUE(InitRenderer());
    // Cleared after init, so that init's own blend call and draws are not counted as the test's.
    rec.draws.clear();
    rec.blendCalls.clear();
    TriangleCount = DrawCallCount = 0;
  }
  void TearDown() override {
    g_shaderHost.ReleaseShaders();
    SetTextureLoader(nullptr);
    BoundTexture = nullptr;
    MainRenderer = saved;
  }
  // A reference into rec.draws: take it after the draw and use it before the next one, because a
  // push can reallocate the vector.
  const RecordingRenderer::Draw& LastDraw() { return rec.draws.back(); }

  RecordingRenderer rec;
  Renderer* saved = nullptr;
  std::shared_ptr<ShaderCalls> defaultCalls, multiplyCalls;
};

// A fresh renderer of 1024 x 768 with a non-empty ScissorRect: init must copy the size, set every
// render state, the blend pair, mask, wrap and projection, and switch the scissor on.
TEST_F(DrawHelpers, InitAppliesTheWholeState) {
  RecordingRenderer fresh;
  fresh.width = 1024;
  fresh.height = 768;
  ScissorRect = FloatRect(10, 10, 20, 30);
  MainRenderer = &fresh;
  ASSERT_TRUE(InitRenderer());
  EXPECT_EQ(ScreenWidth, 1024.0f);
  EXPECT_EQ(ScreenHeight, 768.0f);
  // Five states set in index order, with only the fourth one switched on.
  ASSERT_EQ(fresh.renderStates.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(fresh.renderStates[i].first, i);
    EXPECT_EQ(fresh.renderStates[i].second, i == 3 ? 1 : 0);
  }
  EXPECT_EQ(fresh.blendCalls.back(), std::make_pair(6, 7));
  EXPECT_EQ(fresh.colorMask, 3);
  EXPECT_EQ(fresh.wrapMode, 0);
  EXPECT_EQ(fresh.projection, ScreenProjection(1024, 768));
  EXPECT_TRUE(fresh.scissorOn);

  // A renderer whose init fails gets no state applied at all.
  RecordingRenderer failing;
  failing.initResult = false;
  MainRenderer = &failing;
  EXPECT_FALSE(InitRenderer());
  EXPECT_TRUE(failing.renderStates.empty());
  // The fixture's recorder and an empty clip are put back, so TearDown finds the state SetUp made.
  MainRenderer = &rec;
  ScissorRect = FloatRect();
}

// Screen y runs down, so the top-left pixel corner maps to clip (-1, 1) and the bottom-right one
// to (1, -1); depth 2 lands inside the clip range.
TEST_F(DrawHelpers, ScreenProjectionMapsCorners) {
  Matrix4 p = ScreenProjection(800, 600);
  float q[4];
  p.Transform(0, 0, 2, 1, q);
  EXPECT_FLOAT_EQ(q[0], -1.0f);
  EXPECT_FLOAT_EQ(q[1], 1.0f);
  EXPECT_GT(q[2], -1.0f);
  EXPECT_LT(q[2], 1.0f);
  p.Transform(800, 600, 2, 1, q);
  EXPECT_FLOAT_EQ(q[0], 1.0f);
  EXPECT_FLOAT_EQ(q[1], -1.0f);
}

TEST_F(DrawHelpers, BlendModesAndShaderChoice) {
  // One pair per mode 0 to 7; the ninth case passes -3, which is outside the range, and expects
  // the same pair as mode 7.
  const int expected[9][2] = {{6, 7}, {1, 7}, {1, 7}, {6, 1}, {1, 0}, {4, 0}, {6, 7}, {0, 0}, {0, 0}};
  for (int mode = 0; mode < 9; ++mode) {
    // Each call keeps the pair it replaces in PrevBlendSrc and PrevBlendDst.
    const int before[2] = {BlendSrc, BlendDst};
    SetBlendMode(mode == 8 ? -3 : mode);
    EXPECT_EQ(BlendSrc, expected[mode][0]) << mode;
    EXPECT_EQ(BlendDst, expected[mode][1]) << mode;
    EXPECT_EQ(PrevBlendSrc, before[0]);
    EXPECT_EQ(PrevBlendDst, before[1]);
    EXPECT_EQ(rec.blendCalls.back(), std::make_pair(expected[mode][0], expected[mode][1]));
  }
  // Multiply mode picks the host's multiply program with no override set.
  SetBlendMode(kBlendModeMultiply);
  DrawQuadCentered({10, 10}, {4, 4}, FloatRect(0, 0, 1, 1), Color());
  EXPECT_EQ(LastDraw().shaderId, g_shaderHost.multiplyShaderId);
  SetBlendMode(kBlendModeAlpha);
  ShaderOverride = 5;
  DrawQuadCentered({10, 10}, {4, 4}, FloatRect(0, 0, 1, 1), Color());
  EXPECT_EQ(LastDraw().shaderId, 5);
  EXPECT_EQ(ShaderOverride, -1);  // for one draw only
  DrawQuadCentered({10, 10}, {4, 4}, FloatRect(0, 0, 1, 1), Color());
  EXPECT_EQ(LastDraw().shaderId, g_shaderHost.defaultShaderId);
}

// A texture with no GL name is loaded through the loader when it is bound, and a bind that changes
// nothing never reaches the renderer.
TEST_F(DrawHelpers, SetTextureBindsLazilyAndReloadsReleasedTextures) {
  Texture a("a.png"), b("b.png");
  SetTexture(&a);
  EXPECT_EQ(g_loads, 1);
  EXPECT_EQ(a.glName, 41);
  SetTexture(&a);  // already bound: nothing reaches the renderer
  EXPECT_EQ(rec.boundTextures.size(), 1u);
  // Unbinding reaches the renderer as nullptr, so binding `a` again is the third recorded bind,
  // and no second load happens.
  SetTexture(nullptr);
  SetTexture(&a);
  ASSERT_EQ(rec.boundTextures.size(), 3u);
  EXPECT_EQ(rec.boundTextures[1], nullptr);
  EXPECT_EQ(g_loads, 1);  // loaded once

  // Released while it is the cached pointer (a scene left and re-entered): load and bind again.
  a.glName = kNoGLTexture;
  SetTexture(&a);
  EXPECT_EQ(g_loads, 2);
  EXPECT_EQ(rec.boundTextures.size(), 4u);
  EXPECT_NE(a.glName, kNoGLTexture);

  SetTexture(&b);
  EXPECT_EQ(BoundTexture, &b);
  EXPECT_EQ(rec.boundTextures.back(), &b);
}

TEST_F(DrawHelpers, TheHostsRecordsGoWithTheirBinding) {
  // A quit on the loading screen: its picture is bound when the host's records are destroyed, and
  // what runs after them (a layer's texture deleted, a layer's record) looks at the binding.
  Texture* picture = RegisterTexture("loading.jpg");
  SetTexture(picture);
  ASSERT_EQ(BoundTexture, picture);
  // Destroying the host's records clears the binding, so later code that reads BoundTexture never
  // reads a freed texture.
  DestroyTextures();
  EXPECT_EQ(BoundTexture, nullptr);
  const std::vector<uint8_t> start = LayerStartState(rec);  // reads no freed record
  EXPECT_FALSE(start.empty());
  // The next picture is bound for real.
  Texture next("map.png");
  // BoundTexture is null by now, so this bind reaches the renderer even if `next` sits at a freed
  // record's address.
  SetTexture(&next);
  EXPECT_EQ(BoundTexture, &next);
  EXPECT_EQ(rec.boundTextures.back(), &next);
}

TEST_F(DrawHelpers, ATextureDeletedWhileBoundLeavesNoBinding) {
  // A layer's target freed while bound (a retired cache): a texture made later, even at the
  // same address, is bound for real.
  auto* target = new Texture("target");
  SetTexture(target);
  ASSERT_EQ(BoundTexture, target);
  // The Texture destructor clears BoundTexture when it deletes the bound texture.
  delete target;
  EXPECT_EQ(BoundTexture, nullptr);
}

TEST_F(DrawHelpers, QuadMapsTextureRectThroughBoundTexture) {
  // Per-corner float colours become bytes: alpha 0.5 gives 0.5 * 255 = 127.5, which is stored as
  // 127.
  DrawQuad({0, 0, 2}, {10, 0, 2}, {0, 5, 2}, {10, 5, 2}, FloatRect(0, 0, 1, 1), Color(1, 0, 0, 1),
           Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 1, 0.5f));
  const auto& d = LastDraw();
  ASSERT_EQ(d.kind, RecordingRenderer::Draw::kStrip);
  ASSERT_EQ(d.vertices.size(), 4u);
  EXPECT_EQ(d.vertices[1].x, 10.0f);
  EXPECT_EQ(d.vertices[2].y, 5.0f);
  EXPECT_EQ(d.vertices[3].u, 1.0f);  // no texture bound: unchanged
  EXPECT_EQ(d.vertices[1].g, 255);
  EXPECT_EQ(d.vertices[3].a, 127);
  // One four-vertex strip counts as two triangles in a single draw call.
  EXPECT_EQ(TriangleCount, 2u);
  EXPECT_EQ(DrawCallCount, 1u);

  Texture t("t.png");
  t.glName = 9;
  // Texture coordinates become offset + coordinate * scale: at u = 1 this is 0.1 + 0.5 = 0.6, and
  // at v = 1 it is 0.2 + 0.25 = 0.45.
  t.uvScale = {0.5f, 0.25f};
  t.uvOffset = {0.1f, 0.2f};
  SetTexture(&t);
  // Centre (0, 0) and size 2 give corners from -1 to 1, at depth 2.
  DrawQuadCentered({0, 0}, {2, 2}, FloatRect(0, 0, 1, 1), Color());
  const auto& v = LastDraw().vertices;
  EXPECT_FLOAT_EQ(v[0].u, 0.1f);
  EXPECT_FLOAT_EQ(v[0].v, 0.2f);
  EXPECT_FLOAT_EQ(v[3].u, 0.6f);
  EXPECT_FLOAT_EQ(v[3].v, 0.45f);
  EXPECT_EQ(v[0].x, -1.0f);
  EXPECT_EQ(v[3].y, 1.0f);
  EXPECT_EQ(v[0].z, 2.0f);
  SetTexture(nullptr);
}

// The quad always covers the whole screen, and the picture is cropped to fit it. On 1600 x 900 the
// kept band is 900 / 1600 = 0.5625 of the picture, centred, so each side loses (1 - 0.5625) / 2 =
// 0.21875; a tall screen crops u instead, and a square one keeps everything.
TEST_F(DrawHelpers, ScreenQuadCropsToAspect) {
  struct Case {
    float w, h;
    FloatRect tex;
  } cases[] = {{1600, 900, {0, 0.21875f, 1, 0.78125f}},
               {900, 1600, {0.21875f, 0, 0.78125f, 1}},
               {500, 500, {0, 0, 1, 1}}};
  for (const Case& c : cases) {
    ScreenWidth = c.w;
    ScreenHeight = c.h;
    DrawScreenQuad({c.w / 2, c.h / 2}, Color());
    const auto& v = LastDraw().vertices;
    EXPECT_FLOAT_EQ(v[0].u, c.tex.x0);
    EXPECT_FLOAT_EQ(v[0].v, c.tex.y0);
    EXPECT_FLOAT_EQ(v[3].u, c.tex.x1);
    EXPECT_FLOAT_EQ(v[3].v, c.tex.y1);
    EXPECT_EQ(v[0].x, 0.0f);
    EXPECT_EQ(v[3].x, c.w);
    EXPECT_EQ(v[3].y, c.h);
  }
}

// A pixel counts when its centre lies inside the rect, left and top edges included. With 10.4 to
// 30.6, the centres 10.5 to 30.5 are inside, which gives pixels 10 up to 31. The clip keeps only
// its whole pixels (40.9 gives 40), and everything is cut to the screen; no coverage comes back as
// an all-zero rect.
TEST_F(DrawHelpers, PixelsCoveredFollowTheFillRuleWithinClipAndScreen) {
  ScreenWidth = 100;
  ScreenHeight = 80;
  struct Case {
    FloatRect rect, clip, pixels;
  } cases[] = {
      {{10.5f, 20.5f, 30.5f, 40.5f}, {0, 0, 100, 80}, {10, 20, 30, 40}},  // centres on the edges: left and top in
      {{10.4f, 20.6f, 30.6f, 40.4f}, {0, 0, 100, 80}, {10, 21, 31, 40}},
      {{-50, -50, 500, 500}, {12, 8, 40.9f, 30}, {12, 8, 40, 30}},       // the clip's whole pixels
      {{-50, -50, 500, 500}, {0, 0, 1000, 1000}, {0, 0, 100, 80}},       // the screen
      {{10, 10, 10.4f, 30}, {0, 0, 100, 80}, {0, 0, 0, 0}},              // no centre inside
      {{10, 10, 50, 50}, {60, 0, 90, 80}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(PixelsCoveredIn(c.rect, c.clip), c.pixels);
}

// The part is given in texture coordinates. For the mirrored picture, u falls from 1 to 0 across x
// from 0 to 100, so u from 0.25 to 0.5 lies at x 50 to 75, and the cut rect stays mirrored. The
// call returns false when nothing is cut away, and returns true with `empty` set when nothing is
// left.
TEST_F(DrawHelpers, QuadsCutToAPartOfTheirPicture) {
  struct Case {
    const char* what;
    FloatRect tex, part;
    bool cut, empty;
    Vec3 p0, p3;
    FloatRect cutTex;
  } cases[] = {
      {"inside", {0, 0, 1, 1}, {0.25f, 0.5f, 0.75f, 1}, true, false, {25, 150, 2}, {75, 200, 2}, {0.25f, 0.5f, 0.75f, 1}},
      {"mirrored", {1, 0, 0, 1}, {0.25f, 0, 0.5f, 1}, true, false, {50, 100, 2}, {75, 200, 2}, {0.5f, 0, 0.25f, 1}},
      {"all of it", {0.25f, 0.25f, 0.5f, 0.5f}, {0, 0, 1, 1}, false, false, {0, 100, 2}, {100, 200, 2}, {}},
      {"none of it", {0, 0, 0.5f, 1}, {0.6f, 0, 1, 1}, true, true, {0, 100, 2}, {100, 200, 2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 p0(0, 100, 2), p1(100, 100, 2), p2(0, 200, 2), p3(100, 200, 2);
    FloatRect tex = c.tex;
    bool empty = false;
    EXPECT_EQ(TrimQuadToPart(p0, p1, p2, p3, tex, c.part, empty), c.cut);
    EXPECT_EQ(empty, c.empty);
    if (!c.cut || c.empty) continue;
    EXPECT_EQ(p0, c.p0);
    EXPECT_EQ(p3, c.p3);
    // The top-right corner follows from the new corners: x taken from p3, y from p0.
    EXPECT_EQ(p1, Vec3(c.p3.x, c.p0.y, 2));
    EXPECT_EQ(tex, c.cutTex);
  }
  // Not a parallelogram: left as it is.
  Vec3 p0(0, 0, 2), p1(100, 0, 2), p2(0, 100, 2), p3(90, 100, 2);
  FloatRect tex(0, 0, 1, 1);
  bool empty = false;
  EXPECT_FALSE(TrimQuadToPart(p0, p1, p2, p3, tex, FloatRect(0.5f, 0.5f, 1, 1), empty));
}

TEST_F(DrawHelpers, RotatedQuadAndLines) {
  const Vec2 corners[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  DrawQuadRotated({0, 0}, corners, 90.0f, FloatRect(0, 0, 1, 1), Color(), 3.0f);
  const auto& v = LastDraw().vertices;
  // (1, -1) turned 90 degrees (clockwise on a y-down screen) lands on (1, 1).
  EXPECT_NEAR(v[1].x, 1.0f, 1e-5f);
  EXPECT_NEAR(v[1].y, 1.0f, 1e-5f);
  EXPECT_EQ(v[1].z, 3.0f);

  DrawLine({0, 10, 2}, {100, 10, 2}, Color(), 2.0f);
  const auto& l = LastDraw().vertices;
  EXPECT_FLOAT_EQ(std::fabs(l[0].y - l[2].y), 4.0f);  // twice the width
  EXPECT_FLOAT_EQ(l[0].x, 0.0f);
  EXPECT_FLOAT_EQ(l[1].x, 100.0f);

  rec.draws.clear();
  // The rect frame is drawn as four separate draws. DrawCallCount is not cleared in between, so
  // the total is 6: one for the rotated quad, one for the line and four for the frame.
  DrawRectFrame({0, 0}, {10, 20}, Color(), 1.0f);
  ASSERT_EQ(rec.draws.size(), 4u);
  EXPECT_EQ(DrawCallCount, 6u);
}

// Only one previous matrix is saved: the second push overwrites the saved one, so the first pop
// restores `first`, and a second pop leaves `first` in place.
TEST_F(DrawHelpers, PushTransformKeepsOneLevel) {
  Matrix4 first = Matrix4::Translation(1, 0, 0), second = Matrix4::Translation(2, 0, 0);
  PushTransform(&first);
  PushTransform(&second);
  EXPECT_EQ(rec.model, second);
  PopTransform();
  EXPECT_EQ(ModelMatrix, first);  // the first push's matrix, not the initial one
  EXPECT_EQ(rec.model, first);
  PopTransform();
  EXPECT_EQ(ModelMatrix, first);
  // ModelMatrix is global, so it is reset here and later tests do not inherit it.
  ModelMatrix.SetIdentity();
}

// Each call applies the clip at once and returns the clip it replaces, so callers can nest clips
// and restore them.
TEST_F(DrawHelpers, ScissorClipsAtOnceAndGivesBackThePreviousClip) {
  const FloatRect clip(10, 20, 110, 70);
  EXPECT_EQ(SetScissorRect(clip), FloatRect());
  EXPECT_TRUE(rec.scissorOn);
  EXPECT_EQ(rec.scissor, clip);
  const FloatRect inner(12, 22, 50, 40);
  EXPECT_EQ(SetScissorRect(inner), clip);
  EXPECT_EQ(rec.scissor, inner);
  EXPECT_EQ(SetScissorRect(clip), inner);
  EXPECT_EQ(SetScissorRect(FloatRect()), clip);  // equal corners: no clip
  EXPECT_FALSE(rec.scissorOn);
}

// Every quad goes into one triangle list, six vertices per quad. Quad 0 has angle 0 and keeps its
// reversed corners, which is why x = 100 comes first. Quad 1 has a tiny non-zero angle, takes the
// rotated path, is rebuilt from its centre and half-extents, and starts near x 0. Its texture rect
// is scaled per axis: 0.5 * 2 = 1 and 0.5 * 4 = 2.
TEST_F(DrawHelpers, RenderCacheBatchesInOneDraw) {
  std::vector<RenderCacheStruct> quads(3);
  quads[0].rect = FloatRect(100, 0, 0, 50);  // reversed corners show which path ran
  quads[0].texRect = FloatRect(0, 0, 0.5f, 0.5f);
  quads[1].rect = FloatRect(100, 0, 0, 50);
  quads[1].angle = 1e-4f;
  quads[2].rect = FloatRect(0, 0, 10, 10);
  quads[2].angle = 90.0f;
  DrawRenderCache(quads, {2.0f, 4.0f});
  ASSERT_EQ(rec.draws.size(), 1u);
  const auto& v = LastDraw().vertices;
  ASSERT_EQ(v.size(), 18u);
  EXPECT_EQ(v[0].x, 100.0f);  // angle 0: corners as given
  EXPECT_EQ(v[4].u, 1.0f);    // 0.5 x scale 2
  EXPECT_EQ(v[4].v, 2.0f);    // 0.5 x scale 4
  EXPECT_NEAR(v[6].x, 0.0f, 1e-2f);  // rotated path: centre and half-extents
  EXPECT_NEAR(v[6].y, 0.0f, 1e-2f);
  // Two triangles per quad: TL TR BL, TR BR BL.
  EXPECT_EQ(v[3].x, v[1].x);
  EXPECT_EQ(v[5].y, v[2].y);
  EXPECT_EQ(TriangleCount, 6u);
  EXPECT_EQ(DrawCallCount, 1u);
  EXPECT_GE(ScratchCapacity, 18u);

  // The scratch buffer only grows; drawing a single quad afterwards keeps its capacity.
  const size_t cap = ScratchCapacity;
  DrawRenderCache({quads[0]}, {1, 1});
  EXPECT_EQ(ScratchCapacity, cap);  // never shrinks
  EXPECT_EQ(LastDraw().vertices.size(), 6u);
}

TEST_F(DrawHelpers, RadialFillSegments) {
  const FloatRect r(0, 0, 80, 80), tex(0, 0, 1, 1);
  struct Case {
    float fraction;
    size_t vertices;
  } cases[] = {{0.0f, 3}, {0.1f, 3}, {0.125f, 3}, {0.13f, 6}, {0.25f, 6}, {0.3f, 9}, {0.99f, 24}, {1.0f, 24}};
  for (const Case& c : cases) {
    auto v = BuildRadialFill(r, true, tex, Color(), c.fraction);
    EXPECT_EQ(v.size(), c.vertices) << c.fraction;
    EXPECT_EQ(v[0].x, 40.0f);  // every triangle starts at the centre
    EXPECT_EQ(v[1].x, 40.0f);  // ... and 12 o'clock
    EXPECT_EQ(v[1].y, 0.0f);
  }
  auto zero = BuildRadialFill(r, true, tex, Color(), 0.0f);
  EXPECT_EQ(zero[2].x, zero[1].x);  // zero area
  EXPECT_EQ(zero[2].y, zero[1].y);

  // Clockwise goes right first, the other way left; the texture follows the positions.
  auto cw = BuildRadialFill(r, true, tex, Color(), 0.0625f);
  auto ccw = BuildRadialFill(r, false, tex, Color(), 0.0625f);
  EXPECT_FLOAT_EQ(cw[2].x, 60.0f);
  EXPECT_FLOAT_EQ(ccw[2].x, 20.0f);
  EXPECT_FLOAT_EQ(cw[2].u, 0.75f);

  auto quarter = BuildRadialFill(r, true, tex, Color(), 0.25f);
  EXPECT_EQ(quarter[5].x, 80.0f);  // ends at the right middle
  EXPECT_EQ(quarter[5].y, 40.0f);

  // Build calls draw nothing, so the count of 8 is the full fill's eight triangles alone.
  DrawRadialFill(r, true, tex, Color(), 1.0f);
  EXPECT_EQ(LastDraw().kind, RecordingRenderer::Draw::kTriangles);
  EXPECT_EQ(TriangleCount, 8u);
}

}  // namespace
