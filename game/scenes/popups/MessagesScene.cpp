/*
 * Drives the messages pop-up over a GameRequestControl. UpdateControls centres the layout, creates
 * or re-places the close, tab, check-all, action and invite buttons and the list, and keeps the
 * list's scroll place when the screen size changes. A tab release sets mode, and SwitchTab
 * rebuilds the rows, re-ticks them from the check-all box and refits their names. Tapping a row's
 * box toggles its tick, and the action button acts on every ticked row. Draw paints the rows
 * clipped to the list area, then the scroll bar, title, controls and tab extras.
 */
#include "game/scenes/popups/MessagesScene.h"

// Sections: construction and opening; protocol; controls; rows (ticks, texts); input; drawing.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Font/Font.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonText.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/gui/StateButton.h"
#include "game/core/gui/WrappedText.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/online/Backends.h"
#include "game/online/GameRequests.h"
#include "game/online/Players.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/popups/PopupButtons.h"
#include "game/scenes/popups/PopupControls.h"
#include "game/scenes/popups/PopupLayout.h"
#include "Engine/Math/RectUtil.h"

namespace pc = popup_controls;

namespace {
// Icon control per tab, in kTabModes order; Draw appends "_hl" for the selected tab.
const char* const kTabIcons[4] = {"mail", "send", "get", "invite"};
const char* const kTabLogNames[4] = {"tab inbox", "tab send", "tab ask", "tab invite"};
const WString kNameProbe = u"ABCDEFGHIJ";


// "level007.lvl" -> 7; 0 when the player has no level yet.
int LevelNumberOf(const Player& player) {
  std::string key = player.CurrentLevel;
  // The ".lvl" suffix is cut only when something precedes it; a key that does not parse gives 0.
  if (key.size() > 4 && key.compare(key.size() - 4, 4, ".lvl") == 0) key.resize(key.size() - 4);
  const LevelWithType level = LevelWithType::Parse(key);
  return level.IsValid() ? level.level : 0;
}

void FlushText() {
  // Draws and empties every font's queued text; Draw calls it while the list's scissor is still
  // set so the rows' text is clipped with them.
  for (Font* font : Fonts)
    if (font) {
      font->DrawCache(false);
      font->ClearCache(false);
    }
}
}  // namespace

// ---- Construction and opening ----

MessagesScene::MessagesScene() : BaseScene(kSceneId) {
  name = "scene_messages";
  resourceNames = {"common2", "messages", "scroll"};
  // A test tool: opens on "send" (or the named tab) with its rows ticked.
  RegisterPopup(*this, SceneSlot::kMessages, "messages", [this](const std::string& arg, BaseScene&) {
    int tab = kSend;
    // The argument names a tab as TabName spells it; an unknown name makes the entry fail (false),
    // an empty one keeps "send".
    if (!arg.empty()) {
      const int* found = std::find_if(std::begin(kTabModes), std::end(kTabModes),
                                      [&](int m) { return arg == TabName(m); });
      if (found == std::end(kTabModes)) return false;
      tab = *found;
    }
    mode = tab;
    return true;
  });
  // The first login frees the offline player: open rows are made again from the lists.
  OnPlayersReplaced([this] {
    // Rows hold pointers into the request lists, so SwitchTab rebuilds them for the current mode
    // and refits their names.
    if (control) SwitchTab();
  });
}

MessagesScene& GetMessagesScene() {
  static MessagesScene scene;
  return scene;
}

void MessagesScene::OpenOver(BaseScene* over, int tabMode) {
  // The mode is set before opening so the first UpdateControls builds the list for that tab.
  mode = tabMode;
  OpenSceneOver(*this, over);
}

void OpenMessagesFromMap(BaseScene& map) { GetMessagesScene().OpenOver(&map, MessagesScene::MapOpeningMode()); }

int MessagesScene::MapOpeningMode() { return IncomingRequests.empty() ? kSend : kInbox; }

