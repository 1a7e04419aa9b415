// A layer drawn through the cache must leave the same bytes on the screen as the layer drawn
// directly, frame after frame, and must be drawn again whenever anything it shows changed.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Render/CachedLayer.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RendererOpenGL.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Texture/Texture.h"
#include "GLFixture.h"
#include "Platform/GLWorker.h"

namespace {

// Pixels that differ, and where the first is (from the top-left).
std::string Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t n = 0, first = a.size();
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) {
      ++n;
      if (first == a.size()) first = i;
    }
  if (n == 0) return "";
  return std::to_string(n) + " bytes, first at " + std::to_string((first / 4) % kWindowW) + "," +
         std::to_string(kWindowH - 1 - (int)(first / 4 / kWindowW)) + " channel " + std::to_string(first % 4) + ": " +
         std::to_string(a[first]) + " vs " + std::to_string(b[first]);
}

void MakeTexture(Texture& t, int w, int h, const std::vector<uint8_t>& px) {
  t.imageWidth = t.textureWidth = w;
  t.imageHeight = t.textureHeight = h;
  t.glName = MainRenderer->CreateTexture(w, h, px.data(), kTexFormatRGBA, 0, 0);
}

std::vector<uint8_t> Checker(uint8_t a, uint8_t b) {
  std::vector<uint8_t> px;
  for (int i = 0; i < 64; ++i) {
    const bool on = ((i % 8) + (i / 8)) % 2;
    px.insert(px.end(), {uint8_t(on ? a : 30), uint8_t(on ? 90 : b), uint8_t(i * 3), 255});
  }
  return px;
}

class CachedLayerGL : public ::testing::Test {
 public:
  void SetUp() override {
    REQUIRE_GL();
    gl = static_cast<RendererOpenGL*>(MainRenderer);
    ResetDrawState();
    ScissorRect = FloatRect();
    ApplyDrawState();
    SetTexture(nullptr);
    MakeTexture(meadow, 8, 8, Checker(220, 60));
    MakeTexture(chip, 8, 8, Checker(40, 250));
  }
  void TearDown() override {
    if (!GLReady()) return;
    layer.Release();
    CachedLayer::FreeRetiredTargets(true);
    SetTexture(nullptr);
    for (Texture* t : {&meadow, &chip}) MainRenderer->DeleteTexture(t);
    ScissorRect = FloatRect();
    ResetDrawState();
    ApplyDrawState();
  }

