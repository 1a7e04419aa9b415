/*
 * Helpers for the economy pop-ups that build buttons from layout names and log where they sit.
 * CreateOrPlace creates or re-places a button and resolves its faces, and SetCaption fills one
 * label slot. CentreOnScreen moves the layout so its border is centred. LogPlacement and LogRect
 * write a button's or rectangle's screen position once the scene is at rest and only when the
 * rounded text changes. OpenShopOver opens the shop scene with the caller as the scene to return
 * to.
 */
#include "game/scenes/popups/PopupControls.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "Platform/Log.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/scenes/SceneDirectory.h"
#include "Engine/Math/RectUtil.h"

namespace popup_controls {

namespace {

Texture* FaceTexture(BaseScene& scene, const char* name) {
  // A null name yields no texture, which is how an unset face or highlighted face is handled.
  if (!name) return nullptr;
  const BaseScene::LayoutControl* c = scene.GetControl(name);
  return c ? c->texture : nullptr;
}
}  // namespace

ButtonWithText* CreateOrPlace(BaseScene& scene, GUIElementRef<ButtonWithText>& ref, const FacedButton& spec) {
  // The highlighted rectangle falls back to the normal one when its name is null or not in the
  // layout.
  const char* highlighted = spec.rectHighlighted && scene.FindControl(spec.rectHighlighted) ? spec.rectHighlighted : spec.rect;
  ButtonWithText* button = ref;
  if (!button)
    ref = button = scene.CreateButtonWithNonUniformText(spec.id, spec.rect, highlighted, "");
  else
    scene.PlaceButton(button, spec.rect, highlighted);
  button->texture = FaceTexture(scene, spec.face);
  // A null highlighted face reuses the normal face.
  button->highlightedTexture = FaceTexture(scene, spec.faceHighlighted ? spec.faceHighlighted : spec.face);
  return button;
}

void SetCaption(BaseScene& scene, ButtonWithText* button, int slot, const WString& text, const char* rect,
                const char* rectHighlighted) {
  if (!button) return;
  const BaseScene::LayoutControl* normal = scene.GetControl(rect);
  if (!normal) return;
  // The highlighted rectangle is looked up only when named; missing or unnamed, the normal one
  // serves both states.
  const BaseScene::LayoutControl* hl = rectHighlighted ? scene.FindControl(rectHighlighted) : nullptr;
  if (!hl) hl = normal;
  button->SetText(text, scene.GetControlRect(normal->name), scene.GetControlRect(hl->name), normal, hl, slot);
}

void CentreOnScreen(BaseScene& scene) {
  const BaseScene::LayoutControl* border = scene.FindControl("rect_scene_border");
  if (!border) return;
  const Vec2 screen = SceneScreenSize();
  const Vec2 d = Vec2(screen.x / 2, screen.y / 2) - border->rect.Center();
  // A tolerance of 0.01 on each axis counts as already centred, so repeated calls move nothing.
  if (std::fabs(d.x) < 0.01f && std::fabs(d.y) < 0.01f) return;
  for (BaseScene::LayoutControl& c : scene.layoutControls) c.rect = Moved(c.rect, d);
}

void LogRect(const BaseScene& scene, const char* name, const FloatRect& r) {
  // The opening moves the buttons and fades the veil: they are logged once it has ended.
  if (!scene.AtRest()) return;
  static std::map<std::string, std::string> logged;
  char line[160];
  // Coordinates are compared as rounded text, so a shift that rounds to the same whole pixels logs
  // nothing.
  std::snprintf(line, sizeof line, "%.0f,%.0f,%.0f,%.0f", r.x0, r.y0, r.x1, r.y1);
  // operator[] creates an empty entry on first use, so the first call for a scene and name at rest
  // always logs.
  std::string& last = logged[scene.name + "/" + name];
  if (last == line) return;
  last = line;
  LogDebug("%s: %s at %s\n", scene.name.c_str(), name, line);
  // The frame that draws it where it was logged, once it is on the screen.
  LogWhenPresented(scene.name + ": at rest on screen");
}

void LogPlacement(const BaseScene& scene, const char* buttonName, const GUIElement* element) {
  const auto* button = dynamic_cast<const Button*>(element);
  // A hidden button logs nothing and keeps its last record.
  if (!button || !button->visible) return;  // a hidden button is nowhere on screen
  LogRect(scene, (std::string("button ") + buttonName).c_str(), button->NormalRect());
}

void OpenShopOver(BaseScene& returnTo) {
  BaseScene* shop = SceneInSlot(SceneSlot::kShop);
  // With no scene in the shop slot, nothing opens and a line names the calling scene.
  if (!shop) {
    LogDebug("%s: no shop scene to open\n", returnTo.name.c_str());
    return;
  }
  OpenSceneOver(*shop, &returnTo);
}

}  // namespace popup_controls
