/*
 * Reads the credits text into rows of text or pictures, stacks them in a clipped window and
 * scrolls them by themselves or by drag. UpdateControls makes the CreditsControl once per showing:
 * Layout fixes the window and the rest position, then Load parses the file and clamps. Each frame
 * the scene counts down its start delay, then lowers the scroll and clamps it. The control's
 * Update places the rows from the scroll, and Draw shows only the rows whose centre is in the
 * window, under a scissor. A touch stops the automatic scroll and its release starts it again.
 */
#include "game/scenes/popups/CreditsScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Font/Font.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "game/core/GameVersion.h"
#include "game/core/model/TileSize.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/gui/WrappedText.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/scenes/SceneDirectory.h"
#include "Engine/Math/RectUtil.h"

namespace {
constexpr int kCloseButtonId = 0;
constexpr float kStartDelayMs = 1000.0f;
constexpr float kLinesPerSecond = 0.8f;
constexpr float kTextRowLines = 0.75f;
constexpr float kImageRowLines = 2.0f;
constexpr float kEmptyRowScale = 0.5f;
const char* const kCreditsFile = "credits.txt";


// The texture lookup comes first, so a line that names a texture is a picture even if it starts
// with '%'. An empty line becomes a text row with no text and factor 0.5. It takes a text row's
// height and draws nothing.
CreditsControl::CreditsRow ParseLine(const WString& line, const std::function<Texture*(const std::string&)>& find) {
  CreditsControl::CreditsRow row;
  if (!line.empty() && find) {
    if (Texture* t = find(Narrow(line))) {
      row.image = t;
      return row;
    }
  }
  if (line.empty()) {
    row.scale = kEmptyRowScale;
    return row;
  }
  if (line[0] == u'%') {
    const size_t blank = line.find_first_of(u" \t", 1);
    // The number runs from after the '%' up to the first blank or tab. For "%1.5 Title", blank is
    // 4, so the length is 3 and the number is "1.5"; the title is "Title".
    const WString number = line.substr(1, blank == WString::npos ? WString::npos : blank - 1);
    // Only the C-locale decimal forms read; junk, "inf", "nan" and sizes past the float range read
    // 0, and the row is not drawn.
    row.scale = ParseFloat(Narrow(number));
    if (blank == WString::npos) {
      row.text = line;  // a size without a title keeps the whole line
    } else {
      row.text = line.substr(blank + 1);
      TrimLeftW(row.text);
      TrimRightW(row.text);
    }
    return row;
  }
  row.text = line;
  return row;
}
}  // namespace

// A cell size of zero or below falls back to 120.
float CreditsLineUnit() { return TileSize > 0 ? TileSize : 120.0f; }

// A final line feed adds no empty row, because the loop ends when start reaches the size. "a\n\nb"
// gives the rows "a", "" and "b"; an empty text gives no rows.
std::vector<CreditsControl::CreditsRow> ParseCreditsText(const WString& text,
                                                         const std::function<Texture*(const std::string&)>& findTexture) {
  std::vector<CreditsControl::CreditsRow> rows;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == WString::npos) end = text.size();
    WString line = text.substr(start, end - start);
    // Every carriage return in the line is removed, not only one at its end.
    line.erase(std::remove(line.begin(), line.end(), u'\r'), line.end());
    rows.push_back(ParseLine(line, findTexture));
    start = end + 1;
  }
  return rows;
}

// ---- The list ----

CreditsControl::CreditsControl() { id = kControlId; }

