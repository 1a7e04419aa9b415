#include "game/scenes/FlowScenes.h"

#include <algorithm>

#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Font/Font.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "game/scenes/AutoTestScenes.h"
#include "game/core/app/AppControl.h"

PlaceholderScene::PlaceholderScene(int id, const char* sceneName) : BaseScene(id) { name = sceneName; }

void PlaceholderScene::Enter() {
  entered = true;
  BaseScene::Enter();
}

void PlaceholderScene::Draw(const Color&) {
  // A calm fern-green screen with a row of pebbles and a line of text: the flow beyond the title
  // arrives with the map.
  SetTexture(nullptr);
  const float w = ScreenWidth, h = ScreenHeight;
  Color top(0.20f, 0.38f, 0.27f, 1), bottom(0.10f, 0.22f, 0.16f, 1);
  DrawQuad({0, 0, 2.0f}, {w, 0, 2.0f}, {0, h, 2.0f}, {w, h, 2.0f}, FloatRect(0, 0, 1, 1), top, top, bottom, bottom);
  static const char* const kPebbles[] = {"pebble_red.png",  "pebble_amber.png",  "pebble_green.png",
                                         "pebble_blue.png", "pebble_violet.png", "pebble_pearl.png"};
  const float size = std::min(w, h) * 0.08f, step = size * 1.3f;
  float x = w / 2 - step * 2.5f;
  for (const char* name : kPebbles) {
    if (Texture* pebble = FindTexture(name)) {
      SetTexture(pebble);
      DrawQuadCentered({x, h * 0.45f}, {size, size}, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 1));
    }
    x += step;
  }
  if (FontsLoaded) {
    SetFontWithOutline(0, Color(0.96f, 0.91f, 0.76f, 1), Color(0.10f, 0.20f, 0.14f, 1), 6.0f);
    WString text = GetLocalizedString("scene_coming_soon");
    FloatRect line(w * 0.1f, h * 0.55f, w * 0.9f, h * 0.62f);
    float scale = GetTextScaleToFit(text, line);
    if (scale > 0)
      if (Font* font = GetCurrentFont()) font->DrawText(text, line.Center(), scale, scale, true, true, false);
  }
  if (layoutAnimation) layoutAnimation->Draw(false, Color(1, 1, 1, 1));
}

bool PlaceholderScene::OnBack() {
  RequestQuit();
  return true;
}

// Input is logged so a run can be followed from the log file.
void PlaceholderScene::OnTouchDown(float x, float y) {
  LogDebug("%s: touch down %.0f,%.0f\n", name.c_str(), x, y);
  BaseScene::OnTouchDown(x, y);
}

void PlaceholderScene::OnTouchUp(float x, float y) { LogDebug("%s: touch up %.0f,%.0f\n", name.c_str(), x, y); }

void PlaceholderScene::OnKeyDown(int virtualKey) { LogDebug("%s: key %d\n", name.c_str(), virtualKey); }

BaseScene* AutoTestStartScene() { return &GetStartAutoTestScene(); }

