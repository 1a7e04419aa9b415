// The in-game action buttons: one per in-game booster the player has unlocked for the board
// being played, in a row that ends at slot 7; each shows its stock or its refill countdown and
// selects its booster on the board when pressed.
#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Font/Font.h"
#include "Engine/Math/RectUtil.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/Level.h"
#include "game/board/LevelPack.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/gui/ButtonText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/TimePartButton.h"
#include "game/meta/BoosterHost.h"
#include "game/scenes/level/GameScene.h"
#include "game/scenes/level/GameSceneRules.h"
#include "game/scenes/tutorial/GameSceneTutorial.h"

namespace {
bool IsAlchemyLevel() { return CurrentLevel.mode == kModeAlchemy; }
bool Timed() { return CurrentLevel.timeLimit > 0; }

bool Shown(int id) {
  return game_rules::ActionBelongsToBoard(id, IsAlchemyLevel()) &&
         (boosterHost.IsUnlocked(id) || game_tutorial::StepsTarget(id));
}

uint32_t Count(int id) { return IsBooster(id) ? boosterHost.boosters[id].count : 0; }

// The share of the badge ring's half size the digits take: the disc is 0.8 of the piece, its
// inner square 0.57.
constexpr float kRingTextShare = 0.55f;
}  // namespace

int GameScene::CountShownActions() const {
  int n = 0;
  for (int id = game_rules::kFirstAction; id <= game_rules::kLastAction; ++id) n += Shown(id);
  return n;
}

void GameScene::CreateActionButtons(bool controlsNew) {
  // Which buttons exist is fixed for the visit: later unlocks wait for the next level.
  auto faces = [&](TimePartButton* button, int id) {
    const size_t b = (size_t)id;
    if (b >= gameTextureHost.boosterTextures.size()) return;
    const GameTextureHost::BoosterTexture& t = gameTextureHost.boosterTextures[b];
    button->texture = Timed() ? t.time : t.normal;
    button->highlightedTexture = Timed() ? t.timeHighlighted : t.highlighted;
    button->clockTexture = Timed() ? t.timeGray : t.gray;
  };
  auto offsetOf = [&](const std::string& normal) { return PlacementOffset(normal); };
  if (!controlsNew) {
    for (InGameActionButton& a : actionButtons) {
      const std::string normal = "rect_ingame" + std::to_string(a.slot);
      if (!a.button || !FindControl(normal)) continue;
      PlaceButton(a.button, normal, normal + "_hl", offsetOf(normal));
      faces(a.button, a.action);
    }
    return;
  }
  // The alchemy log's button takes the column's last place: the row ends one slot higher.
  const bool logShown = IsAlchemyLevel() && GetLastCompletedAlchemyLevel() >= gameplayParams.AlchemyLogUnlockedLevel;
  int slot = game_rules::FirstActionSlot(CountShownActions()) - (logShown ? 1 : 0);
  for (int id = game_rules::kFirstAction; id <= game_rules::kLastAction; ++id) {
    if (!Shown(id)) continue;
    const int s = slot++;
    const std::string normal = "rect_ingame" + std::to_string(s);
    if (!FindControl(normal)) {
      LogDebug("GameScene: no layout slot %s for booster %d\n", normal.c_str(), id);
      continue;
    }
    TimePartButton* button = CreateTimePartButton(id + game_rules::kActionIdBase, normal, normal + "_hl", offsetOf(normal));
    actionButtons.push_back({id, button, s});
    faces(button, id);
    if (!button->texture) LogDebug("GameScene: no picture for booster %d\n", id);
  }
}

void GameScene::UpdateActionButtons() {
  const bool targetMode = InBoosterTargetMode();
  for (InGameActionButton& a : actionButtons) {
    if (!a.button) continue;
    a.button->visible = !targetMode;
    a.button->progress =
        game_rules::ActionFill(game_tutorial::IsTargetAction(a.action), boosterHost.GetTimerProgress(a.action));
  }
}

void GameScene::ActivateActionButton(int action) {
  if (!CurrentField) return;
  if (!game_rules::ActionPressAllowed(boosterHost.IsUnlocked(action), Count(action),
                                      game_tutorial::IsTargetAction(action)))
    return;
  CurrentField->SetActiveBooster(action);
  LogDebug("GameScene: booster %d selected\n", action);
  if (!game_rules::ActionNeedsTarget(action) && CurrentField->CanApplyBooster()) {
    CurrentField->UseActiveBooster();
    TakeLevelLife();
  }
}