void CreditsControl::Load() {
  WString text;
  // Cleared first, so a reload or a missing file never keeps old rows.
  rows.clear();
  if (GetStore().ReadTextW(kCreditsFile, text, false))
    rows = ParseCreditsText(text, [](const std::string& name) {
      // A line is a picture when a texture bears its name; only a line written as a file name
      // ("credits_fern.png") that names none is reported missing, never a line of text.
      const bool fileName = name.find(' ') == std::string::npos &&
                            (name.ends_with(".png") || name.ends_with(".jpg") || name.ends_with(".webp"));
      return fileName ? RequireTexture(name) : FindTexture(name);
    });
  else
    LogDebug("CreditsControl: %s is missing or empty\n", kCreditsFile);
  // Reapplies the current window and rest position so the new rows get their sizes; startScroll
  // itself does not change.
  Layout(rect, rect.y0 + startScroll);
  scroll = startScroll;
  Clamp();
  pressed = dragged = false;
}

// With a window top of 200 and a line top of 260, the rest position is 60, so the first row starts
// 60 below the window's top.
void CreditsControl::Layout(const FloatRect& clip, float textLineTop) {
  rect = clip;
  startScroll = textLineTop - clip.y0;
  const float u = CreditsLineUnit();
  for (CreditsRow& row : rows) {
    row.width = std::fabs(clip.x1 - clip.x0);
    // The height depends only on the kind of row, not on the size factor. With a unit of 120, a
    // text row is 90 tall and a picture row 240.
    row.height = (row.image ? kImageRowLines : kTextRowLines) * u;
  }
}

// The scroll is kept between visible - total, where the last row's bottom meets the window's
// bottom, and startScroll. With visible 600, total 900 and rest 60, it stays within -300..60. A
// list that fits is pinned at rest.
void CreditsControl::Clamp() {
  float total = 0;
  for (const CreditsRow& row : rows) total += row.height;
  const float visible = std::fabs(rect.y0 - rect.y1);
  if (total <= visible)
    scroll = startScroll;
  else
    scroll = std::max(visible - total, std::min(scroll, startScroll));
}

// Rows are stacked with no gaps from the window top plus the scroll, so a drag or an automatic
// step moves them all.
void CreditsControl::Update() {
  float y = rect.y0 + scroll;
  for (CreditsRow& row : rows) {
    row.x = rect.x0;
    row.y = y;
    y += row.height;
  }
}

bool CreditsControl::OnTouchDown(float x, float y) {
  lastX = x, lastY = y;
  // Only a touch that starts inside the window can drag the list.
  pressed = x >= rect.x0 && x <= rect.x1 && y >= rect.y0 && y <= rect.y1;
  dragged = false;
  return false;
}

bool CreditsControl::OnTouchMove(float x, float y) {
  // A move to the same point does not count as a drag. Only the vertical change scrolls, and it is
  // clamped at once.
  if (!pressed || (x == lastX && y == lastY)) return false;
  scroll += y - lastY;
  Clamp();
  lastX = x, lastY = y;
  dragged = true;
  return false;
}

bool CreditsControl::OnTouchUp(float, float) {
  if (dragged) LogDebug("CreditsControl: dragged to %.0f\n", scroll);
  pressed = dragged = false;
  return false;
}

// ---- The scene ----

CreditsScene::CreditsScene() : BaseScene(kSceneId) {
  name = "scene_credits";
  resourceNames = {"common2", "credits"};
  // The pop-up is registered under "credits" with a predicate that accepts only an empty argument.
  RegisterPopup(*this, SceneSlot::kCredits, "credits", [](const std::string& arg, BaseScene&) { return arg.empty(); });
}

CreditsScene& GetCreditsScene() {
  static CreditsScene scene;
  return scene;
}


void CreditsScene::Resume() {
  BaseScene::Resume();
  autoScroll = false;
  // Each showing waits 1000 ms again before the list starts to scroll.
  startDelay = kStartDelayMs;
  restLogged = false;
}

void CreditsScene::Suspend() {
  // Dropping the references makes the next UpdateControls make a new control, which rereads the
  // file and starts at rest.
  GUIElementRegistry::RemoveSceneElements(this);
  closeButton = nullptr;
  control = nullptr;
  controlsCreated = false;
  BaseScene::Suspend();
}

