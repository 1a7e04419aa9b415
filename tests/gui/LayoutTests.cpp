// Scene layouts: files by orientation, scaling to the screen, colour files, lookups and reloads.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "Engine/Math/MathUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "GuiFixtures.h"
#include "Engine/Store/Language.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/Scrambler.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureServices.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "game/core/scene/BaseScene.h"
#include "../common/TestTemp.h"

namespace {

// Two GUIControl blocks around one block of another kind. The tests expect two controls, so only
// GUIControl blocks become controls. Values appear bare or in braces, and one line ends in a //
// comment.
constexpr const char* kTitleLayout = R"(
<GUIControl>
{
   Name=rect_logo
   Rect={ 0, 0, 1536, 768 }
}
<Other>
{
   Name=ignored
   Rect={ 1, 2, 3, 4 }
}
<GUIControl>
{
   Name = {button_play}
   Texture = {button_play.png}
   Rect = {100, 200, 300, 264}   // a comment
}
)";

// Gives each test its own temporary data and save folders, a recording renderer and a log capture.
// SetUp saves every global it changes, and TearDown puts them back.
class Layouts : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmplText = TestTempTemplate("pq_gui_");
    char* tmpl = tmplText.data();
    // mkdtemp rewrites the template in place, so it needs the writable buffer from data() rather
    // than a string literal.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    std::filesystem::create_directories(root + "/data");
    std::filesystem::create_directories(root + "/save");
    savedData = DataFolder();
    savedSave = SaveFolder();
    DataFolder() = root + "/data";
    SaveFolder() = root + "/save/";
    // Cleared so a language code set by an earlier test does not carry into this one.
    LanguageCode().clear();
    savedW = ScreenWidth;
    savedH = ScreenHeight;
    // Each log line is kept whole, so tests can compare the exact text, trailing line break
    // included.
    SetLogCapture([this](const std::string& line) { logLines.push_back(line); });
    savedRenderer = MainRenderer;
    MainRenderer = &renderer;
    // Cleared so a texture still bound from another test does not carry over into the recorded
    // binds.
    BoundTexture = nullptr;
  }
  void TearDown() override {
    // Removed first, because the capture lambda holds this and the fixture is going away.
    SetLogCapture(nullptr);
    MainRenderer = savedRenderer;
    BoundTexture = nullptr;
    ScreenWidth = savedW;
    ScreenHeight = savedH;
    DataFolder() = savedData;
    SaveFolder() = savedSave;
    // Runs after the folder globals are restored, so nothing still points into the removed tree.
    std::filesystem::remove_all(root);
  }
  // Writes a data file scrambled, as the data build does, and re-indexes the store.
  void PutScrambled(const std::string& name, std::string text) {
    // text is taken by value, so scrambling it in place leaves the caller's string unchanged.
    XorScramble(text);
    std::ofstream(root + "/data/" + name, std::ios::binary) << text;
    // The store only sees the new file after it is indexed again.
    GetStore().Init();
  }
  void Screen(float w, float h) {
    ScreenWidth = w;
    ScreenHeight = h;
  }

  std::string root, savedData, savedSave;
  float savedW = 1, savedH = 1;
  std::vector<std::string> logLines;
  RecordingRenderer renderer;
  Renderer* savedRenderer = nullptr;
};

TEST_F(Layouts, RectsScaleByTheShorterScreenSide) {
  PutScrambled("titlescreen.desc", kTitleLayout);
  Screen(1920, 1080);
  BaseScene scene(1);
  scene.resourceNames = {"titlescreen"};
  scene.LoadLayout(true);
  ASSERT_EQ(scene.layoutControls.size(), 2u);
  EXPECT_EQ(scene.layoutControls[0].name, "rect_logo");
  // The scale is the shorter screen side over 1536: 1080 / 1536 = 0.703125, so the 1536-wide logo
  // becomes 1080 wide.
  const float s = 0.703125f;
  EXPECT_EQ(scene.GetControlRect("rect_logo"), FloatRect(0, 0, 1536 * s, 768 * s));
  EXPECT_EQ(scene.GetControlRect("button_play"), FloatRect(100 * s, 200 * s, 300 * s, 264 * s));
  // Without a colours file, each control gets white text and a black outline.
  EXPECT_EQ(scene.layoutControls[0].textColor, Color(1, 1, 1, 1));
  EXPECT_EQ(scene.layoutControls[0].outlineColor, Color(0, 0, 0, 1));
  EXPECT_EQ(scene.layoutScreenSize, Vec2(1920, 1080));
}

