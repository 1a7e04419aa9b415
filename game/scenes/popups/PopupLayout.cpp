/*
 * Fits pop-up layouts into a screen area and builds text buttons from layout controls.
 * PopupPlacement remembers the loaded rectangles and the last placed ones; when they no longer
 * match, it treats the layout as reloaded and records the new rectangles as the originals.
 * ButtonRectLog keeps each label's last logged rectangle, unlike the static maps in the other
 * helpers. The remaining functions replace a "%i" marker, draw styled text into a control, work
 * out the area below the diamonds counter and add the "resources" layout group when the store has
 * its file.
 */
#include "game/scenes/popups/PopupLayout.h"

#include <algorithm>
#include <cmath>

#include "Engine/Font/Font.h"
#include "Engine/Math/RectUtil.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "game/core/gui/ButtonText.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/loop/Frame.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneHelpers.h"

// ---- Placement ----

void PopupPlacement::Place(BaseScene& scene, const FloatRect& area) {
  std::vector<BaseScene::LayoutControl>& controls = scene.layoutControls;
  // Rectangles that differ from our last placement were loaded again: they are the new originals.
  bool reloaded = placed.size() != controls.size();
  for (size_t i = 0; !reloaded && i < controls.size(); ++i) reloaded = !(controls[i].rect == placed[i]);
  if (reloaded) {
    // The pop-up's own layout comes after the shared one: its control of a shared name wins.
    for (size_t i = 0; i < controls.size();) {
      bool laterTwin = false;
      for (size_t j = i + 1; j < controls.size() && !laterTwin; ++j) laterTwin = controls[j].name == controls[i].name;
      if (laterTwin)
        controls.erase(controls.begin() + (ptrdiff_t)i);
      else
        ++i;
    }
    // Rebuilt only on a reload, after the duplicates are gone, so loaded, placed and the controls
    // stay index-aligned.
    loaded.clear();
    for (const auto& c : controls) loaded.push_back(c.rect);
  }
  FloatRect border;
  bool haveBorder = false;
  // The border is read from the loaded rectangles, not the placed ones, so repeated placements do
  // not compound.
  for (size_t i = 0; i < controls.size(); ++i)
    if (controls[i].name == "rect_scene_border") border = loaded[i], haveBorder = true;
  scale = 1.0f;
  offset = {0, 0};
  if (haveBorder) {
    scale = FitScale(area.Width(), area.Height(), border.Width(), border.Height(), 1.0f);
    // The negated test also catches NaN, resetting the scale to 1 for a zero-sized border or area.
    if (!(scale > 0)) scale = 1.0f;
    offset = area.Center() - border.Center();
  }
  const Vec2 c = border.Center();
  placed.clear();
  for (size_t i = 0; i < controls.size(); ++i) {
    const FloatRect& r = loaded[i];
    // A control with "res_" anywhere in its name, or any control when there is no border, keeps
    // its loaded rectangle. Otherwise, for example, with the border centred at x 400, the area
    // centred at 540 and scale 1.2, an x0 of 100 goes to 540 + (100 - 400) * 1.2 = 180.
    if (controls[i].name.find("res_") == std::string::npos && haveBorder)
      controls[i].rect = FloatRect(area.Center().x + (r.x0 - c.x) * scale, area.Center().y + (r.y0 - c.y) * scale,
                                   area.Center().x + (r.x1 - c.x) * scale, area.Center().y + (r.y1 - c.y) * scale);
    else
      controls[i].rect = r;
    // Kept so the next call can tell its own placement from a reload.
    placed.push_back(controls[i].rect);
  }
}

// ---- Text buttons ----

