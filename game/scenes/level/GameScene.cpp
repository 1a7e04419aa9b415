#include "game/scenes/level/GameScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/RectUtil.h"
#include "Engine/Sound/SoundHost.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "game/board/alchemy/AlchemyField.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelDecals.h"
#include "game/board/level/LevelPack.h"
#include "game/board/running/BoardFlights.h"
#include "game/board/running/LevelRunning.h"
#include "game/board/match3/PQField.h"
#include "game/core/events/AchievementEventList.h"
#include "game/core/events/EventCodes.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/TimePartButton.h"
#include "game/core/loop/Frame.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/settings/SettingsStore.h"
#include "game/effects/GameFXHost.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/meta/AchievementRegistry.h"
#include "game/meta/BoosterHost.h"
#include "game/meta/LivesRefillTimer.h"
#include "game/meta/Scores.h"
#include "game/online/Funnel.h"
#include "game/online/GameNotifications.h"
#include "game/online/Player.h"
#include "game/online/Players.h"
#include "game/online/RFMHost.h"
#include "game/online/Statistics.h"
#include "game/scenes/PopupBackdrop.h"
#include "game/scenes/popups/AlchemyLogScene.h"
#include "game/scenes/level/GameSceneRules.h"
#include "game/scenes/tutorial/GameSceneTutorial.h"
#include "game/scenes/level/ContinueGameScene.h"
#include "game/scenes/level/LevelLoader.h"
#include "game/scenes/level/StartAlchemyLevelScene.h"
#include "game/scenes/SceneDirectory.h"

int32_t WheelSpinsThisLevel = 0;
int GameScene::levelStartCounter = 1;

namespace {
constexpr const char* kPlayersFile = "players.txt";
constexpr const char* kScoresFile = "scores.txt";
constexpr int kLifeCurrency = 2;

Vec2 ScreenCentre() { return {ScreenWidth / 2, ScreenHeight / 2}; }

// Whole milliseconds, for the log.
std::string Ms(float ms) { return std::to_string((long long)std::lround(ms)); }

bool IsAlchemyLevel() { return CurrentLevel.mode == kModeAlchemy; }

// The local player, or the offline one when none is loaded.
Player* LocalOrOfflinePlayer() { return FindPlayer(GetLocalPlayerId()); }
}  // namespace

GameScene::GameScene() : BaseScene(kSceneId) {
  name = "scene_gamescene";
  resourceNames = {"gamescene", "levelgoal", "common2", "alchemy", "resources"};
  RegisterSceneSlot(SceneSlot::kGame, this);
  showDiamondsBar = true;  // diamonds won on the board fly to the bar's counter
}

GameScene::GameScene(int id, const char* sceneName) : BaseScene(id) {
  name = sceneName;
  recordsOutcome = false;
}

GameScene::~GameScene() {
  if (&GetScenePoints() == &points_) SetScenePoints(nullptr);
  if (FlightGoalPanel() == &hudGoalPanel) SetFlightGoalPanel(nullptr);
}

GameScene& GetGameScene() {
  static GameScene scene;
  return scene;
}

BaseScene& TheGameScene() { return GetGameScene(); }

const char* GameScene::MusicForCounter(int counter) {
  return counter % 2 == 0 ? "music_gameplay2.ogg" : "music_gameplay1.ogg";
}

// Shop diamonds set off from the continue offer's tutorial point (the screen centre until that
// scene has its layout).
Vec2 GameScene::Points::TutorialPoint() { return GetContinueGameScene().GetTutorialPoint(); }

// ---- Protocol ----

void GameScene::Enter() {
  logged = {};
  SetScenePoints(&points_);
  SetFlightGoalPanel(&hudGoalPanel);
  // The tutorial first: the HUD's buttons, made on resume, show the boosters its steps ask for.
  game_tutorial::StartLevel(CurrentLevelKey());
  Resume();
  const LevelWithType level = CurrentLevelKey();
  LogDebug("GameScene: level %s entered\n", level.ToString().c_str());
  if (recordsOutcome) {
    if (Player* player = LocalOrOfflinePlayer(); player && player->AdvanceCurrentLevel(level.ToString() + ".lvl"))
      SavePlayers(kPlayersFile);
    statistics.OnGameSceneEntered();
    WheelSpinsThisLevel = 0;
  }
  firstFrame = true;
  lifePending = true;
  winRecorded = false;
  const char* music = MusicForCounter(levelStartCounter++);
  g_soundHost.LoadMusic(music);
  g_soundHost.PlayMusic(music);
  LogDebug("GameScene: music %s\n", music);
}

