// Layout files, layout controls and their textures.
#include <algorithm>
#include <cmath>

#include "Engine/Anim/Animations.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "Engine/Texture/TextureServices.h"
#include "Platform/Log.h"
#include "game/core/scene/BaseScene.h"

// ---- Parsing ----

float LayoutScale(Vec2 screen) {
  // The shorter side sets the scale, so a layout fits either orientation: 2048x1536 gives
  // 1536/1536 = 1.0, and 1280x720 gives 720/1536 = 0.46875.
  float side = std::min(screen.x, screen.y);
  // The negated comparison also catches NaN, so a zero, negative or NaN side yields 0 instead of a
  // meaningless scale.
  if (!(side > 0)) return 0.0f;
  return side / kLayoutReferenceSide;
}

namespace {
constexpr const char* kControlTag = "<GUIControl>";

// Calls `fn` with a reader over the body of every "<GUIControl>" section.
template <class Fn>
void ForEachControlSection(const std::string& text, Fn fn) {
  ScriptReader reader(text);
  while (const ScriptReader::Var* block = reader.NextBlock()) {
    // Sections with any other name are skipped, and each matching body gets its own reader.
    if (block->name != kControlTag) continue;
    ScriptReader section(block->value);
    fn(section);
  }
}

Color ReadColor(const ScriptReader& r, const char* key, uint32_t fallback) {
  // argb starts at the fallback, so the fallback stands whenever GetColorARGB does not overwrite
  // it.
  uint32_t argb = fallback;
  r.GetColorARGB(key, argb);
  return Color::FromARGB(argb);
}
}  // namespace

void ParseLayoutControls(const std::string& text, float scale, std::vector<SceneLayoutControl>& out) {
  ForEachControlSection(text, [&](const ScriptReader& r) {
    SceneLayoutControl c;
    r.GetString("Name", c.name);
    std::string textureName;
    // A control gets textures only with a non-empty Texture key; the high-resolution texture is
    // looked up by the control's name plus "_hr.png", not by the texture name.
    if (r.GetString("Texture", textureName) && !textureName.empty()) {
      c.texture = RequireTexture(textureName);
      c.textureHr = FindTexture(c.name + "_hr.png");
    }
    FloatRect rect;
    r.GetFloat4("Rect", rect);
    // Every coordinate is multiplied by scale: a Rect of 0,0,768,100 at scale 0.5 becomes
    // 0,0,384,50.
    c.rect = FloatRect(rect.x0 * scale, rect.y0 * scale, rect.x1 * scale, rect.y1 * scale);
    out.push_back(std::move(c));
  });
}

void ParseLayoutColors(const std::string& text, std::vector<LayoutColorEntry>& out) {
  ForEachControlSection(text, [&](const ScriptReader& r) {
    LayoutColorEntry e;
    r.GetString("Name", e.name);
    // A missing Color gives opaque white and a missing OutlineColor opaque black, the same as the
    // struct defaults.
    e.textColor = ReadColor(r, "Color", 0xFFFFFFFFu);
    e.outlineColor = ReadColor(r, "OutlineColor", 0xFF000000u);
    r.GetFloat("OutlineOffsetPctg", e.outlineOffsetPctg);
    out.push_back(std::move(e));
  });
}

bool IsSharedLayoutControl(const std::string& n) {
  // "common_" and "cmn_" must begin the name (rfind at 0), while "ls_" and "resources_" may appear
  // anywhere, so both "cmn_bg" and "map_ls_tile" count as shared.
  return n.rfind("common_", 0) == 0 || n.rfind("cmn_", 0) == 0 || n.find("ls_") != std::string::npos ||
         n.find("resources_") != std::string::npos;
}

// ---- Loading ----

std::string BaseScene::GetLayoutFileName(size_t index) const {
  // An out-of-range index gives an empty name.
  if (index >= resourceNames.size()) return {};
  std::string n = resourceNames[index];
  // A resource "map" becomes "map_v.desc" on a 720x1280 screen and "map_h.desc" on 1280x720; a
  // square screen gets "_h" because the test is strict.
  if (NameHasOrientationVariants(n)) {
    Vec2 s = SceneScreenSize();
    n += s.y > s.x ? "_v" : "_h";
  }
  return n + ".desc";
}

void BaseScene::ApplyLayoutColors(const std::string& colorsText) {
  std::vector<LayoutColorEntry> entries;
  ParseLayoutColors(colorsText, entries);
  for (const LayoutColorEntry& e : entries) {
    // A section for a control this layout lacks is logged by GetControl and skipped.
    LayoutControl* c = GetControl(e.name);
    if (!c) continue;
    c->textColor = e.textColor;
    c->outlineColor = e.outlineColor;
    c->outlineOffsetPctg = e.outlineOffsetPctg;
  }
}

