// The resource bar in a scene's draw pass: the counter skeletons, the diamonds counter's plus and
// the counts on them.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Font/Font.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonText.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/gui/WrappedText.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/settings/SettingsStore.h"

namespace {
struct CounterPart {
  const char* name;
  FloatRect rect;
};

bool Near(const FloatRect& a, const FloatRect& b, float slack) {
  return std::fabs(a.x0 - b.x0) < slack && std::fabs(a.y0 - b.y0) < slack && std::fabs(a.x1 - b.x1) < slack &&
         std::fabs(a.y1 - b.y1) < slack;
}

// The counter's back and parts as drawn in one frame.
struct CounterPlacement {
  FloatRect back;
  std::vector<CounterPart> parts;
};

bool SamePlace(const CounterPlacement& a, const CounterPlacement& b, float slack) {
  if (a.parts.size() != b.parts.size() || !Near(a.back, b.back, slack)) return false;
  for (size_t i = 0; i < a.parts.size(); ++i)
    if (std::string(a.parts[i].name) != b.parts[i].name || !Near(a.parts[i].rect, b.parts[i].rect, slack)) return false;
  return true;
}

// Each drawn part of a settled counter with the back it belongs on, then a line that it is
// settled ("mapscene: counter diamonds part plus at x0,y0,x1,y1 in panel ...", "mapscene: counter
// diamonds settled"): once per visit of the scene and again when it moves. Settled: it plays its
// "active" loop, it stands where it stood the frame before (the lives' plus, a bar button,
// follows the skeleton a frame late) and its scene is shown (the map may be shown for one frame
// between two pop-ups).
// The placements last logged, by "SCENE/KIND", while they stand.
std::map<std::string, CounterPlacement>& LoggedCounters() {
  static std::map<std::string, CounterPlacement> logged;
  return logged;
}

void LogCounterParts(const BaseScene& scene, const SkeletalAnimation& counter, const char* kind, const FloatRect& back,
                     const std::vector<CounterPart>& parts) {
  static std::map<std::string, CounterPlacement> previous;
  std::map<std::string, CounterPlacement>& logged = LoggedCounters();
  const std::string key = scene.name + "/" + kind;
  const CounterPlacement now{back, parts};
  const bool active = counter.GetAnimationName().rfind("active", 0) == 0;
  auto before = previous.find(key);
  const bool still = active && before != previous.end() && SamePlace(before->second, now, 0.5f);
  if (active) previous[key] = now;
  else previous.erase(key);
  const bool shown = scene.state == BaseScene::kShown;
  if (!shown || !active) logged.erase(key);
  if (!shown || !still) return;
  auto it = logged.find(key);
  if (it != logged.end() && SamePlace(it->second, now, 2.5f)) return;
  logged[key] = now;
  for (const CounterPart& p : parts) {
    const FloatRect& r = p.rect;
    LogDebug("%s: counter %s part %s at %.0f,%.0f,%.0f,%.0f in panel %.0f,%.0f,%.0f,%.0f\n", scene.name.c_str(), kind,
             p.name, r.x0, r.y0, r.x1, r.y1, back.x0, back.y0, back.x1, back.y1);
  }
  LogDebug("%s: counter %s settled\n", scene.name.c_str(), kind);
}

FloatRect Upright(const FloatRect& r) {
  return {std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1)};
}

// Where a counter's digits go: inside the back's rim, from a little right of the icon on its left
// (its slot `iconSlot`) to the plus on its right end, which starts 0.72 of the back in. Empty when
// the back is not drawn.
FloatRect DigitsRoom(SkeletalAnimation* counter, const char* slot, const char* iconSlot) {
  if (!counter || !(counter->GetSlotColor(slot).a > 0)) return {};
  const FloatRect back = Upright(counter->GetSlotRect(slot, counter->position));
  if (!(back.Width() > 0) || !(back.Height() > 0)) return {};
  const float rim = back.Height() * 0.2f;
  const FloatRect icon = Upright(counter->GetSlotRect(iconSlot, counter->position));
  const float x0 = icon.Width() > 0 ? std::max(back.x0 + back.Width() * 0.25f, icon.x1 + rim / 2)
                                    : back.x0 + back.Width() * 0.3f;
  return FloatRect(x0, back.y0 + rim, back.x0 + back.Width() * 0.71f, back.y1 - rim);
}