TEST_F(Layouts, OrientationPicksTheVariantFile) {
  PutScrambled("gamescene_v.desc", "<GUIControl>\n{\nName=portrait\nRect={0,0,10,10}\n}\n");
  PutScrambled("gamescene_h.desc", "<GUIControl>\n{\nName=landscape\nRect={0,0,10,10}\n}\n");
  struct Case {
    float w, h;
    const char* file;
    const char* control;
  };
  // The square 1000 x 1000 screen takes the _h file, so only a screen taller than wide picks _v.
  const Case cases[] = {{1080, 1920, "gamescene_v.desc", "portrait"},
                        {1920, 1080, "gamescene_h.desc", "landscape"},
                        {1000, 1000, "gamescene_h.desc", "landscape"}};
  for (const Case& c : cases) {
    Screen(c.w, c.h);
    BaseScene scene(1);
    scene.resourceNames = {"common2", "gamescene"};
    // The first name has no orientation variant, and an index past the last name gives an empty
    // file name.
    EXPECT_EQ(scene.GetLayoutFileName(0), "common2.desc");
    EXPECT_EQ(scene.GetLayoutFileName(1), c.file);
    EXPECT_EQ(scene.GetLayoutFileName(2), "");
    scene.LoadLayout(true);
    ASSERT_EQ(scene.layoutControls.size(), 1u);
    EXPECT_EQ(scene.layoutControls[0].name, c.control);
  }
}

TEST_F(Layouts, ColoursApplyByNameAndSkipMissingControls) {
  PutScrambled("titlescreen.desc", kTitleLayout);
  // The colours file never takes an orientation suffix and is read unscrambled too.
  PutScrambled("titlescreen.colors", R"(
<GUIControl>
{
   Name=nope
   Color={ 1, 2, 3 }
}
<GUIControl>
{
   Name = {button_play}
   Color = {255, 0, 0, 128}
   OutlineColor = {0, 0, 255}
   OutlineOffsetPctg = {7.5}
}
)");
  // A 1536 x 1536 screen gives scale 1, so the rectangles stay as authored.
  Screen(1536, 1536);
  BaseScene scene(1);
  scene.resourceNames = {"titlescreen"};
  scene.LoadLayout(true);
  ASSERT_EQ(scene.layoutControls.size(), 2u);
  const auto* play = scene.FindControl("button_play");
  ASSERT_NE(play, nullptr);
  // Channels are divided by 255, so 128 gives 0.502 alpha. An outline colour given three channels
  // gets alpha 1.
  EXPECT_FLOAT_EQ(play->textColor.r, 1.0f);
  EXPECT_FLOAT_EQ(play->textColor.g, 0.0f);
  EXPECT_FLOAT_EQ(play->textColor.a, 128 / 255.0f);
  EXPECT_EQ(play->outlineColor, Color(0, 0, 1, 1));
  EXPECT_FLOAT_EQ(play->outlineOffsetPctg, 7.5f);
  // The colours entry "nope" matches no control: it is logged once and changes nothing else.
  EXPECT_EQ(logLines, (std::vector<std::string>{"BaseScene::GetControl failed: nope\n"}));
}

TEST_F(Layouts, LookupsLogOnlyThroughGetControl) {
  BaseScene scene(1);
  scene.layoutControls.push_back(Control("a", {1, 2, 3, 4}));
  // FindControl stays silent on a miss, while GetControl and GetControlRect each log one line; the
  // rectangle comes back empty.
  EXPECT_EQ(scene.FindControl("missing"), nullptr);
  EXPECT_TRUE(logLines.empty());
  EXPECT_EQ(scene.GetControl("missing"), nullptr);
  EXPECT_EQ(scene.GetControlRect("missing"), FloatRect());
  // Each line ends with its line break, so the next line never runs on from it.
  EXPECT_EQ(logLines, (std::vector<std::string>{"BaseScene::GetControl failed: missing\n",
                                                "BaseScene::GetControl failed: missing\n"}));
  EXPECT_EQ(scene.GetControlRect("a"), FloatRect(1, 2, 3, 4));
}

TEST_F(Layouts, RebuildOnlyWhenTheScreenSizeChanged) {
  PutScrambled("titlescreen.desc", kTitleLayout);
  Screen(1920, 1080);
  BaseScene scene(1);
  scene.resourceNames = {"titlescreen"};
  scene.LoadLayout(true);
  // A hand-added control that can only disappear if the control list is rebuilt from the file.
  scene.layoutControls.push_back(Control("marker"));  // survives only while nothing is rebuilt
  scene.LoadLayout(false);
  scene.ReloadLayout();
  EXPECT_NE(scene.FindControl("marker"), nullptr);
  // Every non-initial load binds the controls' textures (three controls, twice).
  EXPECT_EQ(renderer.boundTextures.size(), 6u);

  // Turning to portrait changes the screen size, so this reload rebuilds the list from the file:
  // the marker goes and the two parsed controls return.
  Screen(1080, 1920);
  scene.ReloadLayout();
  EXPECT_EQ(scene.FindControl("marker"), nullptr);
  EXPECT_EQ(scene.layoutControls.size(), 2u);
}