  // The bottom layers: an opaque picture over the screen, translucent cells in every blend mode
  // (the steady part), a row of chips, a moved quad; they end with `chip` bound, a model transform
  // and the additive blend.
  void DrawBottom() {
    DrawMeadow();
    SetTexture(&chip);
    const int modes[] = {kBlendModeAlpha, kBlendModePremultiplied, kBlendModeMultiply, kBlendModeCopy};
    for (int i = 0; i < 12; ++i) {
      SetBlendMode(modes[i % 4]);
      DrawQuadCentered({40.0f + 45 * i, 100}, {40, 50}, FloatRect(0, 0, 1, 1),
                       Color(1, cellGreen, i / 12.0f, 0.2f + i * 0.06f));
    }
    CachedLayer::MarkSteadyPart();
    SetBlendMode(kBlendModeAlpha);
    for (int i = 0; i < chips; ++i)
      DrawQuadRotated({70.0f + 55 * i, 330}, std::vector<Vec2>{{50, 310}, {90, 310}, {50, 350}, {90, 350}}.data(),
                      i == 3 ? chipTurn : 0.0f, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 0.85f), 2.0f);
    Matrix4 shift = Matrix4::Translation(30, 200, 0);
    PushTransform(&shift);
    SetBlendMode(kBlendModeAdditive);
    DrawQuadCentered({100, 100}, {120, 80}, FloatRect(0, 0, 2, 2), Color(0.3f, 0.2f, 0.1f, 0.9f));
  }
  // Drawn over the layer every frame; relies on the state the layer left (bound texture, blend,
  // transform), as the game's upper layers do.
  void DrawTop(float x) {
    DrawQuadCentered({x, 50}, {60, 60}, FloatRect(0, 0, 1, 1), Color(0.5f, 0.5f, 1, 0.7f));
    PopTransform();
    SetBlendMode(kBlendModeAlpha);
    DrawQuadCentered({x, 400}, {80, 40}, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 0.5f));
  }
  std::vector<uint8_t> Frame(bool cached, float x) {
    Color black(0, 0, 0, 1);
    MainRenderer->Clear(&black);
    if (cached)
      layer.Draw([this] { DrawBottom(); });
    else
      DrawBottom();
    DrawTop(x);
    return ReadScreen();
  }

  // A hint under a tutorial: the meadow (steady), chips of `size` at `chips` pulsing under the
  // shade, the shade over the window, then the character over it at `character`.
  void DrawShadedChips(const std::vector<Vec2>& chips, float size, Vec2 character) {
    DrawMeadow();
    CachedLayer::MarkSteadyPart();
    SetTexture(&chip);
    for (const Vec2& c : chips) DrawQuadCentered(c, {size, size}, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 0.9f));
    SetTexture(nullptr);
    DrawQuadCentered({kWindowW / 2.0f, kWindowH / 2.0f}, {(float)kWindowW, (float)kWindowH}, FloatRect(0, 0, 1, 1),
                     Color(0, 0, 0.1f, 0.5f));
    CachedLayer::MarkSteadyPart();
    SetTexture(&chip);
    DrawQuadCentered(character, {50, 70}, FloatRect(0, 0, 1, 1), Color(1, 0.8f, 0.6f, 1));
  }

  // One frame of `calls` drawn directly, then through the layer with its samples counted: the
  // bytes differing between the two ("" when none) and the layer's samples.
  std::pair<std::string, GLuint> DirectAndCached(const std::function<void()>& calls) {
    const std::vector<uint8_t> direct = DrawnDirectly(calls);
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    layer.Draw(calls);
    MainRenderer->Flush();
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    return {Difference(direct, ReadScreen()), samples};
  }

  // One frame of `calls` drawn directly, then through the layer: the bytes differing between the
  // two ("" when none) and the draws the layer sent.
  std::pair<std::string, uint32_t> DirectAndCachedDraws(const std::function<void()>& calls) {
    const std::vector<uint8_t> direct = DrawnDirectly(calls);
    const uint32_t before = DrawCallCount;
    layer.Draw(calls);
    MainRenderer->Flush();
    return {Difference(direct, ReadScreen()), DrawCallCount - before};
  }

  // The draws `calls` send drawn directly.
  uint32_t DirectDraws(const std::function<void()>& calls) {
    Color black(0, 0, 0, 1);
    MainRenderer->Clear(&black);
    const uint32_t before = DrawCallCount;
    calls();
    MainRenderer->Flush();
    return DrawCallCount - before;
  }

  // `calls` drawn on the cleared screen: the bytes, the screen cleared again for the layer.
  std::vector<uint8_t> DrawnDirectly(const std::function<void()>& calls) {
    Color black(0, 0, 0, 1);
    MainRenderer->Clear(&black);
    calls();
    std::vector<uint8_t> direct = ReadScreen();
    MainRenderer->Clear(&black);
    return direct;
  }

  // The board (steady), a chip that slides away, a shade over all of it and a character that
  // walks up to where the chip was, 20 frames drawn directly and through the layer, compared:
  // the frames the layer updated by area.
  int SlideUnderWalker() {
    auto layerCalls = [this](int frame) {
      DrawMeadow();
      CachedLayer::MarkSteadyPart();
      SetTexture(&chip);
      DrawQuadCentered({100.0f + 25.0f * (float)frame, 100}, {60, 60}, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 0.9f));
      SetTexture(nullptr);
      DrawQuadCentered({kWindowW / 2.0f, kWindowH / 2.0f}, {(float)kWindowW, (float)kWindowH}, FloatRect(0, 0, 1, 1),
                       Color(0, 0, 0.1f, 0.5f));
      CachedLayer::MarkSteadyPart();
      SetTexture(&chip);
      DrawQuadCentered({170, 420.0f - 20.0f * (float)frame}, {50, 70}, FloatRect(0, 0, 1, 1), Color(1, 0.8f, 0.6f, 1));
    };
    int updated = 0;
    for (int i = 0; i < 20; ++i) {
      const auto [difference, draws] = DirectAndCachedDraws([&] { layerCalls(i); });
      EXPECT_EQ(difference, "") << "frame " << i << ", outcome " << layer.LastOutcome();
      updated += layer.LastOutcome() == CachedLayer::kUpdated;
    }
    return updated;
  }

  // The meadow over the whole window, alpha-blended: most layers' first call.
  void DrawMeadow(float alpha = 1) {
    SetBlendMode(kBlendModeAlpha);
    SetTexture(&meadow);
    DrawScreenQuad(Vec2(kWindowW / 2.0f, kWindowH / 2.0f), Color(1, 1, 1, alpha));
  }

  RendererOpenGL* gl = nullptr;
  Texture meadow{"meadow"}, chip{"chip"};
  CachedLayer layer;
  float cellGreen = 0.5f;
  int chips = 6;
  float chipTurn = 0;  // the fourth chip's, in degrees
};

