// The scene beneath a pop-up at rest is held as it stood: the held picture must be the bytes the
// layer drew, the layer drawn directly as soon as anything but its vertices changes, and held
// again once that repeats.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "Engine/Render/CachedLayer.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/CoveredScenePicture.h"
#include "Engine/Render/RendererOpenGL.h"
#include "Engine/Texture/Texture.h"
#include "GLFixture.h"
#include "Platform/GLWorker.h"

namespace {

void MakeTexture(Texture& t, uint8_t red, uint8_t green) {
  std::vector<uint8_t> px;
  for (int i = 0; i < 64; ++i) px.insert(px.end(), {uint8_t(i % 2 ? red : 20), green, uint8_t(i * 3), 255});
  t.imageWidth = t.textureWidth = t.imageHeight = t.textureHeight = 8;
  t.glName = MainRenderer->CreateTexture(8, 8, px.data(), kTexFormatRGBA, 0, 0);
}

class CoveredScenePictureGL : public ::testing::Test {
 public:
  void SetUp() override {
    REQUIRE_GL();
    ResetDrawState();
    ScissorRect = FloatRect();
    ApplyDrawState();
    SetTexture(nullptr);
    MakeTexture(meadow, 220, 60);
    MakeTexture(chip, 40, 250);
    MakeTexture(stone, 120, 120);
  }
  void TearDown() override {
    if (!GLReady()) return;
    held.Release();
    layer.Release();
    SetTexture(nullptr);
    for (Texture* t : {&meadow, &chip, &stone}) MainRenderer->DeleteTexture(t);
    ResetDrawState();
    ApplyDrawState();
  }

  // What the pop-up covers: a picture over the window, `chips` chips (the first at `chipX`), a
  // veil; it ends with the veil's state (no texture, alpha blend) and a transform pushed.
  void DrawBeneath() {
    SetBlendMode(kBlendModeAlpha);
    SetTexture(&meadow);
    DrawScreenQuad(Vec2(kWindowW / 2.0f, kWindowH / 2.0f), Color(1, 1, 1, 1));
    SetTexture(chipTexture);
    for (int i = 0; i < chips; ++i)
      DrawQuadCentered({chipX + 70.0f * i, 200}, {50, 50}, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 0.8f));
    SetTexture(nullptr);
    DrawQuadCentered({kWindowW / 2.0f, kWindowH / 2.0f}, {(float)kWindowW, (float)kWindowH}, FloatRect(0, 0, 1, 1),
                     Color(0, 0, 0.1f, 0.6f));
    Matrix4 shift = Matrix4::Translation(40, 30, 0);
    PushTransform(&shift);
  }
  // The pop-up: drawn with the state the beneath left (no texture bound, the transform).
  void DrawPopup() {
    DrawQuadCentered({300, 250}, {200, 150}, FloatRect(0, 0, 1, 1), Color(0.9f, 0.8f, 0.6f, 0.9f));
    PopTransform();
  }
  std::vector<uint8_t> Direct() {
    Color black(0, 0, 0, 1);
    MainRenderer->Clear(&black);
    DrawBeneath();
    DrawPopup();
    return ReadScreen();
  }
  // Through the held layer, the pop-up after it in a cached layer as the game draws it.
  std::vector<uint8_t> Held(bool* held) {
    Color black(0, 0, 0, 1);
    MainRenderer->Clear(&black);
    *held = this->held.Update([this] { DrawBeneath(); });
    layer.Draw([this] {
      this->held.Blit();
      DrawPopup();
    });
    return ReadScreen();
  }

  Texture meadow{"meadow"}, chip{"chip"}, stone{"stone"};
  Texture* chipTexture = &chip;
  int chips = 3;
  float chipX = 100;
  CoveredScenePicture held;
  CachedLayer layer;
};

