// The decal editor scene: its command-line entry, its buttons before the picker, and Escape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Math/MathUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Texture/Texture.h"
#include "Platform/Log.h"
#include "game/board/level/Level.h"
#include "game/core/model/TileSize.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/app/CommandLine.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/scenes/level/DecalEditorScene.h"

namespace {

// Parses "--decal-editor" with "--level" in either order. Without a level, or with a level that
// does not exist, decalEditor is still set but an error is reported. No argument is ever returned
// as unknown.
TEST(CommandLineDecalEditor, NeedsALevel) {
  struct Case {
    std::vector<std::string> args;
    bool editor, error;
  } cases[] = {
      {{"--level", "level002", "--decal-editor"}, true, false},
      {{"--decal-editor", "--level", "level002"}, true, false},
      {{"--level", "level002"}, false, false},
      {{"--decal-editor"}, true, true},
      {{"--decal-editor", "--level", "nonsense"}, true, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> unknown;
    const CommandLineOptions options = ParseCommandLine(c.args, unknown);
    // The streamed argument count tells which case failed.
    EXPECT_EQ(options.decalEditor, c.editor) << c.args.size();
    EXPECT_EQ(!options.error.empty(), c.error) << c.args.size();
    EXPECT_TRUE(unknown.empty());
  }
  EXPECT_NE(std::string(CommandLineUsage()).find("--decal-editor"), std::string::npos);
}

class DecalEditorSceneTest : public ::testing::Test {
 protected:
  // Sets up a recording renderer and a loader that marks every texture loaded. It also sets a 1000
  // x 800 screen with 100-unit tiles, two decal textures, and a log that discards output. Last it
  // builds the scene's layout by hand: five decal slots stacked in x 0..100 and three gradient
  // slots in x 120..200.
  void SetUp() override {
    savedRenderer = MainRenderer;
    MainRenderer = &renderer;
    SetTextureLoader([](Texture* t) { t->glName = 1; });
    ScreenWidth = 1000;
    ScreenHeight = 800;
    TileSize = 100;
    CurrentLevel = Level{};
    flower.imageWidth = flower.imageHeight = 256;
    gameTextureHost.decalTextures = {&flower, &stone};
    SetLogCapture([](const std::string&) {});
    scene.layoutControls.clear();
    auto add = [&](const std::string& name, FloatRect r) {
      BaseScene::LayoutControl c;
      c.name = name;
      c.rect = r;
      scene.layoutControls.push_back(c);
    };
    for (int k = 0; k < 5; ++k) add("rect_de_decal" + std::to_string(k + 1), FloatRect(0, 100.0f * k, 100, 100.0f * k + 100));
    for (int k = 0; k < 3; ++k) add("rect_de_gradient" + std::to_string(k + 1), FloatRect(120, 100.0f * k, 200, 100.0f * k + 100));
    // These controls only need to exist; only de_save and de_scroll_right are given real
    // rectangles below.
    for (const char* name : {"de_save", "de_save_hl", "de_scroll_left", "de_scroll_right", "rect_de_gr_scroll_left",
                             "rect_de_gr_scroll_right"})
      add(name, FloatRect(0, 0, 0, 0));
    scene.GetControl("de_save")->rect = FloatRect(0, 600, 50, 650);
    // The right-scroll button spans (60..110, 600..650), so the touch at (85, 625) lands inside
    // it.
    scene.GetControl("de_scroll_right")->rect = FloatRect(60, 600, 110, 650);
    scene.layoutScreenSize = Vec2(1000, 800);  // the layout counts as loaded
    // The scene is made current, with nothing pending, before Enter, so any scene switch it asks
    // for shows up in pendingScene.
    currentScene = &scene;
    pendingScene = nullptr;
    scene.Enter();
  }
  // Undoes SetUp: the scene leaves first and its GUI elements are destroyed, then the globals are
  // set back.
  void TearDown() override {
    scene.Leave(false);
    GUIElementRegistry::DestroyAll();
    currentScene = pendingScene = nullptr;
    gameTextureHost.decalTextures.clear();
    SetLogCapture(nullptr);
    SetTextureLoader(nullptr);
    BoundTexture = nullptr;
    MainRenderer = savedRenderer;
  }
  RecordingRenderer renderer;
  Renderer* savedRenderer = nullptr;
  Texture flower{"decal_flower1.png"}, stone{"decal_stone1.png"};
  DecalEditorScene& scene = GetDecalEditorScene();
};

// The buttons take their presses before the picker: a release over "de_scroll_right" scrolls the
// picker and drops nothing; a template dragged onto the board lands there.
TEST_F(DecalEditorSceneTest, ButtonsBeforeThePicker) {
  ASSERT_NE(scene.decalsRightButton, nullptr);
  // One picker entry per decal texture, named without the ".png" extension.
  ASSERT_EQ(scene.editor.pickerDecals.size(), 2u);
  EXPECT_EQ(scene.editor.pickerDecals[0].name, "decal_flower1");
  scene.OnTouchDown(85, 625);
  scene.OnTouchUp(85, 625);
  // One press and release on the right-scroll button moves the picker start from 0 to 1 and adds
  // no decal.
  EXPECT_EQ(scene.editor.pickerStart, 1u);
  EXPECT_TRUE(CurrentLevel.decals.empty());

  scene.OnTouchDown(50, 150);  // slot 2: the first texture again
  // (50, 150) falls in rect_de_decal2 (y 100..200), so the picked slot is 1. With the start at 1
  // and two textures, that slot wraps back to the first texture.
  EXPECT_EQ(scene.editor.pickedSlot, 1u);
  scene.OnTouchMove(600, 300);
  // Released over the board at (600, 300), the flower decal is added to the level at scale (1, 1).
  scene.OnTouchUp(600, 300);
  ASSERT_EQ(CurrentLevel.decals.size(), 1u);
  EXPECT_EQ(CurrentLevel.decals[0].name, "decal_flower1");
  EXPECT_EQ(CurrentLevel.decals[0].scale, Vec2(1, 1));
}

// Escape goes back to the board view, the edits kept; the editor's buttons go with it.
TEST_F(DecalEditorSceneTest, BackReturnsToTheBoardView) {
  // Puts one decal into the level so the test can check that leaving keeps it.
  CurrentLevel.decals.resize(1);
  EXPECT_TRUE(scene.OnBack());
  EXPECT_EQ(pendingScene, static_cast<BaseScene*>(&GetGameScene()));
  // Leaving the scene clears its buttons, yet the level's decal stays.
  scene.Leave(false);
  EXPECT_EQ(scene.saveButton, nullptr);
  EXPECT_EQ(CurrentLevel.decals.size(), 1u);
}

// The in-game pause button, released in the editor, goes back the same way.
TEST_F(DecalEditorSceneTest, ThePauseButtonGoesBackToTheBoardView) {
  ASSERT_NE(scene.pauseButton, nullptr);
  // Presses and releases at the pause button's own position, so the touch is on the button
  // whatever its layout.
  const Vec2 p = scene.pauseButton->position;
  scene.OnTouchDown(p.x, p.y);
  scene.OnTouchUp(p.x, p.y);
  EXPECT_EQ(pendingScene, static_cast<BaseScene*>(&GetGameScene()));
}

}  // namespace
