// The in-game action buttons: one per in-game booster the player has unlocked for the board
// being played, in a row that ends at slot 7; each shows its stock or its refill countdown and
// selects its booster on the board when pressed.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Engine/Font/Font.h"
#include "Engine/Math/RectUtil.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelPack.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/gui/ButtonText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/gui/TimePartButton.h"
#include "game/core/gui/WrappedText.h"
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

// The share of the badge ring's half size the digits take: the rim's inside is 0.77 of the
// piece, its inner square 0.54.
constexpr float kRingTextShare = 0.55f;
// How far from the centre a text's corners may reach, as a share of the ring's half size: the
// rim's inside less a margin.
constexpr float kRingInnerShare = 0.68f;
// The room left between two pills side by side, as a share of the ring's half size.
constexpr float kPillGapShare = 0.4f;
// How far a countdown's pill may narrow (a share of its width) to stand centred under its button
// before the buttons shrink instead.
constexpr float kLeastPillShare = 0.8f;
// The share of the action panel's width its rim takes on either side.
constexpr float kPanelRimShare = 0.03f;
// The margin a badge keeps from the panel's rim, as a share of its height.
constexpr float kBadgeMarginShare = 0.25f;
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

bool GameScene::MeasureBadges(BadgeMeasures& m) {
  if (!FindControl("rect_ingame_num") || !FindControl("rect_ingame3")) return false;
  const FloatRect num = HudRect("rect_ingame_num");
  m.offset = num.Center() - HudRect("rect_ingame3").Center();
  m.half = Vec2(num.Width() / 2, num.Height() / 2);
  ApplyTextStyle("rect_ingame_num", false, 1.0f);
  m.font = GetCurrentFont();
  if (!m.font) return false;
  // A digit fills the ring's disc (its inner square, the outline included); a longer count or a
  // countdown ("12:34") keeps that height while the ring widens into an oval around it, as far
  // as the panel and the pills beside it allow, and shrinks beyond.
  const LayoutControl* plus = FindControl("ingame_plus");
  m.ringPiece = plus && plus->texture;
  m.ring = m.ringPiece ? Vec2(std::fabs(plus->rect.Width()) / 2, std::fabs(plus->rect.Height()) / 2) : m.half;
  // Without a ring, the number's own place.
  const Vec2 inner = m.ringPiece ? m.ring * kRingTextShare : m.half;
  m.digitScale = FitTextInRect(u"0", FloatRect(-inner.x, -inner.y, inner.x, inner.y)).scale;
  return true;
}

float GameScene::CountdownPillHalf(const BadgeMeasures& m) const {
  if (!m.font) return m.ring.x;
  char16_t widest = u'0';
  float most = 0;
  for (char16_t d = u'0'; d <= u'9'; ++d) {
    const FloatRect box = m.font->GetDrawnBox(WString(1, d), 1.0f, 1.0f);
    if (box.x1 - box.x0 > most) most = box.x1 - box.x0, widest = d;
  }
  WString longest(8, widest);
  longest[2] = longest[5] = u':';
  const FloatRect drawn = m.font->GetDrawnBox(longest, 1.0f, 1.0f);
  const Vec2 text((drawn.x1 - drawn.x0) / 2, (drawn.y1 - drawn.y0) / 2);
  const float unbounded = std::numeric_limits<float>::max();
  const game_rules::BadgeFit fit =
      m.ringPiece ? game_rules::FitPillBadge(m.ring.y, kRingInnerShare, text, m.digitScale, unbounded)
                  : game_rules::FitBadge(m.ring, text, m.digitScale, unbounded);
  return std::max(fit.halfWidth, m.ring.x);
}

