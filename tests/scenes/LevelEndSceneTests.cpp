// The level end, its friends' strip and the pause pop-up, on a fake board with a recording
// renderer, fixed frame steps and a temporary save folder.
#include <gtest/gtest.h>
#include "LayoutControlFixture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "../common/SkeletonFixture.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Sound/SoundHost.h"
#include "Platform/Log.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/level/Level.h"
#include "game/core/events/LevelSnapshot.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/StateButton.h"
#include "game/core/loop/Frame.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/online/Backends.h"
#include "game/online/Online.h"
#include "game/online/Players.h"
#include "game/online/Statistics.h"
#include "game/meta/Scores.h"
#include "game/scenes/startup/FlowScenes.h"
#include "game/scenes/level/LevelEndScene.h"
#include "game/scenes/startup/LoadingScene.h"
#include "game/scenes/level/PauseGameScene.h"

namespace {

// ---- Strip clamp ----

struct StripCase {
  // One clamp case: whether the strip runs along x (`tall`, stepping by (120, 0)) or along y, how
  // many rows it holds, the drag offset handed in, the offset expected back, and whether scrolling
  // back or forward should still be possible.
  const char* name;
  bool tall;
  int rows;
  Vec2 offset;
  Vec2 expected;
  bool back, forward;
};

// With 500 visible and 600 of content, the furthest drag is 600 - 500 = 100, so -300 becomes -100
// and 50 becomes 0. Four rows take 100 + 20 + 3 * 120 = 480, which fits, so any drag returns to 0
// with neither flag set. The component across the strip is always zeroed, as in (-40, 7) -> (-40,
// 0).
TEST(FriendStripTest, ClampsAlongTheStripOnly) {
  // Clip 0..500 both ways, first row 10..110 (10 from the clip's edge), step 120: five rows take
  // 100 + 20 + 4 * 120 = 600.
  const StripCase cases[] = {
      {"tall, dragged past the end", true, 5, {-300, 40}, {-100, 0}, true, false},
      {"tall, dragged before the start", true, 5, {50, 0}, {0, 0}, false, true},
      {"tall, in the middle", true, 5, {-40, 7}, {-40, 0}, true, true},
      {"wide, dragged past the end", false, 5, {30, -500}, {0, -100}, true, false},
      {"fitting rows stay put", true, 4, {-50, 0}, {0, 0}, false, false},
      {"empty strip", false, 0, {0, -80}, {0, 0}, false, false},
  };
  // A fresh strip is built for each case, so no scroll state carries from one case to the next.
  for (const StripCase& c : cases) {
    FriendStrip strip;
    strip.tall = c.tall;
    strip.clip = {0, 0, 500, 500};
    strip.first = {10, 10, 110, 110};
    // The step gives the strip's direction: a tall strip steps its rows along x, a wide one along
    // y.
    strip.step = c.tall ? Vec2(120, 0) : Vec2(0, 120);
    strip.rows = c.rows;
    // Each expectation carries the case name, so a failure names the case that broke.
    const FriendStripScroll s = ClampFriendStrip(strip, c.offset);
    EXPECT_EQ(s.offset, c.expected) << c.name;
    EXPECT_EQ(s.canScrollBack, c.back) << c.name;
    EXPECT_EQ(s.canScrollForward, c.forward) << c.name;
  }
}

// Zero rows still yield a length, and it is negative. Any code using ContentLength must allow for
// that; the clamp test's empty case shows the clamp still returns offset 0 with no scrolling.
TEST(FriendStripTest, EmptyStripCountsMinusOneStepSigned) {
  FriendStrip strip;
  strip.clip = {0, 0, 500, 500};
  strip.first = {0, 0, 100, 100};
  strip.step = {0, 120};
  strip.rows = 0;
  // The first row's length, 100, plus (rows - 1) = -1 steps of 120.
  EXPECT_FLOAT_EQ(strip.ContentLength(), 100 - 120);
}

// ---- Strip scale ----

// The strip's skeleton (its anchor and first row, placed as the layout file has them) and the
// level end's, whose border square gives the scene its scale.
const char* kStripSkeleton = R"({
"bones": [ { "name": "root" } ],
"slots": [ { "name": "rect_fol_anchor", "bone": "root", "attachment": "btn" },
           { "name": "rect_fol_friend1", "bone": "root", "attachment": "btn" } ],
"skins": { "default": {
  "rect_fol_anchor": { "btn": { "width": 1, "height": 1 } },
  "rect_fol_friend1": { "btn": { "x": -150, "y": 505, "width": 260, "height": 170 } }
} },
"animations": { "activate": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": 0 } ] } } } }
})";
// A 1536 x 1536 border square; since the layout unit is the screen's short side / 1536, this
// square spans the full short side.
const char* kLevelEndSkeleton = R"({
"bones": [ { "name": "root" } ],
"slots": [ { "name": "rect_scene_border", "bone": "root", "attachment": "btn" } ],
"skins": { "default": { "rect_scene_border": { "btn": { "width": 1536, "height": 1536 } } } },
"animations": { "activate": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": 0 } ] } } } }
})";

