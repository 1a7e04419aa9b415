// The in-game HUD: the scene's controls, the panels over the board (frame, moves or time, score
// bar, goal panel), the level-start goal presentation, the tutorial overlay and the layout
// queries the board and the effects ask.
//
// Pieces are layout controls of "gamescene_v"/"gamescene_h". Without a layout animation each
// piece stands on an anchor: on a tall screen the top-centre point for pieces with a centre at
// y >= 0 and the bottom-centre point for the others; on a wide screen the left-middle point for
// x >= 0 and the right-middle point for the others. Those are the layout anchor and the score
// anchor of the scene, so the same layout fits every aspect. With the layout skeleton
// ("scene_gamescene_v"/"_h") a piece is the slot of its name, posed by the scene's state and
// standing on the same anchor; the skeleton is scaled so that one unit is one layout unit, and
// its slots at rest are the layout rectangles.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Engine/Font/Font.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/RectUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/board/alchemy/AlchemyField.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/level/GameDescTables.h"
#include "game/core/model/ChipColors.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/Level.h"
#include "game/board/running/LevelGoals.h"
#include "game/board/level/LevelPack.h"
#include "game/board/match3/PQField.h"
#include "game/core/model/TileSize.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/gui/WrappedText.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/TimePartButton.h"
#include "game/core/gui/ButtonText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/scenes/level/ScoreControl.h"
#include "game/scenes/popups/PopupLayout.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneServices.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/effects/BoardEffects.h"
#include "Engine/Sound/SoundHost.h"
#include "Engine/Anim/SkeletalAnimation.h"
#include "game/scenes/level/GameScene.h"
#include "game/scenes/level/GameSceneRules.h"
#include "game/scenes/tutorial/GameSceneTutorial.h"

namespace {
const FloatRect kWholeTexture(0, 0, 1, 1);

Vec2 Screen() { return {ScreenWidth, ScreenHeight}; }
bool Tall() { return ScreenHeight > ScreenWidth; }
bool IsAlchemyLevel() { return CurrentLevel.mode == kModeAlchemy; }

// The anchor a layout rectangle stands on (see the file comment).
Vec2 AnchorOf(const FloatRect& r) {
  const Vec2 s = Screen();
  if (Tall()) return r.Center().y >= 0 ? game_rules::ScoreAnchor(s) : game_rules::LayoutAnchor(s);
  return r.Center().x >= 0 ? game_rules::ScoreAnchor(s) : game_rules::LayoutAnchor(s);
}

// One log line per missing name for the whole run.
void LogMissingOnce(const std::string& what, const std::string& controlName) {
  static std::set<std::string> logged;
  if (logged.insert(what + controlName).second) LogDebug("GameScene: %s %s missing\n", what.c_str(), controlName.c_str());
}

// The board's intro fade: in while its reload timer runs at the start, out over the last
// timer length of the intro state.
float IntroFade(const BaseField* board) {
  const auto* field = dynamic_cast<const PQField*>(board);
  if (!field || field->State() != kStateIntro || field->timerBase <= 0) return 1.0f;
  const float in = 1.0f - field->reloadTimer / field->timerBase;
  const float out = field->GetStateTime() >= 0 ? field->GetStateTime() / field->timerBase : 1.0f;
  return std::clamp(std::min(in, out), 0.0f, 1.0f);
}

void DrawTexturedPart(Texture* texture, const FloatRect& r, const FloatRect& uv, const Color& color) {
  SetTexture(texture);
  DrawQuad({r.x0, r.y0, 2.0f}, {r.x1, r.y0, 2.0f}, {r.x0, r.y1, 2.0f}, {r.x1, r.y1, 2.0f}, uv, color, color, color, color);
}

// The frame's gradients over a level's own gradient: from the screen edge colour to nothing
// towards the board; the top and bottom strips of a tall screen, the left and right of a wide one.
struct FrameGradient {
  Color edge, inner;
};
const FrameGradient kTallGradient{{0.05f, 0.13f, 0.10f, 0.70f}, {0.05f, 0.13f, 0.10f, 0.0f}};
const FrameGradient kWideGradient{{0.05f, 0.13f, 0.10f, 0.60f}, {0.05f, 0.13f, 0.10f, 0.0f}};

// `edgeFirst`: the edge colour on the top (tall) or left (wide) side of the rectangle.
void DrawGradientQuad(const FloatRect& r, bool tall, bool edgeFirst) {
  const FrameGradient& g = tall ? kTallGradient : kWideGradient;
  const Color& a = edgeFirst ? g.edge : g.inner;
  const Color& b = edgeFirst ? g.inner : g.edge;
  SetTexture(nullptr);
  // Corners: top-left, top-right, bottom-left, bottom-right.
  if (tall)
    DrawQuad({r.x0, r.y0, 2.0f}, {r.x1, r.y0, 2.0f}, {r.x0, r.y1, 2.0f}, {r.x1, r.y1, 2.0f}, kWholeTexture, a, a, b, b);
  else
    DrawQuad({r.x0, r.y0, 2.0f}, {r.x1, r.y0, 2.0f}, {r.x0, r.y1, 2.0f}, {r.x1, r.y1, 2.0f}, kWholeTexture, a, b, a, b);
}
}  // namespace

// ---- Layout ----

FloatRect GameScene::HudRect(const std::string& controlName) const {
  const LayoutControl* c = FindControl(controlName);
  if (layoutAnimation) {
    // The slot as the animation poses it, on the anchor of its layout rectangle (the slot itself
    // may be sliding past the screen edge).
    const FloatRect slot = layoutAnimation->GetSlotRect(controlName, {0, 0});
    if (slot.Width() != 0 || slot.Height() != 0) {
      const FloatRect r = Moved(slot, AnchorOf(c ? c->rect : slot));
      return OnBoosterColumn(controlName) ? game_rules::FittedToColumn(r, boosterColumnFit) : r;
    }
  }
  return RestingHudRect(controlName);
}

FloatRect GameScene::RestingHudRect(const std::string& controlName) const {
  const LayoutControl* c = FindControl(controlName);
  if (!c) {
    LogMissingOnce("layout control", controlName);
    return {};
  }
  const FloatRect r = Moved(c->rect, AnchorOf(c->rect));
  return OnBoosterColumn(controlName) ? game_rules::FittedToColumn(r, boosterColumnFit) : r;
}