const char* MessagesScene::TabName(int m) {
  switch (m) {
    case kInbox: return "inbox";
    case kSend: return "send";
    case kAsk: return "ask";
    default: return "invite";
  }
}

int MessagesScene::TabIndexOf(int m) {
  // An unknown mode maps to index 1, the send tab.
  for (int t = 0; t < 4; ++t)
    if (kTabModes[t] == m) return t;
  return 1;
}

// ---- Protocol ----

void MessagesScene::Enter() {
  pictures.BeginVisit();
  Resume();
  // Each pass frees an animation still held from an earlier visit before acquiring a new one, so
  // re-entering never holds two.
  for (auto [animation, skeleton] : {std::pair{&characterAir, "character_air"}, std::pair{&characterWater, "character_water"}}) {
    if (*animation) FreeAnimation(*animation);
    *animation = AcquireAnimation(skeleton);
    // A missing character, or one without the animation, is not drawn.
    if (!*animation) continue;
    (*animation)->reusable = false;
    if ((*animation)->HasAnimation("invite_friends")) (*animation)->Play("", "invite_friends", true);
  }
}

void MessagesScene::Leave(bool returningToParent) {
  BaseScene::Leave(returningToParent);  // also forgets the controls (Suspend)
  state = requestedState = kGone;
  ReleaseCharacters();
}

void MessagesScene::ReleaseCharacters() {
  // Each pointer is nulled after freeing so a later Enter or Leave does not free it again.
  for (SkeletalAnimation** animation : {&characterAir, &characterWater}) {
    if (*animation) FreeAnimation(*animation);
    *animation = nullptr;
  }
}

void MessagesScene::Resume() {
  BaseScene::Resume();
  // Only the tab of the current mode is highlighted, so a mode set by OpenOver or the test entry
  // shows as selected.
  for (int t = 0; t < 4; ++t)
    if (tabButtons[t]) tabButtons[t]->isHighlighted = kTabModes[t] == mode;
  // Every activation turns the check-all box on and ticks every actionable row, whatever was
  // ticked before.
  if (checkAllButton) checkAllButton->isHighlighted = true;
  SetAllChecked(true);
  LogRows();
}

void MessagesScene::Suspend() {
  // The registry owns the controls and deletes them; the next activation makes them again.
  GUIElementRegistry::RemoveSceneElements(this);
  control = nullptr;
  for (GUIElementRef<StateButton>& b : tabButtons) b = nullptr;
  checkAllButton = nullptr;
  actionButton = nullptr;
  inviteButton = nullptr;
  closeButton = nullptr;
  controlsCreated = false;
  BaseScene::Suspend();
}

bool MessagesScene::OnBack() {
  // Without a parent, Back is not consumed (false).
  if (!parent) return false;
  SwitchScene(parent);
  return true;
}

// ---- Controls ----

Vec2 MessagesScene::TabOffset(int tab) const {
  // Offsets are measured from rect_tab1's centre, so each tab button reuses the first tab's layout
  // shifted; e.g. tab index 1 with rect_tab1 centred at x 100 and rect_tab2 at x 260 gets an
  // offset of 160 in x. A missing rect gives no shift.
  if (tab == 0) return {};
  const LayoutControl* first = FindControl("rect_tab1");
  const LayoutControl* nth = FindControl("rect_tab" + std::to_string(tab + 1));
  if (!first || !nth) return {};
  return nth->rect.Center() - first->rect.Center();
}