// Writes both skeletons, with the fixture's atlas, into the skeleton folder. The list file pairs
// each animation with an atlas in order, so both scenes read the same "fix" atlas.
class FriendStripScaleTest : public skeleton_fixture::SkeletonData {
 protected:
  void SetUp() override {
    SkeletonData::SetUp();
    // The list names two animations and two atlases; the two lists are paired by position.
    WriteFiles({{"fix.atlas", skeleton_fixture::kAtlas},
                {"scene_friendsonlevel_h.json", kStripSkeleton},
                {"scene_levelend.json", kLevelEndSkeleton},
                {"list.ani", "Animations = {scene_friendsonlevel_h, scene_levelend}\nAtlases = {fix, fix}\n"}});
  }
};

// For each screen, the skeletons are reloaded at a data scale that differs from the layout unit.
// For 1280x1024 the data scale is 1.0 but the unit is 1024/1536 ≈ 0.667. The row and the border
// must still come out in layout units, whatever scale the data was read at.
TEST_F(FriendStripScaleTest, StripAndPanelShareTheLayoutScaleWhateverTheSkeletonsWereReadAt) {
  // The game reads wide scene skeletons at the short side / 1600; the layout's pixel is the short
  // side / 1536 of a screen pixel.
  LevelEndScene& scene = GetLevelEndScene();
  const struct {
    // The screen size, and the scale at which the skeleton data is read for it.
    float w, h, dataScale;
  } cases[] = {{1920, 1080, 1080 / 1600.0f}, {1280, 800, 0.5f}, {1280, 1024, 1.0f}};
  for (const auto& c : cases) {
    // The comma operator sets both screen globals in one statement.
    ScreenWidth = c.w, ScreenHeight = c.h;
    // Freed first so that every case reads the skeletons again at its own data scale, not at the
    // previous case's.
    FreeAnimations();
    LoadAnimationList("list.ani", 1, 1, c.dataScale);
    // The strip is placed for this screen size before its animation is played.
    scene.friendsAnimationPos = FriendsOnLevelScene::FriendsAnimationPosition({c.w, c.h});
    scene.PlayStateAnimation({"activate", 0, false});
    // Both animations must exist after PlayStateAnimation; the checks below dereference them.
    ASSERT_NE(scene.friendsAnimation, nullptr);
    ASSERT_NE(scene.layoutAnimation, nullptr);
    // For 1920x1080, unit = 1080 / 1536 = 0.703125, so the row should be about 182.8 wide and
    // 119.5 tall.
    const float unit = c.h / 1536.0f;
    const FloatRect row = scene.StripRect("rect_fol_friend1");
    EXPECT_NEAR(row.Width(), 260 * unit, 0.5f) << c.w << "x" << c.h;
    EXPECT_NEAR(row.Height(), 170 * unit, 0.5f) << c.w << "x" << c.h;
    // Hung from the strip's anchor at the right edge, half-way down.
    EXPECT_NEAR(row.x1, c.w - 20 * unit, 0.5f);
    // Centred at y 505 with half-height 85, the row's top is 590 units above the anchor. Screen y
    // grows downward, so y0 = h / 2 - 590 * unit.
    EXPECT_NEAR(row.y0, c.h / 2 - 590 * unit, 0.5f);
    // The border is read from the level end's own animation at its own position, to show that the
    // panel and the strip use the same unit.
    const FloatRect border = scene.layoutAnimation->GetSlotRect("rect_scene_border", scene.layoutAnimationPos);
    // 1536 units at h / 1536 each give exactly the screen height.
    EXPECT_NEAR(border.Height(), 1536 * unit, 0.5f);
    // Both animations are released so the next case's FreeAnimations and reload start from
    // nothing.
    scene.ReleaseFriendsAnimation();
    scene.ReleaseLayoutAnimation();
  }
}