bool GameScene::OnBoosterColumn(const std::string& controlName) {
  for (const char* prefix : {"mount_down", "rect_mount_down", "rect_ingame", "ingame_", "alchemy_log_button"})
    if (controlName.rfind(prefix, 0) == 0) return true;
  return false;
}

void GameScene::FitBoosterColumn() {
  boosterColumnFit = {};
  if (Tall() || !showDiamondsBar || !dynamic_cast<const PQField*>(CurrentField) || !FindControl("mount_down")) return;
  const FloatRect counter = Normalised(DiamondsCounterBounds(GetDiamondsBarPosition()));
  if (IsEmpty(counter)) return;
  boosterColumnFit = game_rules::FitColumnUnderCounter(RestingHudRect("mount_down"), counter, 0.25f * counter.Height());
}

void GameScene::FitButtonToColumn(Button* button) const {
  if (!button || boosterColumnFit.scale == 1) return;
  button->size = button->size * boosterColumnFit.scale;
  button->highlightedSize = button->highlightedSize * boosterColumnFit.scale;
}

Vec2 GameScene::PlacementOffset(const std::string& controlName) const {
  return HudRect(controlName).Center() - GetControlRect(controlName).Center();
}

bool GameScene::DrawPieceIn(const std::string& textureControl, const FloatRect& rect, float alpha) {
  const LayoutControl* c = FindControl(textureControl);
  if (!c || !c->texture) {
    LogMissingOnce(c ? "texture of" : "HUD piece", textureControl);
    return false;
  }
  c->DrawInRect(rect, Color(1, 1, 1, alpha));
  return true;
}

bool GameScene::DrawPieceParts(const std::string& textureControl, const std::vector<game_rules::PiecePart>& parts) {
  const LayoutControl* c = FindControl(textureControl);
  if (!c || !c->texture) {
    LogMissingOnce(c ? "texture of" : "HUD piece", textureControl);
    return false;
  }
  for (const game_rules::PiecePart& p : parts) DrawTexturedPart(c->texture, p.rect, p.uv, Color(1, 1, 1, 1));
  return true;
}

bool GameScene::DrawPiece(const std::string& controlName) {
  if (!FindControl(controlName)) {
    LogMissingOnce("HUD piece", controlName);
    return false;
  }
  return DrawPieceIn(controlName, HudRect(controlName));
}

Vec2 GameScene::GetAnimationPosition() { return {ScreenWidth / 2, ScreenHeight / 2}; }

float GameScene::GetAnimationScale() { return game_rules::AnimationScale(Screen()); }

// The counter is placed once as the scene comes in, while the HUD may still be sliding (back
// from a pop-up): it stands by the HUD's resting layout.
Vec2 GameScene::GetDiamondsBarPosition() {
  if (!Tall()) {
    // The bar's place unless the counter would cover the board's frame (a window shape whose
    // board reaches the top): then the column beside the board.
    const Vec2 anchor(ScreenWidth, 0);
    const auto* field = dynamic_cast<const PQField*>(CurrentField);
    if (!field) return anchor;
    // The pause button with the mount it stands on.
    FloatRect pause = FindControl("pause") ? Normalised(RestingHudRect("pause")) : FloatRect();
    if (!IsEmpty(pause) && FindControl("rect_mount_pause")) UniteRects(pause, Normalised(RestingHudRect("rect_mount_pause")));
    return anchor + game_rules::CounterShiftClearOfBoard(DiamondsCounterBounds(anchor), field->FrameBounds(), pause, Screen());
  }
  // Under the top band, where the board's frame leaves it room.
  const FloatRect up = FindControl("mount_up") ? RestingHudRect("mount_up") : FloatRect();
  const Vec2 anchor(ScreenWidth, up.Height());
  const auto* field = dynamic_cast<const PQField*>(CurrentField);
  if (!field) return anchor;
  return anchor + Vec2(0, game_rules::CounterRiseClearOfBoard(DiamondsCounterBounds(anchor), field->FrameBounds()));
}

void GameScene::RestartStateAnimation() {
  BaseScene::RestartStateAnimation();
  SkeletalAnimation* goal = FindPlayingAnimation("character_fire", "levelgoal1");
  if (!goal) goal = FindPlayingAnimation("character_fire", "levelgoal2");
  if (!goal) return;
  const bool second = goal->GetAnimationName() == "levelgoal2";
  const float t = goal->GetTrackTime();
  UnregisterAnimation("character_fire", goal->GetAnimationName());
  FreeAnimation(goal);
  if (SkeletalAnimation* again = PlayAnimation("character_fire", "", second ? "levelgoal2" : "levelgoal1", false)) {
    if (!second) again->QueueAnimation("levelgoal2", false, 0);
    again->SetTrackTime(t);
  }
}

// ---- Controls ----

void GameScene::MeasureScoreDigits(std::vector<FloatRect>& rects) {
  rects.clear();
  const std::vector<std::string> names = game_rules::ScoreDigitControls(CurrentLevel.score);
  // The control wants the most significant digit first.
  for (auto it = names.rbegin(); it != names.rend(); ++it) rects.push_back(HudRect(*it));
}