TEST_F(CachedLayerGL, SameBytesAsDirectWhileDrawnThenReusedThenChanged) {
  struct Step {
    float green;  // of the cells, in the steady part
    int chips;
    float turn;   // of one chip
    CachedLayer::Outcome expected;
  };
  // Direct the first time, into the textures when repeated (the steady part's, then the full one in
  // the next frames: half the window copied a frame, the full texture's bottom half drawn again
  // and copied back), then reused. A chip turning updates
  // the texture around it (turning on, it is left out of the texture until it comes to rest);
  // a chip more or less is drawn over the steady part's texture (and the full texture made again
  // once the calls repeat); a change in the steady part is drawn directly and cached again once
  // it repeats.
  const Step steps[] = {
      {0.5f, 6, 0, CachedLayer::kDirect},        {0.5f, 6, 0, CachedLayer::kSteadyReused},
      {0.5f, 6, 0, CachedLayer::kSteadyReused},  {0.5f, 6, 0, CachedLayer::kRendered},
      {0.5f, 6, 0, CachedLayer::kUpdated},       {0.5f, 6, 0, CachedLayer::kReused},        {0.5f, 6, 10, CachedLayer::kUpdated},
      {0.5f, 6, 25, CachedLayer::kUpdated},      {0.5f, 6, 25, CachedLayer::kUpdated},
      {0.5f, 6, 25, CachedLayer::kReused},
      {0.5f, 5, 25, CachedLayer::kSteadyReused}, {0.5f, 5, 30, CachedLayer::kRendered},
      {0.5f, 5, 35, CachedLayer::kUpdated},      {0.5f, 6, 40, CachedLayer::kSteadyReused},
      {0.5f, 6, 40, CachedLayer::kRendered},     {0.5f, 6, 0, CachedLayer::kUpdated},
      {0.7f, 6, 0, CachedLayer::kDirect},        {0.7f, 6, 0, CachedLayer::kSteadyReused},
      {0.7f, 6, 0, CachedLayer::kSteadyReused},  {0.7f, 6, 0, CachedLayer::kRendered},
      {0.7f, 6, 0, CachedLayer::kUpdated},       {0.7f, 6, 0, CachedLayer::kReused},        {0.5f, 6, 0, CachedLayer::kDirect}};
  float x = 100;
  for (const Step& step : steps) {
    cellGreen = step.green;
    chips = step.chips;
    chipTurn = step.turn;
    x += 37;  // the top layer moves every frame
    const std::vector<uint8_t> direct = Frame(false, x);
    const std::vector<uint8_t> cached = Frame(true, x);
    EXPECT_EQ(layer.LastOutcome(), step.expected) << "green " << step.green << " frame at x " << x;
    EXPECT_EQ(Difference(direct, cached), "") << "outcome " << layer.LastOutcome() << " at x " << x;
  }
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(CachedLayerGL, NoFrameCopiesMoreThanHalfTheWindow) {
  // A copy of the window costs the rasterizer what drawing it does: the steady part's texture and
  // the full one are each filled half a window a frame, the full one's second half drawn again
  // from the steady part's texture. Settling, a change after the mark, one before it: no frame
  // copies more than half the window, each gives the direct bytes, and the layer settles.
  const uint64_t half = (uint64_t)kWindowW * kWindowH / 2;
  struct Step {
    float green;
    float turn;
  };
  const Step steps[] = {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 20},
                        {0.5f, 20}, {0.5f, 20}, {0.5f, 20}, {0.7f, 20}, {0.7f, 20}, {0.7f, 20}, {0.7f, 20},
                        {0.7f, 20}, {0.7f, 20}, {0.7f, 20}};
  uint64_t total = 0;
  int frame = 0;
  for (const Step& step : steps) {
    cellGreen = step.green;
    chipTurn = step.turn;
    const std::vector<uint8_t> direct = Frame(false, 200);
    const std::vector<uint8_t> cached = Frame(true, 200);
    EXPECT_EQ(Difference(direct, cached), "") << "frame " << frame << ", outcome " << layer.LastOutcome();
    EXPECT_LE(layer.LastCopiedPixels(), half + kWindowW * 4) << "frame " << frame << ", outcome " << layer.LastOutcome();
    total += layer.LastCopiedPixels();
    ++frame;
  }
  EXPECT_EQ(layer.LastOutcome(), CachedLayer::kReused);
  // Two fills of each texture, give or take the areas around the turning chip.
  EXPECT_GE(total, 2 * (uint64_t)kWindowW * kWindowH);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(CachedLayerGL, AFewAreasReachedByManyDrawsAreDrawnOverTheSteadyPart) {
  // Three stacks of pictures far apart over a steady meadow, each picture its own draw (the
  // textures take turns), the top one of each swaying: drawing each area with the draws that
  // reach it would send more draws than the calls after the mark do once over the steady part's
  // texture, which shades little more.
  int frame = 0;
  auto layerCalls = [&] {
    DrawMeadow();
    CachedLayer::MarkSteadyPart();
    for (int stack = 0; stack < 3; ++stack)
      for (int i = 0; i < 8; ++i) {
        const bool sways = frame >= 8 && i == 7;
        SetTexture(i % 2 ? &chip : &meadow);
        DrawQuadCentered({100.0f + 220 * stack + (sways ? (float)(frame % 3) * 4 : 0.0f), 100.0f + 120 * stack},
                         {80.0f - 4 * i, 60.0f - 3 * i}, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 0.8f));
      }
  };
  const uint32_t direct = DirectDraws(layerCalls);
  for (frame = 0; frame < 16; ++frame) {
    const auto [difference, draws] = DirectAndCachedDraws(layerCalls);
    EXPECT_EQ(difference, "") << "frame " << frame << ", outcome " << layer.LastOutcome();
    if (frame >= 10) {
      EXPECT_EQ(layer.LastOutcome(), CachedLayer::kUpdated) << "frame " << frame;
      EXPECT_LE(draws, direct + 1) << "frame " << frame;
    }
  }
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(CachedLayerGL, WarmingUpTouchesOnlyACornerAndLeavesTheFramesAsTheyWere) {
  // A frame with the warm-up between its bottom and top layers (as a loader's step comes before
  // the frame's drawing, which relies on the state left to it) against the same frame without.
  auto frame = [this](CachedLayer* warmed) {
    Color black(0, 0, 0, 1);
    MainRenderer->Clear(&black);
    DrawBottom();
    if (warmed) {
      int made = 0;
      while (warmed->MakeTexture()) ++made;
      EXPECT_EQ(made, warmed == &layer ? 2 : 0) << "textures made";
      warmed->WarmUp();
      EXPECT_EQ(ScissorRect.x0, ScissorRect.x1) << "no scissor left on";
    }
    DrawTop(200);
    return ReadScreen();
  };
  // The box holding the pixels that differ (from the top-left; x1 < 0 when none).
  struct Box {
    int x0 = kWindowW, y0 = kWindowH, x1 = -1, y1 = -1;
  };
  auto changed = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Box box;
    for (size_t i = 0; i < a.size(); i += 4)
      if (std::memcmp(&a[i], &b[i], 4) != 0) {
        const int x = (int)(i / 4) % kWindowW, y = kWindowH - 1 - (int)(i / 4 / kWindowW);
        box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
      }
    return box;
  };
  const std::vector<uint8_t> plain = frame(nullptr);
  const Box corner = changed(plain, frame(&layer));
  EXPECT_LE(corner.x1, 3) << "changed from " << corner.x0 << "," << corner.y0;
  EXPECT_LE(corner.y1, 3) << "changed from " << corner.x0 << "," << corner.y0;
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

  // The layer's frames after it run as they do from scratch: drawn directly, then its textures
  // filled, then reused, with the bytes of direct drawing.
  const CachedLayer::Outcome outcomes[] = {CachedLayer::kDirect,   CachedLayer::kSteadyReused,
                                           CachedLayer::kSteadyReused, CachedLayer::kRendered,
                                           CachedLayer::kUpdated,  CachedLayer::kReused};
  for (CachedLayer::Outcome expected : outcomes) {
    const std::vector<uint8_t> direct = Frame(false, 200);
    const std::vector<uint8_t> cached = Frame(true, 200);
    EXPECT_EQ(layer.LastOutcome(), expected);
    EXPECT_EQ(Difference(direct, cached), "") << "outcome " << layer.LastOutcome();
  }

  // Where layers draw directly, it does nothing at all.
  CachedLayer::allowed = false;
  CachedLayer off;
  EXPECT_LT(changed(plain, frame(&off)).x1, 0);
  CachedLayer::allowed = true;
}