void MessagesScene::UpdateControls() {
  pc::CentreOnScreen(*this);
  CreateOrPlaceButton(closeButton, kCloseId, "cmn_button_close", "cmn_button_close_hl");
  for (int t = 0; t < 4; ++t) {
    if (!tabButtons[t])
      tabButtons[t] = CreateStateButton(kFirstTabId + t, "tab", "tab_hl", TabOffset(t));
    else
      PlaceButton(tabButtons[t], "tab", "tab_hl", TabOffset(t));
  }
  if (!checkAllButton) {
    checkAllButton = CreateStateButton(kCheckAllId, "rect_checkbox_all_off", "rect_checkbox_all_on");
    // A new box starts on, matching the ticks that Resume and the list's first build apply.
    checkAllButton->isHighlighted = true;
  } else {
    PlaceButton(checkAllButton, "rect_checkbox_all_off", "rect_checkbox_all_on");
  }
  // The box's textures are replaced by the shared checkbox art when the layout has it.
  if (const LayoutControl* off = FindControl("cmn_checkbox_off")) checkAllButton->texture = off->texture;
  if (const LayoutControl* on = FindControl("cmn_checkbox_on")) checkAllButton->highlightedTexture = on->texture;
  pc::CreateOrPlace(*this, actionButton,
                    {kAcceptId, "rect_button_all", "rect_button_all_hl", "cmn_button_green", "cmn_button_green_hl"});
  PlaceActionCaption();
  pc::CreateOrPlace(*this, inviteButton, {kInviteId, "rect_button_invite", "rect_button_invite_hl", "cmn_button_blue",
                                          "cmn_button_blue_hl"});
  pc::SetCaption(*this, inviteButton, 0, GetLocalizedString("messages_invite_button"), "rect_button_invite_text",
                 "rect_button_invite_hl_text");
  const FloatRect clip = GetControlRect("rect_clip"), row = GetControlRect("rect_row");
  if (!control) {
    // The list is made once per activation with the current mode, ticked from the box, and then
    // its texts are fitted.
    control = GUIElementRegistry::Add(new GameRequestControl(this, clip, row));
    control->Mode = mode;
    control->Rebuild();
    control->SetAllChecked(checkAllButton->IsOn());
    FitRowTexts();
  } else if (!(control->Rect == clip) || !(control->RowRect == row)) {
    // A new screen size: the list keeps its rows and its place from the top.
    const float fromTop = control->Offset - control->Top;
    // fromTop keeps the scroll place: with Offset 40 and Top 100 the list is 60 above rest; if the
    // new row rect lies 80 below the clip, Top becomes 80 and Offset 20. ClampOffset then brings
    // it back into range.
    control->Rect = clip;
    control->RowRect = row;
    control->Top = row.y0 - clip.y0;
    control->Offset = control->Top + fromTop;
    // Every row takes the new row size, and the texts are refitted for it.
    for (GameRequestControl::GRCRow& r : control->Rows) r.Width = row.Width(), r.Height = row.Height();
    control->ClampOffset();
    FitRowTexts();
  }
  UpdateTabVisibility();
  pc::LogPlacement(*this, "close", closeButton);
  for (int t = 0; t < 4; ++t) pc::LogPlacement(*this, kTabLogNames[t], tabButtons[t]);
  pc::LogPlacement(*this, "checkall", checkAllButton);
  pc::LogPlacement(*this, "all", actionButton);
  pc::LogPlacement(*this, "invite", inviteButton);
}

void MessagesScene::PlaceActionCaption() {
  // Only the inbox uses the long caption rects; the caption key is "messages_all_" plus the tab
  // name, e.g. "messages_all_send".
  const std::string length = mode == kInbox ? "long" : "short";
  const std::string rect = "rect_all_text_" + length, rectHl = "rect_all_hl_text_" + length;
  pc::SetCaption(*this, actionButton, 0, GetLocalizedString(std::string("messages_all_") + TabName(mode)),
                 rect.c_str(), rectHl.c_str());
}

void MessagesScene::UpdateTabVisibility() {
  // The invite tab has no rows to tick or act on, so only the invite button shows there.
  const bool invite = mode == kInviteTab;
  if (checkAllButton) checkAllButton->visible = !invite;
  if (actionButton) actionButton->visible = !invite;
  if (inviteButton) inviteButton->visible = invite;
}

// ---- Rows ----