// ---- Scenes ----

class FakeBoard : public BaseField {
 public:
  // `won` fixes what IsWon reports for the board's whole life.
  explicit FakeBoard(bool won) : won_(won) {}
  bool IsWon() const override { return won_; }

 private:
  bool won_;
};

// Stands in for the in-game scene under the pause: counts how often it is left.
class FakeLevelScene : public BaseScene {
 public:
  // The name lets this scene be told apart in logs and checks.
  FakeLevelScene() : BaseScene(77) { name = "fakelevel"; }
  // Counts the call, then forwards it, so the base class still does its own leaving.
  void Leave(bool returning) override {
    ++leaves;
    BaseScene::Leave(returning);
  }
  int leaves = 0;
};

// A social back end that always reports a login and a session. It counts Login calls and keeps the
// URL of each posted action; every other call does nothing.
class RecordingSocial : public SocialBackend {
 public:
  void Init(Facebook*) override {}
  void Release() override {}
  void Login() override { ++logins; }
  bool IsLoggedIn() override { return true; }
  bool HasSession() override { return true; }
  void RequestUserData() override {}
  void RequestFriendsData() override {}
  void RequestPicture(const std::string&, int) override {}
  // Only the URL is kept; the test checks how many posts there were, not what they contained.
  void PostAction(const std::string&, const std::string& url) override { posts.push_back(url); }
  void InviteFriends() override {}
  int logins = 0;
  std::vector<std::string> posts;
};

// Runs the level end singleton against a recording renderer, a 1000x800 screen, 16 ms frames and
// captured log lines. Score thresholds of 100/200/300 mean 150 earns one star, 250 two and 350
// three.
class LevelEndTest : public SaveFolderFixture {
 protected:
  RecordingRenderer renderer;
  Renderer* savedRenderer = nullptr;
  // The scene is a shared singleton, so whatever a test leaves on it outlives that test unless
  // TearDown or the test resets it.
  LevelEndScene& scene = GetLevelEndScene();
  std::vector<std::string> log;

  void SetUp() override {
    SaveFolderFixture::SetUp();
    // The real renderer is kept so TearDown can put it back.
    savedRenderer = MainRenderer;
    MainRenderer = &renderer;
    ScreenWidth = 1000;
    ScreenHeight = 800;
    // Every Update counts as 16 ms, which makes star timings exact multiples of 16.
    frameStep = 16;
    // Every log line is kept, so a test can check that a line was never written.
    SetLogCapture([this](const std::string& line) { log.push_back(line); });
    // No scene is current or pending, so the first SwitchScene starts from a clean state.
    currentScene = pendingScene = nullptr;
    CurrentLevel = Level{};
    CurrentLevel.completeScore = 100;
    CurrentLevel.silverScore = 200;
    CurrentLevel.goldScore = 300;
    // The stored level is 2 of type 0; Close and Escape are expected to leave it there, and Next
    // to replace it.
    SetStoredCurrentLevel({2, 0});
    SettingsStore::SetDefaults();
  }
  // Undoes SetUp: it leaves any current scene, destroys the GUI elements, deletes the board, drops
  // the social back end and the loader, resets the stored level, ends log capture and restores the
  // renderer.
  void TearDown() override {
    if (currentScene) currentScene->Leave(false);
    GUIElementRegistry::DestroyAll();
    DeleteCurrentField();
    socialBackend = nullptr;
    // Going to the map installs a loader on the loading scene; it is dropped here so it cannot
    // reach the next test.
    GetLoadingScene().CurrentLoader.reset();
    currentScene = pendingScene = nullptr;
    SetStoredCurrentLevel({-1, 0});
    SetLogCapture(nullptr);
    MainRenderer = savedRenderer;
    SaveFolderFixture::TearDown();
  }