void GameScene::PrefetchOpening() {
  BaseScene::PrefetchOpening();
  g_soundHost.PrefetchMusic(MusicForCounter(levelStartCounter));
  PrefetchAtlasPages("characters");  // the fire character at its start
  // The goal's sound as the level starts and the end's.
  for (const char* sound : {IsAlchemyLevel() ? "alch_level_start1.ogg" : "m3_show_level_goal.ogg", "m3_level_complete1.ogg"})
    g_soundHost.PrefetchSound(sound);
}

void GameScene::Resume() {
  BaseScene::Resume();
  ReloadLayout();
  controlsCreated = true;
}

void GameScene::Suspend() {
  controlsCreated = false;
  // Covered or left, the level takes no input: a chain being drawn goes.
  if (CurrentField) CurrentField->OnTouchCancel();
}

void GameScene::ReloadLayout() {
  BaseScene::ReloadLayout();
  if (!CurrentField) return;
  PlaceBoard();
  CurrentField->OnLayoutChanged();
}

void GameScene::PlaceBoard() {
  if (!CurrentField) return;
  const Vec2 centre = ScreenCentre();
  CurrentField->SetCenter(centre);
  FitBoosterColumn();
  LayoutAlchemyPanel();
  LayoutLevelDecals(centre);
}

void GameScene::Leave(bool) {
  UnregisterAnimation("tutorial", "tutorial");
  ReleaseLayoutAnimation();
  Suspend();
  requestedState = kGone;
  parent = nullptr;
  StopAnimations();
  boardLayer_.Release();
  if (recordsOutcome) FinishLevel();
  GUIElementRegistry::DestroyAll();  // the queued deletions go with the rest
  pauseButton = applyButton = cancelButton = alchemyLogButton = nullptr;
  actionButtons.clear();
  scoreControl = nullptr;
  SetScenePoints(nullptr);
  if (FlightGoalPanel() == &hudGoalPanel) SetFlightGoalPanel(nullptr);
}

// ---- Per frame ----

bool GameScene::InBoosterTargetMode() const {
  const auto* field = dynamic_cast<const PQField*>(CurrentField);
  return field && field->State() == kStateTargetBooster;
}

void GameScene::Update() {
  // Developer pop-ups asked for on the command line open over the level; it waits under them.
  if (OpenDeveloperPopupInLevel(*this) || (pendingScene && pendingScene->parent == this)) {
    BaseScene::Update();
    return;
  }
  UpdateCommon();
  if ((CurrentField && CurrentField->IsPlaying()) || pendingScene) return;
  ChooseEndScene();
}

void GameScene::UpdateCommon() {
  const bool noMoveYet = CurrentLevel.movesUsed == 0;
  UpdateLevel(frameStep);
  if (noMoveYet && CurrentLevel.movesUsed != 0) TakeLevelLife();
  if (CurrentField && CurrentField->ReachedGoal()) RecordWin();
  FollowFinale();
  LogFinale();
  BaseScene::Update();
  const bool targetMode = InBoosterTargetMode();
  if (applyButton) applyButton->visible = targetMode;
  if (cancelButton) cancelButton->visible = targetMode;
  UpdateActionButtons();
  UpdateTaskPanel();
  UpdateMoreTasksAnimation();
  // The goal flies from the level-start panel to the HUD in the frame the intro ends.
  const bool intro = CurrentField && CurrentField->IsIntro();
  if (logged.intro && !intro && hudShown) LaunchGoalFlight();
  logged.intro = intro;
  if (!intro) logged.introPlaced = false;
  LogBoardState();
}

void GameScene::OpenEndScene(BaseScene* scene, const char* what) {
  if (scene) {
    SwitchScene(scene);
    return;
  }
  LogDebug("GameScene: no %s scene; back to the map\n", what);
  SwitchScene(&TheLoadingScene());
  CreateMapLoader();
}

