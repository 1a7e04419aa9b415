#include <gtest/gtest.h>

#include <cstring>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Texture/Texture.h"
#include "LevelFixtures.h"
#include "game/board/editor/DecalEditor.h"
#include "game/core/model/TileSize.h"
#include "game/core/graphics/GameTextureHost.h"

namespace {

// Picker slots 100 px wide along the top, gradient slots below them; cells of 50 px around a
// board centred at (400, 500).
class DecalEditorTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    savedRenderer = MainRenderer;
    MainRenderer = &recorder;
    ResetDrawState();
    SetTextureLoader([](Texture* t) { t->glName = 1; });
    savedTile = TileSize;
    TileSize = 50;
    for (Texture* t : {&wide, &tall, &square}) {
      t->imageWidth = 256;
      t->imageHeight = 256;
    }
    wide.imageHeight = 128;
    tall.imageWidth = 128;
    gameTextureHost.decalTextures = {&wide, &tall, &square};
    for (int k = 0; k < DecalEditor::kPickerSlots; ++k)
      editor.pickerRects[k] = FloatRect(100.0f * k, 0, 100.0f * k + 100, 100);
    for (int k = 0; k < DecalEditor::kGradientSlots; ++k)
      editor.gradientRects[k] = FloatRect(100.0f * k, 120, 100.0f * k + 100, 170);
    editor.boardCentre = {400, 500};
    editor.Rebuild(gameTextureHost.decalTextures, {"", "sky.png", "dusk.png"}, false);
  }
  void TearDown() override {
    gameTextureHost.decalTextures.clear();
    TileSize = savedTile;
    SetTextureLoader(nullptr);
    BoundTexture = nullptr;
    MainRenderer = savedRenderer;
    LevelTest::TearDown();
  }
  // A decal of `texture` covering the rectangle.
  void AddDecal(Texture* texture, const FloatRect& r) {
    LevelDecal d;
    d.name = texture->name;
    d.texture = texture;
    d.rect = r;
    CurrentLevel.decals.push_back(d);
  }
  void Press(float x, float y) { editor.TouchDown({x, y}); }
  void Release(float x, float y) {
    editor.TouchMove({x, y});
    editor.DropPicked();
  }

  DecalEditor editor;
  RecordingRenderer recorder;
  Renderer* savedRenderer = nullptr;
  float savedTile = 0;
  Texture wide{"leaf1.png"}, tall{"leaf2.png"}, square{"stone1.png"};
};

}  // namespace

// Templates fill a square as wide as the first slot (2 cells here), keeping the aspect.
TEST_F(DecalEditorTest, TemplatesFitTheSlot) {
  ASSERT_EQ(editor.pickerDecals.size(), 3u);
  EXPECT_EQ(editor.pickerDecals[0].scale, Vec2(2, 1));
  EXPECT_EQ(editor.pickerDecals[1].scale, Vec2(1, 2));
  EXPECT_EQ(editor.pickerDecals[2].scale, Vec2(2, 2));
  EXPECT_EQ(editor.TemplateRect(0), FloatRect(0, 25, 100, 75));
  EXPECT_EQ(editor.PickerSquare(1), FloatRect(100, 0, 200, 100));
}

// Dragging a template onto the board adds a decal of the texture's own size (pixels / 256) at
// the pointer; released over the picker it adds nothing.
TEST_F(DecalEditorTest, TemplateDropsOnlyAwayFromThePicker) {
  Press(150, 50);
  EXPECT_EQ(editor.pickedSlot, 1u);
  Release(180, 60);  // still over a picker square
  EXPECT_TRUE(CurrentLevel.decals.empty());
  EXPECT_EQ(editor.pickedSlot, DecalEditor::kNone);

  Press(150, 50);
  Release(450, 400);
  ASSERT_EQ(CurrentLevel.decals.size(), 1u);
  const LevelDecal& d = CurrentLevel.decals[0];
  EXPECT_EQ(d.name, "leaf2");
  EXPECT_EQ(d.texture, &tall);
  EXPECT_EQ(d.scale, Vec2(0.5f, 1));
  EXPECT_EQ(d.pos, Vec2(1, -2));
  EXPECT_EQ(d.rect, FloatRect(437.5f, 375, 462.5f, 425));
}

