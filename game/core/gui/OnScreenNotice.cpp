#include "game/core/gui/OnScreenNotice.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Font/Font.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/RectUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "Platform/MessageBox.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/gui/WrappedText.h"
#include "game/core/loop/Frame.h"

namespace notice {
namespace {
WString g_title, g_text;
float g_msLeft = 0;
bool g_logged = false;
FloatRect g_panel;  // placed on the notice's first frame

// What the notice keeps clear of: the buttons of the scene on screen that a press can reach, and
// the scene's title ("rect_header") with its ribbon's ends.
std::vector<FloatRect> KeptClear() {
  std::vector<FloatRect> rects;
  for (const GUIElement* e : GUIElementRegistry::Elements()) {
    const auto* b = dynamic_cast<const Button*>(e);
    if (b && b->visible && (!currentScene || b->scene == currentScene)) rects.push_back(b->NormalRect());
  }
  if (currentScene && currentScene->FindControl("rect_header")) {
    const FloatRect title = currentScene->GetControlRect("rect_header");
    const float m = title.Height() * 0.25f;
    rects.emplace_back(title.x0 - m, title.y0 - m, title.x1 + m, title.y1 + m);
  }
  return rects;
}
}  // namespace

void Show(const std::string& title, const std::string& text) {
  g_title = FromUtf8(title);
  g_text = FromUtf8(text);
  g_msLeft = kShowMs;
  g_logged = false;
}

void Clear() {
  g_title.clear();
  g_text.clear();
  g_msLeft = 0;
}

void Update(float stepMs) { g_msLeft = std::max(0.0f, g_msLeft - std::max(0.0f, stepMs)); }

bool Shown() { return g_msLeft > 0; }

bool Drawn() { return Shown() && g_logged; }

bool Drawable() { return GetFont(0) != nullptr; }

float Alpha(float msLeft) { return std::clamp(msLeft / kFadeMs, 0.0f, 1.0f); }

FloatRect PanelRect(float screenWidth, float screenHeight) {
  // As wide as a wide window of the same sides would have it, within the window's width, and no
  // taller: a tall window's banner keeps the shape, and its message the lines, of a wide one's.
  const float longSide = std::max(screenWidth, screenHeight), shortSide = std::min(screenWidth, screenHeight);
  const float w = std::min({longSide * 0.7f, screenWidth * 0.92f, 900.0f}), h = std::min(shortSide * 0.24f, 216.0f);
  const float x = (screenWidth - w) / 2, y = screenHeight * 0.04f;
  return FloatRect(x, y, x + w, y + h);
}

FloatRect PanelClearOf(const FloatRect& panel, float screenHeight, const std::vector<FloatRect>& buttons) {
  const float step = 8.0f;
  for (float dy = 0; panel.y1 + dy <= screenHeight; dy += step) {
    const FloatRect moved(panel.x0, panel.y0 + dy, panel.x1, panel.y1 + dy);
    if (std::none_of(buttons.begin(), buttons.end(), [&](const FloatRect& b) { return RectsOverlap(moved, b); }))
      return moved;
  }
  return panel;
}

void Draw() {
  if (!Shown() || !Drawable()) return;
  const float a = Alpha(g_msLeft);
  if (!g_logged) {
    g_panel = PanelClearOf(PanelRect(ScreenWidth, ScreenHeight), ScreenHeight, KeptClear());
    LogDebug("OnScreenNotice: shown at %.0f,%.0f,%.0f,%.0f\n", g_panel.x0, g_panel.y0, g_panel.x1, g_panel.y1);
    char line[96];
    snprintf(line, sizeof line, "OnScreenNotice: on screen at %.0f,%.0f,%.0f,%.0f", g_panel.x0, g_panel.y0, g_panel.x1,
             g_panel.y1);
    LogWhenPresented(line);
    g_logged = true;
  }
  const FloatRect panel = g_panel;
  const Vec2 size(panel.x1 - panel.x0, panel.y1 - panel.y0);
  SetTexture(nullptr);
  DrawQuadCentered(panel.Center(), size, FloatRect(0, 0, 1, 1), Color(0.96f, 0.9f, 0.76f, 0.95f * a));
  DrawQuadCentered(panel.Center(), {size.x - 8, size.y - 8}, FloatRect(0, 0, 1, 1), Color(0.07f, 0.14f, 0.1f, 0.95f * a));
  // The title and the message each keep a margin from the banner's edges, and a band between them;
  // the message has the banner's whole width, so a long one breaks into few lines.
  const float pad = size.y * 0.13f;
  const FloatRect title(panel.x0 + pad, panel.y0 + pad, panel.x1 - pad, panel.y0 + size.y * 0.37f);
  const FloatRect body(panel.x0 + pad, panel.y0 + size.y * 0.47f, panel.x1 - pad, panel.y1 - pad);
  // The title fills its band; the message grows no larger than the title and wraps when long.
  gui_text::ApplyLabelStyle(0, Color(1.0f, 0.86f, 0.45f, a), nullptr);
  const FittedText head = FitTextInRect(g_title, title);
  DrawFitted(head);
  LogTextPlacement("OnScreenNotice", "title", head, title);
  gui_text::ApplyLabelStyle(0, Color(1, 1, 1, a), nullptr);
  const FittedText message = head.scale > 0 ? FitTextInRect(g_text, body, head.scale) : FitTextInRect(g_text, body);
  DrawFitted(message);
  LogTextPlacement("OnScreenNotice", "text", message, body);
}

void InstallAsMessageBoxHandler() {
  SetMessageBoxHandler([](const std::string& title, const std::string& text) {
    if (FontsLoaded && GetFont(0))
      Show(title, text);
    else
      ShowSystemMessageBox(title, text);
  });
}
}  // namespace notice