void GameScene::DrawActionButtons() {
  if (actionButtons.empty()) return;
  BadgeMeasures m;
  if (!MeasureBadges(m)) return;
  const Vec2 offset = m.offset, half = m.half, ph = m.ring;
  const bool ring = m.ringPiece;
  const float digitScale = m.digitScale;
  const Font* font = m.font;
  // A countdown's oval stays inside the panel the buttons stand on, its rim left clear; on the
  // alchemy board in the band under its button, centred under it.
  const bool spotted = !badgeSpots.empty();
  const FloatRect room = spotted ? BadgeFace() : ActionPanelRoom();
  struct Pill {
    int action;
    WString text;
    FloatRect drawn;  // the text's glyphs at scale 1
    Vec2 place;       // beside its button
    game_rules::BadgeFit fit;
    Vec2 centre;
    bool countdown;  // the time to a free one: its words stand over the pill
  };
  std::vector<Pill> pills;
  for (const InGameActionButton& a : actionButtons) {
    if (!a.button || !a.button->visible) continue;
    const WString badge = game_rules::ActionBadge(boosterHost.IsUnlocked(a.action), Count(a.action),
                                                  game_tutorial::IsTargetAction(a.action),
                                                  boosterHost.IsCountingDown(a.action), boosterHost.GetTimeLeft(a.action));
    if (badge.empty()) continue;
    // Measured by the glyphs drawn, outline included.
    const auto spot = badgeSpots.find(a.action);
    const Vec2 place = spot != badgeSpots.end() ? spot->second : a.button->position + offset;
    const bool countdown = Count(a.action) == 0 && !game_tutorial::IsTargetAction(a.action) &&
                           boosterHost.IsCountingDown(a.action);
    pills.push_back({a.action, badge, font->GetDrawnBox(badge, 1.0f, 1.0f), place, {}, {}, countdown});
  }
  std::vector<Vec2> places;
  for (const Pill& p : pills) places.push_back(p.place);
  const std::vector<int> rows = game_rules::PillRows(places, ph.y);
  const float gap = kPillGapShare * ph.y;
  for (size_t i = 0; i < pills.size(); ++i) {
    Pill& p = pills[i];
    const int inRow = (int)std::count(rows.begin(), rows.end(), rows[i]);
    // Pills side by side share the panel's width; under a button, the room it left its badge.
    float most = room.Width() > 0 ? game_rules::PillShareOfRow(room.Width(), inRow, gap) : 2.2f * half.x;
    if (const auto spot = badgeRoom.find(p.action); spot != badgeRoom.end()) most = std::min(most, spot->second);
    const Vec2 textHalf((p.drawn.x1 - p.drawn.x0) / 2, (p.drawn.y1 - p.drawn.y0) / 2);
    // The text's corners stay inside the ring's rim with a margin; the ring widens into a pill
    // whose rim keeps its thickness.
    p.fit = ring ? game_rules::FitPillBadge(ph.y, kRingInnerShare, textHalf, digitScale, most)
                 : game_rules::FitBadge(ph, textHalf, digitScale, most);
    p.centre = game_rules::BadgeCentreOnScreen(p.place, Vec2(p.fit.halfWidth, ph.y), Vec2(ScreenWidth, ScreenHeight),
                                               p.place - offset);
    if (room.Width() > 0)
      p.centre.y =
          std::clamp(p.centre.y, std::min(room.y0 + ph.y, room.Center().y), std::max(room.y1 - ph.y, room.Center().y));
  }
  // Each row's pills kept apart and on the panel, moved as little as that takes.
  for (int row : std::set<int>(rows.begin(), rows.end())) {
    std::vector<size_t> members;
    for (size_t i = 0; i < pills.size(); ++i)
      if (rows[i] == row) members.push_back(i);
    std::sort(members.begin(), members.end(),
              [&](size_t a, size_t b) { return pills[a].centre.x < pills[b].centre.x; });
    std::vector<float> centres, halves;
    for (size_t i : members) centres.push_back(pills[i].centre.x), halves.push_back(pills[i].fit.halfWidth);
    game_rules::SpreadPillRow(centres, halves, gap, room.x0, room.x1);
    for (size_t k = 0; k < members.size(); ++k) pills[members[k]].centre.x = centres[k];
  }
  for (const Pill& p : pills) {
    if (!(p.fit.scale > 0)) continue;
    const float rx = p.fit.halfWidth, scale = p.fit.scale;
    const Vec2 c = p.centre;
    const FloatRect oval(c.x - rx, c.y - ph.y, c.x + rx, c.y + ph.y);
    if (ring) {
      const std::vector<game_rules::PiecePart> parts = game_rules::PillParts(oval);
      DrawPieceParts("ingame_plus", parts);
      LogPill(p.action, parts);
    }
    FittedText text;
    text.text = p.text;
    text.scale = scale;
    text.centre = Vec2(c.x - scale * (p.drawn.x0 + p.drawn.x1) / 2, c.y - scale * (p.drawn.y0 + p.drawn.y1) / 2);
    text.box = FloatRect(text.centre.x + scale * p.drawn.x0, text.centre.y + scale * p.drawn.y0,
                         text.centre.x + scale * p.drawn.x1, text.centre.y + scale * p.drawn.y1);
    const FloatRect zero = font->GetDrawnBox(u"0", scale, scale);
    text.size = zero.y1 - zero.y0;
    text.held = true;  // never larger than a digit filling the ring's disc
    ApplyTextStyle("rect_ingame_num", false, 1.0f);
    DrawFitted(text);
    LogTextPlacement(*this, "badge" + std::to_string(p.action), text, oval);
    if (p.countdown) {
      // What the time counts to, in a band of the pill's size just over it (the pill has no room
      // for words beside the time at a readable size).
      const FloatRect band(oval.x0, oval.y0 - oval.Height(), oval.x1, oval.y0);
      const FittedText words = FitTextInRect(GetLocalizedString("booster_free_in"), band, scale);
      ApplyTextStyle("rect_ingame_num", false, 1.0f);
      DrawFitted(words);
      LogTextPlacement(*this, "badge_words" + std::to_string(p.action), words, band);
    }
  }
}