void CreditsScene::UpdateControls() {
  // The pop-up is authored on its own square: centre it on the screen.
  if (!layoutAnimation)
    if (const LayoutControl* border = FindControl("rect_scene_border")) {
      const Vec2 screen = SceneScreenSize();
      // The offset moves the border's centre to the screen's centre and is applied to every layout
      // control. It is skipped while a layout animation drives the placement.
      const Vec2 d = Vec2(screen.x / 2, screen.y / 2) - border->rect.Center();
      if (d.x != 0 || d.y != 0)
        for (LayoutControl& c : layoutControls) c.rect = Moved(c.rect, d);
    }
  // Used so the positions are logged only when the close button is first made.
  const bool fresh = !closeButton;
  CreateOrPlaceButton(closeButton, kCloseButtonId, "cmn_button_close", "cmn_button_close_hl");
  const FloatRect clip = GetControlRect("rect_clip");
  const float lineTop = GetControlRect("rect_text_line").y0;
  if (!control) {
    control = GUIElementRegistry::Add(new CreditsControl());
    control->scene = this;
    // Layout runs before Load so that Load finds the window and the rest position it lays out and
    // clamps against. Later calls only re-lay the rows and keep the scroll.
    control->Layout(clip, lineTop);
    control->Load();
    LogDebug("CreditsScene: %zu rows, at rest at %.0f\n", control->rows.size(), control->scroll);
  } else {
    control->Layout(clip, lineTop);
  }
  if (fresh && closeButton) {
    const FloatRect r = closeButton->HitRect();
    LogDebug("CreditsScene: button close at %.0f,%.0f,%.0f,%.0f\n", r.x0, r.y0, r.x1, r.y1);
    LogDebug("CreditsScene: clip at %.0f,%.0f,%.0f,%.0f\n", clip.x0, clip.y0, clip.x1, clip.y1);
  }
}

void CreditsScene::Update() {
  BaseScene::Update();
  const float before = startDelay;
  startDelay -= frameStep;
  // Comparing the value before and after the step turns scrolling on once, when the delay crosses
  // zero. The delay then keeps falling below zero without firing again.
  if (before > 0 && startDelay <= 0) {
    autoScroll = true;
    if (control) LogDebug("CreditsScene: scrolling from %.0f\n", control->scroll);
  }
  if (autoScroll && control) {
    const float old = control->scroll;
    // The speed is 0.8 units per second. With a unit of 120 that is 96 per second, or about 1.54
    // per 16 ms frame.
    control->scroll -= kLinesPerSecond * CreditsLineUnit() * frameStep / 1000.0f;
    control->Clamp();
    // The message is logged once, when the clamp stops the list at its last row rather than at
    // rest.
    if (control->scroll == old && old != control->startScroll && !restLogged) {
      LogDebug("CreditsScene: at the last row\n");
      restLogged = true;
    }
  }
}

void CreditsScene::OnTouchDown(float x, float y) {
  BaseScene::OnTouchDown(x, y);
  autoScroll = false;
}

void CreditsScene::OnTouchUp(float x, float y) {
  GUIElement* released = GUIElementRegistry::TouchUp(x, y);
  if (released && released == closeButton) {
    OnBack();
  } else {
    CloseOnTapOutside({x, y});
  }
  // Scrolling resumes on any release, even one that comes before the start delay has run out.
  autoScroll = true;
}

bool CreditsScene::OnBack() {
  if (!parent) return false;
  SwitchScene(parent);
  return true;
}

bool CreditsScene::RowVisible(const FloatRect& clip, const CreditsControl::CreditsRow& row) {
  const float cx = row.x + row.width / 2, cy = row.y + row.height / 2;
  return cx >= clip.x0 && cx <= clip.x1 && cy >= clip.y0 && cy <= clip.y1;
}