void GameScene::UpdateControls() {
  for (BaseScene* s = currentScene; s; s = s->parent)
    if (s != this && (s->parent == this || (s->parent && s->parent->parent == this))) return;
  // Elements the registry dropped meanwhile (everything destroyed between runs) are made again.
  if (pauseButton.Dropped()) {
    pauseButton = applyButton = cancelButton = alchemyLogButton = nullptr;
    scoreControl = nullptr;
    actionButtons.clear();
    controlsCreated = false;
  }
  FitBoosterColumn();
  const bool isNew = !controlsCreated && !pauseButton;
  const bool savedCreated = controlsCreated;
  if (isNew) controlsCreated = false;
  auto place = [&](GUIElementRef<Button>& button, int id, const char* normal, const char* highlighted) {
    if (!FindControl(normal)) {
      LogMissingOnce("HUD control", normal);
      return;
    }
    const Vec2 offset = PlacementOffset(normal);
    if (!button)
      button = CreateButton(id, normal, highlighted, {}, offset);
    else
      PlaceButton(button, normal, highlighted, offset);
  };
  if (FindControl("pause")) {
    place(pauseButton, kPauseId, "pause", "pause_hl");
  } else {
    // A layout without the piece (developer scenes): a square in the top right corner, kept off
    // a board frame that reaches into that corner (the decal editor's board right of its pickers).
    float side = std::max(ScreenWidth, ScreenHeight) * 0.06f;
    const FloatRect frame = BoardBox();
    if (CurrentField && frame.x1 < ScreenWidth && frame.y0 < 1.5f * side)
      side = std::clamp((ScreenWidth - frame.x1) / 1.5f, side / 2, side);
    const Vec2 centre(ScreenWidth - side, side), size(side, side);
    if (!pauseButton)
      pauseButton = GUIElementRegistry::Add(new Button(kPauseId, this, centre, size, nullptr, centre, size, nullptr));
    pauseButton->position = pauseButton->highlightedPosition = centre;
    pauseButton->size = pauseButton->highlightedSize = size;
  }
  if (hudShown) {
    CreateActionButtons(isNew);
    place(applyButton, kApplyId, "ingame_apply_button", "ingame_apply_button_hl");
    place(cancelButton, kCancelId, "ingame_cancel_button", "ingame_cancel_button_hl");
    if (applyButton && isNew) applyButton->visible = false;
    if (cancelButton && isNew) cancelButton->visible = false;
    for (const InGameActionButton& a : actionButtons) FitButtonToColumn(a.button);
    FitButtonToColumn(applyButton);
    FitButtonToColumn(cancelButton);
  }
  if (IsAlchemyLevel()) {
    // Like the action buttons, the log's button is there for the whole visit or not at all: a level
    // whose win unlocks the log (recorded at its last task) would otherwise grow it in the finale,
    // over the boosters whose row left it no place.
    if ((isNew || alchemyLogButton) && GetLastCompletedAlchemyLevel() >= gameplayParams.AlchemyLogUnlockedLevel)
      place(alchemyLogButton, kAlchemyLogId, "alchemy_log_button", "alchemy_log_button_hl");
    FitButtonToColumn(alchemyLogButton);
    if (hudShown) MakeRoomForBadges();
  } else {
    badgeSpots.clear();  // a match-3 level's badges stand on their buttons' corners
    badgeRoom.clear();
  }
  if (!IsAlchemyLevel() && CurrentLevel.scoreEnabled && hudShown) {
    std::vector<FloatRect> rects;
    MeasureScoreDigits(rects);
    if (!scoreControl) {
      scoreControl = CreateScoreControl(nullptr, this, rects);
      if (const LayoutControl* style = FindControl("rect_score0")) scoreControl->color = style->textColor;
    } else if (scoreControl->digits.size() != rects.size()) {
      // More digits: the boxes grow to the left and keep the shown number.
      scoreControl->digits.assign(rects.size(), ScoreControl::Digit());
      for (size_t i = 0; i < rects.size(); ++i) scoreControl->digits[i].rect = rects[i];
      scoreControl->Show(scoreControl->shownScore);
    } else {
      for (size_t i = 0; i < rects.size(); ++i) scoreControl->digits[i].rect = rects[i];
    }
  }
  if (isNew) {
    controlsCreated = savedCreated;
    // Where the HUD stands, for scripts: the pause button's centre, the moves text and the score bar.
    const FloatRect moves = FindControl("rect_tp_text_moves") ? HudRect("rect_tp_text_moves") : FloatRect();
    const FloatRect bar = FindControl("rect_mount_score") ? HudRect("rect_mount_score") : FloatRect();
    const Vec2 pause = pauseButton ? pauseButton->position : Vec2();
    LogDebug("GameScene: HUD pause %.0f,%.0f moves %.0f,%.0f,%.0f,%.0f score bar %.0f,%.0f,%.0f,%.0f\n", pause.x, pause.y,
             moves.x0, moves.y0, moves.x1, moves.y1, bar.x0, bar.y0, bar.x1, bar.y1);
    LogButtons();
  }
}

void GameScene::LogButtons() const {
  auto logButton = [](const Button* b, const std::string& label) {
    if (!b) return;
    const FloatRect r = b->NormalRect();
    LogDebug("GameScene: button %s at %.0f,%.0f,%.0f,%.0f\n", label.c_str(), r.x0, r.y0, r.x1, r.y1);
  };
  logButton(pauseButton, "pause");
  logButton(alchemyLogButton, "alchemy_log");
  for (const InGameActionButton& a : actionButtons) logButton(a.button, "booster" + std::to_string(a.action));
}

// ---- HUD panels ----

void GameScene::DrawHudPanels() {
  DrawHudFrame();
  if (MovesTimeShown()) DrawMovesTimePanel();
  if (!IsAlchemyLevel() && CurrentLevel.scoreEnabled) DrawScoreProgress();
  LayoutGoalPanel();
  if (CurrentField && CurrentField->IsIntroSeen()) {
    hudGoalPanel.Draw(Color(1, 1, 1, 1));
    for (const LevelGoalPanel::Label& l : hudGoalPanel.Labels())
      LogTextPlacement(*this, "goal" + std::to_string(l.part + 1), l.text, l.rect);
    LogGoalMarks();
    DrawMoreTasks();
  }
  if (CurrentLevel.mode == kModeChainTasks) DrawTaskPanel();
  if (InBoosterTargetMode()) DrawApplyIcon();
  DrawResourceCounters();
}

// The goal icons' own marks (a daemon's tier in pips), which their counts keep off; again when one moves.
void GameScene::LogGoalMarks() {
  const std::vector<LevelGoalPanel::Mark>& marks = hudGoalPanel.Marks();
  loggedGoalMarks.resize(marks.size());
  for (size_t i = 0; i < marks.size(); ++i) {
    const FloatRect& r = marks[i].rect;
    const FloatRect& was = loggedGoalMarks[i].second;
    if (loggedGoalMarks[i].first && std::fabs(r.x0 - was.x0) < 1 && std::fabs(r.y0 - was.y0) < 1 &&
        std::fabs(r.x1 - was.x1) < 1 && std::fabs(r.y1 - was.y1) < 1)
      continue;
    loggedGoalMarks[i] = {true, r};
    LogDebug("GameScene: goal%zu mark at %.0f,%.0f,%.0f,%.0f\n", marks[i].part + 1, r.x0, r.y0, r.x1, r.y1);
  }
}

