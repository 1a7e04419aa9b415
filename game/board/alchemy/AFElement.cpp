/*
 * Manages one alchemy element on screen: its pooled skeleton, its rectangle (following the drag
 * point while held), a Bezier flight and a name label. Update is driven by the board's state
 * progress: it plays any animation queued by OnAnimationEnd and moves or lands the flight.
 * Animation changes are queued rather than played inside the skeleton's completion callback.
 * Drawing calls PlaceAnimation first, so that slot rectangles measured around the skeleton match
 * the screen.
 */
#include "game/board/alchemy/AFElement.h"

#include <algorithm>
#include <cmath>

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Anim/Animations.h"
#include "Engine/Font/Font.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "game/core/gui/WrappedText.h"
#include "game/effects/AnimationNames.h"
#include "game/core/graphics/AnimationRegistry.h"

namespace {
const char* const kStaticSlot = "rect_element_static";
const char* const kColourSlot = "ae_elements";
constexpr float kHeldTextScale = 1.12f;
}  // namespace

// The board style has a negative outline width and the pop-up style a positive one; both go
// unchanged to SetFontWithOutline.
AFLabelStyle AFLabelStyleFor(bool onBoard) {
  if (onBoard) return {Color(0.5804f, 0.2431f, 0.0f, 1.0f), -15.0f};
  return {Color(0.7176f, 0.1725f, 0.0f, 1.0f), 5.0f};
}

AFElement::AFElement(const AlchemyElement* element_, bool logDisplay_)
    : element(element_), animation(std::make_unique<AFElementAnimation>()), logDisplay(logDisplay_) {
  animation->element = element;
  // Log rows and elements without an entry get no skeleton, so later drawing and playing return
  // early.
  if (!logDisplay && element) {
    AnimNames names = GetElementAnimationNames(element->name, kAFIdle);
    animation->skeleton = AcquireAnimation(names.skeleton);
    if (animation->skeleton)
      animation->skeleton->AddCompletionListener([this](int track) {
        if (track == 0) OnAnimationEnd();
      });
  }
  PlayAnimation(kAFIdle, true);
}

AFElement::~AFElement() { ReleaseSkeleton(); }

void AFElement::ReleaseSkeleton() {
  if (animation && animation->skeleton) {
    FreeAnimation(animation->skeleton);
    animation->skeleton = nullptr;
  }
}

SkeletalAnimation* AFElement::HandOverSkeleton() {
  SkeletalAnimation* skeleton = animation ? animation->skeleton : nullptr;
  if (!skeleton) return nullptr;
  skeleton->completionListeners.clear();  // they point at this element
  skeleton->finishCallback = nullptr;
  // Clearing the pointer keeps ReleaseSkeleton from freeing a skeleton that is now owned
  // elsewhere.
  animation->skeleton = nullptr;
  return skeleton;
}

FloatRect AFElement::GetRect() const {
  // A flying element keeps its path rectangle even while held.
  if (!held || IsFlying()) return rect;
  Vec2 c = dragPoint + grabOffset;
  float hw = rect.Width() * 0.5f, hh = rect.Height() * 0.5f;
  return FloatRect(c.x - hw, c.y - hh, c.x + hw, c.y + hh);
}

void AFElement::SetCentre(Vec2 centre) {
  float hw = rect.Width() * 0.5f, hh = rect.Height() * 0.5f;
  rect = FloatRect(centre.x - hw, centre.y - hh, centre.x + hw, centre.y + hh);
}

void AFElement::Update(float stateProgress) {
  if (animation->pending >= 0 && animation->pending < kAFAnimationCount) {
    int index = animation->pending;
    bool loop = animation->pendingLoop;
    animation->pending = -1;
    animation->pendingLoop = false;
    PlayAnimation(index, loop);
  }
  // Flight progress runs against state progress: stateProgress falls from 1 to 0 over a state, so
  // p rises from 0 to 1. Example: rangeEnd 0.8 lands the element once stateProgress reaches 0.2.
  const float p = 1.0f - stateProgress;
  if (IsFlying() && p >= flight.rangeEnd) EndFlight(false);
  if (IsFlying()) SetFlightProgress(stateProgress);
}

void AFElement::SetFlight(const std::vector<Vec2>& points, float rangeEnd, int easingMode) {
  flight.points.clear();
  flight.controlPoints.clear();
  flight.rangeStart = 0.0f;
  flight.rangeEnd = rangeEnd;
  flight.easingMode = easingMode;
  // Fewer than two points leave the path empty, so the element does not count as flying.
  if (points.size() >= 2) flight.SetPoints(points);
}

void AFElement::SetFlightProgress(float stateProgress) {
  if (!IsFlying()) return;
  const float p = 1.0f - stateProgress;
  SetCentre(flight.GetPoint(p));
  // Example: scaleFrom 1 and scaleTo 2 at p 0.25 give scale 1.25.
  if (scaleFrom != scaleTo) scale = scaleFrom + (scaleTo - scaleFrom) * p;
}

