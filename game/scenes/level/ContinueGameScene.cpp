/*
 * Runs the continue offer shown over the in-game scene. OpenOver or a developer pop-up entry sets
 * inGame first, and Enter uses it to decide whether the level-fail tutorial will run. Update
 * counts down the tutorial delay, then starts the tutorial. UpdateControls creates the close,
 * continue and wheel buttons and places the goal panel. OnTouchUp sends releases to Close,
 * Continue (BuyContinue, then back to the parent) or OpenWheel, and sends taps beside the buttons
 * to the tutorial. Declining resumes the board in its lost state. The scene shares state with
 * CurrentLevel and CurrentField: the move limit picks timed or moves wording and prices, and the
 * field is resumed.
 */
#include "game/scenes/level/ContinueGameScene.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "game/board/Board.h"
#include "game/core/events/LevelSnapshot.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/Level.h"
#include "game/board/running/LevelGoals.h"
#include "game/board/running/LevelRunning.h"
#include "game/board/match3/PQField.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/model/LevelWithType.h"
#include "game/scenes/tutorial/GameSceneTutorial.h"
#include "game/scenes/tutorial/TutorialText.h"
#include "game/core/loop/GameOptions.h"
#include "game/core/loop/Frame.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/online/RFMHost.h"
#include "game/scenes/DeveloperPopups.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/popups/PopupControls.h"
#include "game/scenes/tutorial/TutorialHost.h"
#include "game/scenes/popups/WheelOfFortuneScene.h"

namespace pc = popup_controls;

namespace {
// The name of the after-loss developer entry, also compared with the requested pop-up in
// OpenDeveloperPopupInLevel.
constexpr const char* kContinueLost = "continue-lost";
// The tutorial step index at which AdvanceTutorialOnTap prepares the wheel; GetTutorialTargets'
// entry at this index lists the wheel button.
constexpr int kWheelTutorialStep = 1;

// A move limit below 1 marks a timed level. For example, moveLimit 0 picks the time prices, the
// time headers and the "levelfail_time_tutorial" text keys.
bool TimedLevel() { return CurrentLevel.moveLimit < 1; }

}  // namespace

ContinueGameScene::ContinueGameScene() : BaseScene(kSceneId) {
  name = "scene_continue";
  resourceNames = {"common2", "continue", "resources"};
  showDiamondsBar = true;
  // The developer entries open it over the level only, as the game does.
  const auto overGame = [this](bool duringPlay) -> PopupReady {
    // Each readiness check sets inGame only when it accepts, so a refused entry leaves the flag of
    // the last showing.
    return [this, duringPlay](const std::string&, BaseScene& over) {
      // Refused unless the scene underneath is the one in the game slot and a board field exists.
      if (&over != SceneInSlot(SceneSlot::kGame) || !CurrentField) return false;
      inGame = duringPlay;
      return true;
    };
  };
  // "continue" opens as the during-play top-up and "continue-lost" as the after-loss offer.
  RegisterPopup(*this, SceneSlot::kContinueGame, "continue", overGame(true));
  RegisterPopupEntry(*this, kContinueLost, overGame(false));
}

ContinueGameScene& GetContinueGameScene() {
  // A single instance, created on the first call and reused afterwards.
  static ContinueGameScene scene;
  return scene;
}

void ContinueGameScene::OpenOver(BaseScene& gameScene, bool duringPlay) {
  // Set before opening, because Enter reads inGame for the tutorial choice and the logged price.
  inGame = duringPlay;
  OpenSceneOver(*this, &gameScene);
}

// ---- Scene protocol ----

void ContinueGameScene::Enter() {
  // The tutorial is due only after a loss and only while its completion key is not yet set.
  showTutorial = !inGame && !TutorialHost::IsCompleted(TutorialHost::LevelFailKey());
  BaseScene::Enter();
  // The button may not exist yet; when it does and shows, the wheel is readied before it is drawn.
  if (wheelButton && wheelButton->visible) GetWheelOfFortuneScene().PrepareForOffer();
  // -1 means no tutorial is pending. Otherwise Update counts down from 1500 ms.
  tutorialDelay = showTutorial ? kTutorialDelayMs : -1.0f;
  LogDebug("ContinueGameScene: offered %s, price %d%s\n", inGame ? "in game" : "after a loss", Price(inGame),
           showTutorial ? ", tutorial to come" : "");
}