void GameScene::DrawTaskPanel() {
  const auto* field = dynamic_cast<const PQField*>(CurrentField);
  if (!field || !field->ChainActive() || field->State() != kStateWaitInput) return;
  const LayoutControl* style = FindControl("rect_more_tasks_num");
  Font* font = nullptr;
  if (style) {
    ApplyTextStyle("rect_more_tasks_num", false, 1.0f);
    font = GetCurrentFont();
  }
  if (!font) return;
  // The chain and what it would destroy, each cell once.
  std::vector<TileIdx> cells, marked;
  field->CollectChain(true, false, cells);
  field->CollectMarkedCells(marked);
  for (const TileIdx& cell : marked)
    if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
  std::vector<int32_t> tally;
  field->CountTileKinds(cells, tally);
  std::vector<int32_t> assigned = tally, taskIndexes, codes;
  AssignChipsToVisibleTasks(assigned, taskIndexes, codes);
  if (taskIndexes.empty()) return;
  std::vector<int32_t> kinds, needed;
  for (size_t k = 0; k < taskIndexes.size(); ++k) {
    kinds.push_back(TallyIndexOfCode(codes[k]));
    const size_t i = (size_t)taskIndexes[k];
    needed.push_back(i < CurrentLevel.chainTaskCounts.size() ? CurrentLevel.chainTaskCounts[i] : 0);
  }
  const std::vector<game_rules::ChainPreviewPart> parts = game_rules::ChainPreviewParts(tally, kinds, needed);
  if (parts.empty()) return;
  // A label one cell high, a cell above the pointer (clear of the finger): its text fitted into
  // the label's middle half, up to five cells wide and inside the window, each part in its kind's
  // colour.
  const float labelHeight = TileSize;
  if (labelHeight <= 0) return;
  WString joined;
  std::vector<WString> texts;
  for (const game_rules::ChainPreviewPart& p : parts) {
    texts.push_back(game_rules::ChainPreviewText(p));
    joined += (joined.empty() ? u"" : u" ") + texts.back();
  }
  const float halfWidth = std::min(labelHeight * 2.5f, ScreenWidth / 2);
  const float cx = std::clamp(pointerPos.x, halfWidth, ScreenWidth - halfWidth);
  const float cy = std::max(pointerPos.y - labelHeight, labelHeight * 0.25f);
  const FloatRect label(cx - halfWidth, cy - labelHeight * 0.25f, cx + halfWidth, cy + labelHeight * 0.25f);
  const FittedText fitted = FitTextInRect(joined, label);
  if (!(fitted.scale > 0)) return;
  LogTextPlacement(*this, "chain_preview", fitted, label);
  if (fitted.text != joined) {  // broken into lines: drawn in one colour
    DrawFitted(fitted);
    return;
  }
  const float scale = fitted.scale;
  const float gap = font->GetLineWidth(u" ", scale);
  float width = gap * (float)(parts.size() - 1);
  for (const WString& t : texts) width += font->GetLineWidth(t, scale);
  const int32_t colours = (int32_t)CurrentLevel.chipColourNames.size();
  float x = fitted.centre.x - width / 2;
  for (size_t k = 0; k < parts.size(); ++k) {
    SceneLayoutControl tinted = *style;
    const int32_t kind = parts[k].tallyIndex < colours ? parts[k].tallyIndex
                         : parts[k].tallyIndex < 2 * colours ? parts[k].tallyIndex - colours
                                                               : -1;
    if (kind >= 0 && GetChipColorIndex((unsigned)kind) >= 0) tinted.textColor = GetChipColor((unsigned)kind);
    gui_text::ApplyControlStyle(tinted, false, 1.0f);
    const float w = font->GetLineWidth(texts[k], scale);
    if (Font* f = GetCurrentFont()) f->DrawText(texts[k], {x + w / 2, fitted.centre.y}, scale, scale, true, true, false);
    x += w + gap;
  }
}

void GameScene::DrawHudFrame() {
  if (CurrentLevel.gradientTexture) {
    if (FindControl("rect_gradient_up")) DrawGradientQuad(HudRect("rect_gradient_up"), Tall(), true);
    if (FindControl("rect_gradient_down")) DrawGradientQuad(HudRect("rect_gradient_down"), Tall(), false);
  }
  goalMountOffset = {};
  if (IsAlchemyLevel()) {
    std::vector<AEType> finals;
    int done = 0;
    if (auto* field = dynamic_cast<AlchemyField*>(CurrentField)) field->GetGoalElements(finals, done);
    const float c = (float)finals.size();
    const FloatRect mount = FindControl("rect_goal_mount1") ? HudRect("rect_goal_mount1") : FloatRect();
    goalMountOffset = Tall() ? Vec2((4 - c) * mount.Width(), 0) : Vec2(0, (4 - c) * mount.Height());
  }
  // On the alchemy board the band starts lower (further right) by the goals' unused room and
  // still ends where it does: both its rounded ends show.
  if (FindControl("mount_up"))
    DrawPieceParts("mount_up", game_rules::ShortenedPieceParts(GoalColumnRect(), HudRect("mount_up")));
  if (FindControl("rect_mount_pause")) DrawPieceIn("mount_down", HudRect("rect_mount_pause"));
  // The action buttons' panel: whole for five places, shortened to fewer (its piece drawn over
  // "rect_mount_downN", N the places, which the badges keep on too).
  const int m = ActionPanelPlaces();
  if (m == 5)
    DrawPiece("mount_down");
  else if (const FloatRect panel = ActionPanelRect(); m >= 1 && m <= 4 && (panel.Width() != 0 || panel.Height() != 0))
    DrawPieceIn("mount_down", panel);
  if (!IsAlchemyLevel() && CurrentLevel.scoreEnabled && FindControl("rect_mount_score"))
    DrawPieceIn("score_mount", HudRect("rect_mount_score"));
}

// The moves or time counter shows with the score bar, for a limit of moves a player can count.
bool GameScene::MovesTimeShown() const {
  return !IsAlchemyLevel() && CurrentLevel.scoreEnabled && CurrentLevel.moveLimit <= 1000;
}