void GameScene::ChooseEndScene() {
  const LevelWithType level = CurrentLevelKey();
  const bool won = CurrentField && CurrentField->IsWon();
  if (!logged.ended) {
    logged.ended = true;
    if (won) RaiseRecordedWin();  // the finale's last points, before its end scene
    LogDebug("GameScene: level ended, %s, score %d, moves used %d%s\n", won ? "won" : "lost", CurrentLevel.score,
             CurrentLevel.movesUsed, logged.finaleMs < 0 ? "" : (", " + Ms(logged.finaleMs) + " ms after the goal").c_str());
  }
  if (game_rules::ChooseEndScene(level.level, level.type, CurrentField != nullptr, won) == game_rules::EndScene::kMap) {
    SwitchScene(&TheLoadingScene());
    CreateMapLoader();
    return;
  }
  OpenEndScene(SceneInSlot(SceneSlot::kLevelEnd), "level end");
}

// ---- End of the level ----

void GameScene::FinishLevel() {
  const SaveBatch saves(BatchOf::LevelResult);  // the level end's files: one folder sync
  const LevelWithType k = CurrentLevelKey();
  SetMapAvatarMove(k, k);
  const std::string file = k.ToString() + ".lvl";
  Level& level = CurrentLevel;
  const bool ranToEnd = game_rules::LevelRanToEnd(level.moveLimit, level.timeLimit, level.elapsedTime,
                                                  level.movesUsed, IsLevelGoalReached());
  // A win recorded at its goal stands whatever follows it (the pause's way out in the finale).
  const bool won = winRecorded || (CurrentField && CurrentField->IsWon());
  WinFiles winFiles;  // changed by the win, written after the settings
  if (!CurrentField) LogDebug("GameScene: the level ends without a board, not won\n");
  if (ranToEnd || winRecorded) {
    if (won) RaiseScoreOfWonLevel();
    const int32_t stars = game_rules::StarsForScore(level.score, level.completeScore, level.silverScore, level.goldScore);
    if (won) {
      // A board won at once is recorded here, its files written below with the level end's.
      winFiles = RecordWin(false);
      // The final score and stars: only ever raised.
      if (LevelPack* pack = GetLevelPackOfLevel(k.level)) pack->RaiseLevelProgress(k, stars);
      winFiles.scores |= SetPlayerScore(GetLocalPlayerId(), file, level.score);
      // The avatar walks on to the level after K only when it is open; a level won out of order
      // (an alchemy level reached with `--level` before its main level) opens nothing, and the
      // avatar then stands on the furthest open level.
      LevelWithType after;
      GetNextLevelKey(k, after);
      if (after.IsValid() && IsLevelOpen(after)) {
        SetMapAvatarMove(k, after);
      } else {
        LevelWithType open;
        GetLastOpenLevelKey(open);
        if (open.IsValid()) SetMapAvatarMove(open, open);
      }
      CreateMapLoader();
      LogDebug("GameScene: level %s completed, %d stars, score %d, next %s\n", k.ToString().c_str(), stars, level.score,
               winNext.IsValid() ? winNext.ToString().c_str() : "none opened");
    }
  } else {
    LogDebug("GameScene: level %s left before its end\n", k.ToString().c_str());
  }
  winRecorded = false;  // the visit's record is over
  FireLevelFinishedEvent();
  WriteAchievementProgress();
  SettingsStore::FirstLaunch = false;
  if (SettingsStore::RateCount >= 0) ++SettingsStore::RateCount;
  if (SettingsStore::SurveyCount >= 0) ++SettingsStore::SurveyCount;
  ++SettingsStore::NotificationRequestCounter;
  ++SettingsStore::FacebookRequestCounter;
  // The progress first: a save cut short never leaves the player's level beyond it.
  SettingsStore::Save();
  if (winFiles.scores) SaveScores(kScoresFile);
  if (winFiles.players) SavePlayers(kPlayersFile);
  statistics.WriteFile();  // scrambled; a failed write is logged
}