TEST_F(Layouts, MissingFilesAndEmptyScreensAddNothingHarmful) {
  // The data folder is empty, so the index holds no files.
  GetStore().Init();
  Screen(1920, 1080);
  BaseScene scene(1);
  scene.resourceNames = {"nothing_here"};
  scene.LoadLayout(true);
  EXPECT_TRUE(scene.layoutControls.empty());
  // The missing layout is named, once.
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("nothing_here"), std::string::npos) << logLines[0];

  // A zero screen gives scale 0, and parsing with that scale must still give finite rectangles.
  EXPECT_EQ(LayoutScale({0, 0}), 0.0f);
  std::vector<SceneLayoutControl> controls;
  ParseLayoutControls(kTitleLayout, LayoutScale({0, 0}), controls);
  for (const auto& c : controls) EXPECT_TRUE(std::isfinite(c.rect.x1) && std::isfinite(c.rect.y1));
}

// Records which textures the scene asks the device to delete.
struct DeleteRecorder : TextureServices {
  std::vector<Texture*> deleted;
  // Records the texture instead of freeing it, so the test can compare exactly which ones were
  // asked for.
  void DeleteTexture(Texture* t) override { deleted.push_back(t); }
};

TEST(LayoutTextures, UnloadDeletesOnlyTheScenesOwnLoadedTextures) {
  DeleteRecorder services;
  SetTextureServices(&services);
  Texture shared{"cmn.png"}, middle{"x.png"}, popup{"ls.png"}, own{"own.png"}, notLoaded{"nl.png"};
  // glName 3 marks these four as loaded; notLoaded keeps its default and counts as not loaded.
  for (Texture* t : {&shared, &middle, &popup, &own}) t->glName = 3;
  BaseScene scene(1);
  const std::pair<const char*, Texture*> controls[] = {
      {"cmn_button_close", &shared}, {"button_cmn_x", &middle}, {"popup_ls_frame", &popup},
      {"button_play", &own},         {"rect_empty", nullptr},   {"picture", &notLoaded}};
  for (auto [name, texture] : controls) {
    scene.layoutControls.push_back(Control(name));
    scene.layoutControls.back().texture = texture;
  }
  // Only middle and own are deleted. Shared names, the null texture and the unloaded one are
  // skipped.
  scene.UnloadTextures();
  // Reset before the expectations, since the local recorder goes out of scope when the test ends.
  SetTextureServices(nullptr);
  EXPECT_EQ(services.deleted, (std::vector<Texture*>{&middle, &own}));
}

TEST(LayoutNames, SharedControlsKeepTheirTextures) {
  const std::pair<const char*, bool> cases[] = {
      {"cmn_button_close", true}, {"common_frame", true},   {"popup_ls_frame", true},
      {"resources_bar", true},    {"button_cmn_x", false}, {"button_play", false},
  };
  // In these cases only the start of the name decides: "cmn" inside "button_cmn_x" does not make
  // it shared.
  for (auto [name, shared] : cases) EXPECT_EQ(IsSharedLayoutControl(name), shared) << name;
}

}  // namespace

namespace {

// The shipped title layout, through the store as the game reads it.
TEST_F(Layouts, ShippedTitleLayoutScalesEveryControl) {
  const char* src = getenv("PQ_SOURCE_DIR");
  // An unset PQ_SOURCE_DIR fails the test; only a missing file skips it.
  ASSERT_NE(src, nullptr);
  std::ifstream in(std::string(src) + "/data-src/files/desc/titlescreen.desc", std::ios::binary);
  if (!in) GTEST_SKIP() << "no title layout in this tree";
  std::string text((std::istreambuf_iterator<char>(in)), {});
  PutScrambled("titlescreen.desc", text);

  std::vector<SceneLayoutControl> authored;
  // Parsed at scale 1 to give the authored rectangles each loaded control is checked against.
  ParseLayoutControls(text, 1.0f, authored);
  ASSERT_FALSE(authored.empty());
  Screen(1920, 1080);
  BaseScene scene(1);
  scene.resourceNames = {"titlescreen"};
  scene.LoadLayout(true);
  // The loaded controls must match the parsed ones in count and in order, so they are compared
  // index by index.
  ASSERT_EQ(scene.layoutControls.size(), authored.size());
  for (size_t i = 0; i < authored.size(); ++i) {
    const FloatRect& a = authored[i].rect;
    EXPECT_EQ(scene.layoutControls[i].name, authored[i].name);
    EXPECT_EQ(scene.layoutControls[i].rect,
              FloatRect(a.x0 * 0.703125f, a.y0 * 0.703125f, a.x1 * 0.703125f, a.y1 * 0.703125f));
  }
}

}  // namespace
