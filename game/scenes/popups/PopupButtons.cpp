/*
 * Helpers shared by pop-up scenes. They create or re-place text and close buttons from layout
 * control names, centre a layout drawn on a square, log a button's rectangle once the scene is at
 * rest, and flip the sound and music settings. The create-or-place helpers keep the button in the
 * caller's GUIElementRef, so a null reference leads to a new button. LogButtonRect keeps one
 * static record per scene and button name for the whole run.
 */
#include "game/scenes/popups/PopupButtons.h"

#include <cmath>
#include <map>

#include "Engine/Sound/SoundHost.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Platform/Log.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/settings/SettingsStore.h"

ButtonWithText* CreateOrPlaceTextButton(BaseScene& scene, GUIElementRef<ButtonWithText>& ref,
                                        const TextButtonSpec& spec) {
  ButtonWithText* button = ref;
  if (!button)
    ref = button = scene.CreateButtonWithNonUniformText(spec.id, spec.normal, spec.highlighted, spec.textRect);
  else
    scene.PlaceButtonWithText(button, spec.normal, spec.highlighted, spec.textRect);
  // A face is replaced only when its piece is in the layout; otherwise the button keeps its
  // earlier texture.
  if (const BaseScene::LayoutControl* face = scene.FindControl(spec.face)) button->texture = face->texture;
  if (const BaseScene::LayoutControl* face = scene.FindControl(spec.faceHighlighted))
    button->highlightedTexture = face->texture;
  // Null when the layout lacks the text rectangle; the slot's style is then null as well.
  const BaseScene::LayoutControl* style = scene.FindControl(spec.textRect);
  // Only label slot 0 is written; both of its states get the same style.
  ButtonWithText::TextSlot& slot = button->slots[0];
  slot.text = GetLocalizedString(spec.textKey);
  slot.style = slot.highlightedStyle = style;
  return button;
}

Button* CreateOrPlaceCloseButton(BaseScene& scene, GUIElementRef<Button>& button) {
  // Always id 0 with the shared close pieces.
  return scene.CreateOrPlaceButton(button, 0, "cmn_button_close", "cmn_button_close_hl");
}

void CentreLayoutOnScreen(BaseScene& scene, bool (*moves)(const std::string& controlName)) {
  const BaseScene::LayoutControl* border = scene.FindControl("rect_scene_border");
  if (!border) return;
  const Vec2 screen = SceneScreenSize();
  const Vec2 d = Vec2(screen.x / 2, screen.y / 2) - border->rect.Center();
  // A zero offset returns at once, so calling again after centring moves nothing.
  if (d.x == 0 && d.y == 0) return;
  for (BaseScene::LayoutControl& c : scene.layoutControls) {
    // A null filter moves every control; controls the filter rejects keep their place.
    if (moves && !moves(c.name)) continue;
    c.rect = FloatRect(c.rect.x0 + d.x, c.rect.y0 + d.y, c.rect.x1 + d.x, c.rect.y1 + d.y);
  }
}

void LogButtonRect(const BaseScene& scene, const char* buttonName, const GUIElement* element) {
  // Elements that are not a Button are ignored.
  const auto* button = dynamic_cast<const Button*>(element);
  if (!button) return;
  // Logged once the pop-up has come to rest (not while it slides in), and again only when the
  // place changes at rest (by 2 pixels or more).
  if (!scene.AtRest()) return;
  // One static map for every scene and the whole run; nothing here erases it, so a reopened pop-up
  // at the same place logs nothing new.
  static std::map<std::string, FloatRect> logged;
  const FloatRect r = button->NormalRect();
  const std::string key = scene.name + "/" + buttonName;
  auto it = logged.find(key);
  // Each edge must move less than 2 pixels to count as unchanged: a logged x0 of 100 against 101.5
  // is skipped, against 102 it logs.
  auto near = [](float a, float b) { return std::fabs(a - b) < 2.0f; };
  if (it != logged.end() && near(it->second.x0, r.x0) && near(it->second.y0, r.y0) && near(it->second.x1, r.x1) &&
      near(it->second.y1, r.y1))
    return;
  logged[key] = r;
  LogDebug("%s: button %s at %.0f,%.0f,%.0f,%.0f\n", scene.name.c_str(), buttonName, r.x0, r.y0, r.x1, r.y1);
  // The frame that draws the buttons where they were logged, once it is on the screen.
  LogWhenPresented(scene.name + ": at rest on screen");
}

void ToggleSound() {
  // Flip, save, then apply, so the saved file already holds the new value when the sound host is
  // told.
  SettingsStore::Sound = !SettingsStore::Sound;
  SettingsStore::SaveTo(SettingsStore::kFileName);
  g_soundHost.SetSoundEnabled(SettingsStore::Sound);
  LogDebug("Sound %s\n", SettingsStore::Sound ? "on" : "off");
}

void ToggleMusic() {
  SettingsStore::Music = !SettingsStore::Music;
  SettingsStore::SaveTo(SettingsStore::kFileName);
  g_soundHost.SetMusicEnabled(SettingsStore::Music);
  LogDebug("Music %s\n", SettingsStore::Music ? "on" : "off");
}