  // The scene's layout, as its files would give it, with the strip's rectangles.
  void GiveLayout(BaseScene& s) {
    // The layout is given in scene screen coordinates, so the control rectangles below are used
    // exactly as written.
    s.layoutScreenSize = SceneScreenSize();
    // One set of controls serves both the level end and the pause, since both take their buttons
    // from the layout by name.
    s.layoutControls = {
        Control("rect_scene_border", {0, 0, 1000, 800}),  Control("cmn_button_close", {900, 0, 1000, 100}),
        Control("cmn_button_close_hl", {900, 0, 1000, 100}), Control("rect_button_next", {500, 600, 700, 700}),
        Control("rect_button_next_hl", {500, 600, 700, 700}), Control("button_retry1", {300, 600, 400, 700}),
        Control("button_retry1_hl", {300, 600, 400, 700}),  Control("rect_button_retry2", {400, 600, 600, 700}),
        Control("rect_button_retry2_hl", {400, 600, 600, 700}),
        Control("rect_checkbox_share_off", {100, 600, 150, 650}),
        Control("rect_checkbox_share_on", {100, 600, 150, 650}), Control("rect_fol_border", {800, 0, 1000, 800}),
        Control("rect_fol_clip", {800, 100, 1000, 700}),   Control("rect_fol_friend1", {810, 110, 990, 210}),
        Control("rect_fol_friend2", {810, 230, 990, 330}),  Control("fol_button_message", {950, 110, 990, 150}),
        Control("rect_button_resume", {400, 300, 600, 400}), Control("rect_button_resume_hl", {400, 300, 600, 400}),
        Control("button_replay", {300, 450, 400, 550}),    Control("button_replay_hl", {300, 450, 400, 550}),
        Control("button_map", {450, 450, 550, 550}),       Control("button_map_hl", {450, 450, 550, 550}),
        Control("rect_button_sound_on", {600, 450, 700, 550}),
        Control("rect_button_sound_on_hl", {600, 450, 700, 550}),
        Control("rect_button_music_on", {700, 450, 800, 550}),
        Control("rect_button_music_on_hl", {700, 450, 800, 550}),
    };
  }

  // With `board` false no field is set, which is the "no board" case; the level's score is set
  // before the scene is entered.
  void EnterLevelEnd(bool won, int score, bool board = true) {
    if (board) SetCurrentField(new FakeBoard(won));
    CurrentLevel.score = score;
    GiveLayout(scene);
    // The level end builds its controls from the layout just given.
    SwitchScene(&scene);
  }

  // Frames of `frameStep` until `ms` have passed; the scene is shown from the first frame on
  // unless `appearingMs` keeps it appearing that long.
  void RunFrames(float ms, float appearingMs = 0) {
    // One Update for every started step of 16 ms: 4000 ms gives 250 frames.
    for (float t = 0; t < ms; t += frameStep) {
      // The state is forced every frame, so the scene's own appear transition never decides which
      // frames count as shown.
      scene.state = scene.requestedState = t < appearingMs ? BaseScene::kAppearing : BaseScene::kShown;
      scene.Update();
    }
  }

  // The centre of a Button is taken as the touch point, so it falls inside that button's
  // rectangle.
  static Vec2 Centre(const GUIElement* e) { return dynamic_cast<const Button*>(e)->position; }
  // A touch down followed by a touch up at the same point, which counts as a tap.
  void Release(BaseScene& s, const GUIElement* e) {
    const Vec2 c = Centre(e);
    s.OnTouchDown(c.x, c.y);
    s.OnTouchUp(c.x, c.y);
  }
};

// With 350 above gold (300), three stars fall due at 1200, 1700 and 2200 ms. The tolerance grows
// from one frame to two, as lateness can build up from star to star.
TEST_F(LevelEndTest, ThreeStarsAt1200_1700_2200AfterAWin) {
  EnterLevelEnd(true, 350);
  std::vector<float> shownAt;
  // Time starts at one frame, because the first Update already stands for 16 ms passed.
  for (float t = frameStep; t <= 3000; t += frameStep) {
    const int before = scene.starsRevealed;
    scene.state = scene.requestedState = BaseScene::kShown;
    scene.Update();
    // Only the frame on which the count rises is recorded; it rises at most once per frame.
    if (scene.starsRevealed > before) shownAt.push_back(t);
  }
  ASSERT_EQ(shownAt.size(), 3u);
  EXPECT_NEAR(shownAt[0], 1200, frameStep);
  EXPECT_NEAR(shownAt[1], 1700, frameStep + 1);
  EXPECT_NEAR(shownAt[2], 2200, 2 * frameStep + 1);
  EXPECT_TRUE(scene.starShown[0] && scene.starShown[1] && scene.starShown[2]);
}