void GameScene::DrawActionButtons() {
  if (actionButtons.empty() || !FindControl("rect_ingame_num") || !FindControl("rect_ingame3")) return;
  const FloatRect num = HudRect("rect_ingame_num");
  const Vec2 offset = num.Center() - HudRect("rect_ingame3").Center();
  const Vec2 half(num.Width() / 2, num.Height() / 2);
  for (const InGameActionButton& a : actionButtons) {
    if (!a.button || !a.button->visible) continue;
    const WString badge = game_rules::ActionBadge(boosterHost.IsUnlocked(a.action), Count(a.action),
                                                  game_tutorial::IsTargetAction(a.action),
                                                  boosterHost.IsCountingDown(a.action), boosterHost.GetTimeLeft(a.action));
    if (badge.empty()) continue;
    ApplyTextStyle("rect_ingame_num", false, 1.0f);
    // The digits stand inside the ring's disc (its inner square, the outline included): a count of
    // one or two digits keeps that height; a countdown ("12:34") keeps it too, and the ring widens
    // into an oval around it.
    const LayoutControl* plus = FindControl("ingame_plus");
    const bool ring = plus && plus->texture;
    const Vec2 ph = ring ? Vec2(std::fabs(plus->rect.Width()) / 2, std::fabs(plus->rect.Height()) / 2) : half;
    const Vec2 inner(std::min(half.x, ph.x * kRingTextShare), std::min(half.y, ph.y * kRingTextShare));
    const FloatRect digit(-inner.x / 2, -inner.y, inner.x / 2, inner.y);
    const FloatRect wide(-2.2f * half.x, -inner.y, 2.2f * half.x, inner.y);
    const float scale = std::min(GetTextScaleToFit(u"0", digit), GetTextScaleToFit(badge, wide));
    const Font* font = GetCurrentFont();
    const Vec2 text(font && scale > 0 ? font->GetLineWidth(badge, scale) / 2 : 0, inner.y);
    const float rx = ring ? game_rules::BadgeRingHalfWidth(ph, text) : std::max(ph.x, text.x);
    const Vec2 c = game_rules::BadgeCentreOnScreen(a.button->position + offset, Vec2(rx, ph.y),
                                                   Vec2(ScreenWidth, ScreenHeight), a.button->position);
    if (ring) DrawPieceIn("ingame_plus", FloatRect(c.x - rx, c.y - ph.y, c.x + rx, c.y + ph.y));
    if (scale > 0) gui_text::DrawCentred(badge, c, scale, scale);
  }
}

void GameScene::DrawApplyIcon() {
  if (!CurrentField) return;
  const int booster = CurrentField->GetActiveBooster();
  if (booster >= 0 && booster < (int)gameTextureHost.boosterTextures.size() && FindControl("rect_ingame_apply_icon")) {
    const GameTextureHost::BoosterTexture& t = gameTextureHost.boosterTextures[(size_t)booster];
    if (Texture* face = Timed() ? t.time : t.normal) {
      const FloatRect r = HudRect("rect_ingame_apply_icon");
      LayoutControl look;
      look.texture = face;
      look.DrawInRect(r, Color(1, 1, 1, 1));
    }
  }
  if (!CurrentField->CanApplyBooster() && FindControl("ingame_apply_button"))
    DrawPieceIn("ingame_apply_button_gray", HudRect("ingame_apply_button"));
}

bool GameScene::GetTutorialHudTarget(std::string& piece, FloatRect& rect) const {
  piece.clear();
  if (!game_tutorial::StepRunning()) return false;
  for (const InGameActionButton& a : actionButtons) {
    if (!a.button || !game_tutorial::IsTargetAction(a.action) || !FindControl("ingame_tutorial") ||
        !FindControl("rect_ingame3"))
      continue;
    piece = "ingame_tutorial";
    rect = Moved(HudRect("ingame_tutorial"), a.button->position - HudRect("rect_ingame3").Center());
    return true;
  }
  if (IsAlchemyLevel()) {
    if (alchemyLogButton && !game_tutorial::IsAlchemyLogLocked() && FindControl("alchemy_log_button")) {
      piece = "ingame_tutorial";
      rect = HudRect("alchemy_log_button");
      return true;
    }
  } else if (applyButton && !game_tutorial::IsApplyLocked() && FindControl("ingame_apply_button")) {
    piece = "ingame_apply_tutorial";
    rect = HudRect("ingame_apply_button");
    return true;
  }
  return false;
}
