// The booster choice before a level: the release table, the video reward, the hand-over of the
// won booster to the level, the friend to beat, the tutorial step and the funnel step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/RecordingNotifications.h"
#include "ShopFixture.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelPack.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/ScriptReader.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/meta/Scores.h"
#include "game/online/GameNotifications.h"
#include "game/online/Player.h"
#include "game/online/Players.h"
#include "game/scenes/map/MapScene.h"
#include "game/scenes/startup/LoadingScene.h"
#include "game/scenes/popups/SelectBoosterScene.h"
#include "game/scenes/tutorial/TutorialHost.h"

namespace {

// SetUp writes the pop-up's layout and a level file into the save folder. It then clears the
// fields the tests change on the scene returned by GetSelectBoosterScene, so each test opens with
// no chosen booster, no pending video and no network check.
class SelectBoosterTest : public ShopFixture {
 protected:
  void SetUp() override {
    ShopFixture::SetUp();
    RegisterTexture("button_green.png");
    RegisterTexture("button_close.png");
    WriteLayout("selectbooster.desc", {"rect_scene_border 0 0 1536 1536",
                                       "cmn_button_close 1400 0 1500 100 button_close.png",
                                       "cmn_button_close_hl 1400 0 1500 100 button_close.png",
                                       "cmn_button_green 0 0 0 0 button_green.png",
                                       "cmn_button_green_hl 0 0 0 0 button_green.png",
                                       "rect_button_play 200 1000 600 1100", "rect_button_play_hl 200 1000 600 1100",
                                       "rect_button_video 800 1000 1200 1100", "rect_button_video_hl 800 1000 1200 1100",
                                       "rect_button_play_alone 500 1000 900 1100",
                                       "rect_button_play_alone_hl 500 1000 900 1100"});
    // Level 2 exists as a file of the save folder; level 1 is completed.
    WritePlain("level002.lvl",
               "<Level>\n{\n   Mode = {0}\n   Subset = {red, amber, green}\n   Random = {40, 30, 30}\n"
               "   FullMoves = {20}\n   CompleteScore = {100}\n   SilverScore = {200}\n   GoldScore = {300}\n"
               "   Field = {0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n"
               "0 0 0 0 0 0 0\n0 0 0 0 0 0 0}\n}\n");
    // Level 2, branch 0, matches the file just written, so Enter loads it.
    SetStoredCurrentLevel({2, 0});
    scene.layoutControls.clear();
    // A null networkCheck means no check is set until a test assigns one. The loading scene's
    // loader is reset so no earlier loader is left in it.
    scene.networkCheck = nullptr;
    scene.chosenBooster = SelectBoosterScene::kNoBooster;
    scene.videoBoosterGranted = scene.videoPending = scene.playPressed = false;
    GetLoadingScene().CurrentLoader.reset();
  }
  // The scene leaves before ShopFixture::TearDown destroys the GUI elements and fonts. Level -1
  // and an empty CurrentLevel undo what SetUp and Enter set.
  void TearDown() override {
    scene.Leave(false);
    scene.networkCheck = nullptr;
    GetLoadingScene().CurrentLoader.reset();
    SetStoredCurrentLevel({-1, 0});
    CurrentLevel = Level{};
    ShopFixture::TearDown();
  }
  // Opens the pop-up over `map` through the fixture's Show, which calls Enter.
  void Open() { Show(scene, map); }