void MessagesScene::SwitchTab() {
  // Before the controls exist there is nothing to rebuild; UpdateControls builds the list with the
  // current mode later.
  if (!control) return;
  control->Mode = mode;
  control->Rebuild();
  // Without a check-all box every row is left unticked.
  SetAllChecked(checkAllButton && checkAllButton->IsOn());
  FitRowTexts();
  PlaceActionCaption();
  UpdateTabVisibility();
  LogRows();
}

void MessagesScene::SetAllChecked(bool checked) {
  if (control) control->SetAllChecked(checked);
}

bool MessagesScene::OnRowCheckboxTap(Vec2 point) {
  const LayoutControl* tap = FindControl("rect_checkbox_tap");
  const LayoutControl* rowControl = FindControl("rect_row");
  // Only taps inside the visible list area are tested, so a box scrolled out of view cannot be
  // hit.
  if (!control || !tap || !rowControl || !control->Rect.Contains(point.x, point.y)) return false;
  for (size_t i = 0; i < control->Rows.size(); ++i) {
    GameRequestControl::GRCRow& row = control->Rows[i];
    // d is this row's distance from the layout's row rect; moving the tap rect by it gives this
    // row's box, e.g. a row at Y 300 with rect_row y0 at 200 moves the box 100 down.
    const Vec2 d(row.X - rowControl->rect.x0, row.Y - rowControl->rect.y0);
    if (!Moved(tap->rect, d).Contains(point.x, point.y)) continue;
    // A disabled row's box takes the tap too, so it starts no drag.
    if (control->CanActOnRow(i)) row.Checked = !row.Checked;
    return true;
  }
  return false;
}

void MessagesScene::FitRowTexts() {
  // Reset to 100 on each call; fitting only lowers it, so it ends as the smallest scale any
  // non-empty name or detail needed.
  nameScale = 100;
  if (!control) return;
  // A missing rect falls back to an empty FloatRect instead of being looked up.
  const FloatRect nameRect = FindControl("rect_name") ? GetControlRect("rect_name") : FloatRect();
  const FloatRect detailRect = FindControl("rect_timer") ? GetControlRect("rect_timer") : FloatRect();
  // The name style is applied before fitting so the measurements use that font.
  if (FindControl("rect_name")) ApplyTextStyle("rect_name", false, 1.0f);
  // An empty text keeps empty and leaves the shared scale alone (a fit of nothing has no scale).
  auto fit = [this](const WString& text, const FloatRect& r) {
    if (text.empty()) return WString();
    float scale = 100;
    WString fitted = EllipsizeTextToFit(text, kNameProbe, r, scale);
    // A scale of 0 or less is kept out of the shared minimum.
    if (scale > 0) nameScale = std::min(nameScale, scale);
    return fitted;
  };
  for (GameRequestControl::GRCRow& row : control->Rows) {
    const Player* player = FindPlayer(control->RowPlayerId(row));
    // Rows whose player is unknown are skipped, so their texts stay as they were.
    if (!player) continue;
    // The inbox shows the full name on one line; the other tabs put the first name on the first
    // line and the last name on the second.
    if (control->Mode == kInbox) {
      row.Name = fit(player->FirstName + u" " + player->LastName, nameRect);
      row.Detail.clear();
    } else {
      row.Name = fit(player->FirstName, nameRect);
      row.Detail = fit(player->LastName, detailRect);
    }
  }
  // Cut by the font's advances, a name may still draw a little wider at that scale (its outline):
  // every name and detail then takes the size that fits the widest of them.
  textScale = nameScale;
  // E.g. nameScale 80 with one name fitting only at 72: textScale becomes 72, and DrawRow draws
  // every name and detail at no more than 72.
  for (const GameRequestControl::GRCRow& row : control->Rows) {
    if (!row.Name.empty() && FindControl("rect_name"))
      textScale = std::min(textScale, FitTextInRect(row.Name, nameRect, nameScale).scale);
    if (!row.Detail.empty() && FindControl("rect_timer"))
      textScale = std::min(textScale, FitTextInRect(row.Detail, detailRect, nameScale).scale);
  }
}