// 150 reaches the complete score (100) but not silver (200), so only one star is revealed, even
// after the last star's time has passed.
TEST_F(LevelEndTest, OneStarLevelRevealsOne) {
  EnterLevelEnd(true, 150);
  RunFrames(4000);
  EXPECT_EQ(scene.starsRevealed, 1);
}

// The first star falls due at 1200 ms while the scene is still appearing, until 1300 ms. That ends
// the sequence, so no star shows even after the scene is shown.
TEST_F(LevelEndTest, StarDueWhileAppearingEndsTheSequence) {
  EnterLevelEnd(true, 350);
  RunFrames(4000, 1300);  // still appearing when the first star falls due
  EXPECT_EQ(scene.starsRevealed, 0);
}

// A win is shown and left first, so any star state left over from it would show up in the lost
// visit.
TEST_F(LevelEndTest, NoStarsAfterALossEvenAfterAWin) {
  EnterLevelEnd(true, 350);
  RunFrames(500);
  currentScene->Leave(false);
  currentScene = nullptr;
  // The won board is removed so that EnterLevelEnd can set a losing one.
  DeleteCurrentField();
  // A lost level whose score reached the thresholds shows no star and plays no star animation.
  EnterLevelEnd(false, 350);
  RunFrames(4000);
  EXPECT_EQ(scene.starsRevealed, 0);
  // The log must contain no star line from the lost visit; the won visit left at 500 ms, before
  // any star was due.
  for (const std::string& l : log) EXPECT_EQ(l.find("star 1 shown"), std::string::npos) << l;
}

// Entering queues the menu music with a 2500 ms delay, rather than starting it.
TEST_F(LevelEndTest, MenuMusicQueuedWithItsDelay) {
  EnterLevelEnd(true, 350);
  EXPECT_EQ(g_soundHost.pendingMusicName, "music_menu.ogg");
  EXPECT_FLOAT_EQ(g_soundHost.pendingMusicDelay, 2500);
  // Cleared so the queued music is not seen by later tests.
  g_soundHost.pendingMusicName.clear();
}

// The board's presence and result, and the expected visibility of the next button, the small retry
// and the big retry.
struct ControlsCase {
  const char* name;
  bool board, won;
  bool next, retrySmall, retryBig;
};

// A win shows next and the small retry; a loss, or no board at all, shows only the big retry. The
// share box is hidden without a social back end but stays on.
TEST_F(LevelEndTest, ControlsFollowTheResult) {
  const ControlsCase cases[] = {
      {"won", true, true, true, true, false},
      {"lost", true, false, false, false, true},
      {"no board", false, false, false, false, true},
  };
  for (const ControlsCase& c : cases) {
    EnterLevelEnd(c.won, 250, c.board);
    // One Update is made before the buttons are checked.
    scene.Update();
    ASSERT_TRUE(scene.nextButton && scene.retrySmallButton && scene.retryBigButton && scene.shareButton) << c.name;
    EXPECT_EQ(scene.nextButton->visible, c.next) << c.name;
    EXPECT_EQ(scene.retrySmallButton->visible, c.retrySmall) << c.name;
    EXPECT_EQ(scene.retryBigButton->visible, c.retryBig) << c.name;
    EXPECT_FALSE(scene.shareButton->visible) << c.name << ": no social back end";
    EXPECT_TRUE(scene.shareButton->IsOn()) << c.name;
    // Leaving and deleting the board after each case lets the next case enter the singleton again.
    currentScene->Leave(false);
    currentScene = nullptr;
    DeleteCurrentField();
  }
}

