// Drawing layout controls and their texts.
#include "game/core/gui/SceneDrawing.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "Engine/Anim/Animations.h"
#include "Engine/Font/Font.h"
#include "Engine/Math/RectUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Texture/Texture.h"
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
  const Vec2 size(std::fabs(rect.Width()), std::fabs(rect.Height()));
  DrawQuadCentered(centre, size, kFullTexture, Color(1, 1, 1, alpha));
  drawnRect = FloatRect(centre.x - size.x / 2, centre.y - size.y / 2, centre.x + size.x / 2, centre.y + size.y / 2);
  drawn = true;
}

void SceneLayoutControl::DrawInRect(const FloatRect& r, const Color& color) const {
  DrawTexturedRect(texture, r, color);
  drawnRect = FloatRect(std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1));
  drawn = true;
}

bool SceneLayoutControl::TakeDrawnRect(FloatRect& out) const {
  if (!drawn) return false;
  drawn = false;
  out = drawnRect;
  return true;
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

void DrawPictureWithCorners(Texture* texture, const FloatRect& r, Vec2 corner, const Color& color) {
  if (!texture) return;
  const FloatRect rect = Normalised(r);
  const float u = std::clamp(corner.x, 0.0f, 0.5f), v = std::clamp(corner.y, 0.0f, 0.5f);
  const float side = std::min({std::min(rect.Width(), rect.Height()) / 4, rect.Width() / 2, rect.Height() / 2});
  const float xs[4] = {rect.x0, rect.x0 + side, rect.x1 - side, rect.x1};
  const float ys[4] = {rect.y0, rect.y0 + side, rect.y1 - side, rect.y1};
  const float us[4] = {0, u, 1 - u, 1}, vs[4] = {0, v, 1 - v, 1};
  SetTexture(texture);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
      DrawQuad({xs[col], ys[row], 2.0f}, {xs[col + 1], ys[row], 2.0f}, {xs[col], ys[row + 1], 2.0f},
               {xs[col + 1], ys[row + 1], 2.0f}, FloatRect(us[col], vs[row], us[col + 1], vs[row + 1]), color, color, color,
               color);
    }
}

void BaseScene::ApplyTextStyle(const std::string& controlName, bool alternateFont, float alpha) {
  if (const LayoutControl* c = GetControl(controlName)) gui_text::ApplyControlStyle(*c, alternateFont, alpha);
}

void BaseScene::DrawControlText(const std::string& controlName, const WString& text) {
  if (!GetControl(controlName)) return;
  ApplyTextStyle(controlName, false, 1.0f);
  DrawTextInControl(*this, controlName, text, GetControlRect(controlName));
}

namespace {
// The pop-ups' titles: cream letters with a dark brown outline read on the green ribbons and the
// red ones alike.
const Color kTitleColour{255 / 255.0f, 246 / 255.0f, 220 / 255.0f, 1.0f};
const Color kTitleOutline{110 / 255.0f, 36 / 255.0f, 24 / 255.0f, 1.0f};
const float kTitleOutlinePctg = 5.0f;
// The common pop-up's title box is about a twentieth of the window's smaller side tall; a title
// with descenders ("Settings", "Daily gift") fills it when its "0" is 39 thousandths of that side.
const float kTitleShare = 0.039f;
}  // namespace

float PopupTitleSize(Vec2 screen) { return std::min(screen.x, screen.y) * kTitleShare; }

void DrawPopupTitle(BaseScene& scene, const WString& text, const std::string& control) {
  if (text.empty() || !scene.FindControl(control)) return;
  SetOutlineFont(0, 1);
  SetFontWithOutline(0, kTitleColour, kTitleOutline, kTitleOutlinePctg);
  // The scale at which a "0" is the titles' size, measured with the style (its outline counts).
  const FittedText zero = FitTextInRect(u"0", FloatRect(0, 0, 10000, 100));
  if (!(zero.size > 0)) return;
  const float limit = zero.scale * PopupTitleSize(SceneScreenSize()) / zero.size;
  DrawTextInControl(scene, control, text, scene.GetControlRect(control), limit);
}

namespace {
// The pictures texts stand on: a title on its ribbon.
const std::pair<const char*, const char*> kTextShapes[] = {{"rect_header", "cmn_mount_ribbon"}};

// A picture's face, in the picture's pixels: its size, then the face's rectangle.
struct PictureFace {
  const char* picture;
  float w, h, x0, y0, x1, y1;
};
// The ribbons' faces: the band a title stands on, without the tails that hang behind its ends
// (as the art's recipes draw them).
const PictureFace kRibbonFaces[] = {{"popup_ribbon.png", 640, 120, 40, 8, 600, 92},
                                    {"daily_ribbon.png", 430, 96, 44, 6, 386, 72},
                                    {"ribbon.png", 480, 112, 40, 6, 440, 86},
                                    {"shop_ribbon.png", 560, 120, 60, 4, 500, 84},
                                    {"so_ribbon.png", 840, 204, 90, 6, 750, 156}};

bool EndsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0 &&
         (s.size() == t.size() || s[s.size() - t.size() - 1] == '/');
}

// The pop-up panels' faces: inside the rim (and the panel's inner line), in the picture's pixels.
const PictureFace kPanelFaces[] = {{"panel.png", 480, 360, 24, 22, 456, 326},
                                   {"daily_mount.png", 320, 290, 14, 14, 306, 270}};

