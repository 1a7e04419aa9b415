// What buttons draw, checked on a recording renderer.
#include <gtest/gtest.h>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Texture/Texture.h"
#include "GuiFixtures.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/TimePartButton.h"

namespace {

void FakeLoad(Texture* t) { t->glName = 7; }

class ButtonDrawing : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    saved = MainRenderer;
    MainRenderer = &rec;
    SetTextureLoader(&FakeLoad);
    BoundTexture = nullptr;
  }
  void TearDown() override {
    SetTextureLoader(nullptr);
    BoundTexture = nullptr;
    MainRenderer = saved;
    RegistryTest::TearDown();
  }
  // The kinds and textures of everything drawn by `fn`.
  std::vector<std::pair<int, Texture*>> Record(const std::function<void()>& fn) {
    rec.draws.clear();
    rec.boundTextures.clear();
    BoundTexture = nullptr;
    fn();
    std::vector<std::pair<int, Texture*>> out;
    for (size_t i = 0; i < rec.draws.size(); ++i)
      out.push_back({rec.draws[i].kind, i < rec.boundTextures.size() ? rec.boundTextures[i] : nullptr});
    return out;
  }
  template <class T>
  T* Make() {
    return GUIElementRegistry::Add(new T(1, nullptr, {100, 100}, {100, 50}, &face, {100, 100}, {120, 60}, &faceHl));
  }

  RecordingRenderer rec;
  Renderer* saved = nullptr;
  Texture face{"face.png"}, faceHl{"face_hl.png"}, label{"label.png"}, clock{"clock.png"};
};

TEST_F(ButtonDrawing, LabelFirstThenTheFaceOfTheCurrentState) {
  Button* b = Make<Button>();
  b->labelTexture = &label;
  b->labelRect = {60, 90, 140, 110};
  using D = RecordingRenderer::Draw;
  EXPECT_EQ(Record([&] { b->Draw(); }),
            (std::vector<std::pair<int, Texture*>>{{D::kStrip, &label}, {D::kStrip, &face}}));
  b->isHighlighted = true;
  b->labelTexture = nullptr;
  EXPECT_EQ(Record([&] { b->Draw(); }), (std::vector<std::pair<int, Texture*>>{{D::kStrip, &faceHl}}));
  b->highlightedTexture = nullptr;
  EXPECT_TRUE(Record([&] { b->Draw(); }).empty());
}

TEST_F(ButtonDrawing, TimePartButtonFillsOnlyBetweenZeroAndOne) {
  Button* plain = Make<Button>();
  auto* timed = Make<TimePartButton>();
  timed->clockTexture = &clock;
  auto expected = Record([&] { plain->Draw(); });
  for (float p : {0.0f, 1.0f}) {
    timed->progress = p;
    EXPECT_EQ(Record([&] { timed->Draw(); }), expected) << p;
  }
  timed->progress = 0.25f;
  timed->isHighlighted = true;
  auto drawn = Record([&] { timed->Draw(); });
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].second, &clock);
  EXPECT_EQ(drawn[1].first, RecordingRenderer::Draw::kTriangles);
  EXPECT_TRUE(timed->isHighlighted);  // restored after the draw
}

TEST_F(ButtonDrawing, LabelsThatCannotFitDrawOnlyTheFace) {
  auto* text = Make<ButtonWithText>();
  text->SetText(u"Play", {0, 0, 0, 0}, {0, 0, 0, 0}, nullptr, nullptr);
  auto* stretched = Make<ButtonWithNonUniformText>();
  stretched->slots[0].text = u"Play";  // a label never given a rectangle
  auto faceOnly = Record([&] { Make<Button>()->Draw(); });
  EXPECT_EQ(Record([&] { text->Draw(); }), faceOnly);
  EXPECT_EQ(Record([&] { stretched->Draw(); }), faceOnly);
}

}  // namespace