GameScene::WinFiles GameScene::RecordWin(bool save) {
  if (winRecorded || !recordsOutcome) return {};
  winRecorded = true;
  const SaveBatch saves(BatchOf::LevelResult);
  const LevelWithType k = CurrentLevelKey();
  const Level& level = CurrentLevel;
  // The finale may still add to the score; a won level earns at least its complete score, and an
  // alchemy level the score its end gives.
  const int32_t score = std::max(level.score, IsAlchemyLevel() ? kAlchemyWonScore : level.completeScore);
  const int32_t stars = game_rules::StarsForScore(score, level.completeScore, level.silverScore, level.goldScore);
  LevelWithType before;
  GetLastOpenLevelKey(before);
  const LevelPack::LPLevel* record = FindLevelEntry(k);
  if (!record || record->progress < 2) {
    GameEventBus::NotifyLevelCompleteFirstTime(k, GetLevelTries(k), rfmHost.IsPayer());
    SetMapNewlyCompletedLevel(k);
  }
  if (LevelPack* pack = GetLevelPackOfLevel(k.level)) pack->RaiseLevelProgress(k, stars);
  winNext = LevelWithType();
  UnlockNextLevel(k, winNext);
  SetMapPreviousFurthestLevel(before);
  boosterHost.RefreshAvailability();
  if (Lives < gameplayParams.LivesMaxValue) {
    ++Lives;
    statistics.RecordMoneyEarned(kLifeCurrency, 1);
    GameEventBus::NotifyResourceAdded(kLifeCurrency, 1, kSourceLevel, CurrentLevelKey());
  }
  WinFiles changed;
  changed.scores = SetPlayerScore(GetLocalPlayerId(), k.ToString() + ".lvl", score);
  // None after the last level.
  changed.players = winNext.IsValid() && AdvanceUserCurrentLevel(winNext.ToString() + ".lvl");
  // The achievements count the win's stars now; the finale and the level's end add what they raise.
  FireLevelWonEvent(stars);
  winScore = score;
  winStars = stars;
  winStep = CurrentField ? CurrentField->FinaleSteps() : 0;
  if (save) {
    // The progress first: a save cut short never leaves the player's level beyond it.
    SettingsStore::Save();
    if (changed.scores) SaveScores(kScoresFile);
    if (changed.players) SavePlayers(kPlayersFile);
    statistics.WriteFile();
    WriteAchievementProgress();
  }
  char what[128];
  snprintf(what, sizeof what, "(%d stars, score %d), opening %s", stars, score,
           winNext.IsValid() ? winNext.ToString().c_str() : "nothing");
  const std::string won = "level " + k.ToString() + " won ";
  SayOnceSaved(won + "and recorded " + what, won + what + "; not saved, a save failed");
  return changed;
}

// The saves a line tells of land after the frame that made them (the writer's thread): the line is
// logged once they are on disk, or `failed` when one of them failed (owed, made again later).
// Called inside the batch of those saves, so that none is done before.
void GameScene::SayOnceSaved(const std::string& landed, const std::string& failed) {
  AfterSavesLand([landed, failed](bool saved) { LogDebug("GameScene: %s\n", (saved ? landed : failed).c_str()); });
}

void GameScene::FollowFinale() {
  if (!winRecorded || !CurrentField || CurrentField->FinaleSteps() == winStep) return;
  winStep = CurrentField->FinaleSteps();
  const SaveBatch saves;  // the line below is told of the step's saves before they can fail
  RaiseRecordedWin();
  const std::string what =
      "finale step " + std::to_string(winStep) + ", score " + std::to_string(winScore) + ", " + std::to_string(winStars) + " stars";
  SayOnceSaved(what + " recorded", what + "; not saved, a save failed");
}

bool GameScene::RaiseRecordedWin() {
  const Level& level = CurrentLevel;
  if (!winRecorded || level.score <= winScore) return false;
  const SaveBatch saves;  // one folder sync
  const LevelWithType k = CurrentLevelKey();
  winScore = level.score;
  const int32_t stars = game_rules::StarsForScore(winScore, level.completeScore, level.silverScore, level.goldScore);
  const bool scores = SetPlayerScore(GetLocalPlayerId(), k.ToString() + ".lvl", winScore);
  if (stars > winStars) {
    winStars = stars;
    if (LevelPack* pack = GetLevelPackOfLevel(k.level)) pack->RaiseLevelProgress(k, stars);
    FireLevelWonEvent(stars);  // the achievements count what the raise adds
    // The progress first, as at the goal.
    SettingsStore::Save();
    WriteAchievementProgress();
  }
  if (scores) SaveScores(kScoresFile);
  return true;
}