void AFElement::EndFlight(bool snapToEnd) {
  if (!IsFlying()) return;
  // Without snapToEnd the element stays where the flight last put it.
  if (snapToEnd) SetCentre(flight.points.back());
  flight.points.clear();
  flight.controlPoints.clear();
  scale = 1.0f;
  PlayAnimation(kAFIdle, true);
}

float AFElement::PlayAnimation(int index, bool loop, float durationMs) {
  if (index < 0 || index >= kAFAnimationCount) return 0;
  animation->index = index;
  animation->loop = loop;
  SkeletalAnimation* skeleton = animation->skeleton;
  if (!skeleton || !element) return 0;
  AnimNames names = GetElementAnimationNames(element->name, index);
  skeleton->Play(names.skin, names.animation, loop);
  // A requested length applies only to non-looping animations. The return value is the skeleton's
  // length after any override.
  if (!loop && durationMs > 0) skeleton->SetDurationMs(durationMs);
  return skeleton->GetDurationMs();
}

void AFElement::OnAnimationEnd() {
  // Follow-ups are queued in pending and start on the next Update. Looping animations queue
  // nothing.
  if (animation->loop) return;
  switch (animation->index) {
    case kAFScaleUp:
    case kAFComplete: return;  // stays on its last frame
    case kAFCongratulationActivate:
      animation->pending = kAFCongratulationActive;
      animation->pendingLoop = true;
      return;
    default:
      animation->pending = kAFIdle;
      animation->pendingLoop = true;
  }
}

void AFElement::StartCongratulation() {
  EndFlight(false);
  PlayAnimation(kAFIdle, true);
  if (animation->skeleton) animation->skeleton->Stop();
  PlayAnimation(kAFCongratulationActivate, false);
}

void AFElement::StartComplete(float newScale) {
  EndFlight(true);
  if (animation->skeleton) animation->skeleton->Stop();
  PlayAnimation(kAFComplete, true);
  // The scale is set after EndFlight, because EndFlight resets it to 1.
  scale = newScale;
}

void AFElement::PlaceAnimation(Vec2 offset) {
  SkeletalAnimation* skeleton = animation->skeleton;
  if (!skeleton) return;
  // GetRect makes a held element's skeleton follow the drag point.
  skeleton->position = GetRect().Center() + offset;
  skeleton->SetScale(scale, scale);
  skeleton->alpha = 1.0f;
}

void AFElement::DrawAnimation() {
  if (count <= 0 || !animation->skeleton) return;
  PlaceAnimation();
  animation->skeleton->Draw(false, Color(1, 1, 1, 1));
}

WString AFElement::LabelText() const {
  if (!element) return {};
  WString text = GetLocalizedString("ae_" + element->name);
  // Example: count 3 gives the name, a space and "3"; a count of 1 or 0 gives the name alone.
  if (count > 1) text += u" " + Widen(std::to_string(count));
  return text;
}

FittedText AFElement::DrawLabel() {
  if (count < 1 || CurrentAnimation() == kAFCongratulationDeactivate) return {};
  if (!animation->skeleton) return {};
  PlaceAnimation();
  FloatRect slot = GetSlotRect(kStaticSlot);
  // The slot's corners are top-left and bottom-right of the label area on the screen.
  Color colour = animation->skeleton->GetSlotColor(kColourSlot);
  colour.a = 1.0f;  // the colour slot itself is an invisible carrier
  return DrawName(slot, colour, true);
}

FittedText AFElement::DrawName(const FloatRect& area, const Color& colour, bool onBoard) {
  // The corners are reordered, so an area with swapped corners still gives a positive size.
  FloatRect place(std::min(area.x0, area.x1), std::min(area.y0, area.y1), std::max(area.x0, area.x1),
                  std::max(area.y0, area.y1));
  if (held) {
    // A lifted element's name grows with it, about the same centre.
    const Vec2 c = place.Center(), half(place.Width() * kHeldTextScale / 2, place.Height() * kHeldTextScale / 2);
    place = FloatRect(c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y);
  }
  // A zero or NaN size draws nothing and returns empty fitted text.
  if (!(place.Width() > 0 && place.Height() > 0)) return {};
  const AFLabelStyle style = AFLabelStyleFor(onBoard);
  SetFontWithOutline(0, colour, style.outline, style.outlineWidth);
  if (!GetCurrentFont()) return {};
  const FittedText fitted = FitTextInRect(LabelText(), place);
  DrawFitted(fitted);
  return fitted;
}

FloatRect AFElement::GetLabelRect() const { return GetSlotRect(kStaticSlot); }

FloatRect AFElement::GetSlotRect(const std::string& slotName) const {
  if (!animation->skeleton) return {};
  // Slot rectangles are taken around the skeleton's current position, so PlaceAnimation must run
  // first, as DrawLabel does.
  return animation->skeleton->GetSlotRect(slotName, animation->skeleton->position);
}