void GameScene::DrawMovesTimePanel() {
  const Level& level = CurrentLevel;
  DrawPiece("tp_mount");
  int32_t secondsLeft = 0;
  WString text;
  // A clock's hand turns on a dial of its own above the time; a count of moves fills its place.
  const bool timed = level.timeLimit > 0;
  const bool hasMount = FindControl("tp_mount") != nullptr;
  const game_rules::ClockPlaces clock =
      hasMount ? game_rules::TimedClockPlaces(HudRect("tp_mount")) : game_rules::ClockPlaces{};
  if (timed) {
    const float used = std::clamp(level.elapsedTime / level.timeLimit, 0.0f, 1.0f);
    const FloatRect dial = hasMount ? clock.dial : HudRect("tp_mount_time");
    if (const LayoutControl* c = FindControl("tp_mount_time"); c && c->texture) {
      SetTexture(c->texture);
      // The dial's face faint, the time used on it whole.
      DrawQuadCentered(dial.Center(), Vec2(dial.Width(), dial.Height()), kWholeTexture, Color(1, 1, 1, 0.35f));
      DrawRadialFill(dial, true, kWholeTexture, Color(1, 1, 1, 1), used);
    }
    if (const LayoutControl* edge = FindControl("tp_edge"); edge && edge->texture) {
      // The hand at 12 o'clock, and again turned about the dial's centre by the time used.
      const FloatRect& r = dial;
      const Vec2 corners[4] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x0, r.y1}, {r.x1, r.y1}};
      SetTexture(edge->texture);
      DrawQuadCentered(r.Center(), Vec2(r.Width(), r.Height()), kWholeTexture, Color(1, 1, 1, 1));
      DrawQuadRotated(r.Center(), corners, used * 360.0f, kWholeTexture, Color(1, 1, 1, 1), 2.0f);
      LogClockDial(r);
    }
    secondsLeft = game_rules::TimeLeftSeconds(level.timeLimit, level.elapsedTime);
    text = FormatTime(secondsLeft);
  } else {
    text = Widen(std::to_string(game_rules::MovesLeft(level.moveLimit, level.movesUsed)));
  }
  if (FindControl("rect_tp_text_moves")) {
    ApplyTextStyle("rect_tp_text_moves", false, 1.0f);
    // A clock keeps the size of "00:00", under its dial.
    const FloatRect place = timed && hasMount ? clock.text : HudRect("rect_tp_text_moves");
    if (!timed)
      DrawTextInControl(*this, "rect_tp_text_moves", text, place);
    else
      DrawTextInControl(*this, "rect_tp_text_moves", text, place, FitTextInRect(u"00:00", place).scale);
  }
  if (game_rules::ShowBuyMoreHint(GetLastCompletedAlchemyLevel() >= gameplayParams.DiamondsUnlockedLevel,
                                  IsAlchemyLevel(), level.moveLimit,
                                  game_rules::MovesLeft(level.moveLimit, level.movesUsed), level.timeLimit, secondsLeft))
    DrawPiece("tp_plus");
}

void GameScene::LogClockDial(const FloatRect& dial) {
  // "GameScene: clock dial at x0,y0,x1,y1": the square the hand turns in, for the layout check to
  // keep the time's digits off it; logged again when it moves.
  if (state != kShown) return;
  FloatRect& last = logged.clockDial;
  const bool still = std::fabs(dial.x0 - last.x0) < 1.5f && std::fabs(dial.y0 - last.y0) < 1.5f &&
                     std::fabs(dial.x1 - last.x1) < 1.5f && std::fabs(dial.y1 - last.y1) < 1.5f;
  if (still) return;
  last = dial;
  LogDebug("GameScene: clock dial at %.0f,%.0f,%.0f,%.0f\n", dial.x0, dial.y0, dial.x1, dial.y1);
}

void GameScene::DrawScoreProgress() {
  const Level& level = CurrentLevel;
  DrawPiece("score_mount");
  DrawPiece("scp_star_mount");
  static const char* const kStars[3] = {"scp_star", "rect_scp_star2", "rect_scp_star3"};
  static const char* const kFills[3] = {"scp_fill", "rect_scp_fill2", "rect_scp_fill3"};
  for (int i = 0; i < 3; ++i) {
    const float f = game_rules::ScoreSegmentFill(i, level.score, level.completeScore, level.silverScore, level.goldScore);
    const bool earned = f > 1.5f;
    // A segment whose star is earned stays full: the bar never empties below a star it reached.
    if (f >= 0 && FindControl(kFills[i])) {
      const LayoutControl* fill = FindControl("scp_fill");
      if (fill && fill->texture) {
        const float share = earned ? 1.0f : f;
        const FloatRect r = HudRect(kFills[i]);
        // The lower share of the segment, with the texture cut alike.
        const FloatRect part(r.x0, r.y1 - (r.y1 - r.y0) * share, r.x1, r.y1);
        DrawTexturedPart(fill->texture, part, FloatRect(0, 1 - share, 1, 1), Color(1, 1, 1, 1));
      } else {
        LogMissingOnce("texture of", "scp_fill");
      }
    }
    if (earned && FindControl(kStars[i])) DrawPieceIn("scp_star", HudRect(kStars[i]));
  }
}

void GameScene::LayoutGoalPanel() {
  const Level& level = CurrentLevel;
  const int32_t n = game_rules::ShownGoalParts(level.mode, (int32_t)level.goal.parts.size(), level.tasksToShow,
                                               level.goal.taskState, level.scoreRequired);
  if (IsAlchemyLevel() && PlaceAlchemyGoals()) return;
  std::vector<FloatRect> mounts;
  for (int32_t i = 0; i < n && i < 5; ++i) {
    if (!FindControl("rect_goal_mount" + std::to_string(i + 1))) break;
    mounts.push_back(GetGoalMountRect(i, true));
  }
  // A lone goal stands in the middle of the column, its count clear of both edges.
  if (mounts.size() == 1 && level.goal.parts.size() == 1)
    mounts[0] = Moved(mounts[0], {game_rules::CentreAcrossColumn(mounts[0], GoalColumnRect()), 0});
  hudGoalPanel.Place(mounts);
  // The goals stay on the face of the HUD's column, inside its rim, where the window's shape
  // squeezes it or the layout's row of them reaches past it; their counts a tenth of a goal's
  // height from the rim.
  std::vector<FloatRect> placed;
  hudGoalPanel.GetPartRects((int32_t)level.goal.parts.size(), placed);
  placed.resize(std::min(placed.size(), level.goal.parts.size()));
  const float margin = placed.empty() ? 0.0f : std::fabs(placed[0].Height()) / 10;
  const Vec2 shift = game_rules::ShiftIntoColumn(placed, GoalFaceRect(), margin);
  if (shift.x == 0 && shift.y == 0) return;
  for (FloatRect& m : mounts) m = Moved(m, shift);
  hudGoalPanel.Place(std::move(mounts));
}