// The press selects the topmost decal that is opaque under the point: the top decal's left
// half is transparent, so a press there reaches the decal beneath.
TEST_F(DecalEditorTest, TransparentPixelsLetThePressThrough) {
  Texture holed("holed.png");
  holed.imageWidth = 4;
  holed.imageHeight = 4;
  uint8_t rgba[4 * 4 * 4];
  std::memset(rgba, 0, sizeof rgba);
  for (int y = 0; y < 4; ++y)
    for (int x = 2; x < 4; ++x) rgba[(y * 4 + x) * 4 + 3] = 255;
  holed.BuildAlphaMask(rgba, 16);
  AddDecal(&square, FloatRect(300, 300, 500, 500));  // no mask: opaque everywhere
  AddDecal(&holed, FloatRect(300, 300, 500, 500));

  Press(320, 400);
  EXPECT_EQ(editor.selectedDecal, 0u);
  EXPECT_EQ(editor.grabOffset, Vec2(80, 0));
  Press(480, 400);
  EXPECT_EQ(editor.selectedDecal, 1u);
  // Mirrored, the opaque half is on the left.
  CurrentLevel.decals[1].flipX = true;
  Press(320, 400);
  EXPECT_EQ(editor.selectedDecal, 1u);
  Press(700, 700);  // nothing there
  EXPECT_EQ(editor.selectedDecal, DecalEditor::kNone);
}

// A selected decal follows the pointer with the grab offset kept.
TEST_F(DecalEditorTest, SelectedDecalMovesWithTheGrabOffset) {
  AddDecal(&square, FloatRect(300, 300, 400, 400));
  CurrentLevel.decals[0].scale = {2, 2};
  Press(310, 320);
  editor.TouchMove({410, 370});
  const LevelDecal& d = CurrentLevel.decals[0];
  EXPECT_EQ(d.rect, FloatRect(400, 350, 500, 450));
  EXPECT_EQ(d.pos, Vec2(1, -2));
}

// S and W exchange the selected decal with its neighbour, wrapping at both ends.
TEST_F(DecalEditorTest, ZOrderStepWrapsAtBothEnds) {
  struct Case {
    uint32_t selected;
    int key;
    uint32_t now;
    const char* order;
  } cases[] = {
      {0, 'S', 2, "cba"}, {2, 'W', 0, "cba"}, {1, 'S', 0, "bac"}, {1, 'W', 2, "acb"},
  };
  for (const Case& c : cases) {
    CurrentLevel.decals.clear();
    for (const char* n : {"a", "b", "c"}) {
      LevelDecal d;
      d.name = n;
      CurrentLevel.decals.push_back(d);
    }
    editor.selectedDecal = c.selected;
    EXPECT_TRUE(editor.KeyDown(c.key));
    std::string order;
    for (const LevelDecal& d : CurrentLevel.decals) order += d.name;
    EXPECT_EQ(order, c.order) << c.selected << (char)c.key;
    EXPECT_EQ(editor.selectedDecal, c.now);
  }
}

// The decal keys act on the selection only; Delete forgets it, and a stale index is dropped.
TEST_F(DecalEditorTest, KeysOnTheSelection) {
  AddDecal(&square, FloatRect(300, 300, 400, 400));
  CurrentLevel.decals[0].scale = {2, 2};
  EXPECT_TRUE(editor.KeyDown('F'));  // nothing selected: nothing happens
  EXPECT_FALSE(CurrentLevel.decals[0].flipX);
  EXPECT_FALSE(editor.KeyDown('X'));

  editor.selectedDecal = 0;
  editor.KeyDown('F');
  EXPECT_TRUE(CurrentLevel.decals[0].flipX);
  editor.KeyDown('Q');
  EXPECT_NEAR(CurrentLevel.decals[0].scale.x, 2.05f, 1e-6);
  editor.KeyDown('A');
  editor.KeyDown('A');
  EXPECT_NEAR(CurrentLevel.decals[0].scale.y, 1.95f, 1e-5);
  editor.KeyDown(39);
  editor.KeyDown(40);
  editor.KeyDown(40);
  EXPECT_EQ(editor.viewOffset, Vec2(20, 40));
  EXPECT_EQ(editor.PickerSlot(0), FloatRect(20, 40, 120, 140));

  editor.KeyDown(46);
  EXPECT_TRUE(CurrentLevel.decals.empty());
  EXPECT_EQ(editor.selectedDecal, DecalEditor::kNone);
  editor.selectedDecal = 3;  // e.g. the level reloaded with fewer decals
  editor.KeyDown('F');
  editor.KeyDown(46);
  EXPECT_EQ(editor.Selected(), nullptr);
  EXPECT_EQ(editor.selectedDecal, DecalEditor::kNone);
}