void ContinueGameScene::Leave(bool quiet) {
  // The buttons are dropped through Suspend, so the next showing creates them afresh.
  ReleaseLayoutAnimation();
  Suspend();
  requestedState = kGone;
  parent = nullptr;
  // A non-quiet leave also takes down the game scene underneath.
  if (!quiet)
    if (BaseScene* game = SceneInSlot(SceneSlot::kGame)) game->Leave(false);
  // Recomputed on leaving, so the flag reflects whether the tutorial has since been completed.
  showTutorial = !inGame && !TutorialHost::IsCompleted(TutorialHost::LevelFailKey());
}

void ContinueGameScene::Suspend() {
  GUIElementRegistry::RemoveSceneElements(this);
  // Cleared along with the registry's elements; UpdateControls recreates null references.
  closeButton = continueButton = wheelButton = nullptr;
  controlsCreated = false;
  BaseScene::Suspend();
}

void ContinueGameScene::Update() {
  BaseScene::Update();
  UpdateResourceButtons();
  // The countdown fires once: after it drops below zero the outer check fails. For example, 1500
  // ms at 16 ms frames starts the tutorial on about the 94th frame.
  if (tutorialDelay >= 0) {
    tutorialDelay -= frameStep;
    if (tutorialDelay < 0) StartTutorial();
  }
}

void ContinueGameScene::StartTutorial() {
  TutorialHost::LoadFromFile(kTutorialFile);
  TutorialHost::SetSceneTutorial(true);
  // The character stands with the text, at the offer's tutorial point (not the board's).
  TutorialHost::SetCenter(GetTutorialPoint());
  TutorialHost::StartLevelTutorial({-1, 0});
  // The tutorial is marked complete and the settings are saved as soon as it starts, before any
  // step has been read.
  TutorialHost::CompleteLevelFailTutorial();
  GameEventBus::NotifyContinueTutorialStarted(CurrentLevel.snapshot);
  SettingsStore::Save();
  LogDebug("ContinueGameScene: level-fail tutorial started, %d steps\n", TutorialHost::StepCount());
}

// Both flags are needed; SetSceneTutorial(false) ends this even if steps remain.
bool ContinueGameScene::TutorialRunning() const { return TutorialHost::IsSceneTutorial() && TutorialHost::IsStepCurrent(); }

void ContinueGameScene::UpdateControls() {
  // A pop-up over this one (the shop, the wheel) keeps the buttons where they are.
  if (currentScene && currentScene != this &&
      (currentScene->parent == this || (currentScene->parent && currentScene->parent->parent == this)))
    return;
  pc::CentreOnScreen(*this);
  pc::CreateOrPlace(*this, closeButton, {kCloseButtonId, "cmn_button_close", "cmn_button_close_hl", "cmn_button_close",
                                         "cmn_button_close_hl"});
  // The close button is hidden while the tutorial is showing or pending.
  closeButton->visible = !showTutorial;
  CreateResourceButtons();
  pc::CreateOrPlace(*this, continueButton, {kContinueButtonId, "rect_button_continue", "rect_button_continue_hl",
                                            "cmn_button_green", "cmn_button_green_hl"});
  pc::SetCaption(*this, continueButton, 0, GetLocalizedString(inGame ? "continue_play_ingame" : "continue_play"),
                 "rect_button_continue_text", "rect_button_continue_hl_text");
  pc::SetCaption(*this, continueButton, 1, Widen(std::to_string(Price(inGame))), "rect_price_text", "rect_price_hl_text");
  pc::CreateOrPlace(*this, wheelButton, {kWheelButtonId, "rect_button_wheel", "rect_button_wheel", nullptr, nullptr});
  // The wheel is offered only after a loss and only without the tutorial.
  wheelButton->visible = WheelEnabled();
  std::vector<FloatRect> mounts;
  // Four places, the row of four centred on the panel: fewer goals move in to its middle.
  for (const char* mount : {"rect_goal_mount1", "rect_goal_mount2", "rect_goal_mount3", "rect_goal_mount4"})
    if (FindControl(mount)) mounts.push_back(GetControlRect(mount));
  // Only the goal mounts found in the layout are passed, so a layout with two mounts gives the
  // panel two places.
  goalPanel.Place(std::move(mounts));
  // When the layout moves, the running tutorial is re-centred on the new point.
  if (TutorialRunning()) TutorialHost::SetCenter(GetTutorialPoint());
  pc::LogPlacement(*this, "close", closeButton);
  pc::LogPlacement(*this, "continue", continueButton);
  if (wheelButton->visible) pc::LogPlacement(*this, "wheel", wheelButton);
}