void GameScene::LogPill(int action, const std::vector<game_rules::PiecePart>& parts) {
  // The pill as drawn, its pieces together; logged again when it moves or grows.
  if (state != kShown || parts.empty()) return;
  FloatRect r = parts[0].rect;
  for (const game_rules::PiecePart& p : parts) UniteRects(r, p.rect);
  FloatRect& last = logged.pills[action];
  if (std::fabs(r.x0 - last.x0) < 1.5f && std::fabs(r.y0 - last.y0) < 1.5f && std::fabs(r.x1 - last.x1) < 1.5f &&
      std::fabs(r.y1 - last.y1) < 1.5f)
    return;
  last = r;
  LogDebug("GameScene: pill badge%d at %.0f,%.0f,%.0f,%.0f\n", action, r.x0, r.y0, r.x1, r.y1);
}

FloatRect GameScene::BadgeFace() const {
  const FloatRect panel = ActionPanelRect();
  const LayoutControl* plus = FindControl("ingame_plus");
  if ((panel.Width() == 0 && panel.Height() == 0) || !plus) return {};
  const FloatRect face = game_rules::ActionPanelFace(panel);
  const float margin = std::fabs(plus->rect.Height()) * kBadgeMarginShare;
  return FloatRect(face.x0 + margin, face.y0 + margin, face.x1 - margin, face.y1 - margin);
}