FloatRect GameScene::GoalColumnRect() const {
  return FindControl("mount_up") ? game_rules::ShortenedGoalColumn(HudRect("mount_up"), goalMountOffset) : FloatRect();
}

FloatRect GameScene::GoalFaceRect() const {
  return FindControl("mount_up") ? game_rules::GoalColumnFace(GoalColumnRect(), HudRect("mount_up")) : FloatRect();
}

// Said in words inside the column, under the goals (beside them across a band): a bare number on
// the column's rim read as anything but the tasks to come.
void GameScene::DrawMoreTasks() {
  const int32_t remaining = GetRemainingTaskCount();
  if (remaining <= 0 || !FindControl("rect_more_tasks_num")) return;
  std::vector<FloatRect> goals;
  hudGoalPanel.GetPartRects((int32_t)CurrentLevel.goal.parts.size(), goals);
  goals.resize(std::min(goals.size(), CurrentLevel.goal.parts.size()));
  const FloatRect place =
      game_rules::MoreTasksPlace(goals, GoalFaceRect(), HudRect("rect_more_tasks_num").Height());
  if (IsEmpty(place)) return;
  ApplyTextStyle("rect_more_tasks_num", false, 1.0f);
  DrawTextInControl(*this, "more_tasks", ReplaceFirstPercentI(GetLocalizedString("goal_more_tasks"), remaining), place);
}

bool GameScene::PlaceAlchemyGoals() {
  auto* field = dynamic_cast<AlchemyField*>(CurrentField);
  if (!field || BoardGoalMounts()) return false;
  std::vector<AEType> finals;
  int done = 0;
  field->GetGoalElements(finals, done);
  const FloatRect mount = HudRect("rect_goal_mount1");
  std::vector<FloatRect> icons, labels;
  game_rules::AlchemyGoalPlaces(GoalColumnRect(), {mount.Width(), mount.Height()}, (int)finals.size(), icons, labels);
  // The board's finished elements fly to the same places, at the size the panel draws them.
  std::vector<FloatRect> inner;
  for (const FloatRect& r : icons) {
    const Vec2 c = r.Center();
    inner.emplace_back(c.x - r.Width() * 0.45f, c.y - r.Height() * 0.45f, c.x + r.Width() * 0.45f, c.y + r.Height() * 0.45f);
  }
  field->PlaceGoalMounts(std::move(inner));
  hudGoalPanel.Place(std::move(icons), std::move(labels));
  return true;
}

// ---- Task panel ----

void GameScene::UpdateTaskPanel() {
  if (CurrentLevel.goal.taskState != 2) return;
  const std::string name = game_rules::TaskCompleteAnimationName(CurrentLevel.scoreRequired, GetRemainingTaskCount());
  StartTaskPanelChange();
  // The end of the state moves the panel on (OnLayoutAnimationEnd); without it there is
  // nothing to wait for.
  if (layoutAnimation && layoutAnimation->HasAnimation(name))
    StartLayoutAnimation({name.c_str(), 0, false});
  else
    OnTaskCompleteAnimationEnd();
}

void GameScene::OnTaskCompleteAnimationEnd() {
  if (layoutAnimation && layoutAnimation->HasAnimation("active")) StartLayoutAnimation({"active", 0, true});
  AdvanceTaskWindow();
}

void GameScene::UpdateMoreTasksAnimation() {
  auto* field = dynamic_cast<PQField*>(CurrentField);
  if (!field || !field->TakeMoreTasksAnnouncement()) return;
  if (layoutAnimation && layoutAnimation->HasAnimation("more_tasks_activate"))
    StartLayoutAnimation({"more_tasks_activate", 0, false});
}

void GameScene::OnLayoutAnimationEnd(const std::string& animationName) {
  if (animationName.rfind("complete_task", 0) == 0) {
    if (CurrentLevel.goal.taskState == 3) OnTaskCompleteAnimationEnd();
  } else if (animationName == "more_tasks_activate" && layoutAnimation && layoutAnimation->HasAnimation("active")) {
    StartLayoutAnimation({"active", 0, true});
  }
}

void GameScene::PlayStateAnimation(const TransitionWord& word) {
  SkeletalAnimation* before = layoutAnimation;
  BaseScene::PlayStateAnimation(word);
  if (!layoutAnimation) return;
  // One skeleton unit is one layout unit: the border slot spans the screen's shorter side, so
  // slots and layout rectangles coincide on every screen.
  const float fit = FitScaleForControl("rect_scene_border", false);
  if (fit > 0) layoutAnimation->SetScale(fit, fit);
  if (layoutAnimation != before) {
    SkeletalAnimation* animation = layoutAnimation;
    animation->AddCompletionListener([this, animation](int track) {
      if (track == 0 && animation == layoutAnimation) OnLayoutAnimationEnd(animation->GetAnimationName());
    });
  }
}

// ---- Level start ----

FloatRect GameScene::BoardBox() const {
  if (const auto* field = dynamic_cast<const PQField*>(CurrentField)) {
    const FloatRect frame = field->FrameBounds();
    if (frame.Width() > 0) return frame;
  }
  if (CurrentField && CurrentField->bounds.Width() > 0) return CurrentField->bounds;
  return FloatRect(0, 0, ScreenWidth, ScreenHeight);
}

FloatRect GameScene::IntroRect(const std::string& controlName) const {
  // The layout places the group for a 4:3 screen; on others it is moved across to the board.
  const char* anchor = FindControl("rect_ls_goal_header") ? "rect_ls_goal_header" : "rect_ls_goal";
  const Vec2 shift = FindControl(anchor) ? game_rules::CentredAcross(HudRect(anchor), BoardBox()) : Vec2(0, 0);
  return Moved(HudRect(controlName), shift);
}