// ---- Purchase and choices ----

int32_t ContinueGameScene::Price(bool duringPlay) {
  // Four prices. For example, a timed level offered after a loss costs ExtraTimeLevelFailedPrice.
  const GameplayParams& g = gameplayParams;
  if (TimedLevel()) return duringPlay ? g.ExtraTimeInGamePrice : g.ExtraTimeLevelFailedPrice;
  return duringPlay ? g.ExtraMovesInGamePrice : g.ExtraMovesLevelFailedPrice;
}

bool ContinueGameScene::BuyContinue(bool duringPlay, bool tutorial) {
  const int32_t price = Price(duringPlay);
  int32_t first = 0, second = 0;
  // SpendMoney runs only when the balance covers the price. It fills first and second, the two
  // amounts reported and logged below.
  if (SpendableDiamonds() < price || !SpendMoney(price, first, second)) {
    pc::OpenShopOver(*this);
    return false;
  }
  // The extra moves or time are added before play resumes, so the field restarts with the new
  // limit.
  AddExtraMovesOrTime(duringPlay, rfmHost.IsPayer());
  if (auto* field = dynamic_cast<PQField*>(CurrentField)) field->ResumePlay();
  const LevelWithType level = CurrentLevelKey();
  // The item reported depends only on when the offer was shown.
  const int32_t item = duringPlay ? kItemExtraMovesInGame : kItemExtraMovesAfterLevel;
  // A purchase made during the tutorial is reported under the tutorial sink and source rather than
  // the shop ones.
  GameEventBus::NotifyResourceSpent(first, second, tutorial ? kSinkTutorial : kSinkBooster, item, level);
  GameEventBus::NotifyBoosterAdded(item, 1, tutorial ? kSourceTutorial : kSourceBuy, level);
  GameEventBus::NotifyBoosterUsed(item, 1, tutorial ? 1 : 0, level);
  SettingsStore::Save();
  LogDebug("ContinueGameScene: continue bought for %d + %d diamonds, %s now %d\n", first, second,
           TimedLevel() ? "time limit" : "moves", TimedLevel() ? (int)CurrentLevel.timeLimit : CurrentLevel.moveLimit);
  return true;
}

void ContinueGameScene::Continue() {
  // Read before buying, because the purchase may change the current scene.
  const bool tutorial = TutorialRunning();
  // The scene returns to the parent only after a successful purchase; a failed one leaves the shop
  // open over this scene.
  if (BuyContinue(inGame, tutorial) && parent) SwitchScene(parent);
  // The tutorial is stepped on and ended whether or not the purchase went through.
  if (tutorial) {
    TutorialHost::NextStep();
    TutorialHost::SetSceneTutorial(false);
    TutorialHost::CompleteLevelFailTutorial();
  }
}

void ContinueGameScene::Close() {
  // During play, closing only goes back to the board; the level is not lost.
  if (inGame) {
    if (parent) SwitchScene(parent);
    return;
  }
  OnBack();
}

bool ContinueGameScene::OnBack() {
  // Sets the exit reason, then the field resumes in its lost state before the scene returns.
  SetLevelExitReason(LevelExitReason::OutOfMoves);
  if (auto* field = dynamic_cast<PQField*>(CurrentField)) field->ResumeIn(kStateLost);
  LogDebug("ContinueGameScene: continue declined\n");
  if (parent) SwitchScene(parent);
  return true;
}