  SelectBoosterScene& scene = GetSelectBoosterScene();
  BaseScene map{14};
};

// Enter loads level002, whose CompleteScore of 100 lands in CurrentLevel. It also lays out play at
// rect_button_play (x0 200) beside a visible video button.
TEST_F(SelectBoosterTest, EnterLoadsTheLevelAndOffersPlayAndVideo) {
  Open();
  EXPECT_EQ(CurrentLevel.completeScore, 100);
  EXPECT_TRUE(scene.playEnabled);
  ASSERT_NE(scene.playButton, nullptr);
  ASSERT_NE(scene.videoButton, nullptr);
  EXPECT_TRUE(scene.videoButton->visible);
  EXPECT_EQ(scene.playButton->NormalRect().x0, 200.0f);
  EXPECT_EQ(SelectBoosterScene::HeaderText({2, 0}), u"selectbooster_level");  // no strings loaded: the key
}

// The title names the level as its mount does: a branch apart from the main level of its number.
TEST_F(SelectBoosterTest, TitleNamesABranchAsItsMountDoes) {
  // Branch 2 of level 7 reads "Level 7+", while branch 0 of any level shows only the number.
  AddLocalizedStrings(u"selectbooster_level = Level %i\n");
  EXPECT_EQ(SelectBoosterScene::HeaderText({7, 0}), u"Level 7");
  EXPECT_EQ(SelectBoosterScene::HeaderText({7, 2}), u"Level 7+");
  EXPECT_EQ(SelectBoosterScene::HeaderText({12, 0}), u"Level 12");
  ClearLocalizedStrings();
}

// No level077 file exists, so Enter logs the failure and switches to the loading scene.
TEST_F(SelectBoosterTest, ALevelThatDoesNotLoadGoesBackToTheMapLoader) {
  SetStoredCurrentLevel({77, 0});
  Open();
  EXPECT_EQ(pendingScene, &GetLoadingScene());
  EXPECT_EQ(LogLinesWith("SelectBoosterScene: level level077 did not load; back to the map"), 1);
}

// Each case taps one button in a given state. Only an enabled play or close switches to loading,
// and only the enabled play sets playPressed. Only an unlocked video with nothing pending asks the
// network check. A locked video logs the missing wobble animation and shows the locked notice.
TEST_F(SelectBoosterTest, ReleaseTable) {
  struct Case {
    const char* name;
    bool startBoosterUnlocked, playEnabled, videoPending;
    int button;  // 0 play, 1 video, 2 close
    bool toLoading, playPressed, networkAsked;
  } cases[] = {
      {"play", false, true, false, 0, true, true, false},
      {"play while the reward plays", false, false, false, 0, false, false, false},
      {"video", true, true, false, 1, false, false, true},
      {"locked video", false, true, false, 1, false, false, false},
      {"video pending", true, true, true, 1, false, false, false},
      {"close", false, true, false, 2, true, false, false},
  };
  for (const Case& c : cases) {
    // A fresh BoosterHost each round, so only booster 10's lock follows the case.
    boosterHost = BoosterHost{};
    boosterHost.boosters[10].unlocked = c.startBoosterUnlocked;
    Open();
    scene.playEnabled = c.playEnabled;
    scene.videoPending = c.videoPending;
    int asked = 0;
    // Counts how often the video path asks for the network, answering false every time.
    scene.networkCheck = [&] {
      ++asked;
      return false;
    };
    // Cleared after Open, so only what the tap itself causes is checked.
    pendingScene = nullptr;
    log.clear();
    // closeButton is held by a GUIElementRef, so Get() yields the raw pointer the other two
    // branches give.
    const Button* b = c.button == 0 ? static_cast<Button*>(scene.playButton)
                                    : c.button == 1 ? static_cast<Button*>(scene.videoButton) : scene.closeButton.Get();
    Tap(scene, b);
    EXPECT_EQ(pendingScene == &GetLoadingScene(), c.toLoading) << c.name;
    EXPECT_EQ(scene.playPressed, c.playPressed) << c.name;
    EXPECT_EQ(asked, c.networkAsked ? 1 : 0) << c.name;
    if (c.button == 1 && !c.startBoosterUnlocked) {
      EXPECT_EQ(LogLinesWith("no \"video_lock_click\" to play; done at once"), 1) << c.name;
      // Besides the wobble, a notice says why nothing happens (no strings loaded: the keys).
      EXPECT_EQ(LogLinesWith("MessageBox: selectbooster_video_locked_title: selectbooster_video_locked"), 1) << c.name;
    } else {
      EXPECT_EQ(LogLinesWith("selectbooster_video_locked"), 0) << c.name;
    }
    // Leaving between cases lets the next Open build the controls anew.
    scene.Leave(false);
  }
}

// The notice uses the lowest unlock level among ids 10 to 12, skipping -1. The first list gives 3,
// 7, 11 and so 3. The second gives 9, -1, 6 and so 6. A list too short to reach id 10 gives the
// "later" text.
TEST_F(SelectBoosterTest, TheLockedVideosNoticeNamesTheFirstLevelThatOpensAStartBooster) {
  struct Case {
    std::vector<int> unlockLevels;  // "BoosterUnlockLevel", ids 0 to 12
    const char16_t* text;
  } cases[] = {
      {{8, 5, 12, 4, 6, 10, 15, 18, 1, 1, 3, 7, 11}, u"Free at 3"},  // the shipped list: id 10 first
      {{8, 5, 12, 4, 6, 10, 15, 18, 1, 1, 9, -1, 6}, u"Free at 6"},  // one never by level, the last one first
      {{8, 5, 12}, u"Later"},                                         // none of the three listed
  };
  // Both strings loaded so the %i form and the later form can be told apart.
  AddLocalizedStrings(u"selectbooster_video_locked = Free at %i\nselectbooster_video_locked_later = Later\n");
  for (const Case& c : cases) {
    gameplayParams.BoosterUnlockLevel = c.unlockLevels;
    EXPECT_EQ(SelectBoosterScene::VideoLockedText(), WString(c.text));
  }
  ClearLocalizedStrings();
}

// A watched video picks one of boosters 10 to 12 for this visit, without adding it to the stock.
// Close keeps it. The next play hands it to the level once and then clears it.
TEST_F(SelectBoosterTest, AVideoGivesOneStartBoosterForThisVisitOnly) {
  boosterHost.boosters[10].unlocked = true;
  Open();
  scene.OnVideoCompleted();
  EXPECT_GE(scene.chosenBooster, 10u);
  EXPECT_LE(scene.chosenBooster, 12u);
  EXPECT_TRUE(scene.videoBoosterGranted);
  EXPECT_FALSE(scene.videoPending);
  // Without a "booster_after_video" animation play is enabled again at once.
  EXPECT_TRUE(scene.playEnabled);
  EXPECT_EQ(boosterHost.boosters[scene.chosenBooster].count, 0u);  // not in the stock
  ASSERT_GE(events.lines.size(), 2u);
  EXPECT_EQ(events.lines[0], "video watched 0");
  EXPECT_EQ(events.lines[1], "added " + std::to_string(scene.chosenBooster) + " 1 12");
  // Update rebuilds the buttons once the reward is granted: the video button goes, and play moves
  // to rect_button_play_alone.
  scene.Update();
  // Play alone now.
  ASSERT_EQ(scene.videoButton, nullptr);
  EXPECT_EQ(scene.playButton->NormalRect().x0, 500.0f);
  const int chosen = (int)scene.chosenBooster;
  // Close keeps the booster for the next visit.
  Tap(scene, scene.closeButton);
  scene.Leave(false);
  EXPECT_EQ((int)scene.chosenBooster, chosen);
  EXPECT_TRUE(scene.videoBoosterGranted);
  // The next visit starts the level: the booster goes to it once.
  Open();
  scene.Update();
  Tap(scene, scene.playButton);
  scene.Leave(false);
  // The second Leave leaves LevelStartBoosters at one entry, so the booster is handed over only
  // once.
  EXPECT_EQ(LevelStartBoosters(), (std::vector<int>{chosen}));
  EXPECT_EQ(scene.chosenBooster, SelectBoosterScene::kNoBooster);
  EXPECT_FALSE(scene.videoBoosterGranted);
  EXPECT_EQ(events.lines.back(), "used " + std::to_string(chosen) + " 1 5 level002");
  scene.Leave(false);
  EXPECT_EQ(LevelStartBoosters().size(), 1u);
}

// A failure only clears videoPending and logs one "video failed" line; no booster is granted.
TEST_F(SelectBoosterTest, AFailedVideoLeavesTheSceneAsItWas) {
  Open();
  scene.videoPending = true;
  scene.OnVideoFailed();
  EXPECT_FALSE(scene.videoPending);
  EXPECT_FALSE(scene.videoBoosterGranted);
  EXPECT_EQ(events.lines, (std::vector<std::string>{"video failed 0"}));
}

// Enter with notifications enabled asks permission once, registers nothing, and schedules two
// notices due one day (86400 s) and two days (172800 s) from now.
TEST_F(SelectBoosterTest, ResumingAsksPermissionAndSchedulesBothComeBackNotifications) {
  GameNotifications notifications;
  auto* backend = new RecordingNotificationBackend;
  notifications.backend = backend;
  notifications.enabled = true;
  // The global is swapped for the test's object and restored before DeleteBackend frees the
  // recording backend.
  GameNotifications* saved = gameNotifications;
  gameNotifications = &notifications;
  Open();
  EXPECT_EQ(backend->permissions, 1);
  EXPECT_EQ(backend->registered, 0);
  ASSERT_EQ(backend->scheduled.size(), 2u);
  EXPECT_EQ(backend->scheduled[0].due, now + 86400);
  EXPECT_EQ(backend->scheduled[1].due, now + 172800);
  gameNotifications = saved;
  notifications.DeleteBackend();
}

// The local player's own score of 150 on level002 must not make them the friend to beat.
TEST_F(SelectBoosterTest, NeverThePlayerHimselfAsTheFriendToBeat) {
  Open();
  const std::string me = GetLocalPlayerId();
  SetPlayerScore(me, "level002.lvl", 150);
  EXPECT_EQ(scene.FriendToBeat().player, nullptr);
  ClearScores();
}

// Enter must clear what the previous level left: start selectors to -1, the bomb bonus to 0 and
// LevelFactor to 1. The lightning bonus becomes 0 unless the level file sets LightningBonusIdx, as
// in the second case, which sets 2.
TEST_F(SelectBoosterTest, EnteringResetsTheLevelStartValuesBeforeTheLevelSetsItsOwn) {
  struct Case {
    const char* name;
    const char* extraKey;  // in the level file
    int lightning;
  } cases[] = {{"plain level", "", 0}, {"level with its own lightning rule", "   LightningBonusIdx = {2}\n", 2}};
  for (const Case& c : cases) {
    // What the last level's start boosters and rules left behind.
    gameplayParams.LightningBonusSelector = 3;
    gameplayParams.BombBonusSelector = 1;
    gameplayParams.WildcardAtStartSelector = 1;
    gameplayParams.BombAtStartSelector = 0;
    gameplayParams.LightningAtStartSelector = 2;
    gameplayParams.LevelFactor = 0.5f;
    // The level file holds the case's extra key or nothing more.
    WritePlain("level004.lvl", std::string("<Level>\n{\n   Mode = {0}\n   FullMoves = {20}\n") + c.extraKey + "}\n");
    SetStoredCurrentLevel({4, 0});
    Open();
    EXPECT_EQ(gameplayParams.LightningBonusSelector, c.lightning) << c.name;
    EXPECT_EQ(gameplayParams.BombBonusSelector, 0) << c.name;
    EXPECT_EQ(gameplayParams.WildcardAtStartSelector, -1) << c.name;
    EXPECT_EQ(gameplayParams.BombAtStartSelector, -1) << c.name;
    EXPECT_EQ(gameplayParams.LightningAtStartSelector, -1) << c.name;
    EXPECT_FLOAT_EQ(gameplayParams.LevelFactor, 1.0f) << c.name;
    scene.Leave(false);
  }
  // The selectors go back to their start values so later tests do not inherit this level's.
  ResetLevelStartSelectors();
}

// A press on play, video or close moves a running level tutorial from step 0 to 1 and marks the
// start-booster key done. A release that hits no control does neither.
TEST_F(SelectBoosterTest, PlayVideoAndCloseReadTheTutorialOnAndMarkItDone) {
  struct Case {
    const char* name;
    int button;  // 0 play, 1 video, 2 close, -1 a release beside every control
    bool advances;
  } cases[] = {
      {"play", 0, true}, {"video", 1, true}, {"close", 2, true}, {"nothing hit", -1, false},
  };
  for (const Case& c : cases) {
    Open();  // loading the level reads its own tutorial steps: none
    TutorialHost::Completed().clear();
    // Loaded after Open, because the level load inside Open reads the level's own steps.
    TutorialHost::LoadFromLevel(ScriptReader("Tutorial1 = {text}\nTutorial2 = {text}\nTutorial3 = {text}\n"));
    TutorialHost::StartLevelTutorial({2, 0});
    if (c.button < 0) {
      // (-50, -50) lies outside the 1536-square scene, beside every control.
      Tap(scene, -50, -50);
    } else {
      const Button* b = c.button == 0 ? static_cast<Button*>(scene.playButton)
                                      : c.button == 1 ? static_cast<Button*>(scene.videoButton) : scene.closeButton.Get();
      Tap(scene, b);
    }
    EXPECT_EQ(TutorialHost::CurrentIndex(), c.advances ? 1 : 0) << c.name;
    EXPECT_EQ(TutorialHost::IsCompleted(TutorialHost::StartBoosterKey()), c.advances) << c.name;
    scene.Leave(false);
  }
  // No tutorial running: a press advances nothing and marks nothing.
  TutorialHost::Reset();
  TutorialHost::Completed().clear();
  Open();
  Tap(scene, scene.playButton);
  EXPECT_FALSE(TutorialHost::IsCompleted(TutorialHost::StartBoosterKey()));
  TutorialHost::Reset();
  TutorialHost::Completed().clear();
}

TEST_F(SelectBoosterTest, OnlyAPlayThatStartsTheLevelLogsTheFunnelStep) {
  // Keeps only the event lines that start with "funnel ".
  auto funnelLines = [this] {
    std::vector<std::string> out;
    for (const std::string& l : events.lines)
      if (l.rfind("funnel ", 0) == 0) out.push_back(l);
    return out;
  };
  Open();
  // With play disabled, neither play nor video may log a funnel step.
  scene.playEnabled = false;  // the reward animation still plays
  Tap(scene, scene.playButton);
  Tap(scene, scene.videoButton);
  EXPECT_TRUE(funnelLines().empty());
  scene.playEnabled = true;
  Tap(scene, scene.playButton);
  EXPECT_EQ(funnelLines(), (std::vector<std::string>{"funnel 21"}));  // level 2's booster start
}

}  // namespace