// Two presses of Next advance the level once, to 3, not 4. The map's avatar is sent there and the
// loading scene is made pending.
TEST_F(LevelEndTest, NextAdvancesOnceAndGoesToTheMap) {
  EnterLevelEnd(true, 350);
  scene.Update();
  // Set by hand because no level packs are loaded to work out the next level.
  scene.nextLevel = {3, 0};  // no level packs here
  Release(scene, scene.nextButton);
  Release(scene, scene.nextButton);  // a second press: already on its way
  LevelWithType current;
  GetCurrentLevel(current);
  EXPECT_EQ(current, LevelWithType(3, 0));
  EXPECT_EQ(MapScene()->avatarMoveTo, LevelWithType(3, 0));
  EXPECT_EQ(pendingScene, &GetLoadingScene());
}

// A whole visit, with stars and a press of Next, must leave both the in-memory score table and the
// save folder untouched.
TEST_F(LevelEndTest, AVisitRecordsNothing) {
  // The in-game scene recorded the level as it was left; the level end only shows it.
  SetPlayerScore("OfflinePlayerId", "level002.lvl", 120);
  const std::vector<LevelScore> before = LevelScores;
  // `writes` counts saves made through the save folder; it must not change.
  const int writesBefore = writes;
  EnterLevelEnd(true, 350);
  RunFrames(3000);
  scene.nextLevel = {3, 0};
  Release(scene, scene.nextButton);
  currentScene->Leave(false);
  currentScene = nullptr;
  ASSERT_EQ(LevelScores.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(LevelScores[i].score, before[i].score);
  EXPECT_FALSE(std::filesystem::exists(SavePath("scores.txt")));
  EXPECT_EQ(writes, writesBefore);
  // The score set here is removed so it does not reach later tests.
  ClearScores();
}

// The cases show that the player's row holds the higher of the stored best and the score just
// made: 1340 over 900, 5000 over 1340.
struct StripScoreCase {
  const char* name;
  bool won;
  int score;      // the level's score on the scene
  int stored;     // the player's best in the table before (0: none)
  int friendBest; // a friend's best (0: no friend on the level)
  std::vector<std::pair<const char*, int>> rows;  // the strip, top first
};

// The friend rows are ordered from highest to lowest, and in no case does the table gain a score.
TEST_F(LevelEndTest, ThePlayersRowCountsTheScoreJustMade) {
  // A lost level is not recorded: the strip beside "score 1340" showed the player with 0.
  const StripScoreCase cases[] = {
      {"lost, first try", false, 1340, 0, 0, {{"Me", 1340}}},
      {"lost below the best", false, 1340, 5000, 0, {{"Me", 5000}}},
      {"lost above the best", false, 1340, 900, 0, {{"Me", 1340}}},
      {"lost, a friend ahead", false, 1340, 0, 2000, {{"Amy", 2000}, {"Me", 1340}}},
      {"lost, passing a friend", false, 1340, 0, 1000, {{"Me", 1340}, {"Amy", 1000}}},
      {"won, as recorded", true, 350, 350, 0, {{"Me", 350}}},
  };
  for (const StripScoreCase& c : cases) {
    // Both tables start empty in every case, so players and scores from one case cannot appear in
    // the next.
    ClearPlayers();
    ClearScores();
    auto add = [](const char* id, const char16_t* name) {
      auto p = std::make_unique<Player>();
      p->Id = id;
      p->FirstName = name;
      // AddPlayer takes ownership of the player and returns the pointer that LocalPlayer keeps.
      return AddPlayer(std::move(p), true);
    };
    // The local player must be in the table for the strip to give it a row.
    LocalPlayer = add("fbme", u"Me");
    if (c.stored) SetPlayerScore("fbme", "level002.lvl", c.stored);
    if (c.friendBest) {
      add("fbamy", u"Amy");
      SetPlayerScore("fbamy", "level002.lvl", c.friendBest);
    }
    EnterLevelEnd(c.won, c.score);
    scene.Update();
    std::vector<std::pair<std::string, int>> rows, expected;
    for (const PlayerScore& r : scene.friendScores)
      rows.emplace_back(r.player ? std::string(r.player->FirstName.begin(), r.player->FirstName.end()) : "", r.score);
    for (const auto& [name, score] : c.rows) expected.emplace_back(name, score);
    EXPECT_EQ(rows, expected) << c.name;
    // Even "lost above the best" keeps 900 stored; the 1340 shows in the strip only.
    EXPECT_EQ(GetPlayerScore("fbme", "level002.lvl"), c.stored) << c.name << ": nothing recorded";
    currentScene->Leave(false);
    currentScene = nullptr;
    DeleteCurrentField();
  }
  ClearScores();
  ClearPlayers();
}

// Close and Back both go to the loading scene and keep the stored level at 2.
TEST_F(LevelEndTest, CloseAndEscapeKeepTheLevelAndGoToTheMap) {
  for (bool escape : {false, true}) {
    EnterLevelEnd(true, 350);
    scene.Update();
    if (escape)
      DispatchBack();
    else
      Release(scene, scene.closeButton);
    LevelWithType current;
    GetCurrentLevel(current);
    EXPECT_EQ(current, LevelWithType(2, 0));
    EXPECT_EQ(pendingScene, &GetLoadingScene());
    // Cleared so the next pass's switch is not taken as this pass's result.
    pendingScene = nullptr;
    currentScene->Leave(false);
    currentScene = nullptr;
    DeleteCurrentField();
  }
}

// A score of 50 loses the level, so the big retry is the one shown. The booster slot is pointed at
// a fake scene for the test and restored afterwards.
TEST_F(LevelEndTest, RetryOpensTheBoosterChoice) {
  FakeLevelScene selectBooster;
  BaseScene* saved = SceneInSlot(SceneSlot::kSelectBooster);
  RegisterSceneSlot(SceneSlot::kSelectBooster, &selectBooster);
  EnterLevelEnd(false, 50);
  scene.Update();
  Release(scene, scene.retryBigButton);
  EXPECT_EQ(pendingScene, &selectBooster);
  pendingScene = nullptr;
  RegisterSceneSlot(SceneSlot::kSelectBooster, saved);
}

// A post needs both a shown share box and an Open Graph base setting. A win posts once; leaving
// afterwards adds no second post; a loss hides the box and posts nothing.
TEST_F(LevelEndTest, ShareGoesOutOncePerVisitAndOnlyWhenShown) {
  RecordingSocial social;
  socialBackend = &social;
  OpenGraphBaseSetting() = "https://og.example.org/fb/og";  // without one nothing is posted
  EnterLevelEnd(true, 350);
  scene.Update();
  ASSERT_TRUE(scene.shareButton->visible);
  Release(scene, scene.closeButton);
  // Leaving after the close already posted must not post again.
  currentScene->Leave(false);  // leaving posts no second time
  currentScene = nullptr;
  EXPECT_EQ(social.posts.size(), 1u);
  DeleteCurrentField();
  // A lost level hides the box: nothing goes out although it is on.
  EnterLevelEnd(false, 50);
  scene.Update();
  // Back leaves the lost visit without a post, even though the share box is still on.
  DispatchBack();
  currentScene->Leave(false);
  currentScene = nullptr;
  EXPECT_EQ(social.posts.size(), 1u);
  // Cleared so later tests run without a base setting.
  OpenGraphBaseSetting().clear();
}

// Drawn after 1500 ms, once a star has been revealed, with neither a background nor a layout
// animation loaded.
TEST_F(LevelEndTest, DrawsWithoutBackgroundsOrAnimations) {
  EnterLevelEnd(true, 350);
  RunFrames(1500);
  scene.Draw(Color(1, 1, 1, 1));  // no background texture, no layout animation: no crash
  SUCCEED();
}

// ---- Pause ----

class PauseTest : public LevelEndTest {
 protected:
  // The pause singleton, opened above a fake level whose leaves are counted.
  PauseGameScene& pause = GetPauseGameScene();
  FakeLevelScene level;

  // Makes the fake level current and the pause's parent, then switches. Marking the level gone
  // lets ApplyPendingScene finish, so the pause becomes current.
  void OpenPause() {
    GiveLayout(pause);
    currentScene = &level;
    pause.parent = &level;
    SwitchScene(&pause);
    // The level hides, the pause comes in.
    level.state = BaseScene::kGone;
    ApplyPendingScene();
    ASSERT_EQ(currentScene, &pause);
  }
  // Lets the switch the pause asked for happen.
  void Finish() {
    pause.state = BaseScene::kGone;
    ApplyPendingScene();
  }
};

// Map and Replay each set the exit reason, ignore any later press and leave the level exactly
// once, when the switch happens.
TEST_F(PauseTest, MapAndReplayLeaveTheLevelOnce) {
  FakeLevelScene selectBooster;
  BaseScene* saved = SceneInSlot(SceneSlot::kSelectBooster);
  RegisterSceneSlot(SceneSlot::kSelectBooster, &selectBooster);
  struct Exit {
    const char* name;
    // A pointer to the button member, so both exits run through one loop.
    GUIElementRef<Button> PauseGameScene::*button;
    BaseScene* target;
    LevelExitReason reason;
  };
  const Exit exits[] = {{"map", &PauseGameScene::mapButton, &GetLoadingScene(), LevelExitReason::ExitToMap},
                        {"replay", &PauseGameScene::replayButton, &selectBooster, LevelExitReason::RestartLevel}};
  for (const Exit& e : exits) {
    // The count restarts, since the same fake level is reused for both exits.
    level.leaves = 0;
    OpenPause();
    // The member reference is read through the pointer and used as a plain Button pointer.
    Button* button = pause.*e.button;
    Release(pause, button);
    Release(pause, pause.resumeButton);  // later presses do nothing
    Release(pause, button);
    EXPECT_EQ(pendingScene, e.target) << e.name;
    // The exit reason is stored in the level's snapshot as an int32_t.
    EXPECT_EQ(CurrentLevel.snapshot.exitReason, (int32_t)e.reason) << e.name;
    Finish();
    // The level is left only when the switch is applied, and once, however many presses came
    // before.
    EXPECT_EQ(level.leaves, 1) << e.name;
    EXPECT_EQ(currentScene, e.target) << e.name;
    currentScene->Leave(false);
    currentScene = nullptr;
  }
  RegisterSceneSlot(SceneSlot::kSelectBooster, saved);
}

// Resume makes the fake level pending again, and applying the switch returns to it without calling
// its Leave.
TEST_F(PauseTest, ResumeReturnsWithoutLeavingTheLevel) {
  OpenPause();
  Release(pause, pause.resumeButton);
  EXPECT_EQ(pendingScene, &level);
  Finish();
  EXPECT_EQ(level.leaves, 0);
  EXPECT_EQ(currentScene, &level);
}

// Turning sound off stops the playing channels, and turning music off disables it. Both flags are
// written to settings.txt as 0; turning sound back on starts no channel again.
TEST_F(PauseTest, SoundAndMusicFlipSaveAndApply) {
  OpenPause();
  SettingsStore::Sound = SettingsStore::Music = true;
  // Two fake playing channels, so the test can see that turning sound off stops them.
  g_soundHost.playingChannels = {7, 8};
  Release(pause, pause.soundButton);
  EXPECT_FALSE(SettingsStore::Sound);
  EXPECT_FALSE(g_soundHost.soundEnabled);
  EXPECT_TRUE(g_soundHost.playingChannels.empty());
  Release(pause, pause.musicButton);
  EXPECT_FALSE(SettingsStore::Music);
  EXPECT_FALSE(g_soundHost.musicEnabled);
  const std::string saved = ReadPlain("settings.txt");
  EXPECT_NE(saved.find("Sound=0"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Music=0"), std::string::npos) << saved;
  // On again: saved, no sound restarts.
  Release(pause, pause.soundButton);
  EXPECT_TRUE(g_soundHost.soundEnabled);
  EXPECT_TRUE(g_soundHost.playingChannels.empty());
  Release(pause, pause.musicButton);
  // Sound and music are turned back on, so later tests start with the host enabled.
  g_soundHost.SetSoundEnabled(true);
  g_soundHost.SetMusicEnabled(true);
}

// (5, 5) is outside every control in the layout, so the tap asks for no scene switch.
TEST_F(PauseTest, TapOutsideDoesNotClose) {
  OpenPause();
  pause.OnTouchDown(5, 5);
  pause.OnTouchUp(5, 5);
  EXPECT_EQ(pendingScene, nullptr);
}

}  // namespace