TEST_F(CoveredScenePictureGL, HeldAsItStoodWhileOnlyVerticesMoveDrawnAgainOnAnyOtherChange) {
  struct Step {
    float chipX;
    int chips;
    Texture* texture;
    bool held;
    bool copied;   // drawn and copied into the texture
    float shownX;  // where the first chip shows: held as it stood, or where it is now
  };
  // Kept in two frames: the top half of the window copied, then the bottom half from the same
  // record drawn again.
  const Step steps[] = {
      {100, 3, &chip, false, false, 100},  // first seen: drawn directly
      {100, 3, &chip, false, false, 100},  // the same again: drawn, its top half kept
      {100, 3, &chip, true, true, 100},    // the same: drawn, the bottom half kept, held
      {130, 3, &chip, true, false, 100},   // a chip moved: held still
      {160, 3, &chip, true, false, 100},
      {160, 2, &chip, false, false, 160},  // a chip less: drawn directly as it now stands
      {160, 2, &stone, false, false, 160}, // another picture
      {170, 2, &stone, false, false, 170}, // only a chip moved since: kept as it now stands
      {180, 2, &stone, true, true, 170},   // held as it stood when the top half was kept
      {190, 2, &stone, true, false, 170},
      {200, 2, &stone, true, false, 170},
  };
  uint32_t redraws = 0;
  for (const Step& step : steps) {
    chips = step.chips;
    chipTexture = step.texture;
    chipX = step.shownX;
    const std::vector<uint8_t> expected = Direct();
    chipX = step.chipX;
    bool isHeld = !step.held;
    const std::vector<uint8_t> shown = Held(&isHeld);
    EXPECT_EQ(isHeld, step.held) << "chip at " << step.chipX;
    EXPECT_EQ(held.Redraws() - redraws, step.copied ? 1u : 0u) << "chip at " << step.chipX;
    redraws = held.Redraws();
    EXPECT_TRUE(shown == expected) << "chip at " << step.chipX << ", " << step.chips << " chips";
  }
  // The cached layer over it comes from its copy once the frames repeat.
  EXPECT_EQ(layer.LastOutcome(), CachedLayer::kReused);
  // A release, or the textures made ahead (as a pop-up opens), holds nothing: drawn directly,
  // kept as it repeats, and the layer over it from its copy again.
  chipX = 170;
  const std::vector<uint8_t> expected = Direct();
  for (bool prepare : {false, true}) {
    held.Release();
    layer.Release();
    std::promise<void> go;
    if (prepare) {
      // Nothing kept to take: both are made afresh, on the texture maker's thread (held up here).
      ASSERT_TRUE(GLWorkerRunning());
      CachedLayer::FreeRetiredTargets(true);
      PostGLJob([waiting = go.get_future().share()] { waiting.wait(); });
      EXPECT_TRUE(held.Prepare());
      EXPECT_TRUE(layer.Prepare());
      EXPECT_FALSE(held.Prepare());  // asked for once
      EXPECT_FALSE(layer.Prepare());
      CachedLayer::FreeRetiredTargets();  // one on its way is not freed
      EXPECT_EQ(CachedLayer::RetiredTargets(), 2u);
      go.set_value();
    }
    for (bool isHeldNow : {false, false, true, true, true}) {
      bool isHeld = !isHeldNow;
      EXPECT_TRUE(Held(&isHeld) == expected);
      EXPECT_EQ(isHeld, isHeldNow);
    }
    if (prepare) {
      EXPECT_EQ(CachedLayer::RetiredTargets(), 0u);  // each took its own
    }
    EXPECT_EQ(held.Redraws(), ++redraws);
    EXPECT_EQ(layer.LastOutcome(), CachedLayer::kReused);
  }
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(CoveredScenePictureGL, DrawnDirectlyWhenLayersAreNotAllowed) {
  CachedLayer::allowed = false;
  bool isHeld = true;
  const std::vector<uint8_t> shown = Held(&isHeld);
  CachedLayer::allowed = true;
  EXPECT_FALSE(isHeld);
  EXPECT_EQ(held.Redraws(), 0u);
  EXPECT_TRUE(shown == Direct());
}

}  // namespace