void GameScene::TakeLevelLife() {
  if (!lifePending || !recordsOutcome) return;
  const LevelWithType k = CurrentLevelKey();
  if (LevelPack::LPLevel* record = FindLevelEntry(k); record && record->progress < 2) ++record->tries;
  if (!IsAlchemyLevel() && GetLastCompletedAlchemyLevel() >= gameplayParams.LivesUnlockedLevel) {
    Lives = std::max(Lives - 1, 0);
    statistics.RecordMoneySpent(kLifeCurrency, 1);
    if (!livesRefillTimer.IsRunning()) {
      livesRefillTimer.now = GetTimeNow();
      livesRefillTimer.time = livesRefillTimer.now;
    }
    if (gameNotifications) gameNotifications->Schedule(kNotifyLivesFull, SecondsUntilLivesFull());
    LogDebug("GameScene: a life taken, %d left\n", Lives);
  }
  SettingsStore::Save();
  lifePending = false;
}

// ---- Input ----

void GameScene::GateHudPress(GUIElement* element) {
  auto* button = dynamic_cast<Button*>(element);
  if (!button) return;
  bool cancel = CurrentField && !CurrentField->AcceptsActions();
  if (!cancel && game_tutorial::StepRunning()) {
    if (button == pauseButton)
      cancel = game_tutorial::IsPauseLocked();
    else if (button == alchemyLogButton)
      cancel = game_tutorial::IsAlchemyLogLocked();
    else if (button == applyButton)
      cancel = game_tutorial::IsApplyLocked();
    else if (button == cancelButton)
      cancel = game_tutorial::IsCancelLocked();
    else
      for (const InGameActionButton& a : actionButtons)
        if (a.button == button) cancel = game_tutorial::IsActionLocked(a.action);
  }
  if (cancel) button->isDown = false;
}

void GameScene::OnTouchDown(float x, float y) {
  GUIElement* pressed = GUIElementRegistry::TouchDown(x, y);
  const bool onHud = pressed && pressed->scene == this;
  if (onHud) {
    GateHudPress(pressed);
    OnElementPressed(pressed);
  }
  if (!CurrentField) return;
  CurrentField->OnTouchDown(x, y);
  // A press beside the HUD's controls hurries the level's end, when the board has one to hurry.
  if (!onHud && !CurrentField->IsHurried() && CurrentField->HurryOnPress())
    LogDebug("GameScene: the level's end hurried, %s ms after the goal\n", Ms(std::max(logged.finaleMs, 0.0f)).c_str());
}

void GameScene::OnTouchMove(float x, float y) {
  GUIElementRegistry::TouchMove(x, y);
  if (CurrentField) CurrentField->OnTouchMove(x, y);
}

void GameScene::OnTouchUp(float x, float y) {
  GUIElement* released = GUIElementRegistry::TouchUp(x, y);
  if (!CurrentField) return;  // a failed load: nothing to act on
  if (released && released->scene == this) {
    if (released == pauseButton) {
      OnBack();
    } else if (released == alchemyLogButton) {
      OpenAlchemyLog();
    } else if (released == applyButton) {
      if (CurrentField->CanApplyBooster()) {
        CurrentField->UseActiveBooster();
        TakeLevelLife();
      }
    } else if (released == cancelButton) {
      CurrentField->SkipToNextState();
    } else {
      for (const InGameActionButton& a : actionButtons)
        if (a.button == released) {
          ActivateActionButton(a.action);
          break;
        }
    }
  }
  CurrentField->OnTouchUp(x, y);
}