ButtonWithText* CreateOrPlaceTextButton(BaseScene& scene, GUIElementRef<ButtonWithText>& ref, int id,
                                        const std::string& rect, const std::string& rectHl, const std::string& face,
                                        const std::string& faceHl, const WString& text,
                                        const std::string& textRect, const std::string& textRectHl) {
  const FloatRect n = scene.GetControlRect(rect), h = scene.GetControlRect(rectHl);
  const BaseScene::LayoutControl* nf = scene.GetControl(face);
  const BaseScene::LayoutControl* hf = scene.GetControl(faceHl);
  // Absolute sizes, so a rectangle stored with swapped edges still gives a positive size.
  const Vec2 ns{std::fabs(n.Width()), std::fabs(n.Height())}, hs{std::fabs(h.Width()), std::fabs(h.Height())};
  ButtonWithText* button = ref;
  if (!button) {
    // A new button is registered with the GUI registry and stored in the reference; later calls
    // only update positions, sizes and faces.
    ref = button = GUIElementRegistry::Add(new ButtonWithText(id, &scene, n.Center(), ns, nf ? nf->texture : nullptr,
                                                              h.Center(), hs, hf ? hf->texture : nullptr));
  } else {
    button->position = n.Center();
    button->size = ns;
    button->highlightedPosition = h.Center();
    button->highlightedSize = hs;
    // A face missing from the layout leaves that state without a texture.
    button->texture = nf ? nf->texture : nullptr;
    button->highlightedTexture = hf ? hf->texture : nullptr;
  }
  // The caption and its styles are set on every call; FindControl gives a null style for a missing
  // text control.
  button->SetText(text, scene.GetControlRect(textRect), scene.GetControlRect(textRectHl), scene.FindControl(textRect),
                  scene.FindControl(textRectHl));
  return button;
}

// ---- Log lines ----

void ButtonRectLog::Log(const std::string& scene, const std::string& label, const Button* button) {
  // A null button logs nothing.
  if (button) LogRect(scene, "button " + label, button->NormalRect());
}

void ButtonRectLog::LogRect(const std::string& scene, const std::string& label, const FloatRect& r) {
  // While SetAtRest(false) is in force nothing is logged or recorded, so the first call after rest
  // always compares against the last record from before.
  if (!atRest) return;
  auto it = last.find(label);
  // Keyed by label alone, not by scene; an exact rectangle match skips the line.
  if (it != last.end() && it->second == r) return;
  last[label] = r;
  LogDebug("%s: %s at %.0f,%.0f %.0f,%.0f\n", scene.c_str(), label.c_str(), r.x0, r.y0, r.x1, r.y1);
  // The frame that draws them where they were logged, once it is on the screen.
  LogWhenPresented(scene + ": at rest on screen");
}

WString ReplaceFirstPercentI(const WString& text, int number) {
  // The number is written in decimal and widened, e.g. "Save %i%" with 30 becomes "Save 30%".
  return ReplaceFirstPercentI(text, Widen(std::to_string(number)));
}

WString ReplaceFirstPercentI(const WString& text, const WString& value) {
  const size_t at = text.find(u"%i");
  if (at == WString::npos) return text;
  WString out = text;
  // Only the first marker's two characters are replaced; later markers stay.
  out.replace(at, 2, value);
  return out;
}

void DrawFittedText(BaseScene& scene, const std::string& control, const WString& text) {
  // Empty text and controls missing from the layout draw nothing.
  if (text.empty() || !scene.FindControl(control)) return;
  scene.ApplyTextStyle(control, false, 1.0f);
  DrawTextInControl(scene, control, text, scene.GetControlRect(control));
}

FloatRect AreaBelowDiamondsCounter(BaseScene& scene) {
  const Vec2 screen = SceneScreenSize();
  const FloatRect all(0, 0, screen.x, screen.y);
  if (!scene.showDiamondsBar) return all;
  const FloatRect counter = Normalised(DiamondsCounterBounds(scene.GetDiamondsBarPosition()));
  if (IsEmpty(counter)) return all;
  // The margin is a hundredth of the smaller screen side but at least 6 pixels: a 1080x1920 screen
  // gives 10.8.
  const float margin = std::max(6.0f, std::min(screen.x, screen.y) / 100);
  // The top is capped at half the screen height, e.g. a counter bottom of 100 on 1080x1920 gives a
  // top of 110.8, and a counter lower than the middle still leaves the bottom half.
  return FloatRect(0, std::min(counter.y1 + margin, screen.y / 2), screen.x, screen.y);
}

void AddResourceBarLayoutWhenShipped(BaseScene& scene) {
  std::vector<std::string>& groups = scene.resourceNames;
  // Never adds the group twice, and adds it only when the store can find "resources.desc".
  if (std::find(groups.begin(), groups.end(), "resources") != groups.end()) return;
  if (GetStore().Find("resources.desc")) groups.push_back("resources");
}
