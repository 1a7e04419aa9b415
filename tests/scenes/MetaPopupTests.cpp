// The daily-bonus and credits pop-ups, headless: layouts from a data folder, a recording
// renderer, the settable clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/model/TileSize.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/BoosterHost.h"
#include "game/meta/DailyBonus.h"
#include "game/meta/LivesRefillTimer.h"
#include "game/online/Online.h"
#include "game/scenes/popups/CreditsScene.h"
#include "game/scenes/popups/DailyBonusScene.h"

namespace {

// One day on the settable clock, which the tests step with `now += kDay` to bring the next daily
// bonus due.
constexpr int64_t kDay = 86400;

// Builds one layout block in the .desc text form, Name then Rect, where the rect reads left, top,
// right, bottom; the tests' expected sizes and centres are worked from these four numbers.
std::string Control(const std::string& name, const std::string& rect) {
  return "<GUIControl>\n{\n   Name = {" + name + "}\n   Rect = {" + rect + "}\n}\n";
}
// Same block with a Texture entry, which lets a control name a registered texture that the scene
// then binds when it draws that piece.
std::string TexturedControl(const std::string& name, const std::string& rect, const std::string& texture) {
  return "<GUIControl>\n{\n   Name = {" + name + "}\n   Texture = {" + texture + "}\n   Rect = {" + rect + "}\n}\n";
}

// Remembers every scissor switched on, with the number of draws before it.
struct ScissorRenderer : RecordingRenderer {
  // Each entry is the rectangle switched on together with draws.size() at that moment, so a test
  // can tell which draws came before and after each scissor change.
  std::vector<std::pair<FloatRect, size_t>> enabled;
  // Copies the rectangle before forwarding, so the base recorder still does its own bookkeeping
  // for the call.
  void EnableScissor(const FloatRect* rect) override {
    enabled.push_back({*rect, draws.size()});
    RecordingRenderer::EnableScissor(rect);
  }
};

// A scene the pop-ups open over.
class Beneath : public BaseScene {
 public:
  // Id 99 and the name only have to differ from the pop-ups; tests compare pendingScene against
  // this object's address to see that a pop-up closed back to it.
  Beneath() : BaseScene(99) { name = "beneath"; }
};

// Points the global renderer at the scissor recorder, puts the globals the scenes read into a
// known state and captures log lines; TearDown resets the same globals so no test sees another's
// state.
class PopupTest : public SaveFolderFixture {
 protected:
  void SetUp() override {
    SaveFolderFixture::SetUp();
    // Kept so TearDown can put the real renderer back.
    savedRenderer = MainRenderer;
    MainRenderer = &renderer;
    ScreenWidth = ScreenHeight = 1536;  // the layouts' own scale
    // Sixteen milliseconds per Update; the credits timings below count frames in these steps.
    frameStep = 16;
    // Zero leaves the line unit to the scene's own fallback, which the credits tests rely on.
    TileSize = 0;
    currentScene = pendingScene = nullptr;
    gameplayParams = GameplayParams{};
    SettingsStore::SetDefaults();
    boosterHost = BoosterHost{};
    statistics = Statistics{};
    GameEventBus::ResetState();
    DailyBonuses.clear();
    // Every log line lands in `log` for Logged() to search.
    SetLogCapture([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    // Log capture goes first since its lambda holds this fixture; the base TearDown runs last,
    // after every global has been reset.
    SetLogCapture(nullptr);
    GUIElementRegistry::DestroyAll();
    currentScene = pendingScene = nullptr;
    DailyBonuses.clear();
    gameplayParams = GameplayParams{};
    SettingsStore::SetDefaults();
    MainRenderer = savedRenderer;
    ScreenWidth = ScreenHeight = 0;
    TileSize = 0;
    gameTextureHost.Reset();
    DestroyTextures();
    SaveFolderFixture::TearDown();
  }
  // Writes into the data folder, scrambled unless asked not to, and re-inits the store so the next
  // scene load reads the new file; credits.txt passes false because it must hold raw UTF-16 bytes.
  void WriteData(const std::string& name, const std::string& text, bool scramble = true) {
    std::string bytes = text;
    if (scramble) XorScramble(bytes);
    std::ofstream(root / "data" / name, std::ios::binary) << bytes;
    GetStore().Init();
  }
  // Reads the file back and applies the same scramble again to get the plain text, which
  // ABigRewardDayUsesTheBigPieces uses to extend the layout written in SetUp.
  std::string ReadData(const std::string& name) {
    std::ifstream in(root / "data" / name, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    XorScramble(bytes);
    return bytes;
  }
  // Opens `scene` over the scene beneath and lets it finish appearing (no skeletons here).
  void Open(BaseScene& scene) {
    // Dropping the cached controls and setting a size no screen has makes the scene load its
    // layout again from the data folder this test wrote.
    scene.layoutControls.clear();
    scene.layoutScreenSize = {-1, -1};
    // The parent has to be set before Enter, since closing sends pendingScene to it.
    scene.parent = &beneath;
    currentScene = &scene;
    scene.Enter();
    // With no skeleton animations one Update is enough to finish the appearance.
    scene.Update();
    ASSERT_EQ(scene.state, BaseScene::kShown);
  }
  // A tap is a press and a release on the same point, so buttons see both halves.
  void Tap(BaseScene& scene, Vec2 p) {
    scene.OnTouchDown(p.x, p.y);
    scene.OnTouchUp(p.x, p.y);
  }
  // Substring match over all captured lines, so a test can name only the part it cares about.
  bool Logged(const std::string& part) const {
    for (const std::string& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  // One recorder for every test; tests clear its lists before the draws they inspect.
  ScissorRenderer renderer;
  Renderer* savedRenderer = nullptr;
  Beneath beneath;
  std::vector<std::string> log;
};

// ---- Daily bonus ----

class DailyBonusSceneTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    // Three days; as the tests check, they give 2 lives, 5 of the first money and one booster in
    // slot 3.
    gameplayParams.DailyBonusSequenceType = {1, 2, 4};
    gameplayParams.DailyBonusSequenceNum = {2, 5, 1};
    // Shared pieces: the border covering the whole 1536 square and the close button with its
    // highlighted rect.
    WriteData("common2.desc", Control("rect_scene_border", "0, 0, 1536, 1536") +
                                  Control("cmn_button_close", "1232, 176, 1344, 288") +
                                  Control("cmn_button_close_hl", "1224, 168, 1352, 296"));
    // Three cells 300 apart on x (200, 500, 800), the mount and its highlighted and big variants
    // around day 1's cell, and the claim button with its text rects.
    WriteData("dailybonus.desc",
              Control("rect_bonus1", "200, 400, 400, 600") + Control("rect_bonus2", "500, 400, 700, 600") +
                  Control("rect_bonus3", "800, 400, 1000, 600") + Control("rect_bonus1_ani", "200, 400, 400, 600") +
                  Control("rect_bonus_num", "200, 600, 400, 660") + Control("mount_active", "180, 380, 420, 680") +
                  Control("mount_active_hl", "170, 370, 430, 690") + Control("mount_active_big", "150, 350, 450, 710") +
                  Control("mount_active_hl_big", "140, 340, 460, 720") +
                  Control("rect_button_claim", "568, 1140, 968, 1280") +
                  Control("rect_button_claim_hl", "558, 1132, 978, 1288") +
                  Control("rect_button_claim_text", "618, 1160, 918, 1250") +
                  Control("rect_button_claim_hl_text", "612, 1154, 924, 1258"));
    // Restart then unlock, so day 1 is claimable when each test opens the scene and activeDay
    // starts at 0.
    RestartDailyBonuses(false, false);
    UnlockDueDailyBonuses();
  }
  void TearDown() override {
    // The singleton scene is suspended before the base TearDown clears the GUI registry and the
    // globals it used.
    GetDailyBonusScene().Suspend();
    PopupTest::TearDown();
  }
  // Centre of the rect that takes taps, so a tap lands on the button.
  Vec2 Centre(const Button* b) { return b->HitRect().Center(); }
};

TEST_F(DailyBonusSceneTest, NoWayOutWhileADayIsClaimableAndAClaimWithoutAnimationEndsAtOnce) {
  DailyBonusScene& scene = GetDailyBonusScene();
  Open(scene);
  // ASSERT rather than EXPECT because the taps below dereference these buttons.
  ASSERT_TRUE(scene.closeButton && scene.claimButton && scene.activeDayButton);
  EXPECT_FALSE(scene.closeButton->visible);
  EXPECT_TRUE(scene.claimButton->visible);
  EXPECT_TRUE(scene.activeDayButton->visible);
  EXPECT_EQ(scene.activeDay, 0);

  // OnBack returns true, meaning Escape is consumed while a day waits to be claimed.
  EXPECT_TRUE(scene.OnBack());  // Escape is taken and does nothing
  Tap(scene, {10, 10});         // nor does a tap outside
  EXPECT_EQ(pendingScene, nullptr);
  // A hidden button takes no tap, so the centre of the close button still does nothing.
  Tap(scene, Centre(scene.closeButton));  // the hidden close button takes no tap
  EXPECT_EQ(pendingScene, nullptr);

  Tap(scene, Centre(scene.claimButton));
  // No layout animation: the claim is acknowledged at once and the way out opens.
  EXPECT_EQ(DailyBonuses[0].state, kDailyBonusDone);
  // Five starting lives plus day 1's two.
  EXPECT_EQ(Lives, 7);
  // -1 means no day is active any more.
  EXPECT_EQ(scene.activeDay, -1);
  EXPECT_TRUE(scene.closeButton->visible);
  // The close button shows at once, but the claim button and the mount hide only on the next
  // Update.
  scene.Update();
  EXPECT_FALSE(scene.claimButton->visible);
  EXPECT_FALSE(scene.activeDayButton->visible);
  EXPECT_TRUE(Logged("scene_dailybonus: button close at 1232,176,1344,288"));

  // With the day claimed, close now sets pendingScene to the parent.
  Tap(scene, Centre(scene.closeButton));
  EXPECT_EQ(pendingScene, &beneath);
}

TEST_F(DailyBonusSceneTest, TheActiveDayMountClaimsAndTheLastDayStartsANewSequence) {
  // Two rounds of claim, acknowledge, one day later and unlock leave day 3 as the active one.
  for (int day = 0; day < 2; ++day) {
    ClaimDailyBonus();
    AcknowledgeDailyBonus();
    now += kDay;
    UnlockDueDailyBonuses();
  }
  DailyBonusScene& scene = GetDailyBonusScene();
  Open(scene);
  // The expected mount centre below is worked from the layout: mount_active spans 180..420 by
  // 380..680, centre (300, 530) on day 1's cell; moved by the 600 between rect_bonus1 and
  // rect_bonus3 it lands on (900, 530).
  EXPECT_EQ(scene.activeDay, 2);
  // Day 3's mount sits on day 3's cell.
  EXPECT_EQ(Centre(scene.activeDayButton), Vec2(900, 530));  // on day 3's cell

  // The last day's mount claims it; a new sequence starts tomorrow.
  const int64_t claimedAt = now;
  // Tapping the mount claims the day just as the claim button does.
  Tap(scene, Centre(scene.activeDayButton));
  EXPECT_EQ(Lives, 5 + 2);  // day 1's
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 5);  // day 2's
  EXPECT_EQ(boosterHost.boosters[3].count, 1u);
  ASSERT_EQ(DailyBonuses.size(), 3u);
  // After the last day the sequence is rebuilt: its first entry unlocks one day after the claim
  // and the third is locked again.
  EXPECT_EQ(DailyBonuses[0].unlockTime, claimedAt + kDay);
  EXPECT_EQ(DailyBonuses[2].state, kDailyBonusLocked);
  EXPECT_TRUE(scene.closeButton->visible);
  EXPECT_TRUE(Logged("scene_dailybonus: claimed day 3"));

  // Active days that name no cell draw no active cell and no glow.
  for (int day : {-1, 3}) {
    // -1 and 3 fall outside the three cells; this loop only exercises Draw with them.
    scene.activeDay = day;
    renderer.draws.clear();
    scene.Draw(Color(1, 1, 1, 1));
  }
}

TEST_F(DailyBonusSceneTest, ABigRewardDayUsesTheBigPieces) {
  // Marks day 1 for a big reward of type 2, fifty of it; type 2's texture is the diamonds icon
  // below.
  gameplayParams.DailyBonusBigRewardDay = {1};
  gameplayParams.DailyBonusBigRewardType = {2};
  gameplayParams.DailyBonusBigRewardNum = {50};
  // Textures are registered under test names so the bound-texture list can say which ones were
  // used.
  Texture* lives = RegisterTexture("test_icon_lives.png");
  Texture* diamonds = RegisterTexture("test_icon_diamonds.png");
  Texture* plus = RegisterTexture("test_plus.png");
  Texture* glowBig = RegisterTexture("test_glow_big.png");
  // Reward types 1 and 2 map to the lives and diamonds icons, matching the day types set in SetUp.
  gameTextureHost.dailyBonusTextures[1] = lives;
  gameTextureHost.dailyBonusTextures[2] = diamonds;
  // Appends the plus and the big glow to the layout written in SetUp, read back through ReadData.
  WriteData("dailybonus.desc", ReadData("dailybonus.desc") + TexturedControl("plus", "180, 600, 220, 640", "test_plus.png") +
                                   TexturedControl("mount_active_glow_big", "150, 350, 450, 710", "test_glow_big.png"));
  DailyBonusScene& scene = GetDailyBonusScene();
  Open(scene);
  // Size of mount_active_big, 450-150 by 710-350; the highlighted size comes the same way from
  // mount_active_hl_big, 460-140 by 720-340.
  EXPECT_EQ(scene.activeDayButton->size, Vec2(300, 360));  // "mount_active_big"
  EXPECT_EQ(scene.activeDayButton->highlightedSize, Vec2(320, 380));

  // Day 1 gives lives, but its cell shows the big reward (diamonds) with the plus and the big glow.
  renderer.boundTextures.clear();
  scene.Draw(Color(1, 1, 1, 1));
  // Flushing sends the queued draws to the renderer before boundTextures is read.
  FlushDrawing();
  auto bound = [&](Texture* t) {
    return std::find(renderer.boundTextures.begin(), renderer.boundTextures.end(), t) != renderer.boundTextures.end();
  };
  EXPECT_TRUE(bound(diamonds));
  EXPECT_FALSE(bound(lives));
  EXPECT_TRUE(bound(plus));
  EXPECT_TRUE(bound(glowBig));
  gameTextureHost.Reset();
}

TEST_F(DailyBonusSceneTest, TheCountdownReadsMinutesAndSecondsUnderAnHour) {
  // From an hour on the hours appear: 45*60 reads 45:00, 3661 reads 01:01:01, and 59 keeps the
  // minutes as 00:59.
  EXPECT_EQ(DailyBonusScene::CountdownText(45 * 60), u"dailybonus_desc_complete 45:00");
  EXPECT_EQ(DailyBonusScene::CountdownText(3600 + 61), u"dailybonus_desc_complete 01:01:01");
  EXPECT_EQ(DailyBonusScene::CountdownText(59), u"dailybonus_desc_complete 00:59");
}

// ---- Credits ----

Texture* PictureNamed(const std::string& name) {
  // Only the exact name fern.png is a picture; any other line gets null back and is read as text.
  static Texture picture("fern.png");
  return name == "fern.png" ? &picture : nullptr;
}

TEST(CreditsParse, LinesMakeRows) {
  struct Row {
    bool image;
    std::u16string text;
    float scale;
  };
  struct Case {
    const char* what;
    std::u16string text;
    std::vector<Row> rows;
  };
  // Traced cases: a %number prefix followed by a blank sets the scale and trailing blanks go; %2
  // alone keeps its text yet still sets scale 2; a prefix that is no usable number (abc, inf,
  // 1e300) gives scale 0 and is dropped; an empty line is an empty row at half scale; a line is a
  // picture only when it is exactly the name; CR LF and a last line without a break each end a
  // row; empty text gives no rows.
  for (const Case& c : {
           Case{"sized title", u"%1.5 The Title  \n", {{false, u"The Title", 1.5f}}},
           Case{"size without a blank", u"%2\n", {{false, u"%2", 2.0f}}},
           Case{"size that is no number", u"%abc Team\n%inf X\n%1e300 Y\n", {{false, u"Team", 0}, {false, u"X", 0}, {false, u"Y", 0}}},
           Case{"empty line", u"A\n\nB\n", {{false, u"A", 1}, {false, u"", 0.5f}, {false, u"B", 1}}},
           Case{"picture line", u"fern.png\nfern.png and more\n", {{true, u"", 1}, {false, u"fern.png and more", 1}}},
           Case{"non-ASCII", u"Lo\u00efc \u2014 sounds\n", {{false, u"Lo\u00efc \u2014 sounds", 1}}},
           Case{"CR LF read as LF", u"A\r\nB\r\n", {{false, u"A", 1}, {false, u"B", 1}}},
           Case{"last line without a break", u"A\nB", {{false, u"A", 1}, {false, u"B", 1}}},
           Case{"nothing", u"", {}},
       }) {
    // The lookup is passed in, so parsing runs without any registered texture.
    const std::vector<CreditsControl::CreditsRow> rows = ParseCreditsText(c.text, PictureNamed);
    ASSERT_EQ(rows.size(), c.rows.size()) << c.what;
    for (size_t i = 0; i < rows.size(); ++i) {
      // Picture rows keep an empty text, so only the image pointer tells them apart.
      EXPECT_EQ(rows[i].image != nullptr, c.rows[i].image) << c.what << " " << i;
      EXPECT_EQ(rows[i].text, c.rows[i].text) << c.what << " " << i;
      // Exact float comparison holds because every expected scale is exactly representable.
      EXPECT_EQ(rows[i].scale, c.rows[i].scale) << c.what << " " << i;
    }
  }
}

class CreditsTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    WriteData("common2.desc", Control("rect_scene_border", "0, 0, 1536, 1536") +
                                  Control("cmn_button_close", "1232, 176, 1344, 288") +
                                  Control("cmn_button_close_hl", "1224, 168, 1352, 296"));
    // The clip is 1100 by 600 with its top at 300; the text line starts 30 below it, which is the
    // rest scroll of 30 the tests expect.
    WriteData("credits.desc", Control("rect_clip", "200, 300, 1300, 900") + Control("rect_text_line", "200, 330, 1300, 400"));
  }
  void TearDown() override {
    GetCreditsScene().Suspend();
    PopupTest::TearDown();
  }
  // The credits file as the data step makes it: UTF-16 LE with a byte-order mark.
  void WriteCredits(const std::u16string& text, bool bom = true) {
    // Each code unit goes out low byte first; the file is written unscrambled, so these bytes
    // reach the parser as they are.
    std::string bytes = bom ? std::string("\xFF\xFE", 2) : std::string();
    for (char16_t c : text) bytes += (char)(c & 0xFF), bytes += (char)(c >> 8);
    WriteData("credits.txt", bytes, false);
  }
  // n lines of "line" with CR LF endings, each a 90-high row at the default unit.
  std::u16string Lines(int n) {
    std::u16string t;
    for (int i = 0; i < n; ++i) t += u"line\r\n";
    return t;
  }
  // Frames as the loop runs them: the scene, then the GUI elements.
  void Frames(CreditsScene& scene, int n) {
    // Scene first, then the registry, the order the main loop uses.
    for (int i = 0; i < n; ++i) {
      scene.Update();
      GUIElementRegistry::Update();
    }
  }
};

TEST_F(CreditsTest, RowHeightsFollowTheLineUnit) {
  // No byte-order mark here, so the parser also takes a file without one.
  WriteCredits(u"%2 Title\r\n\r\nfern_picture.png\r\nText", false);
  // Registered after writing but before Open, since the rows are built when the scene opens.
  RegisterTexture("fern_picture.png");
  TileSize = 0;  // not computed yet: 120
  CreditsScene& scene = GetCreditsScene();
  Open(scene);
  ASSERT_EQ(scene.control->rows.size(), 4u);
  // At unit 120 the picture row is 240, twice the unit, and each text row, the %2 title and the
  // empty line included, is 90; every row is as wide as the 1100 clip.
  const std::vector<float> heights = {90, 90, 240, 90};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(scene.control->rows[i].height, heights[i]) << i;
    EXPECT_EQ(scene.control->rows[i].width, 1100) << i;
  }
  TileSize = 100;
  // Re-lays out so the new unit applies: the picture row becomes 200.
  scene.UpdateControls();
  EXPECT_EQ(scene.control->rows[2].height, 200);
  EXPECT_EQ(scene.control->scroll, 30);  // the rest position: the text line's top in the clip
}