// Scrolling wraps both lists; with no decal textures the picker shows empty slots and scrolls
// nothing.
TEST_F(DecalEditorTest, ScrollingWrapsAndEmptyListsStayStill) {
  editor.ScrollPicker(-1);
  EXPECT_EQ(editor.pickerStart, 2u);
  EXPECT_EQ(editor.PickerTemplate(0)->texture, &square);  // the last texture shows first
  EXPECT_EQ(editor.PickerTemplate(1)->texture, &wide);
  editor.ScrollPicker(1);
  EXPECT_EQ(editor.pickerStart, 0u);
  editor.ScrollGradients(-1);
  EXPECT_EQ(editor.gradientStart, 2u);
  editor.ScrollGradients(1);
  editor.ScrollGradients(1);
  EXPECT_EQ(editor.gradientStart, 1u);

  editor.Rebuild({}, {}, false);
  editor.ScrollPicker(-1);
  editor.ScrollPicker(1);
  EXPECT_EQ(editor.pickerStart, 0u);
  EXPECT_EQ(editor.PickerTemplate(0), nullptr);
  ASSERT_EQ(editor.gradientNames.size(), 1u);  // "no gradient" is always there
  editor.ScrollGradients(-1);
  EXPECT_EQ(editor.gradientStart, 0u);
  Press(150, 50);  // an empty slot picks nothing
  Release(450, 400);
  EXPECT_TRUE(CurrentLevel.decals.empty());
  recorder.draws.clear();
  editor.DrawPickers();  // five empty slots and one gradient slot repeated
  EXPECT_FALSE(recorder.draws.empty());
}

// A gradient slot sets the level's gradient by name; entry 0 clears it. The level's gradient
// is found again by the name it was read under.
TEST_F(DecalEditorTest, GradientPick) {
  editor.ScrollGradients(1);
  Press(150, 140);  // second slot: entry 2
  EXPECT_EQ(editor.currentGradient, 2u);
  EXPECT_EQ(CurrentLevel.gradientName, "dusk.png");
  Press(250, 140);  // third slot wraps to entry 0: no gradient
  EXPECT_EQ(editor.currentGradient, 0u);
  EXPECT_TRUE(CurrentLevel.gradientName.empty());
  EXPECT_EQ(CurrentLevel.gradientTexture, nullptr);

  CurrentLevel.gradientName = "sky.png";
  editor.Rebuild(gameTextureHost.decalTextures, {"", "sky.png", "dusk.png"}, true);
  EXPECT_EQ(editor.currentGradient, 1u);
  EXPECT_EQ(editor.gradientStart, 0u);
}

// The board moves right only as far as its frame needs to clear the pickers, and never past the
// window's right edge (figures of the 1024x768 and 1280x800 windows, and a tall one).
TEST(DecalEditorLayout, TheBoardMovesRightClearOfThePickers) {
  const struct {
    const char* what;
    FloatRect frame;
    float pickersRight, screenWidth, gap, shift;
  } cases[] = {
      {"1024x768: under the pickers", {146, 27, 878, 742}, 224, 1024, 12, 90},
      {"1280x800: a few pixels", {240, 9, 1040, 792}, 234, 1280, 13, 7},
      {"clear already", {422, 16, 1498, 1066}, 314, 1920, 18, 0},
      {"no room right: as far as it goes", {20, 100, 780, 900}, 210, 800, 10, 10},
      {"over the right edge already", {20, 100, 810, 900}, 210, 800, 10, 0},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(BoardShiftClearOfPickers(c.frame, c.pickersRight, c.screenWidth, c.gap), c.shift) << c.what;
}