bool GameScene::OpenAlchemyLog() {
  if (!CurrentField || !CurrentField->AcceptsActions()) return false;
  if (game_tutorial::StepRunning()) {
    if (game_tutorial::IsAlchemyLogLocked()) return false;
    LogFunnelTutorialStep(game_tutorial::StepIndex(), CurrentLevelKey());
    game_tutorial::NextStep();
    game_tutorial::ShowCharacter(CurrentField->GetTutorialTextKey());
  }
  OpenSceneOver(GetAlchemyLogScene(), this);
  return true;
}

void GameScene::OnTouchCancel() {
  if (CurrentField) CurrentField->OnTouchCancel();
}

bool GameScene::OnBack() {
  if (pendingScene) return true;
  BaseScene* pause = SceneInSlot(SceneSlot::kPause);
  if (pause) {
    OpenSceneOver(*pause, this);
    return true;
  }
  LogDebug("GameScene: no pause scene; leaving the level for the map\n");
  SwitchScene(&TheLoadingScene());
  CreateMapLoader();
  return true;
}

void GameScene::OnKeyDown(int virtualKey) { OnAlchemyKey(virtualKey); }

void GameScene::OnAppExit() {
  if (CurrentField) CurrentField->OnAppExit();
  // A quit in the finale keeps the score it had reached (its points in the air have landed).
  if (winRecorded) {
    const SaveBatch saves;  // as at a finale step
    RaiseRecordedWin();
    const std::string what = "at the quit, score " + std::to_string(winScore) + ", " + std::to_string(winStars) + " stars";
    SayOnceSaved("the win kept " + what, "the win not kept " + what + ", a save failed");
  }
}

// ---- Drawing ----

bool GameScene::MakeBoardLayerTexture() {
  return boardLayer_.MakeTexture(game_tutorial::WillRun(CurrentLevelKey()));
}

void GameScene::DrawBackground(const Color&) {
  // At rest the board and the HUD draw the same every frame: they come from one texture then.
  // The scene's content joins the board's layer when nothing comes between them: no effect under
  // the content, and the level is the running scene (its content follows at once; under a
  // pop-up the content is drawn by the pop-up's background).
  contentWithBoard_ = CurrentField && currentScene == this && !EffectsUnderContent();
  if (!CurrentField) return;
  // Beneath a pop-up the pop-up's layer holds the board: drawn directly, and the texture freed.
  if (popup_backdrop::Covers(this)) {
    boardLayer_.Release();
    CurrentField->Draw();
    return;
  }
  boardLayer_.Draw([this] {
    CurrentField->Draw();
    if (contentWithBoard_) DrawContent();
  });
}

void GameScene::Draw(const Color&) {
  if (!contentWithBoard_) DrawContent();
  contentWithBoard_ = false;
}

void GameScene::DrawContent() {
  if (hudShown) DrawHudPanels();
  GUIElementRegistry::Draw(this, 0);
  if (hudShown && !InBoosterTargetMode()) DrawActionButtons();
  if (firstFrame && CurrentField && CurrentField->IsOpening()) {
    const char* sound = IsAlchemyLevel() ? "alch_level_start1.ogg" : "m3_show_level_goal.ogg";
    g_soundHost.PlayWhenReady(sound);
  } else if (hudShown && CurrentField && CurrentField->IsIntro()) {
    DrawIntroPanel();
  }
  DrawTutorialOverlay();
  if (hudShown) DrawHurryLine();
  // The tutorial's character moves all the time; what is under it mostly does not.
  CachedLayer::MarkSteadyPart();
  // A step's text waits for the level's intro (the goal's text stands where the panel would) and
  // for an alchemy task's start (its character stands in the board's middle, drawn over the scene).
  if (CurrentField && !game_tutorial::TextsHidden() && !CurrentField->IsStarting())
    game_tutorial::DrawText(game_tutorial::TextPoint(), CurrentField->GetTutorialText(), TutorialTargets(),
                            CurrentField->GetTutorialTextKey(), TutorialSpare());
  DrawAlchemyOverlay();
  firstFrame = false;
}