TEST_F(CreditsTest, ShortCreditsNeverMove) {
  // Three rows of 90 make 270, which fits the 600 window, so neither the timer nor a drag moves
  // it.
  WriteCredits(Lines(3));
  CreditsScene& scene = GetCreditsScene();
  Open(scene);
  Frames(scene, 200);
  EXPECT_EQ(scene.control->scroll, 30);
  scene.OnTouchDown(600, 600);
  scene.OnTouchMove(600, 300);
  EXPECT_EQ(scene.control->scroll, 30);
}

TEST_F(CreditsTest, AutoScrollStartsAfterASecondAndStopsAtTheLastRow) {
  WriteCredits(Lines(20));  // 20 rows of 90 in a window of 600
  CreditsScene& scene = GetCreditsScene();
  Open(scene);  // one frame already run
  // Open ran one frame; 61 more make 62 × 16 = 992 ms, just short of the one-second wait.
  Frames(scene, 61);
  EXPECT_FALSE(scene.autoScroll);  // 992 ms
  EXPECT_EQ(scene.control->scroll, 30);
  // The 63rd frame passes 1000 ms; the first step moves 0.8 units a second at unit 120 for 16 ms,
  // so 30 - 1.536 = 28.464.
  Frames(scene, 1);
  EXPECT_TRUE(scene.autoScroll);
  EXPECT_FLOAT_EQ(scene.control->scroll, 30 - 0.8f * 120 * 16 / 1000);

  // A press stops it, a release starts it again.
  scene.OnTouchDown(10, 10);
  EXPECT_FALSE(scene.autoScroll);
  const float held = scene.control->scroll;
  Frames(scene, 10);
  EXPECT_EQ(scene.control->scroll, held);
  // Release restarts the scroll at once, without the one-second wait.
  scene.OnTouchUp(700, 600);
  EXPECT_TRUE(scene.autoScroll);

  // Far more frames than the 1770 px at 96 px a second need, so the scroll must have stopped on
  // its own.
  Frames(scene, 20000);
  // -1200 puts the bottom of the 1800 px of rows on the bottom of the 600 window.
  EXPECT_EQ(scene.control->scroll, 600 - 20 * 90);
  EXPECT_TRUE(Logged("CreditsScene: at the last row"));

  // Shown again: still for a second.
  scene.Suspend();
  Open(scene);
  EXPECT_FALSE(scene.autoScroll);
  EXPECT_EQ(scene.control->scroll, 30);
}