void MessagesScene::LogRows() {
  if (!control) return;
  LogDebug("%s: %s tab, %zu rows\n", name.c_str(), TabName(mode), control->Rows.size());
  for (size_t i = 0; i < control->Rows.size(); ++i) {
    const GameRequestControl::GRCRow& row = control->Rows[i];
    const std::string& id = control->RowPlayerId(row);
    std::string state = row.Checked ? "on" : "off";
    // A row that cannot be acted on logs "disabled" with its cooldown left for that player and
    // request kind; an unknown player logs a zero time.
    if (!control->CanActOnRow(i)) {
      const Player* player = FindPlayer(id);
      const int32_t left = player ? GetRequestCooldownLeft(row.Request->From, *player, GameRequestKindOf(row.Request->Type)) : 0;
      state = "disabled " + Narrow(FormatTime(left));
    }
    // Where the row's box is on screen, for scripts that tick it.
    FloatRect box;
    // The box rect is found as in OnRowCheckboxTap; without the layout rects it stays an empty
    // FloatRect.
    if (const LayoutControl* tap = FindControl("rect_checkbox_tap"); tap && FindControl("rect_row")) {
      const FloatRect rowRect = FindControl("rect_row")->rect;
      box = Moved(tap->rect, Vec2(row.X - rowRect.x0, row.Y - rowRect.y0));
    }
    LogDebug("%s: row %zu %s %s, box at %.0f,%.0f,%.0f,%.0f\n", name.c_str(), i, id.c_str(), state.c_str(), box.x0,
             box.y0, box.x1, box.y1);
  }
  // Once the frame that draws the rows as listed is on the screen: a script's picture of them.
  LogWhenPresented(name + ": rows on screen");
}

// ---- Input ----

void MessagesScene::OnTouchDown(float x, float y) {
  // A tap on a row box is consumed here, so the registry, and with it the list's drag, never sees
  // it.
  if (OnRowCheckboxTap({x, y})) return;
  GUIElementRegistry::TouchDown(x, y);
}

void MessagesScene::OnTouchUp(float x, float y) {
  GUIElement* released = GUIElementRegistry::TouchUp(x, y);
  // A release on no element ends here.
  if (!released) return;
  for (int t = 0; t < 4; ++t) {
    if (!Is(released, tabButtons[t])) continue;
    // The release has flipped the tab: it was selected before when it is off now.
    const bool wasSelected = !tabButtons[t]->IsOn();
    // Only the released tab stays highlighted whatever the release did to it, so tapping the
    // current tab keeps it selected and rebuilds nothing.
    for (int u = 0; u < 4; ++u)
      if (tabButtons[u]) tabButtons[u]->isHighlighted = u == t;
    if (!wasSelected) {
      mode = kTabModes[t];
      SwitchTab();
    }
    return;
  }
  if (Is(released, checkAllButton)) {
    // The box's new state is pushed to every actionable row.
    SetAllChecked(checkAllButton->IsOn());
  } else if (Is(released, actionButton)) {
    if (control) {
      // Rows are logged again because answered inbox rows have left the list.
      const int acted = control->ActOnCheckedRows();
      LogDebug("%s: acted on %d rows\n", name.c_str(), acted);
      LogRows();
    }
  } else if (Is(released, inviteButton)) {
    // Without a social backend this only logs; the invite call is made either way.
    if (!socialBackend) LogDebug("%s: no social network to invite friends from\n", name.c_str());
    GameFacebook::InviteFriends();
  } else if (Is(released, closeButton)) {
    OnBack();
  }
}

// ---- Drawing ----

