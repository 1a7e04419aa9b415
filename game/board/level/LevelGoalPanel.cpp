#include "game/board/level/LevelGoalPanel.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Engine/Font/Font.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Texture/TextureHost.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/board/level/GameDescTables.h"
#include "game/board/level/Level.h"
#include "game/core/gui/WrappedText.h"

namespace {
LevelGoalPanel* flightPanel = nullptr;

const FloatRect kFullTexture{0, 0, 1, 1};
const Color kCounterOutline(130.0f / 255.0f, 50.0f / 255.0f, 0.0f, 1.0f);
constexpr float kCounterOutlineWidth = 5.0f;
constexpr float kElementShrink = 0.9f;
// A marked icon's share of its goal place; the count takes the rest, below it.
constexpr float kMarkedIconShare = 0.62f;
// The counter over a goal's icon is at most as large as three digits that fill the icon's width.
const char16_t* const kCounterReference = u"000";

WString Widen(const std::string& text) { return WString(text.begin(), text.end()); }

void DrawFilled(Texture* texture, const FloatRect& r, const FloatRect& tex, const Color& tint) {
  if (!texture) return;
  SetTexture(texture);
  DrawQuad({r.x0, r.y0, 2.0f}, {r.x1, r.y0, 2.0f}, {r.x0, r.y1, 2.0f}, {r.x1, r.y1, 2.0f}, tex, tint, tint, tint, tint);
}
}  // namespace

Vec2 LevelGoalPanel::GetLayoutOffset(int32_t partCount) const {
  const int32_t rects = (int32_t)layoutRects_.size();
  if (!HasLayout() || partCount < 0 || partCount >= rects) return {0, 0};
  auto centre = [this](int i) { return layoutRects_[i].Center(); };
  // Each formula only where its rectangles exist.
  switch (partCount) {
    case 1:
      if (rects < 3) return {0, 0};
      return {(centre(1).x + centre(2).x) / 2 - centre(0).x, (centre(1).y + centre(2).y) / 2 - centre(0).y};
    case 2: return {centre(1).x - centre(0).x, centre(1).y - centre(0).y};
    case 3:
      if (rects < 3) return {0, 0};
      return {(centre(1).x + centre(2).x) / 2 - centre(1).x, (centre(1).y + centre(2).y) / 2 - centre(1).y};
    default: return {0, 0};
  }
}

void LevelGoalPanel::GetPartRects(int32_t partCount, std::vector<FloatRect>& out) const {
  out.clear();
  Vec2 offset = GetLayoutOffset(partCount);
  for (FloatRect r : layoutRects_) {
    r.x0 += offset.x;
    r.x1 += offset.x;
    r.y0 += offset.y;
    r.y1 += offset.y;
    out.push_back(r);
  }
}

void LevelGoalPanel::Place(std::vector<FloatRect> parts, std::vector<FloatRect> labels) {
  layoutRects_ = std::move(parts);
  labelRects_ = std::move(labels);
}

