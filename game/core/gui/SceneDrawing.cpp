// Drawing layout controls and their texts.
#include "game/core/gui/SceneDrawing.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "Engine/Anim/Animations.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "game/core/gui/ButtonText.h"
#include "game/core/gui/WrappedText.h"
#include "game/core/scene/BaseScene.h"

namespace {
const FloatRect kFullTexture{0, 0, 1, 1};
const Color kWhite{1, 1, 1, 1};

void DrawTexturedRect(Texture* texture, const FloatRect& r, const Color& color) {
  SetTexture(texture);  // a null texture unbinds: the quad draws untextured
  DrawQuad({r.x0, r.y0, 2.0f}, {r.x1, r.y0, 2.0f}, {r.x0, r.y1, 2.0f}, {r.x1, r.y1, 2.0f}, kFullTexture, color, color,
           color, color);
}
}  // namespace

void SceneLayoutControl::DrawCentered(Vec2 centre, float alpha) const {
  SetTexture(texture);
  DrawQuadCentered(centre, {std::fabs(rect.Width()), std::fabs(rect.Height())}, kFullTexture, Color(1, 1, 1, alpha));
}

void SceneLayoutControl::DrawInRect(const FloatRect& r, const Color& color) const {
  DrawTexturedRect(texture, r, color);
}

void BaseScene::DrawControl(const std::string& controlName) {
  const LayoutControl* c = GetControl(controlName);
  if (!c) return;
  if (layoutAnimation)
    c->DrawInRect(GetControlRect(controlName), kWhite);
  else
    c->DrawCentered(c->rect.Center(), 1.0f);
}

void BaseScene::DrawControlAt(const std::string& controlName, Vec2 offset) {
  if (const LayoutControl* c = GetControl(controlName)) c->DrawCentered(c->rect.Center() + offset, 1.0f);
}

void BaseScene::DrawControlInRect(const std::string& controlName, const std::string& rectName) {
  const LayoutControl* c = GetControl(controlName);
  if (c && GetControl(rectName)) c->DrawInRect(GetControlRect(rectName), kWhite);
}

void BaseScene::DrawControlViaSlot(const std::string& controlName, SkeletalAnimation* animation) {
  const LayoutControl* c = GetControl(controlName);
  if (!c) return;
  c->DrawInRect(animation ? animation->GetSlotRect(controlName, {0, 0}) : c->rect, kWhite);
}

namespace {
// The slot's own quad (rotated with its bone) with the whole texture on it.
void DrawSlotQuad(SkeletalAnimation* animation, const std::string& slot, Vec2 offset, Texture* texture) {
  // A picture packed on an atlas page covers only its own part of the page.
  const FloatRect uv = texture ? FloatRect(texture->uvOffset.x, texture->uvOffset.y,
                                           texture->uvOffset.x + texture->uvScale.x, texture->uvOffset.y + texture->uvScale.y)
                               : kFullTexture;
  animation->DrawSlotRegion(slot, uv, offset.x, offset.y);
  FlushSkeletonBatch(texture);
}
}  // namespace

void BaseScene::DrawAnimationSlot(SkeletalAnimation* animation, const std::string& slot, Vec2 offset) {
  if (!animation) return;
  const LayoutControl* c = FindControl(slot);
  DrawSlotQuad(animation, slot, offset, c ? c->texture : FindTexture(slot + ".png"));
}

void DrawAnimationSlotTextured(SkeletalAnimation* animation, const std::string& slot, Texture* texture) {
  if (!animation) return;
  DrawSlotQuad(animation, slot, animation->position, texture ? texture : FindTexture(slot + ".png"));
}

void BaseScene::ApplyTextStyle(const std::string& controlName, bool alternateFont, float alpha) {
  if (const LayoutControl* c = GetControl(controlName)) gui_text::ApplyControlStyle(*c, alternateFont, alpha);
}

void BaseScene::DrawControlText(const std::string& controlName, const WString& text) {
  if (!GetControl(controlName)) return;
  ApplyTextStyle(controlName, false, 1.0f);
  DrawTextInControl(*this, controlName, text, GetControlRect(controlName));
}

void DrawTextInControl(const BaseScene& scene, const std::string& control, const WString& text, const FloatRect& rect) {
  const FittedText fitted = FitTextInRect(text, rect);
  DrawFitted(fitted);
  LogTextPlacement(scene, control, fitted, rect);
}

void DrawTextInControl(const BaseScene& scene, const std::string& control, const WString& text, const FloatRect& rect,
                       float limit) {
  const FittedText fitted = FitTextInRect(text, rect, limit);
  DrawFitted(fitted);
  LogTextPlacement(scene, control, fitted, rect);
}

namespace {
// Logs a text's place under `key` unless it is where it was last logged (a text that bobs by a
// pixel or two with its piece is not logged again for it); `owner` names it in the line.
void LogPlacement(const std::string& owner, const std::string& control, const FittedText& text, const FloatRect& r,
                  bool shown) {
  static std::map<std::string, std::vector<float>> logged;
  const std::string key = owner + "/" + control;
  // Drawn while its scene comes or goes: logged again once it is shown.
  if (!shown) logged.erase(key);
  if (!shown || !(text.scale > 0)) return;
  const FloatRect& b = text.box;
  const std::vector<float> now = {b.x0, b.y0, b.x1, b.y1, std::min(r.x0, r.x1), std::min(r.y0, r.y1),
                                  std::max(r.x0, r.x1), std::max(r.y0, r.y1), text.size};
  auto it = logged.find(key);
  if (it != logged.end()) {
    bool moved = false;
    for (size_t i = 0; i < now.size(); ++i) moved = moved || std::fabs(now[i] - it->second[i]) > 2.5f;
    if (!moved) return;
  }
  logged[key] = now;
  LogDebug("%s: text %s at %.0f,%.0f,%.0f,%.0f in control %.0f,%.0f,%.0f,%.0f size %.0f\n", owner.c_str(),
           control.c_str(), now[0], now[1], now[2], now[3], now[4], now[5], now[6], now[7], now[8]);
}
}  // namespace

void LogTextPlacement(const BaseScene& scene, const std::string& control, const FittedText& text, const FloatRect& r) {
  LogPlacement(scene.name, control, text, r, scene.state == BaseScene::kShown);
}

void LogTextPlacement(const std::string& owner, const std::string& control, const FittedText& text, const FloatRect& r) {
  LogPlacement(owner, control, text, r, true);
}