void MessagesScene::DrawRow(const GameRequestControl::GRCRow& row, size_t index) {
  const std::string& id = control->RowPlayerId(row);
  const Player* player = FindPlayer(id);
  const LayoutControl* rowControl = FindControl("rect_row");
  // A row whose player is unknown, or with no row layout, is not drawn at all.
  if (!player || !rowControl) return;
  const Vec2 d(row.X - rowControl->rect.x0, row.Y - rowControl->rect.y0);
  const bool actionable = control->CanActOnRow(index);
  // Three box states: a row that cannot be acted on shows "disabled" whatever its tick.
  const std::string state = !actionable ? "disabled" : row.Checked ? "on" : "off";
  const LayoutControl* box = FindControl("cmn_checkbox_" + state);
  const LayoutControl* boxRect = FindControl("rect_checkbox_" + state);
  if (box && boxRect) box->DrawInRect(Moved(boxRect->rect, d), Color(1, 1, 1, 1));

  if (const LayoutControl* avatar = FindControl("rect_avatar")) {
    Texture* picture = pictures.Picture(*player);
    // The shared avatar.png stands in while the player has no picture.
    if (!picture) picture = FindTexture("avatar.png");
    if (picture) {
      const FloatRect r = Moved(avatar->rect, d);
      SetTexture(picture);
      DrawQuadCentered(r.Center(), {r.Width(), r.Height()}, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 1));
    }
  }
  if (FindControl("avatar_mount")) DrawControlAt("avatar_mount", d);

  // Each text fitted into its piece of the row; a piece wholly in view logs its text ("rect_name.0").
  const FloatRect view = Normalised(control->Rect);
  auto place = [&](const LayoutControl& piece, const WString& text, float limit, bool left) {
    ApplyTextStyle(piece.name, false, 1.0f);
    const FloatRect r = Moved(piece.rect, d);
    FittedText fitted = FitTextInRect(text, r, limit);
    if (left) AlignFittedLeft(fitted, r);
    DrawFitted(fitted);
    const FloatRect n = Normalised(r);
    if (view.Contains(n.x0, n.y0) && view.Contains(n.x1, n.y1)) LogTextPlacement(*this, piece.name + "." + std::to_string(index), fitted, r);
  };
  // No limit: the inbox caption takes whatever size fits its piece.
  const float anySize = std::numeric_limits<float>::infinity();
  // Level numbers at most as large as three digits would be, so that every row's is one size.
  if (const LayoutControl* level = FindControl("rect_level"); level && LevelNumberOf(*player) > 0) {
    ApplyTextStyle(level->name, false, 1.0f);
    place(*level, Widen(std::to_string(LevelNumberOf(*player))), FitTextInRect(u"000", level->rect).scale, false);
  }
  const LayoutControl* nameRect = FindControl("rect_name");
  const LayoutControl* timerRect = FindControl("rect_timer");
  if (nameRect && !row.Name.empty()) place(*nameRect, row.Name, textScale, true);
  // Rows that cannot be acted on skip the detail, because the countdown is drawn in that piece
  // instead.
  if (timerRect && actionable && !row.Detail.empty()) place(*timerRect, row.Detail, textScale, true);
  if (control->Mode == kInbox) {
    // Inbox rows that ask for a life offer to send one; the others offer to accept.
    const bool asks = GameRequestKindOf(row.Request->Type) == kRequestAskLife;
    if (const LayoutControl* desc = FindControl("rect_desc"))
      place(*desc, GetLocalizedString(asks ? "messages_send" : "messages_accept"), anySize, false);
    const char* sign = asks ? "life_send_sign" : "life_got_sign";
    if (FindControl(sign)) DrawControlAt(sign, d);
  } else if (!actionable && timerRect) {
    const int32_t left = GetRequestCooldownLeft(row.Request->From, *player, GameRequestKindOf(row.Request->Type));
    // Sized as the longest countdown would be, so the digits keep their size as they change.
    ApplyTextStyle(timerRect->name, false, 1.0f);
    const float longest = FitTextInRect(u"00:00:00", Moved(timerRect->rect, d)).scale;
    // When even the widest countdown gets no positive scale, nothing is drawn.
    if (longest > 0) place(*timerRect, FormatTime(left), longest, true);
  }
}