// Where a text row's line is fitted.
static FloatRect CreditsTextBand(const CreditsControl::CreditsRow& row, float unit) {
  // The band is half a unit tall times the size factor, centred in the row and inset 2% of the
  // width on each side. With unit 120, factor 1 and width 500, it is 60 tall and 480 wide.
  const float half = 0.25f * unit * row.scale, inset = row.width * 0.02f;
  const float cy = row.y + row.height / 2;
  return FloatRect(row.x + inset, cy - half, row.x + row.width - inset, cy + half);
}

float CreditsScene::SharedLineScale(float factor, float unit) {
  // The cache is rebuilt when the unit, the window width or the row count changes. The map is
  // keyed by exact float factors.
  if (unit != sharedUnit_ || control->rect.Width() != sharedWidth_ || control->rows.size() != sharedRows_) {
    sharedUnit_ = unit;
    sharedWidth_ = control->rect.Width();
    sharedRows_ = control->rows.size();
    sharedScales_.clear();
    ApplyTextStyle("rect_text_line", false, 1.0f);
    for (const CreditsControl::CreditsRow& row : control->rows) {
      if (row.image || row.text.empty()) continue;
      const float scale = FitTextInRect(row.text, CreditsTextBand(row, unit)).scale;
      auto [at, added] = sharedScales_.emplace(row.scale, scale);
      // Keeping the minimum gives each factor the scale of its widest line, so all its lines draw
      // at one size.
      if (!added) at->second = std::min(at->second, scale);
    }
  }
  const auto at = sharedScales_.find(factor);
  // A factor with no entry gets 1e9.
  return at == sharedScales_.end() ? 1e9f : at->second;
}

void CreditsScene::Draw(const Color&) {
  if (const LayoutControl* mount = FindControl("cmn_mount_medium")) {
    if (layoutAnimation)
      DrawControlViaSlot("cmn_mount_medium", layoutAnimation);
    else
      mount->DrawCentered(mount->rect.Center(), 1.0f);
    // Its face inside the rim: the version line and the rows stay on it.
    LogPanelFace(*this, "cmn_mount_medium");
  }
  if (control) {
    // The previous scissor is kept and restored after the rows.
    const FloatRect previous = SetScissorRect(control->rect);
    const float u = CreditsLineUnit();
    for (const CreditsControl::CreditsRow& row : control->rows) {
      if (!RowVisible(control->rect, row)) continue;
      const Vec2 centre(row.x + row.width / 2, row.y + row.height / 2);
      if (row.image) {
        // A picture with no width or height is skipped, which also avoids a division by zero.
        if (row.image->imageHeight <= 0 || row.image->imageWidth <= 0) continue;
        // The picture keeps its aspect at the row's height. A 300x150 image in a 240-tall row is
        // drawn 480 wide.
        const float w = row.height * (float)row.image->imageWidth / (float)row.image->imageHeight;
        SetTexture(row.image);
        DrawQuadCentered(centre, {w, row.height}, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 1));
        continue;
      }
      if (row.text.empty()) continue;
      // A line's text fills a band half a line unit tall (times its size factor) across the
      // list, shrinking to the list's width when it is wider; lines of one size factor keep one
      // size, that of the widest.
      ApplyTextStyle("rect_text_line", false, 1.0f);
      const FittedText fitted = FitTextInRect(row.text, CreditsTextBand(row, u), SharedLineScale(row.scale, u));
      const FloatRect band = CreditsTextBand(row, u);
      DrawFitted(fitted);
      // Logged while the list stands at its rest place, before it scrolls.
      if (control->scroll == control->startScroll)
        LogTextPlacement(*this, "row" + std::to_string(&row - control->rows.data()), fitted, band);
    }
    // Flushed before the scissor is restored, so batched quads are still clipped to the window.
    FlushDrawing();
    SetScissorRect(previous);
  }
  DrawControl("cmn_mount_ribbon");
  DrawPopupTitle(*this, GetLocalizedString("credits_header"));
  DrawControlText("rect_version", GetLocalizedString("credits_version") + Widen(std::string(" ") + kGameVersion));
  GUIElementRegistry::Draw(this, 0);
}
