// Buttons: hit rectangles, the press / drag / release cycle with the click sound, toggles,
// labels and the partial-fill button.
#include <gtest/gtest.h>

#include <cmath>

#include "GuiFixtures.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/StateButton.h"
#include "game/core/gui/TimePartButton.h"

namespace {

class Buttons : public RegistryTest {
 protected:
  // A 100 x 50 button centred on (100, 100); highlighted it grows to 120 x 60.
  template <class T = Button>
  T* Make(int id = 1) {
    return GUIElementRegistry::Add(new T(id, nullptr, {100, 100}, {100, 50}, nullptr, {100, 100}, {120, 60}, nullptr));
  }
  RecordingSound sound;
};

struct Step {
  char op;  // 'd' down, 'm' move, 'u' up
  float x, y;
};
struct Script {
  const char* what;
  std::vector<Step> steps;
  bool clicked;
};

TEST_F(Buttons, PressDragReleaseScripts) {
  const Script scripts[] = {
      {"press and release inside", {{'d', 100, 100}, {'u', 100, 100}}, true},
      {"out and back in", {{'d', 100, 100}, {'m', 300, 300}, {'m', 110, 110}, {'u', 110, 110}}, true},
      {"out and released outside", {{'d', 100, 100}, {'m', 300, 300}, {'u', 300, 300}}, false},
      {"release without a press", {{'u', 100, 100}}, false},
      {"press outside, release inside", {{'d', 300, 300}, {'u', 100, 100}}, false},
      {"press exactly on the corner", {{'d', 50, 75}, {'u', 100, 100}}, true},
  };
  for (const Script& s : scripts) {
    SCOPED_TRACE(s.what);
    GUIElementRegistry::DestroyAll();
    Button* b = Make();
    g_soundHost.Update(1000);  // past the repeat guard of the previous click
    size_t before = sound.PlayCount();
    GUIElement* clicked = nullptr;
    for (const Step& st : s.steps) {
      if (st.op == 'd') GUIElementRegistry::TouchDown(st.x, st.y);
      if (st.op == 'm') GUIElementRegistry::TouchMove(st.x, st.y);
      if (st.op == 'u') clicked = GUIElementRegistry::TouchUp(st.x, st.y);
    }
    EXPECT_EQ(clicked == b, s.clicked);
    EXPECT_EQ(sound.PlayCount() - before, s.clicked ? 1u : 0u);
    EXPECT_FALSE(b->isDown);
    EXPECT_FALSE(b->isHighlighted);
  }
  EXPECT_EQ(sound.Played().front(), "click.ogg");
}

TEST_F(Buttons, DragOutClearsTheHighlightAndBackInRestoresIt) {
  Button* b = Make();
  GUIElementRegistry::TouchDown(100, 100);
  EXPECT_TRUE(b->isHighlighted);
  // Highlighted, the hit rectangle is the larger one: 155 is inside 120 wide, outside 100.
  EXPECT_TRUE(b->OnTouchMove(155, 100));
  EXPECT_FALSE(b->OnTouchMove(300, 100));
  EXPECT_FALSE(b->isHighlighted);
  EXPECT_TRUE(b->isDown);
  EXPECT_TRUE(b->OnTouchMove(100, 100));
}

TEST_F(Buttons, OverlappingButtonsOnlyTheLaterIsPressed) {
  Button* under = Make(1);
  Button* over = Make(2);
  EXPECT_EQ(GUIElementRegistry::TouchDown(100, 100), over);
  EXPECT_FALSE(under->isDown);
  EXPECT_EQ(GUIElementRegistry::TouchUp(100, 100), over);
  EXPECT_EQ(sound.PlayCount(), 1u);
}

TEST_F(Buttons, StateButtonTogglesOnReleaseAndLetsThePressThrough) {
  StateButton* s = NewStateButton(3, nullptr, {100, 100}, {100, 50}, nullptr, {100, 100}, {100, 50}, nullptr);
  EXPECT_EQ(GUIElementRegistry::TouchDown(100, 100), nullptr);
  EXPECT_FALSE(s->IsOn());
  EXPECT_EQ(GUIElementRegistry::TouchMove(100, 100), nullptr);
  EXPECT_EQ(GUIElementRegistry::TouchUp(100, 100), s);
  EXPECT_TRUE(s->IsOn());
  EXPECT_EQ(sound.PlayCount(), 1u);

  g_soundHost.Update(1000);
  GUIElementRegistry::TouchDown(100, 100);
  EXPECT_EQ(GUIElementRegistry::TouchUp(100, 100), s);
  EXPECT_FALSE(s->IsOn());
  EXPECT_EQ(sound.PlayCount(), 2u);

  // Released outside: no toggle.
  GUIElementRegistry::TouchDown(100, 100);
  EXPECT_EQ(GUIElementRegistry::TouchUp(400, 400), nullptr);
  EXPECT_FALSE(s->IsOn());
}

TEST_F(Buttons, StateButtonUnderATakingButtonIsNotAsked) {
  StateButton* s = NewStateButton(3, nullptr, {100, 100}, {100, 50}, nullptr, {100, 100}, {100, 50}, nullptr);
  Button* over = Make(4);
  EXPECT_EQ(GUIElementRegistry::TouchDown(100, 100), over);
  EXPECT_FALSE(s->isDown);
  EXPECT_EQ(GUIElementRegistry::TouchUp(100, 100), over);
  EXPECT_FALSE(s->IsOn());
}

TEST_F(Buttons, TextLabelsAndReferenceRects) {
  auto* b = Make<ButtonWithNonUniformText>();
  b->SetText(u"Play", {0, 0, 100, 20}, {0, 0, 120, 24}, nullptr, nullptr, 1);
  EXPECT_EQ(b->slots[1].font, 0);
  EXPECT_EQ(b->slots[1].textColor, Color(1, 1, 1, 1));
  EXPECT_EQ(b->referenceRect[1], FloatRect(0, 0, 100, 20));
  // Later rectangles move the label but keep the reference it was fitted to.
  b->SetTextRects(1, {0, 0, 200, 20}, {0, 0, 240, 24});
  EXPECT_EQ(b->slots[1].textRect, FloatRect(0, 0, 200, 20));
  EXPECT_EQ(b->referenceRect[1], FloatRect(0, 0, 100, 20));
  b->SetText(u"x", {}, {}, nullptr, nullptr, 5);  // out of range: ignored

  float sx = 0, sy = 0;
  ASSERT_TRUE(ButtonWithNonUniformText::StretchScales({0, 0, 200, 20}, {0, 0, 100, 20}, 0.5f, sx, sy));
  EXPECT_FLOAT_EQ(sx, 1.0f);
  EXPECT_FLOAT_EQ(sy, 0.5f);
  // A reference never given (or flat) yields no scales, never inf or NaN.
  EXPECT_FALSE(ButtonWithNonUniformText::StretchScales({0, 0, 200, 20}, {}, 1.0f, sx, sy));
  EXPECT_FALSE(ButtonWithNonUniformText::StretchScales({0, 0, 200, 20}, {5, 5, 5, 30}, 1.0f, sx, sy));
}

TEST_F(Buttons, ALabelOfAnotherControlKeepsTheSizeOfItsOwn) {
  // The wheel's spin button: "Stop" across the face while the wheel turns, "Spin" in the narrower
  // place beside its price once it rests. Fitted to the other control's place, "Spin" was squeezed.
  const SceneLayoutControl stop = Control("rect_stop_text"), start = Control("rect_start_text");
  auto* b = Make<ButtonWithNonUniformText>();
  b->SetText(u"Stop", {0, 0, 460, 120}, {0, 0, 476, 136}, &stop, &stop);
  b->SetText(u"Spin", {0, 0, 250, 120}, {0, 0, 266, 136}, &start, &start);
  EXPECT_EQ(b->referenceRect[0], FloatRect(0, 0, 250, 120));
  EXPECT_EQ(b->highlightedReferenceRect[0], FloatRect(0, 0, 266, 136));
  // Placed again by the same control (the pop-up's opening scales it): the size it first had holds.
  b->SetText(u"Spin", {0, 0, 125, 60}, {0, 0, 133, 68}, &start, &start);
  EXPECT_EQ(b->referenceRect[0], FloatRect(0, 0, 250, 120));
  // Only the state whose control changed starts again.
  b->SetText(u"Stop", {0, 0, 460, 120}, {0, 0, 266, 136}, &stop, &start);
  EXPECT_EQ(b->referenceRect[0], FloatRect(0, 0, 460, 120));
  EXPECT_EQ(b->highlightedReferenceRect[0], FloatRect(0, 0, 266, 136));
}

TEST_F(Buttons, TextButtonsShareOneButtonBase) {
  auto* b = Make<ButtonWithNonUniformText>();
  Button* base = b;
  GUIElementRegistry::TouchDown(100, 100);
  EXPECT_TRUE(base->isDown);
  EXPECT_EQ(GUIElementRegistry::TouchUp(100, 100), base);
}

}  // namespace