void LevelGoalPanel::Draw(const Color& tint) {
  const Level& level = CurrentLevel;
  const std::vector<LevelGoalPart>& parts = level.goal.parts;
  GetPartRects((int32_t)parts.size(), rects_);
  labels_.clear();
  marks_.clear();
  Color text(1, 1, 1, tint.a);
  Color outline = kCounterOutline;
  outline.a = tint.a;
  SetFontWithOutline(0, text, outline, kCounterOutlineWidth);
  Font* font = GetCurrentFont();
  if (font) font->ClearCache(false);
  const size_t shown = std::min(parts.size(), rects_.size());
  const bool names = level.mode == kModeAlchemy;
  // Where each part's icon and count go: a count in the part's own place when it has one; else
  // over its icon, or under it when the icon has no room for it (a mark of its own, a star) -
  // then every count of the panel goes under its icon, so that the counts stand alike.
  std::vector<std::string> icons;
  for (size_t i = 0; i < shown; ++i) icons.push_back(parts[i].element ? std::string() : parts[i].iconName);
  const bool under = !names && labelRects_.size() < shown && GoalCountsUnderIcons(icons);
  std::vector<FloatRect> iconRects(shown), countPlaces(shown);
  std::vector<bool> over(shown, false);
  for (size_t i = 0; i < shown; ++i) {
    const bool own = i < labelRects_.size();
    iconRects[i] = rects_[i];
    countPlaces[i] = own ? labelRects_[i] : rects_[i];
    const bool split = !own && !parts[i].element && (under || GoalIconCarriesMark(parts[i].iconName));
    if (split) {
      const GoalIconAndCount places = SplitMarkedGoal(rects_[i]);
      iconRects[i] = places.icon;
      countPlaces[i] = places.count;
    }
    over[i] = !own && !split;
  }
  // Every count of the panel at one size: the largest at which each part's full count (its digits
  // as zeros, so the size holds while they count down) fits its place; a count over its icon no
  // larger than three digits that fill the icon's width.
  float common = 0;
  if (!names) {
    for (size_t i = 0; i < shown; ++i) {
      const float s = GoalCountScale(GoalCountReference(level.mode, parts[i].required), countPlaces[i], over[i]);
      if (s > 0) common = common > 0 ? std::min(common, s) : s;
    }
  }
  for (size_t i = 0; i < shown; ++i) {
    const LevelGoalPart& part = parts[i];
    FloatRect r = iconRects[i];
    const bool element = part.element != 0;
    if (!element && GoalIconCarriesMark(part.iconName)) marks_.push_back({i, GoalIconMarkRect(r)});
    if (element) {
      const Vec2 c = r.Center();
      const float w = r.Width() * kElementShrink / 2, h = r.Height() * kElementShrink / 2;
      r = FloatRect(c.x - w, c.y - h, c.x + w, c.y + h);
      float tex[4] = {0, 0, 1, 1};
      Texture* sprite = GetAlchemyElementSprite(part.element, tex);
      DrawFilled(sprite, r, FloatRect(tex[0], tex[1], tex[2], tex[3]), tint);
    } else {
      DrawFilled(RequireTexture(part.iconName + ".png"), r, kFullTexture, tint);
    }
    SetFontWithOutline(0, text, outline, kCounterOutlineWidth);
    if (part.current < part.required) {
      WString label;
      if (names) {
        std::string name;
        GetAlchemyElementName(part.element, name);
        label = GetLocalizedString("ae_" + name);
      } else {
        label = GoalCountText(level.mode, part.required - part.current);
      }
      const FloatRect& place = countPlaces[i];
      FittedText fitted;
      if (common > 0)
        fitted = FitTextInRect(label, place, common);
      else if (over[i])
        fitted = FitTextInRect(label, place, FitTextInRect(kCounterReference, place).scale);
      else
        fitted = FitTextInRect(label, place);
      Label placed{i, fitted, place};
      DrawFitted(placed.text);
      labels_.push_back(std::move(placed));
    } else {
      SetTexture(FindTexture("goal_tick.png"));
      DrawQuadCentered(r.Center(), Vec2(r.Width(), r.Height()), kFullTexture, tint);
    }
  }
  if (font) font->DrawCache(false);
}

WString GoalCountReference(int32_t mode, int32_t required) {
  WString text = GoalCountText(mode, std::max(required, 0));
  for (char16_t& c : text)
    if (c >= u'0' && c <= u'9') c = u'0';
  return text;
}

float GoalCountScale(const WString& reference, const FloatRect& place, bool overIcon) {
  if (reference.empty() || place.Width() <= 0 || place.Height() <= 0) return 0;
  if (!overIcon) return FitTextInRect(reference, place).scale;
  return FitTextInRect(reference, place, FitTextInRect(kCounterReference, place).scale).scale;
}

bool GoalCountsUnderIcons(const std::vector<std::string>& iconNames) {
  // The star of a score goal is narrower than its number across the middle, and a marked icon's
  // count would hide its mark.
  for (const std::string& name : iconNames)
    if (GoalIconCarriesMark(name) || name == "goal_score") return true;
  return false;
}

WString GoalCountText(int32_t mode, int32_t left) {
  // A chain task asks for one chain of at least that many chips: a length, not a count.
  return Widen(std::to_string(left) + (mode == kModeChainTasks ? "+" : ""));
}

bool GoalIconCarriesMark(const std::string& iconName) {
  // The stones' and daemons' icons are their board pictures, a daemon's tier in pips on its belly
  // (goals.recipe): the count keeps off the picture.
  return iconName.rfind("goal_obstacle", 0) == 0;
}

FloatRect GoalIconMarkRect(const FloatRect& icon) {
  // The tier's pips, in a row across the lower third of the picture (y 62 to 72 of 96).
  const float w = icon.Width(), h = icon.Height();
  return FloatRect(icon.x0 + w * 0.25f, icon.y0 + h * 0.64f, icon.x1 - w * 0.25f, icon.y0 + h * 0.76f);
}

GoalIconAndCount SplitMarkedGoal(const FloatRect& place) {
  const float w = place.Width(), h = place.Height();
  const float side = std::min(w, h * kMarkedIconShare);
  const float cx = place.Center().x;
  GoalIconAndCount out;
  out.icon = FloatRect(cx - side / 2, place.y0, cx + side / 2, place.y0 + side);
  out.count = FloatRect(place.x0, place.y0 + side, place.x1, place.y1);
  return out;
}

LevelGoalPanel* FlightGoalPanel() { return flightPanel; }
void SetFlightGoalPanel(LevelGoalPanel* panel) { flightPanel = panel; }