bool FaceOf(const PictureFace* faces, size_t count, const Texture* texture, const FloatRect& drawn, FloatRect& out) {
  if (!texture) return false;
  for (size_t i = 0; i < count; ++i) {
    const PictureFace& f = faces[i];
    if (!EndsWith(texture->name, f.picture)) continue;
    const float sx = drawn.Width() / f.w, sy = drawn.Height() / f.h;
    out = FloatRect(drawn.x0 + f.x0 * sx, drawn.y0 + f.y0 * sy, drawn.x0 + f.x1 * sx, drawn.y0 + f.y1 * sy);
    return true;
  }
  return false;
}

// The part of `drawn` where the picture shows: a ribbon's face, else its quad cut to the cells of
// the picture that hold visible pixels (the whole quad when those were not measured).
FloatRect VisiblePart(const Texture* texture, const FloatRect& drawn) {
  FloatRect face;
  if (FaceOf(kRibbonFaces, std::size(kRibbonFaces), texture, drawn, face)) return face;
  const Texture* page = texture ? texture->PageTexture() : nullptr;
  if (!page) return drawn;
  const FloatRect uv = texture->atlas ? FloatRect(texture->uvOffset.x, texture->uvOffset.y,
                                                  texture->uvOffset.x + texture->uvScale.x,
                                                  texture->uvOffset.y + texture->uvScale.y)
                                      : kFullTexture;
  FloatRect seen;
  if (!page->VisiblePartOf(uv, seen) || !(uv.Width() > 0) || !(uv.Height() > 0)) return drawn;
  const float sx = drawn.Width() / uv.Width(), sy = drawn.Height() / uv.Height();
  return FloatRect(drawn.x0 + (seen.x0 - uv.x0) * sx, drawn.y0 + (seen.y0 - uv.y0) * sy, drawn.x0 + (seen.x1 - uv.x0) * sx,
                   drawn.y0 + (seen.y1 - uv.y0) * sy);
}

// Whether the place `r` of the scene's `control` is to be logged now: once the scene is shown, and
// again when it has moved by more than 2.5 pixels; a scene not shown forgets it.
bool MovedSinceLogged(std::map<std::string, FloatRect>& logged, const BaseScene& scene, const std::string& control,
                      const FloatRect& r) {
  const std::string key = scene.name + "/" + control;
  if (scene.state != BaseScene::kShown) {
    logged.erase(key);
    return false;
  }
  auto it = logged.find(key);
  if (it != logged.end() && std::fabs(it->second.x0 - r.x0) <= 2.5f && std::fabs(it->second.y0 - r.y0) <= 2.5f &&
      std::fabs(it->second.x1 - r.x1) <= 2.5f && std::fabs(it->second.y1 - r.y1) <= 2.5f)
    return false;
  logged[key] = r;
  return true;
}

// "<scene>: text CONTROL on shape SHAPE at x0,y0,x1,y1": where the picture the text stands on
// shows, logged when it moves, for the layout check to find the text's box inside it.
void LogTextShape(const BaseScene& scene, const std::string& control) {
  for (const auto& [text, shape] : kTextShapes) {
    if (control != text) continue;
    const BaseScene::LayoutControl* c = scene.FindControl(shape);
    FloatRect drawn;
    if (!c || !c->texture || !c->TakeDrawnRect(drawn)) return;
    static std::map<std::string, FloatRect> logged;
    const FloatRect r = VisiblePart(c->texture, drawn);
    if (MovedSinceLogged(logged, scene, control, r))
      LogDebug("%s: text %s on shape %s at %.0f,%.0f,%.0f,%.0f\n", scene.name.c_str(), control.c_str(), shape, r.x0,
               r.y0, r.x1, r.y1);
    return;
  }
}
}  // namespace

void LogPanelFace(const BaseScene& scene, const std::string& control) {
  const BaseScene::LayoutControl* c = scene.FindControl(control);
  FloatRect drawn, face;
  if (!c || !c->TakeDrawnRect(drawn) || !FaceOf(kPanelFaces, std::size(kPanelFaces), c->texture, drawn, face)) return;
  static std::map<std::string, FloatRect> logged;
  if (MovedSinceLogged(logged, scene, control, face))
    LogDebug("%s: panel mount at %.0f,%.0f,%.0f,%.0f\n", scene.name.c_str(), face.x0, face.y0, face.x1, face.y1);
}

void DrawTextInControl(const BaseScene& scene, const std::string& control, const WString& text, const FloatRect& rect) {
  const FittedText fitted = FitTextInRect(text, rect);
  DrawFitted(fitted);
  LogTextPlacement(scene, control, fitted, rect);
  LogTextShape(scene, control);
}

void DrawTextInControl(const BaseScene& scene, const std::string& control, const WString& text, const FloatRect& rect,
                       float limit) {
  const FittedText fitted = FitTextInRect(text, rect, limit);
  DrawFitted(fitted);
  LogTextPlacement(scene, control, fitted, rect);
  LogTextShape(scene, control);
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
  LogDebug("%s: text %s at %.0f,%.0f,%.0f,%.0f in control %.0f,%.0f,%.0f,%.0f size %.0f%s\n", owner.c_str(),
           control.c_str(), now[0], now[1], now[2], now[3], now[4], now[5], now[6], now[7], now[8],
           text.held ? " held" : "");
}
}  // namespace

void LogTextPlacement(const BaseScene& scene, const std::string& control, const FittedText& text, const FloatRect& r) {
  LogPlacement(scene.name, control, text, r, scene.state == BaseScene::kShown);
}

void LogTextPlacement(const std::string& owner, const std::string& control, const FittedText& text, const FloatRect& r) {
  LogPlacement(owner, control, text, r, true);
}