void GameScene::LayoutIntroGoalPanel() {
  std::vector<FloatRect> slots;
  for (int i = 1; i <= 4; ++i) {
    const std::string mount = "rect_ls_goal_mount" + std::to_string(i);
    if (!FindControl(mount)) break;
    slots.push_back(IntroRect(mount));
  }
  // The level's goals in a row centred on the group, each on its backing with its count under it.
  const float middle = FindControl("rect_ls_goal") ? IntroRect("rect_ls_goal").Center().x
                       : slots.empty()              ? ScreenWidth / 2
                                                    : (slots.front().x0 + slots.back().x1) / 2;
  introGoalPlaces = game_rules::IntroGoalPlaces(slots, (int)CurrentLevel.goal.parts.size(), middle);
  std::vector<FloatRect> icons, labels;
  for (const game_rules::IntroGoalPlace& p : introGoalPlaces) {
    icons.push_back(p.icon);
    labels.push_back(p.label);
  }
  introGoalPanel.Place(std::move(icons), std::move(labels));
}

void GameScene::DrawIntroPanel() {
  const float fade = IntroFade(CurrentField);
  scene_services::DrawDimmingQuad(0.6f * fade);
  const FloatRect board = BoardBox();
  LayoutIntroGoalPanel();
  // The goals on their backings end here; the character grows below them.
  float goalsBottom = ScreenHeight / 2;
  for (const game_rules::IntroGoalPlace& p : introGoalPlaces) goalsBottom = std::max(goalsBottom, p.back.y1);
  const Vec2 characterAt(board.Center().x, game_rules::IntroCharacterY(goalsBottom, board.y1, ScreenHeight));
  SkeletalAnimation* character = FindPlayingAnimation("character_fire", "levelgoal1");
  if (!character) character = FindPlayingAnimation("character_fire", "levelgoal2");
  if (character) {
    character->position = characterAt;
    const float s = GetAnimationScale();
    character->SetScale(s, s);
    character->Draw(false, Color(1, 1, 1, 1));
  }
  std::string key = "levelgoal_mode" + std::to_string(CurrentLevel.mode);
  if (IsAlchemyLevel() && CurrentLevel.goal.parts.size() > 1) key += "_many";
  FloatRect heading;
  if (FindControl("rect_ls_goal_header")) {
    ApplyTextStyle("rect_ls_goal_header", false, fade);
    heading = IntroRect("rect_ls_goal_header");
    DrawTextInControl(*this, "rect_ls_goal_header", GetLocalizedString(key), heading);
  }
  Color tint(1, 1, 1, fade);
  if (const LayoutControl* c = FindControl("rect_ls_goal")) tint = Color(c->textColor.r, c->textColor.g, c->textColor.b, fade);
  for (const game_rules::IntroGoalPlace& p : introGoalPlaces) DrawPieceIn("ls_goal_mount", p.back, fade);
  introGoalPanel.Draw(tint);
  LogIntroGoals(fade);
  // Once fully in: where the group stands against the board, and the frame that shows it.
  if (fade >= 1.0f && !logged.introPlaced) {
    logged.introPlaced = true;
    // The places of the level's goals (the layout has more).
    const size_t count = CurrentLevel.goal.parts.size();
    std::vector<FloatRect> parts;
    introGoalPanel.GetPartRects((int32_t)count, parts);
    FloatRect goals = parts.empty() || !count ? FloatRect() : parts[0];
    for (size_t i = 1; i < count && i < parts.size(); ++i) UniteRects(goals, parts[i]);
    LogDebug("GameScene: intro heading at %.0f,%.0f,%.0f,%.0f goals at %.0f,%.0f,%.0f,%.0f character at %.0f,%.0f "
             "board at %.0f,%.0f,%.0f,%.0f\n",
             heading.x0, heading.y0, heading.x1, heading.y1, goals.x0, goals.y0, goals.x1, goals.y1,
             characterAt.x, characterAt.y, board.x0, board.y0, board.x1, board.y1);
    LogWhenPresented("GameScene: intro on screen");
  }
}

void GameScene::LogIntroGoals(float fade) {
  // Once fully in: each goal's backing ("GameScene: intro goal N at ...") and its count's place
  // ("scene_gamescene: text intro_goalN at ... in control ..."), for the layout check to keep the
  // goals apart and each count on its own.
  if (fade < 1.0f) return;
  for (const LevelGoalPanel::Label& label : introGoalPanel.Labels())
    LogTextPlacement(*this, "intro_goal" + std::to_string(label.part + 1), label.text, label.rect);
  if (logged.introPlaced) return;
  for (size_t i = 0; i < introGoalPlaces.size(); ++i) {
    const FloatRect& b = introGoalPlaces[i].back;
    LogDebug("GameScene: intro goal %zu at %.0f,%.0f,%.0f,%.0f\n", i + 1, b.x0, b.y0, b.x1, b.y1);
  }
}

void GameScene::LaunchGoalFlight() {
  LayoutIntroGoalPanel();
  std::vector<FloatRect> from, to;
  const int32_t parts = (int32_t)CurrentLevel.goal.parts.size();
  introGoalPanel.GetPartRects(parts, from);
  LayoutGoalPanel();
  hudGoalPanel.GetPartRects(parts, to);
  for (int32_t i = 0; i < parts && i < (int32_t)from.size() && i < (int32_t)to.size(); ++i) {
    const LevelGoalPart& part = CurrentLevel.goal.parts[i];
    float uv[4] = {0, 0, 1, 1};
    Texture* icon = part.element ? GetAlchemyElementSprite(part.element, uv) : RequireTexture(part.iconName + ".png");
    const Vec2 a = from[i].Center(), b = to[i].Center();
    AddGameSceneFlyFX({a, b}, {from[i].Width(), from[i].Height()}, {to[i].Width(), to[i].Height()}, icon,
                      FloatRect(uv[0], uv[1], uv[2], uv[3]), 500.0f);
  }
  g_soundHost.PlayWhenReady("m3_level_complete1.ogg");
}

// ---- Tutorial overlay ----

namespace {
constexpr float kTutorialDim = 0.6f;  // a board's tutorial fade once it has come in
// The board's veil, come in, covers this share of the light (its picture's own alpha times it):
// dark enough for the cells a step lights to stand out at every size.
constexpr float kBoardVeilDark = 0.9f;
}  // namespace