void MessagesScene::Draw(const Color&) {
  if (FindControl("cmn_mount")) DrawControl("cmn_mount");
  if (control) {
    FlushDrawing();  // what is drawn so far stays unclipped
    // The previous scissor is kept so it can be restored after the rows.
    const FloatRect previous = SetScissorRect(control->Rect);
    for (size_t i = 0; i < control->Rows.size(); ++i) DrawRow(control->Rows[i], i);
    // An empty list says why instead of leaving a blank panel.
    if (control->Rows.empty() && mode != kInviteTab) {
      const FloatRect& r = control->Rect;
      // The empty-list message is sized by the list's height: with h 400 it is inset 40 from each
      // side and runs from 100 to 220 below the top.
      const float h = std::fabs(r.y1 - r.y0);
      const FloatRect box(r.x0 + h * 0.1f, r.y0 + h * 0.25f, r.x1 - h * 0.1f, r.y0 + h * 0.55f);
      gui_text::ApplyLabelStyle(0, Color(0.3f, 0.22f, 0.12f, 1), nullptr);
      DrawWrappedText(GetLocalizedString(std::string("messages_empty_") + TabName(mode)), box);
    }
    // Queued text and drawing are flushed before the scissor is restored, so they stay clipped to
    // the list.
    FlushText();
    FlushDrawing();
    SetScissorRect(previous);
    if (control->Scrolls()) {
      DrawControlInRect("sc_lower_clip_border2", "rect_lower_clip_border");
      DrawControlInRect("sc_scroll_line", "rect_scroll_line");
      const LayoutControl* top = FindControl("rect_scroll");
      const LayoutControl* bottom = FindControl("rect_scroll_bottom");
      const LayoutControl* knob = FindControl("sc_scroll");
      if (top && bottom && knob) {
        const Vec2 a = top->rect.Center(), b = bottom->rect.Center();
        // The knob moves in a line between the two scroll rect centres; ScrollFraction 0.5 puts it
        // half way.
        knob->DrawCentered(a + (b - a) * control->ScrollFraction, 1.0f);
      }
    }
  }
  DrawControl("cmn_mount_ribbon");
  DrawPopupTitle(*this, GetLocalizedString(std::string("messages_header_") + TabName(mode)));
  if (mode != kInviteTab) DrawControlText("rect_checkbox_text", GetLocalizedString("messages_all_label"));
  GUIElementRegistry::Draw(this, 0);
  // Send and ask add a sign on the action button, drawn after the controls so it sits on top of
  // them.
  if (mode == kSend || mode == kAsk) {
    if (const LayoutControl* sign = FindControl("button_all_sign")) sign->DrawCentered(sign->rect.Center(), 1.0f);
  } else if (mode == kInviteTab) {
    if (FindControl("mini_ball")) DrawControl("mini_ball");
    for (auto [animation, rect] : {std::pair{characterAir, "rect_character_air"}, std::pair{characterWater, "rect_character_water"}}) {
      if (!animation || !animation->IsLoaded() || !FindControl(rect)) continue;
      // Characters are placed at their rect centres each frame; missing or unloaded ones are
      // skipped.
      animation->position = GetControlRect(rect).Center();
      animation->Draw(false, Color(1, 1, 1, 1));
    }
    if (FindControl("rect_text_invite")) DrawFittedText(*this, "rect_text_invite", GetLocalizedString("messages_invite_text"));
    if (FindControl("rect_facebook")) DrawControlInRect("cmn_facebook", "rect_facebook");
  }
  // Tab icons are drawn over the tab buttons, each moved by its tab's offset.
  for (int t = 0; t < 4; ++t) {
    const bool selected = tabButtons[t] && tabButtons[t]->IsOn();
    const std::string icon = std::string(kTabIcons[t]) + (selected ? "_hl" : "");
    if (FindControl(icon)) DrawControlAt(icon, TabOffset(t));
  }
  FlushText();
}