// What the running step asks the player to touch: the board's open cells, or the HUD button it
// highlights (a booster, apply, the alchemy log). The text and the character keep clear of them.
std::vector<FloatRect> GameScene::TutorialTargets() const {
  std::vector<FloatRect> targets = CurrentField ? CurrentField->GetTutorialTargets() : std::vector<FloatRect>{};
  std::string piece;
  FloatRect hud;
  if (!game_tutorial::HighlightsMovesTime() && GetTutorialHudTarget(piece, hud)) targets.push_back(hud);
  return targets;
}

// What the tutorial's text and character stand clear of beside what the step points at, where
// there is room (else they cover the least of it): every control of the HUD (the pause button,
// the boosters, the alchemy log, apply and cancel while shown, the diamonds counter), the goal
// column, the boosters' panel and the moves or time counter, which the player would otherwise
// not see or reach.
std::vector<FloatRect> GameScene::TutorialSpare() {
  std::vector<FloatRect> spare;
  auto add = [&spare](const Button* b) {
    if (b && b->visible) spare.push_back(b->NormalRect());
  };
  for (const Button* b : {pauseButton, alchemyLogButton, applyButton, cancelButton}) add(b);
  for (const InGameActionButton& a : actionButtons) add(a.button);
  if (showDiamondsBar) {
    const FloatRect counter = DiamondsCounterBounds(GetDiamondsBarPosition());
    if (!IsEmpty(counter)) spare.push_back(counter);
  }
  if (const FloatRect column = GoalColumnRect(); !IsEmpty(column)) spare.push_back(column);
  // The boosters' column of a match-3 level (the alchemy board's panel of actions has its own
  // layout), with a margin: a panel standing against the column's rim reads as stuck to it.
  if (const FloatRect panel = IsAlchemyLevel() ? FloatRect() : ActionPanelRect(); !IsEmpty(panel)) {
    const FloatRect p = Normalised(panel);
    const float margin = 0.02f * std::min(ScreenWidth, ScreenHeight);
    spare.push_back(FloatRect(p.x0 - margin, p.y0 - margin, p.x1 + margin, p.y1 + margin));
  }
  if (MovesTimeShown() && FindControl("tp_mount")) spare.push_back(HudRect("tp_mount"));
  return spare;
}

// ---- Log lines for scripts ----

void GameScene::LogBoardState() {
  LogHudAtRest();
  LogAlchemyBoard();
  const auto* field = dynamic_cast<const PQField*>(CurrentField);
  if (!field) return;
  if (CurrentLevel.movesUsed != logged.moves) {
    // A move drawn on the settled HUD (not a tutorial's, not the end's) is followed to its score.
    logged.hudMove = logged.hudSettled == logged.moves && CurrentLevel.movesUsed == logged.moves + 1
                         ? CurrentLevel.movesUsed
                         : -1;
    logged.moves = CurrentLevel.movesUsed;
    LogDebug("GameScene: move %d counted, score %d\n", logged.moves, CurrentLevel.score);
  }
  // The first frame that shows that move's count with its score landed (its points fly to the
  // HUD), once it is on the screen.
  if (logged.hudMove == CurrentLevel.movesUsed && ScoreAndChipFlightsInAir() == 0) {
    LogWhenPresented("GameScene: HUD on screen after move " + std::to_string(logged.hudMove) + ", score " +
                     std::to_string(CurrentLevel.score));
    logged.hudMove = -1;
  }
  const bool waiting = field->State() == kStateWaitInput;
  if (waiting && !logged.waiting) LogCells();
  logged.waiting = waiting;
  // The HUD with nothing moving over it while the board waits (the scene at rest, no tutorial step
  // up and its veil gone), once a move count, after the swap of the frame that shows it.
  const bool settled = waiting && state == kShown && !game_tutorial::StepRunning() && field->GetTutorialFade() <= 0;
  if (settled && logged.hudSettled != CurrentLevel.movesUsed) {
    logged.hudSettled = CurrentLevel.movesUsed;
    LogWhenPresented("GameScene: HUD settled on screen, moves used " + std::to_string(CurrentLevel.movesUsed));
  }
  // A tutorial step that a tap on the board moves on (the scene at rest takes it), once the frame
  // that shows it ready is on the screen; again after it has not been ready.
  const int tapStep = state == kShown && field->TapAdvancesTutorial() ? game_tutorial::StepIndex() : -1;
  if (tapStep >= 0 && tapStep != logged.tapStep)
    LogWhenPresented("GameScene: tutorial step " + std::to_string(tapStep) + " takes a tap");
  logged.tapStep = tapStep;
}