void GameScene::MakeRoomForBadges() {
  // The alchemy board's few buttons leave their panel room for a band under each, where its
  // countdown reads centred under its button, clear of every button and of the panel's rim.
  badgeSpots.clear();
  badgeRoom.clear();
  const FloatRect face = BadgeFace();
  const LayoutControl* plus = FindControl("ingame_plus");
  if (!plus || !(face.Width() > 0) || !(face.Height() > 0)) return;
  struct Item {
    Button* button;
    int action;  // -1: the log's button, which has no badge
  };
  std::vector<Item> items;
  for (const InGameActionButton& a : actionButtons)
    if (a.button) items.push_back({a.button, a.action});
  if (alchemyLogButton) items.push_back({alchemyLogButton, -1});
  std::vector<FloatRect> rects;
  std::vector<bool> badged;
  for (const Item& item : items) {
    rects.push_back(item.button->NormalRect());
    badged.push_back(item.action >= 0);
  }
  const float band = std::fabs(plus->rect.Height());
  game_rules::BadgeRoom room = game_rules::StackButtonsOverBadges(rects, badged, face, band);
  // Across each row the buttons make way for their countdowns' pills, each under its button's
  // middle: the buttons inside the panel's face, the pills inside it by the badges' margin.
  BadgeMeasures m;
  const float pill = MeasureBadges(m) ? CountdownPillHalf(m) : std::fabs(plus->rect.Width()) / 2;
  const float pillGap = kPillGapShare * std::fabs(plus->rect.Height()) / 2;
  const FloatRect panelFace = game_rules::ActionPanelFace(ActionPanelRect());
  std::vector<float> pillHalves(items.size(), 0.0f);
  for (size_t i = 0; i < items.size(); ++i) pillHalves[i] = badged[i] ? pill : 0.0f;
  std::vector<bool> done(items.size(), false);
  for (size_t i = 0; i < items.size(); ++i) {
    if (done[i]) continue;
    std::vector<size_t> row;
    for (size_t j = i; j < items.size(); ++j)
      if (!done[j] && std::fabs(room.buttons[j].Center().y - room.buttons[i].Center().y) < 0.5f) {
        row.push_back(j);
        done[j] = true;
      }
    std::vector<float> centres, halves, badges;
    for (size_t j : row) {
      centres.push_back(room.buttons[j].Center().x);
      halves.push_back(room.buttons[j].Width() / 2);
      badges.push_back(pillHalves[j]);
    }
    const game_rules::BadgeRow spread = game_rules::SpreadBadgedRow(
        centres, halves, badges, band / 4, pillGap, panelFace.x0, panelFace.x1, face.x0, face.x1, kLeastPillShare);
    for (size_t k = 0; k < row.size(); ++k) {
      const size_t j = row[k];
      const Vec2 c(spread.centres[k], room.buttons[j].Center().y);
      const Vec2 h = Vec2(halves[k], room.buttons[j].Height() / 2) * spread.buttonScale;
      room.buttons[j] = FloatRect(c.x - h.x, c.y - h.y, c.x + h.x, c.y + h.y);
      room.badges[j].x = c.x;
      pillHalves[j] *= spread.badgeScale;
    }
  }
  for (size_t i = 0; i < items.size(); ++i) {
    Button* b = items[i].button;
    const float k = rects[i].Width() > 0 ? room.buttons[i].Width() / rects[i].Width() : 1.0f;
    const Vec2 moved = room.buttons[i].Center() - b->position;
    b->position = b->position + moved;
    b->highlightedPosition = b->highlightedPosition + moved;
    b->size = b->size * k;
    b->highlightedSize = b->highlightedSize * k;
    if (items[i].action < 0) continue;
    badgeSpots[items[i].action] = room.badges[i];
    badgeRoom[items[i].action] = pillHalves[i];
  }
}

int GameScene::ActionPanelPlaces() const { return (int)actionButtons.size() + (alchemyLogButton ? 1 : 0); }

FloatRect GameScene::ActionPanelRect() const {
  const int m = ActionPanelPlaces();
  if (m >= 5) return FindControl("mount_down") ? HudRect("mount_down") : FloatRect();
  const std::string shortened = "rect_mount_down" + std::to_string(m);
  if (m >= 1 && FindControl(shortened)) return HudRect(shortened);
  return {};
}

FloatRect GameScene::ActionPanelRoom() const {
  // The panel the action buttons stand on, as drawn, less its rim.
  const FloatRect band = ActionPanelRect();
  if (band.Width() == 0 && band.Height() == 0) return {};
  const float x0 = std::min(band.x0, band.x1), x1 = std::max(band.x0, band.x1);
  const float rim = (x1 - x0) * kPanelRimShare;
  return FloatRect(x0 + rim, std::min(band.y0, band.y1), x1 - rim, std::max(band.y0, band.y1));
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
    if (alchemyLogButton && !game_tutorial::IsAlchemyLogLocked()) {
      piece = "ingame_tutorial";
      rect = alchemyLogButton->NormalRect();  // where the panel's badges left it
      return true;
    }
  } else if (applyButton && !game_tutorial::IsApplyLocked() && FindControl("ingame_apply_button")) {
    piece = "ingame_apply_tutorial";
    rect = HudRect("ingame_apply_button");
    return true;
  }
  return false;
}