void ContinueGameScene::OpenWheel() {
  WheelOfFortuneScene& wheel = GetWheelOfFortuneScene();
  // Opened with this scene as parent, which makes UpdateControls keep the buttons in place.
  OpenSceneOver(wheel, this);
}

void ContinueGameScene::OnElementPressed(GUIElement* element) {
  // A press on the visible wheel button only prefetches the wheel's pictures; the wheel opens on
  // release in OnTouchUp.
  if (element && element == wheelButton && wheelButton->visible)
    GetWheelOfFortuneScene().PrefetchOpeningPictures();
  else
    BaseScene::OnElementPressed(element);
}

void ContinueGameScene::AdvanceTutorialOnTap() {
  const Tutorial* step = TutorialHost::CurrentStep();
  // The tap counts only if its press went down on the same step with the text already up. This
  // stops a press made before the text appeared from skipping it.
  const bool read = tutorialPressStep_ == TutorialHost::CurrentIndex();
  // One press allows at most one advance.
  tutorialPressStep_ = -1;
  if (!step || !step->AdvancesOnTap() || !read) return;
  TutorialHost::NextStep();
  // Another step follows: show its character, and for the wheel step ready the wheel first.
  if (TutorialHost::IsStepCurrent()) {
    // The step that speaks of the wheel shows it turning.
    if (TutorialHost::CurrentIndex() == kWheelTutorialStep) GetWheelOfFortuneScene().PrepareForOffer();
    TutorialHost::ShowCharacter(MakeLevelFailTutorialName());
    return;
  }
  // The last step read: the offer is the player's again, close and wheel included.
  TutorialHost::SetSceneTutorial(false);
  // With showTutorial false, the close button and the wheel come back the next time the controls
  // are placed.
  TutorialHost::ShowCharacter(MakeLevelFailTutorialName());
  showTutorial = false;
  GetWheelOfFortuneScene().PrepareForOffer();  // the wheel button is there now
  LogDebug("ContinueGameScene: level-fail tutorial done\n");
}

void ContinueGameScene::OnTouchDown(float x, float y) {
  // The step index is recorded only if the tutorial's text is on screen when the press goes down;
  // otherwise -1.
  tutorialPressStep_ = TutorialRunning() && TutorialHost::IsTextOnScreen() ? TutorialHost::CurrentIndex() : -1;
  BaseScene::OnTouchDown(x, y);
}

void ContinueGameScene::OnTouchUp(float x, float y) {
  GUIElement* released = GUIElementRegistry::TouchUp(x, y);
  // A release over no element goes to the tutorial, and outside the tutorial it does nothing.
  if (!released) {
    if (TutorialRunning()) AdvanceTutorialOnTap();
    return;
  }
  // The resource buttons, such as the diamond counter, are checked before this scene's own
  // buttons.
  if (HandleResourceButton(released)) return;
  if (released == closeButton)
    Close();
  else if (released == continueButton)
    Continue();
  else if (released == wheelButton)
    OpenWheel();
}

// ---- Drawing ----

// The first step speaks of the extra moves and their price, the second of the wheel (turning where
// its button comes once the tutorial is done). Both keep clear of the title, of the progress they
// speak of (its header and the goals), of the extra moves' picture and of the continue button.
std::vector<FloatRect> ContinueGameScene::GetTutorialTargets() const {
  // One list per tutorial step: index 0 for the moves step, index 1 for the wheel step.
  static const std::vector<std::vector<const char*>> kTargets = {
      {"rect_booster1", "rect_button_continue_hl"}, {"rect_button_wheel", "rect_booster1", "rect_button_continue_hl"}};
  const int step = TutorialHost::CurrentIndex();
  std::vector<FloatRect> targets;
  // A step outside the table, such as -1 or 2, gets no targets at all, not even the headers.
  if (step < 0 || step >= (int)kTargets.size()) return targets;
  for (const char* name : kTargets[(size_t)step])
    if (FindControl(name)) targets.push_back(GetControlRect(name));
  // The title and the progress header are kept clear on every listed step.
  for (const char* name : {"rect_header", "rect_progress_header"})
    if (FindControl(name)) targets.push_back(GetControlRect(name));
  // The goals where they are drawn.
  std::vector<FloatRect> goals;
  goalPanel.GetPartRects((int32_t)CurrentLevel.goal.parts.size(), goals);
  // Trimmed to the level's goal-part count in case the panel returns more rects than there are
  // parts.
  goals.resize(std::min(goals.size(), CurrentLevel.goal.parts.size()));
  targets.insert(targets.end(), goals.begin(), goals.end());
  return targets;
}