void BaseScene::LoadLayout(bool initial) {
  Vec2 screen = SceneScreenSize();
  // The same screen with controls already parsed skips reparsing; a layout that parsed to no
  // controls is reparsed on every call.
  if (layoutScreenSize == screen && !layoutControls.empty()) {
    if (!initial) LoadTextures();
    return;
  }
  layoutScreenSize = screen;
  layoutReloadRequested = false;
  // ParseLayoutControls appends, so the old controls must go first.
  layoutControls.clear();
  float scale = LayoutScale(screen);
  Store& store = GetStore();
  for (size_t i = 0; i < resourceNames.size(); ++i) {
    std::string text;
    // Colours are applied right after each file's controls, because GetControl only finds controls
    // parsed so far, from this resource or an earlier one.
    if (store.ReadText(GetLayoutFileName(i), text, true)) ParseLayoutControls(text, scale, layoutControls);
    // Colours are shared by both orientations: never "_v"/"_h". Most layouts have none, so an
    // absent colour file is not worth a log line.
    std::string colors;
    const std::string colorFile = resourceNames[i] + ".colors";
    if (store.Find(colorFile) && store.ReadText(colorFile, colors, true)) ApplyLayoutColors(colors);
  }
  // The initial pass run from LoadAllSceneLayouts parses without loading textures.
  if (!initial) LoadTextures();
}

void BaseScene::LoadTextures() {
  for (LayoutControl& c : layoutControls) SetTexture(c.texture);
}

void BaseScene::UnloadTextures() {
  for (LayoutControl& c : layoutControls) {
    // Shared controls and controls without a texture are skipped; only a loaded page texture is
    // deleted.
    if (IsSharedLayoutControl(c.name) || !c.texture) continue;
    Texture* device = c.texture->PageTexture();
    if (device && device->IsLoaded()) GetTextureServices().DeleteTexture(device);
  }
}

// ---- Lookups ----

BaseScene::LayoutControl* BaseScene::FindControl(const std::string& controlName) {
  // A linear search where the first control with the name wins if names repeat.
  for (LayoutControl& c : layoutControls)
    if (c.name == controlName) return &c;
  return nullptr;
}

const BaseScene::LayoutControl* BaseScene::FindControl(const std::string& controlName) const {
  return const_cast<BaseScene*>(this)->FindControl(controlName);
}

BaseScene::LayoutControl* BaseScene::GetControl(const std::string& controlName) {
  LayoutControl* c = FindControl(controlName);
  // FindControl stays silent, so callers probing for optional controls use it instead.
  if (!c) LogDebug("BaseScene::GetControl failed: %s", controlName.c_str());
  return c;
}

const BaseScene::LayoutControl* BaseScene::GetControl(const std::string& controlName) const {
  return const_cast<BaseScene*>(this)->GetControl(controlName);
}

FloatRect BaseScene::GetControlRect(const std::string& controlName) const {
  // While a layout animation is set, its slot at layoutAnimationPos replaces the parsed layout
  // rect.
  if (layoutAnimation) return layoutAnimation->GetSlotRect(controlName, layoutAnimationPos);
  const LayoutControl* c = GetControl(controlName);
  return c ? c->rect : FloatRect();
}

FloatRect BaseScene::GetControlRectIn(const std::string& controlName, SkeletalAnimation* animation, Vec2 offset) const {
  if (animation) return animation->GetSlotRect(controlName, offset);
  const LayoutControl* c = GetControl(controlName);
  return c ? c->rect : FloatRect();
}

// ---- Resource-bar placement ----

void BaseScene::OffsetResourceControls(Vec2 point) {
  Vec2 s = SceneScreenSize();
  // d moves the point to the screen centre: on 1000x800 with the point at 300,100, d is 200,300,
  // applied to every control whose name lacks "res_".
  Vec2 d = Vec2(s.x / 2, s.y / 2) - point;
  for (LayoutControl& c : layoutControls) {
    if (c.name.find("res_") != std::string::npos) continue;
    c.rect = FloatRect(c.rect.x0 + d.x, c.rect.y0 + d.y, c.rect.x1 + d.x, c.rect.y1 + d.y);
  }
}

void BaseScene::CentreResourceControls() {
  const LayoutControl* bounds = GetControl("rect_res_bounds");
  if (!bounds) return;
  // Only x moves: with width 1000 and the bounds centred at 420, dx is 80 for every "res_"
  // control, rect_res_bounds included.
  float dx = SceneScreenSize().x / 2 - bounds->rect.Center().x;
  for (LayoutControl& c : layoutControls) {
    if (c.name.find("res_") == std::string::npos) continue;
    c.rect.x0 += dx;
    c.rect.x1 += dx;
  }
}