void GameScene::LogFinale() {
  if (!CurrentField || !CurrentField->ReachedGoal()) return;
  if (logged.finaleMs < 0) {
    logged.finaleMs = 0;
    LogDebug("GameScene: goal reached at move %d, %.1f s of play\n", CurrentLevel.movesUsed, CurrentLevel.elapsedTime);
  } else {
    logged.finaleMs += frameStep;
  }
  const auto* field = dynamic_cast<const PQField*>(CurrentField);
  const bool wave = field ? field->State() >= kStateWon && field->State() <= kStateWonDone : CurrentField->IsWon();
  if (wave && !logged.waveLogged) {
    logged.waveLogged = true;
    LogDebug("GameScene: the win's wave starts %s ms after the goal\n", Ms(logged.finaleMs).c_str());
  }
}

void GameScene::LogCells() const {
  const auto* field = dynamic_cast<const PQField*>(CurrentField);
  if (!field) return;
  int filled = 0;
  for (const Tile& tile : field->Tiles()) filled += !tile.IsOutside() && tile.kind != kKindEmpty;
  for (int r = 0; r < kBoardSize; ++r) {
    std::string line;
    for (int c = 0; c < kBoardSize; ++c) {
      const Tile& tile = *field->GetTile(r, c);
      line += " " + std::to_string(c) + "=" + std::to_string(tile.kind) + "@" + std::to_string((int)tile.centre.x) +
              "," + std::to_string((int)tile.centre.y);
    }
    LogDebug("GameScene: row %d:%s\n", r, line.c_str());
  }
  // While the HUD slides in, its places come once it rests (LogHudAtRest).
  if (state == kShown) LogAreas();
  // Last: a script that waits for this line finds the rows and areas above it written.
  LogDebug("GameScene: board waiting, moves used %d, %d cells filled\n", CurrentLevel.movesUsed, filled);
}

void GameScene::LogAreas() const {
  // The board's frame and the HUD's two bands, which keep apart.
  auto logArea = [](const char* name, const FloatRect& r) {
    LogDebug("GameScene: area %s at %.0f,%.0f,%.0f,%.0f\n", name, r.x0, r.y0, r.x1, r.y1);
  };
  if (const auto* field = dynamic_cast<const PQField*>(CurrentField)) logArea("board", field->FrameBounds());
  if (FindControl("mount_up")) logArea("mount_up", HudRect("mount_up"));
  // The boosters' panel as drawn (shortened to fewer places; none without boosters).
  if (const FloatRect actions = ActionPanelRect(); !IsEmpty(actions)) logArea("mount_down", Normalised(actions));
  LogHudPanels();
  // The upright goal column's face inside its rim; a band across a tall window stretches the
  // picture across, and is left out.
  const FloatRect column = GoalColumnRect();
  if (column.Width() > 0 && column.Height() > column.Width()) {
    const FloatRect face = GoalFaceRect();
    LogDebug("GameScene: panel goal_face at %.0f,%.0f,%.0f,%.0f\n", face.x0, face.y0, face.x1, face.y1);
  }
}

// The goal column and the moves or time counter, which a tutorial's panel keeps clear of.
void GameScene::LogHudPanels() const {
  auto logPanel = [](const char* name, const FloatRect& r) {
    LogDebug("GameScene: panel %s at %.0f,%.0f,%.0f,%.0f\n", name, r.x0, r.y0, r.x1, r.y1);
  };
  if (const FloatRect column = GoalColumnRect(); !IsEmpty(column)) logPanel("goal_column", column);
  if (MovesTimeShown() && FindControl("tp_mount")) logPanel("moves_time", HudRect("tp_mount"));
}

void GameScene::LogHudAtRest() {
  const bool rest = state == kShown;
  if (rest && !logged.hudAtRest) {
    LogDebug("GameScene: resting HUD\n");
    LogButtons();
    LogAreas();
    LogWhenPresented("GameScene: HUD at rest on screen");
  }
  logged.hudAtRest = rest;
}