Vec2 ContinueGameScene::GetTutorialPoint() const {
  // Without the rect_tutorial control, the point is the screen's centre.
  if (!FindControl("rect_tutorial")) return {SceneScreenSize().x / 2, SceneScreenSize().y / 2};
  return GetControlRect("rect_tutorial").Center();
}

std::string ContinueGameScene::MakeLevelFailTutorialName() {
  // Step indices start at 0, so step 0 gives "levelfail_tutorial1".
  return "levelfail_tutorial" + std::to_string(TutorialHost::CurrentIndex() + 1);
}

std::string ContinueGameScene::LevelFailTextKey() {
  // For example, step index 1 on a timed level gives "levelfail_time_tutorial2".
  return (TimedLevel() ? "levelfail_time_tutorial" : "levelfail_tutorial") + std::to_string(TutorialHost::CurrentIndex() + 1);
}

void ContinueGameScene::Draw(const Color&) {
  // Layers are drawn back to front: the panel and its light, the title, the progress and goals,
  // the buttons, then the diamond and wheel over them, and the tutorial text last.
  if (const LayoutControl* mount = FindControl("cmn_mount_medium")) mount->DrawCentered(mount->rect.Center(), 1.0f);
  LogPanelFace(*this, "cmn_mount_medium");
  DrawControl("cmn_mount_ribbon");
  for (const char* piece : {"magic_light_crop", "circle_white", "circle_white4", "circle_white5", "circle_white6",
                            "circle_white7", "circle_white2", "circle_white3"})
    DrawControlViaSlot(piece, layoutAnimation);
  const bool timed = TimedLevel();
  // Four headers, chosen by when the offer was shown and by whether the level is timed.
  const char* header = inGame ? (timed ? "continue_refilltime" : "continue_refillmoves")
                              : (timed ? "continue_outoftime" : "continue_outofmoves");
  DrawPopupTitle(*this, GetLocalizedString(header));
  // The field the extra moves' picture stands in, inside the light around it.
  DrawControlInRect("cmn_character_field", "rect_character_field");
  DrawControlText("rect_progress_header", GetLocalizedString("continue_progress"));
  if (goalPanel.HasLayout()) {
    goalPanel.Draw(Color(1, 1, 1, 1));
    for (const LevelGoalPanel::Label& l : goalPanel.Labels())
      LogTextPlacement(*this, "goal" + std::to_string(l.part + 1), l.text, l.rect);
  }
  DrawControlInRect("extra_moves", "rect_booster1");
  DrawResourceCounters();
  GUIElementRegistry::Draw(this, 0);
  DrawControlInRect("cmn_diamond", "rect_diamond");
  // The wheel is drawn whenever the layout has its rect, whatever the button's visibility.
  if (FindControl("rect_button_wheel")) GetWheelOfFortuneScene().DrawWheelIn(GetControlRect("rect_button_wheel"));
  if (TutorialRunning()) {
    const std::string key = LevelFailTextKey();
    DrawTutorialText(GetTutorialPoint(), GetLocalizedString(key), GetTutorialTargets(), game_tutorial::StepTexts(key));
  }
}

// ---- Developer options ----

bool OpenDeveloperPopupInLevel(BaseScene& gameScene) {
  const std::string& popup = GameOptions().popup;
  // No pop-up requested: nothing to open.
  if (popup.empty()) return false;
  const auto* field = dynamic_cast<const PQField*>(CurrentField);
  // Both cases need a PQField. The after-loss offer waits for the end check without the goal
  // reached; every other pop-up waits for input.
  if (popup == kContinueLost) {
    if (!field || field->State() != kStateEndCheck || IsLevelGoalReached()) return false;
  } else if (!field || field->State() != kStateWaitInput) {
    return false;
  }
  return OpenNextRequestedDeveloperPopup(gameScene);
}