TEST_F(CachedLayerGL, AreasChangedOnlyAfterTheLastMarkComeFromItsTexture) {
  // The board (steady), a chip that slides away, a shade over all of it and a character that
  // walks up to where the chip was, as a tutorial's over a bobbing HUD counter. The part before
  // the last mark gets a texture of its own; it must follow the chip, or the character uncovers
  // a stale one.
  EXPECT_GE(SlideUnderWalker(), 15);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(CachedLayerGL, TexturesAskedForAheadAreMadeOffTheFrameThreadAndTakenByTheirOwnUse) {
  // A loader's steps ask for them while the texture maker's thread is held up: nothing is made
  // here, and nothing waits for it.
  ASSERT_TRUE(GLWorkerRunning());
  CachedLayer::FreeRetiredTargets(true);
  auto holdMaker = [](std::promise<void>& go) { PostGLJob([waiting = go.get_future().share()] { waiting.wait(); }); };
  std::promise<void> go;
  holdMaker(go);
  struct Case {
    bool fromClear, upper;
    int asked;  // the full texture, the steady part's, the one before a second mark
  };
  size_t pool = 0;
  for (const Case& c : {Case{false, false, 2}, Case{false, true, 3}, Case{true, false, 1}}) {
    CachedLayer other;
    other.redrawFromClear = c.fromClear;
    int asked = 0;
    while (other.MakeTexture(c.upper) && asked < 5) ++asked;
    EXPECT_EQ(asked, c.asked) << "from clear " << c.fromClear << ", upper " << c.upper;
    EXPECT_FALSE(other.MakeTexture(c.upper));  // each asked for once
    CachedLayer::FreeRetiredTargets();         // and none freed while on its way
    pool += (size_t)c.asked;
    EXPECT_EQ(CachedLayer::RetiredTargets(), pool);
  }
  go.set_value();
  CachedLayer::FreeRetiredTargets(true);

  std::promise<void> goAgain;
  holdMaker(goAgain);
  int asked = 0;
  while (layer.MakeTexture(true) && asked < 5) ++asked;
  ASSERT_EQ(asked, 3);
  goAgain.set_value();
  // A tutorial's shade over a sliding chip, its character walking: each texture taken in turn,
  // none made here (one made would leave its own in the pool), the bytes as drawn directly.
  EXPECT_GE(SlideUnderWalker(), 15);
  EXPECT_EQ(CachedLayer::RetiredTargets(), 0u);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(CachedLayerGL, MovingPartsStayOutOfTheTextureUntilTheyRest) {
  // A character over a shade walks, rests, walks again, while a chip under the shade pulses
  // beside it for a while. What keeps moving is drawn again each frame and not copied into the
  // full texture; the full texture goes on the screen only around it; once it rests the texture
  // catches up, and the frame after is the texture alone.
  struct Step {
    float walk;  // the character's offset
    float pulse;  // the chip's growth
    CachedLayer::Outcome expected;
  };
  const Step steps[] = {
      {0, 0, CachedLayer::kDirect},         {0, 0, CachedLayer::kSteadyReused}, {0, 0, CachedLayer::kSteadyReused},
      {0, 0, CachedLayer::kRendered},       {0, 0, CachedLayer::kUpdated},      {0, 0, CachedLayer::kReused},
      {8, 0, CachedLayer::kUpdated},        {16, 0, CachedLayer::kUpdated},     {24, 0, CachedLayer::kUpdated},
      {32, 0, CachedLayer::kUpdated},       {40, 4, CachedLayer::kSteadyReused}, {40, 8, CachedLayer::kSteadyReused},
      {40, 12, CachedLayer::kRendered},     {40, 12, CachedLayer::kUpdated},    {40, 12, CachedLayer::kReused},
      {40, 12, CachedLayer::kReused},       {48, 12, CachedLayer::kSteadyReused},
      {56, 12, CachedLayer::kSteadyReused}, {56, 12, CachedLayer::kRendered},   {56, 12, CachedLayer::kUpdated},
      {56, 12, CachedLayer::kReused}};
  float walk = 0, pulse = 0;
  auto layerCalls = [&] { DrawShadedChips({{260, 200}}, 60 + pulse, {200 + walk, 220}); };

  for (const Step& step : steps) {
    walk = step.walk;
    pulse = step.pulse;
    const auto [difference, samples] = DirectAndCached(layerCalls);
    EXPECT_EQ(layer.LastOutcome(), step.expected) << "walk " << walk << ", pulse " << pulse;
    EXPECT_EQ(difference, "") << "walk " << walk << ", pulse " << pulse;
    if (layer.LastOutcome() == CachedLayer::kUpdated && pulse == 0 && walk > 16) {
      // The window once, and the character once more: nothing under it twice.
      EXPECT_LE(samples, (GLuint)(kWindowW * kWindowH + 50 * 70 * 2)) << "walk " << walk;
    }
  }
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(CachedLayerGL, PulsingChipsUnderAWalkingCharacterCostTheirOwnAreas) {
  // Six chips far apart pulse under a shade (a hint) while a character over the shade walks
  // across one of them. Each frame gives the direct bytes. While they pulse, each chip's area is
  // drawn again on its own (not joined with the character's or a far chip's) and the character
  // comes from the texture of all under it: the window once, each chip's area about three times
  // (the copy under it, the chip, the shade) and the character's twice.
  struct Step {
    float walk;
    float pulse;
  };
  std::vector<Step> steps{{0, 0}, {0, 0}, {0, 0}};
  for (int i = 1; i <= 17; ++i) steps.push_back({6.0f * (float)i, (float)((i % 4) * 3)});
  for (int i = 0; i < 8; ++i) steps.push_back({102, 0});
  float walk = 0, pulse = 0;
  const std::vector<Vec2> chipAt{{80, 100}, {320, 100}, {560, 100}, {80, 380}, {320, 380}, {560, 380}};
  auto layerCalls = [&] { DrawShadedChips(chipAt, 50 + pulse, {260 + walk, 370}); };

  // A chip's area at its largest: grown by 9, padded by 2 on each side; the character's, one step
  // of its walk wider.
  const GLuint chipArea = 63 * 63, characterArea = (50 + 6 + 4) * (70 + 4);
  int pulsing = 0;
  for (size_t k = 0; k < steps.size(); ++k) {
    walk = steps[k].walk;
    pulse = steps[k].pulse;
    const uint64_t changesBefore = gl->TextureChanges();
    const auto [difference, samples] = DirectAndCached(layerCalls);
    EXPECT_EQ(difference, "") << "frame " << k << ", outcome " << layer.LastOutcome();
    // Copies back into the textures cost as much as drawing: when the chips start or stop
    // pulsing, their areas are copied back a few in each frame, not all six (twice) in one.
    if (layer.LastOutcome() == CachedLayer::kUpdated) {
      EXPECT_LE(gl->TextureChanges() - changesBefore, 4u) << "frame " << k;
    }
    if (k >= 7 && k < 20) {
      // Pulsing (after the first frames, which make the textures, half the window copied in each).
      EXPECT_EQ(layer.LastOutcome(), CachedLayer::kUpdated) << "frame " << k;
      EXPECT_LE(samples, (GLuint)(kWindowW * kWindowH) + 6 * 3 * chipArea + 3 * characterArea) << "frame " << k;
      ++pulsing;
    }
  }
  EXPECT_EQ(pulsing, 13);
  // At rest again: caught up, then the texture alone.
  EXPECT_EQ(layer.LastOutcome(), CachedLayer::kReused);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(CachedLayerGL, ACharacterOverAPulsingChipDrawsTheirOverlapOnce) {
  // A character over the shade sways while the chip under it pulses: its area comes from the
  // texture under the mark, the chip's is drawn in full, and where they overlap only the chip's
  // drawing is done. Over the chip the frames cost what they cost with the character beside it.
  const float chipAreaSide = 80, characterW = 64, characterH = 84;  // the areas at most, on blocks
  std::vector<GLuint> totals;
  for (const float beside : {120.0f, 0.0f}) {
    layer.Invalidate();
    GLuint total = 0;
    for (int i = 0; i < 13; ++i) {
      const float pulse = (float)(i % 3) * 4, sway = (float)(i % 2) * 3;
      const auto [difference, samples] = DirectAndCached(
          [&] { DrawShadedChips({{300, 220}}, 60 + pulse, {300 + beside + sway, 230}); });
      EXPECT_EQ(difference, "") << "beside " << beside << ", frame " << i << ", outcome " << layer.LastOutcome();
      if (i < 5) continue;
      EXPECT_EQ(layer.LastOutcome(), CachedLayer::kUpdated) << "beside " << beside << ", frame " << i;
      total += samples;
    }
    // The window once; the chip's area twice more (the chip, the shade), the character's once.
    const GLuint most = (GLuint)(kWindowW * kWindowH + 2 * chipAreaSide * chipAreaSide + characterW * characterH);
    EXPECT_LE(total, 8 * most) << "beside " << beside;
    totals.push_back(total);
  }
  // Over the chip no more than beside it, give or take the areas' edges.
  EXPECT_LE(totals[1], totals[0] + 8 * 200);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(CachedLayerGL, OverlappingAreasAreDrawnOnce) {
  // Two chips pulse under the shade, one down and to the right of the other: their areas are
  // kept apart (one rectangle around both would cost more) but overlap. The overlap is drawn
  // once: the pair costs less by it than the same chips apart.
  std::vector<GLuint> totals;
  for (const float apart : {200.0f, 30.0f}) {
    layer.Invalidate();
    GLuint total = 0;
    for (int i = 0; i < 13; ++i) {
      const float pulse = (float)(i % 3) * 4;
      const auto [difference, samples] =
          DirectAndCached([&] { DrawShadedChips({{200, 200}, {200 + apart, 200 + apart}}, 50 + pulse, {500, 400}); });
      EXPECT_EQ(difference, "") << "apart " << apart << ", frame " << i << ", outcome " << layer.LastOutcome();
      if (i < 5) continue;
      EXPECT_EQ(layer.LastOutcome(), CachedLayer::kUpdated) << "apart " << apart << ", frame " << i;
      total += samples;
    }
    totals.push_back(total);
  }
  // The areas (the chip at its largest, 58 pixels, padded, on blocks) overlap by 28 to 36 pixels
  // square: the copy around them gains it once, the areas' drawing (the steady part, the shade)
  // loses it twice. Drawn twice, it would cost more than apart.
  EXPECT_LE(totals[1], totals[0] - 8 * 20 * 20);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(CachedLayerGL, AnAreaDrawnAgainSendsOnlyTheDrawsThatReachIt) {
  // Rows of pictures, each its own draw (the textures take turns), under a band across the first
  // row; one picture of it sways. Its area is drawn again with the draws that reach it, however
  // many lie elsewhere: each draw sent after a change of texture costs the software rasterizer
  // a copy of its whole draw state.
  int rows = 1;
  float sway = 0;
  auto layerCalls = [&] {
    DrawMeadow();
    CachedLayer::MarkSteadyPart();
    for (int row = 0; row < rows; ++row)
      for (int i = 0; i < 10; ++i) {
        SetTexture(i % 2 ? &chip : &meadow);
        DrawQuadCentered({40.0f + 55 * i + (row == 0 && i == 4 ? sway : 0), 60.0f + 70 * row}, {40, 40},
                         FloatRect(0, 0, 1, 1), Color(1, 1, 1, 0.8f));
      }
    SetTexture(nullptr);
    DrawQuadCentered({kWindowW / 2.0f, 70}, {(float)kWindowW, 12}, FloatRect(0, 0, 1, 1), Color(0.2f, 0, 0.4f, 0.5f));
  };
  std::vector<uint32_t> sent;
  for (const int count : {1, 5}) {
    rows = count;
    layer.Invalidate();
    uint32_t most = 0;
    for (int frame = 0; frame < 10; ++frame) {
      sway = (float)(frame % 3) * 3;
      const auto [difference, draws] = DirectAndCachedDraws(layerCalls);
      EXPECT_EQ(difference, "") << rows << " rows, frame " << frame;
      if (frame < 5) continue;
      EXPECT_EQ(layer.LastOutcome(), CachedLayer::kUpdated) << rows << " rows, frame " << frame;
      most = std::max(most, draws);
    }
    sent.push_back(most);
  }
  EXPECT_EQ(sent[1], sent[0]);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(CachedLayerGL, ManyAreasAtOnceCostNoMoreDrawsThanDrawingDirectly) {
  // Rows of pictures, each its own draw, over a steady meadow; scattered ones sway for a few
  // frames, a different set each frame (a chain taken, the board settling), then all rest. With
  // the places left behind, more areas change than the layer draws again one by one: it draws
  // the calls after the steady part once over that part's texture, and copies the areas back
  // (a frame drawing the areas one by one sends more draws than drawing the layer directly).
  // Every frame gives the direct bytes, and once the full texture has caught up it alone does.
  int step = -1;
  auto layerCalls = [&] {
    DrawMeadow();
    CachedLayer::MarkSteadyPart();
    for (int row = 0; row < 5; ++row)
      for (int i = 0; i < 10; ++i) {
        const bool sways = step >= 0 && (row * 10 + i * 3 + step) % 7 == 0;
        SetTexture(i % 2 ? &chip : &meadow);
        DrawQuadCentered({40.0f + 55 * i + (sways ? 3.0f + step : 0.0f), 40.0f + 85 * row}, {40, 40},
                         FloatRect(0, 0, 1, 1), Color(1, 1, 1, 0.8f));
      }
  };
  const uint32_t direct = DirectDraws(layerCalls);
  uint32_t most = 0;
  int updated = 0;
  for (int frame = 0; frame < 60 && !(frame > 8 && layer.LastOutcome() == CachedLayer::kReused); ++frame) {
    step = frame >= 4 && frame < 8 ? frame : -1;
    const auto [difference, draws] = DirectAndCachedDraws(layerCalls);
    EXPECT_EQ(difference, "") << "frame " << frame << ", outcome " << layer.LastOutcome();
    if (step >= 6 && layer.LastOutcome() == CachedLayer::kUpdated) {
      ++updated;
      most = std::max(most, draws);
    }
  }
  EXPECT_EQ(updated, 2);
  EXPECT_LE(most, direct + 1);
  EXPECT_EQ(layer.LastOutcome(), CachedLayer::kReused);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(CachedLayerGL, ACustomDrawChangesItsScissorAndAreasComeFromTheClearedScreen) {
  // As the map: a custom draw of its own (here a clear in its colour) fills a column on each
  // side; a picture copied into the middle, in a scissor of its own; a translucent band over it
  // all, a walking quad. No marks: the areas that change are drawn again over the cleared screen,
  // with the full texture alone.
  float level = 0.2f, walk = 0, shift = 0;
  auto layerCalls = [&] {
    CustomDrawKey key;
    key.values[0] = level;
    key.fillsScissor = true;
    auto fill = [level] {
      glClearColor(level, 0.5f, 1 - level, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    };
    SetBlendMode(kBlendModeCopy);
    for (const FloatRect& column : {FloatRect(0, 0, 120, kWindowH), FloatRect(520, 0, kWindowW, kWindowH)}) {
      SetScissorRect(column);
      MainRenderer->DrawCustom(key, fill);
    }
    SetScissorRect(FloatRect());
    SetTexture(&meadow);
    DrawRectInClip(FloatRect(100 + shift, -10, 540 + shift, kWindowH + 10), FloatRect(120, 0, 520, kWindowH),
                   FloatRect(0, 0, 1, 1),
                   Color(1, 1, 1, 1));
    RestoreBlend();
    SetBlendMode(kBlendModeAlpha);
    SetTexture(&chip);
    DrawQuadCentered({kWindowW / 2.0f, 200}, {(float)kWindowW, 30}, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 0.5f));
    DrawQuadCentered({150.0f + walk, 300}, {50, 70}, FloatRect(0, 0, 1, 1), Color(1, 0.9f, 0.8f, 0.9f));
  };
  layer.redrawFromClear = true;
  struct Step {
    float level, walk, shift;
    CachedLayer::Outcome expected;
  };
  // The walker walks (its area moves on, kept out of the texture while it walks), the columns
  // change colour (their area, back into the texture at once), both at once; at rest, the
  // texture alone. The picture moving with the columns is too large a change: drawn directly.
  const Step steps[] = {{0.2f, 0, 0, CachedLayer::kDirect},    {0.2f, 0, 0, CachedLayer::kRendered},
                        {0.2f, 0, 0, CachedLayer::kReused},    {0.2f, 12, 0, CachedLayer::kUpdated},
                        {0.4f, 24, 0, CachedLayer::kUpdated},  {0.6f, 24, 0, CachedLayer::kUpdated},
                        {0.6f, 24, 0, CachedLayer::kReused},   {0.8f, 400, 0, CachedLayer::kUpdated},
                        {0.8f, 400, 0, CachedLayer::kReused},  {1.0f, 400, 0, CachedLayer::kUpdated},
                        {1.0f, 400, 0, CachedLayer::kReused},  {0.8f, 400, 8, CachedLayer::kDirect},
                        {0.8f, 400, 8, CachedLayer::kRendered}};
  for (const Step& step : steps) {
    level = step.level;
    walk = step.walk;
    shift = step.shift;
    const std::string difference = DirectAndCachedDraws(layerCalls).first;
    EXPECT_EQ(layer.LastOutcome(), step.expected) << "level " << level << ", walk " << walk;
    EXPECT_EQ(difference, "") << "level " << level << ", walk " << walk;
  }
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(CachedLayerGL, AreasFromTheClearedScreenUnderACopyInPiecesJoinedDownTheColumns) {
  // Two quads one under the other with the same left edge move every frame: the copy goes around
  // them in pieces, the pieces left of both joined into one, and their areas are drawn again over
  // the cleared screen without a fill. Each frame must match the direct drawing.
  float step = 0;
  auto layerCalls = [&] {
    DrawMeadow(0.8f);
    SetTexture(&chip);
    DrawQuadCentered({125, 125 + step}, {50, 50}, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 0.7f));
    DrawQuadCentered({140, 180 + step}, {80, 60}, FloatRect(0, 0, 1, 1), Color(1, 0.9f, 0.8f, 0.9f));
  };
  layer.redrawFromClear = true;
  for (int frame = 0; frame < 8; ++frame) {
    step = frame < 3 ? 0.0f : (float)(frame - 2) * 0.25f;
    const std::string difference = DirectAndCachedDraws(layerCalls).first;
    if (frame >= 3) { EXPECT_EQ(layer.LastOutcome(), CachedLayer::kUpdated) << "frame " << frame; }
    EXPECT_EQ(difference, "") << "frame " << frame;
  }
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Runs cached frames until the layer comes from its texture; false when it never does.
bool Settle(CachedLayerGL& t) {
  for (int i = 0; i < 8; ++i)
    if (t.Frame(true, 200), t.layer.LastOutcome() == CachedLayer::kReused) return true;
  return false;
}

TEST_F(CachedLayerGL, TextureChangesAndStartStateInvalidate) {
  // Each change comes after the layer settled on its texture; the next frame must be drawn anew
  // and match the direct drawing.
  const std::vector<uint8_t> fresh = Checker(120, 200);
  struct Change {
    const char* what;
    std::function<void()> apply, undo;
  };
  Matrix4 view = Matrix4::Translation(5, 3, 0);
  const Change changes[] = {
      {"new pixels under the same texture name",
       [&] {
         MainRenderer->DeleteTexture(&meadow);
         MakeTexture(meadow, 8, 8, fresh);
       },
       [] {}},
      {"the screen read into a texture the layer draws",
       [&] {
         MainRenderer->BindTexture(&chip);
         MainRenderer->CopyScreenToTexture(8, 8, 0, false);
         MainRenderer->BindTexture(BoundTexture);
       },
       [] {}},
      {"a scissor at the start", [] { SetScissorRect(FloatRect(50, 60, 400, 300)); },
       [] { SetScissorRect(FloatRect()); }},
      {"another view matrix",
       [&] {
         ViewMatrix = view;
         MainRenderer->SetViewMatrix(&view);
       },
       [] {
         ViewMatrix.SetIdentity();
         MainRenderer->SetViewMatrix(&ViewMatrix);
       }},
      {"invalidated", [this] { layer.Invalidate(); }, [] {}},
  };
  for (const Change& change : changes) {
    ASSERT_TRUE(Settle(*this)) << change.what;
    change.apply();
    const std::vector<uint8_t> cached = Frame(true, 200);
    EXPECT_EQ(layer.LastOutcome(), CachedLayer::kDirect) << change.what;
    EXPECT_EQ(Difference(Frame(false, 200), cached), "") << change.what;
    // Settled again under the change, the texture still gives the direct bytes.
    ASSERT_TRUE(Settle(*this)) << change.what;
    EXPECT_EQ(Difference(Frame(false, 200), Frame(true, 200)), "") << change.what << ", reused";
    change.undo();
  }

  // A layer that makes and frees a texture while it draws is drawn directly every time.
  Texture late("late");
  for (int i = 0; i < 3; ++i) {
    layer.Draw([&] {
      DrawBottom();
      MakeTexture(late, 8, 8, fresh);
      MainRenderer->DeleteTexture(&late);
    });
    EXPECT_EQ(layer.LastOutcome(), CachedLayer::kDirect) << "frame " << i;
    PopTransform();
  }
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(CachedLayerGL, LayerDrivingGLItselfIsDrawnDirectlyFromThen) {
  ASSERT_TRUE(Settle(*this));
  for (int i = 0; i < 3; ++i) {
    layer.Draw([this] {
      DrawBottom();
      g_shaderHost.UseShader(g_shaderHost.defaultShaderId);  // as code with its own GL drawing does
    });
    EXPECT_EQ(layer.LastOutcome(), CachedLayer::kDirect) << "frame " << i;
    PopTransform();
  }
  EXPECT_FALSE(layer.enabled);
}

}  // namespace

// A layer released as its scene leaves keeps its textures for the next layer of the window's size,
// which takes them instead of making its own and draws the same bytes from them; what is not taken
// goes one a frame: one of another size than the window at once, the others after kRetiredFrames.
TEST_F(CachedLayerGL, ReleasedTexturesServeTheNextLayerThenGoOneAFrame) {
  CachedLayer::FreeRetiredTargets(true);
  for (int i = 0; i < 12 && layer.LastOutcome() != CachedLayer::kReused; ++i) Frame(true, 100);
  ASSERT_EQ(layer.LastOutcome(), CachedLayer::kReused);
  layer.Release();
  const size_t kept = CachedLayer::RetiredTargets();
  ASSERT_GE(kept, 2u);  // the full texture and the steady part's

  CachedLayer next;
  for (int i = 0; i < 12 && next.LastOutcome() != CachedLayer::kReused; ++i) {
    const std::vector<uint8_t> direct = Frame(false, 100);
    Color black(0, 0, 0, 1);
    MainRenderer->Clear(&black);
    next.Draw([this] { DrawBottom(); });
    DrawTop(100);
    EXPECT_EQ(Difference(direct, ReadScreen()), "") << "frame " << i;
  }
  EXPECT_EQ(next.LastOutcome(), CachedLayer::kReused);
  EXPECT_EQ(CachedLayer::RetiredTargets(), kept - 2);

  next.Release();
  EXPECT_EQ(CachedLayer::RetiredTargets(), kept);
  std::unique_ptr<Texture> small;
  ASSERT_TRUE(CachedLayer::MakeTarget(*MainRenderer, small, 64, 64));
  CachedLayer::RetireTarget(small);
  EXPECT_FALSE(small);
  CachedLayer::FreeRetiredTargets();
  EXPECT_EQ(CachedLayer::RetiredTargets(), kept);  // the small one, at once
  for (int i = 1; i < CachedLayer::kRetiredFrames - 1; ++i) CachedLayer::FreeRetiredTargets();
  EXPECT_EQ(CachedLayer::RetiredTargets(), kept);
  for (size_t left = kept; left-- > 0;) {
    CachedLayer::FreeRetiredTargets();
    EXPECT_EQ(CachedLayer::RetiredTargets(), left);
  }
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}