TEST_F(CreditsTest, DragMovesOnlyFromInsideTheWindow) {
  WriteCredits(Lines(20));
  CreditsScene& scene = GetCreditsScene();
  Open(scene);
  // Inside the clip; moving up by 100 takes the scroll from 30 to -70.
  scene.OnTouchDown(600, 600);
  scene.OnTouchMove(600, 500);
  EXPECT_EQ(scene.control->scroll, -70);
  EXPECT_TRUE(scene.control->dragged);
  // 300 down would reach 330; the scroll stops at the rest position of 30.
  scene.OnTouchMove(600, 900);  // never below the rest position
  EXPECT_EQ(scene.control->scroll, 30);
  scene.OnTouchUp(600, 900);
  EXPECT_FALSE(scene.autoScroll && scene.control->pressed);

  // x 100 lies left of the clip's 200, so this press starts no drag.
  scene.OnTouchDown(100, 600);  // outside the clip
  scene.OnTouchMove(100, 100);
  EXPECT_EQ(scene.control->scroll, 30);
}

TEST_F(CreditsTest, RowsDrawInsideTheScissorWhichIsRestored) {
  WriteCredits(u"fern_picture.png\r\n");
  Texture* picture = RegisterTexture("fern_picture.png");
  // The image size is set by hand since no file is loaded for it.
  picture->imageWidth = 200, picture->imageHeight = 100;
  CreditsScene& scene = GetCreditsScene();
  Open(scene);
  // One frame so the rows are placed before drawing.
  Frames(scene, 1);
  const FloatRect before(1, 2, 3, 4);
  // A known earlier scissor that Draw must put back.
  ScissorRect = before;
  renderer.draws.clear();
  renderer.enabled.clear();
  scene.Draw(Color(1, 1, 1, 1));
  EXPECT_EQ(ScissorRect, before);
  // The clip goes on, the picture row is drawn, and the earlier rectangle comes back.
  ASSERT_EQ(renderer.enabled.size(), 2u);
  // The clip rect goes on first, then the earlier rect again; the draw count between them shows
  // the picture was drawn inside the clip.
  EXPECT_EQ(renderer.enabled[0].first, FloatRect(200, 300, 1300, 900));
  EXPECT_EQ(renderer.enabled[1].first, before);
  EXPECT_GT(renderer.enabled[1].second, renderer.enabled[0].second);
  // Clears the global scissor so later tests start without one.
  ScissorRect = FloatRect();
}

TEST_F(CreditsTest, AMissingFileLogsOneLineAndShowsNothing) {
  // Nothing wrote credits.txt, so the scene opens with no rows and logs the missing file.
  CreditsScene& scene = GetCreditsScene();
  Open(scene);
  EXPECT_TRUE(scene.control->rows.empty());
  EXPECT_TRUE(Logged("credits.txt is missing"));
}

}  // namespace