// The counter's skeleton, then its count, never larger than `limit` (the scale both counters'
// digits share). `plus` (a texture drawn in the slot `plusSlot`, or the rectangle of the bar button
// that is the plus) is left out when null or empty.
void DrawCounter(const BaseScene& scene, SkeletalAnimation* counter, const char* kind, const char* slot,
                 const char* iconSlot, const BaseScene::LayoutControl* plus, const char* plusSlot,
                 const FloatRect& plusButton, const std::string& value, float limit) {
  if (!counter) return;
  counter->Draw(false, Color(1, 1, 1, 1));
  const FloatRect back = Upright(counter->GetSlotRect(slot, counter->position));
  if (!(back.Width() > 0) || !(back.Height() > 0)) return;
  const float alpha = std::clamp(counter->GetSlotColor(slot).a, 0.0f, 1.0f);
  if (alpha <= 0) return;
  std::vector<CounterPart> parts;
  const FloatRect icon = Upright(counter->GetSlotRect(iconSlot, counter->position));
  if (icon.Width() > 0) parts.push_back({"icon", icon});
  FloatRect plusRect = plusButton;
  if (plus && plus->texture) {
    const FloatRect r = Upright(counter->GetSlotRect(plusSlot, counter->position));
    if (r.Width() > 0) {
      plus->DrawInRect(r, Color(1, 1, 1, alpha));
      plusRect = r;
    }
  }
  if (plusRect.Width() > 0) parts.push_back({"plus", plusRect});
  const FloatRect text = DigitsRoom(counter, slot, iconSlot);
  SetFont(0, Color(1, 1, 1, alpha));
  const FittedText fitted = FitTextInRect(Widen(value), text, limit);
  DrawFitted(fitted);
  if (fitted.scale > 0) parts.push_back({"digits", fitted.box});
  if (counter->GetAnimationName().rfind("active", 0) == 0)
    LogTextPlacement(scene, std::string("counter_") + kind, fitted, text);
  LogCounterParts(scene, *counter, kind, back, parts);
}
}  // namespace

std::string ResourceCountText(int64_t value, int64_t cap) {
  if (value > cap) return std::to_string(cap) + "+";
  return std::to_string(std::max<int64_t>(value, 0));
}

bool ResourceCountersSettled(const BaseScene& scene) {
  const auto& logged = LoggedCounters();
  return scene.state == BaseScene::kShown &&
         (!scene.showDiamondsBar || logged.count(scene.name + "/diamonds")) &&
         (!scene.showLivesBar || logged.count(scene.name + "/lives"));
}

void BaseScene::DrawResourceCounters() {
  // The diamonds counter's plus goes with its bar button (shown once the shop is open to the
  // player); the lives counter's plus is its bar button.
  const bool diamondsPlus = diamondsButton && diamondsButton->visible;
  const FloatRect addLife = addLifeButton && addLifeButton->visible ? addLifeButton->NormalRect() : FloatRect();
  // What a purchase can draw on: a negative balance counts as none.
  const std::string diamonds = ResourceCountText(SpendableDiamonds(), kShownDiamondsCap);
  const std::string lives = ResourceCountText(SettingsStore::Money[kMoneyLives], kShownLivesCap);
  // The two counts read at one size: the scale at which the longer one fits its room.
  SetFont(0, Color(1, 1, 1, 1));
  float limit = std::numeric_limits<float>::infinity();
  for (const auto& [counter, slot, icon, value] :
       {std::tuple{diamondsCounterAnimation, "res_diamonds_back", "rect_res_diamond_icon_static", &diamonds},
        std::tuple{livesCounterAnimation, "res_lives_back", "res_heart", &lives}}) {
    const FloatRect room = DigitsRoom(counter, slot, icon);
    if (room.Width() > 0)
      if (const float fit = FitTextInRect(Widen(*value), room).scale; fit > 0) limit = std::min(limit, fit);
  }
  DrawCounter(*this, diamondsCounterAnimation, "diamonds", "res_diamonds_back", "rect_res_diamond_icon_static",
              diamondsPlus ? FindControl("res_diamonds_plus") : nullptr, "rect_res_diamonds_plus", FloatRect(),
              diamonds, limit);
  DrawCounter(*this, livesCounterAnimation, "lives", "res_lives_back", "res_heart", nullptr, nullptr, addLife, lives,
              limit);
}