void GameScene::DrawTutorialOverlay() {
  if (!CurrentField) return;
  const float fade = CurrentField->GetTutorialFade();
  if (fade <= 0) return;
  const std::string key = CurrentField->GetTutorialTextKey();
  Texture* board = key.empty() ? nullptr : FindTexture(key + "_field.png");
  const float veil = std::min(1.0f, fade * kBoardVeilDark / kTutorialDim);
  if (board) DrawTexturedPart(board, CurrentField->bounds, kWholeTexture, Color(1, 1, 1, veil));
  // The veil over the round board is whole: what the step asks to touch is lit again over it.
  std::vector<std::string> lit;
  if (auto* alchemy = dynamic_cast<AlchemyField*>(CurrentField)) lit = alchemy->DrawTutorialLights(board, veil);
  if (fade >= kTutorialDim - 0.001f && logged.veil != key) {
    // "GameScene: tutorial veil in, alchemy010_tutorial11, lit: water@639,242 fire@450,702"
    logged.veil = key;
    std::string names;
    for (const std::string& l : lit) names += " " + l;
    LogDebug("GameScene: tutorial veil in, %s, lit:%s\n", key.c_str(), names.c_str());
  }
  std::string piece;
  FloatRect target;
  if (game_tutorial::HighlightsMovesTime() && FindControl("moves_tutorial")) {
    target = HudRect("moves_tutorial");
  } else if (!GetTutorialHudTarget(piece, target)) {
    return;  // the step points at nothing of the HUD: only the board's picture
  }
  // Four quads of the darkening frame around the open target.
  const Color dark(0, 0, 0, 0.6f * fade);
  const FloatRect parts[4] = {{0, 0, ScreenWidth, target.y0},
                              {0, target.y1, ScreenWidth, ScreenHeight},
                              {0, target.y0, target.x0, target.y1},
                              {target.x1, target.y0, ScreenWidth, target.y1}};
  for (const FloatRect& r : parts)
    if (r.Width() > 0 && r.Height() > 0) DrawTexturedPart(nullptr, r, kWholeTexture, dark);
  if (!piece.empty() && FindControl(piece)) {
    DrawPieceIn(piece, target, fade);
    // "GameScene: tutorial light at x0,y0,x1,y1": the ring round what the step points at, once
    // it has come in and again when it moves, for the layout check to keep the counters off it.
    const FloatRect r = Normalised(target);
    FloatRect& last = logged.tutorialLight;
    if (state == kShown && fade >= kTutorialDim - 0.001f &&
        (std::fabs(r.x0 - last.x0) >= 1 || std::fabs(r.y0 - last.y0) >= 1 || std::fabs(r.x1 - last.x1) >= 1 ||
         std::fabs(r.y1 - last.y1) >= 1)) {
      last = r;
      LogDebug("GameScene: tutorial light at %.0f,%.0f,%.0f,%.0f\n", r.x0, r.y0, r.x1, r.y1);
    }
  }
}

// The finale runs 900 ms a step untouched; a press runs it five times faster. The line says so
// from the goal until the press or the win's wave, in the intro heading's white with its outline,
// on a dark band that keeps it readable over the bursting chips.
void GameScene::DrawHurryLine() {
  const bool shown = CurrentField && CurrentField->CanHurryOnPress() && !CurrentField->IsHurried() &&
                     FindControl("rect_ls_goal_header");
  const FloatRect place = shown ? game_rules::HurryLinePlace(BoardBox(), TileSize) : FloatRect();
  if (!shown || IsEmpty(place)) {
    if (logged.hurryLine) LogDebug("GameScene: hurry line gone\n");
    logged.hurryLine = false;
    return;
  }
  ApplyTextStyle("rect_ls_goal_header", false, 1.0f);
  const WString text = GetLocalizedString("game_tap_to_hurry");
  const float inset = 0.12f * place.Height();
  const FloatRect inner(place.x0, place.y0 + inset, place.x1, place.y1 - inset);
  const FittedText fitted = FitTextInRect(text, inner);
  const float pad = 0.4f * fitted.box.Height();
  const FloatRect band(std::max(place.x0, fitted.box.x0 - pad), place.y0, std::min(place.x1, fitted.box.x1 + pad),
                       place.y1);
  DrawTexturedPart(nullptr, band, kWholeTexture, Color(0, 0, 0, 0.45f));
  DrawTextInControl(*this, "hurry", text, inner);
  if (!logged.hurryLine) {
    logged.hurryLine = true;
    LogWhenPresented("GameScene: hurry line on screen at " + std::to_string((int)band.x0) + "," +
                     std::to_string((int)band.y0) + "," + std::to_string((int)band.x1) + "," +
                     std::to_string((int)band.y1));
  }
}

// ---- Layout queries ----

FloatRect GameScene::GetGoalMountRect(int index, bool placed) const {
  if (index < 0 || index > 4) return {};
  const std::string name = "rect_goal_mount" + std::to_string(index + 1);
  if (!FindControl(name)) return {};
  const FloatRect r = HudRect(name);
  return placed ? Moved(r, goalMountOffset) : r;
}

FloatRect GameScene::GetGoalMountInnerRect(int index) const {
  if (const auto* field = dynamic_cast<const AlchemyField*>(CurrentField)) {
    const std::vector<FloatRect>& mounts = field->GoalMountRects();
    if (index >= 0 && index < (int)mounts.size()) return mounts[index];
  }
  const FloatRect r = GetGoalMountRect(index, true);
  const Vec2 c = r.Center();
  const float hw = r.Width() * 0.45f, hh = r.Height() * 0.45f;
  return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

Vec2 GameScene::GetScoreStarPoint(int star) const {
  static const char* const kStars[3] = {"scp_star", "rect_scp_star2", "rect_scp_star3"};
  if (star < 1 || star > 3) return {0, 0};
  if (!FindControl(kStars[star - 1])) return {ScreenWidth / 2, ScreenHeight / 2};  // no layout
  return HudRect(kStars[star - 1]).Center();
}

Vec2 GameScene::GetGoalTargetPoint(int kind) const {
  const std::vector<LevelGoalPart>& parts = CurrentLevel.goal.parts;
  std::vector<FloatRect> rects;
  hudGoalPanel.GetPartRects((int32_t)parts.size(), rects);
  for (size_t i = 0; i < parts.size() && i < rects.size(); ++i)
    if (parts[i].code == kind + 300) return rects[i].Center();
  return {ScreenWidth / 2, ScreenHeight / 2};  // no part of that kind: the screen centre
}
