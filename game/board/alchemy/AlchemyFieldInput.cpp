// The alchemy board's pointer input (press, move, release, the pick decision) and its drawing.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Font/Font.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "game/board/alchemy/AlchemyField.h"
#include "game/board/level/Level.h"

namespace {
constexpr float kMinVerticalMove = 4.0f;
const char* const kSoundSelect = "alch_select_element.ogg";

bool OverlapsStrictly(const FloatRect& a, const FloatRect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

Vec2 ScreenSizeForBoard() { return {ScreenWidth, ScreenHeight}; }

// Draws and empties the batched texts of every font.
void FlushTextBatches() {
  for (Font* font : Fonts)
    if (font) {
      font->DrawCache(false);
      font->ClearCache(false);
    }
}

void Unhold(AFElement* element) {
  if (!element) return;
  element->held = false;
  if (!element->selected) element->PlayAnimation(kAFScaleDown, false);
}
}  // namespace

// ---- Input ----

void AlchemyField::OnTouchDown(float x, float y) {
  const Vec2 point(x, y);
  lastPointer = point;
  if (state == kALWaitInput) {
    PickUp(point);
    return;
  }
  if (IsIntro() || state == kALNewElementPopup || state == kALTaskCompletePopup) {
    NextState();
  } else if (state == kALTaskStart) {
    services->ClearReactionFX();
    LandFlyingElements();
  }
  if (tutorial->StepRunning() && tutorial->AdvancesOnTap() && !tutorial->RestrictsBoard())
    tutorial->Advance(GetTutorialTextKey());
}

// Hit test in arrival order: outside the board's bounds, or with no running group, nothing is
// found; otherwise the first element with units left whose rectangle holds the point wins, so of
// two overlapping elements the older one is picked. The base row is never hit.
AFElement* AlchemyField::ElementAt(Vec2 point) {
  AFReactionSettings* group = CurrentGroup();
  if (!group || !bounds.Contains(point.x, point.y)) return nullptr;
  for (auto& element : group->elements)
    if (element->count > 0 && element->GetRect().Contains(point.x, point.y)) return element.get();
  return nullptr;
}

// While a tutorial step runs, a press on empty space or on an element other than the named one is
// ignored outright (the selection stays) and only an accepted press advances the step. Outside a
// step, a press on empty space drops the hold, the drop target, the selection and both picks.
void AlchemyField::PickUp(Vec2 point) {
  AFElement* element = ElementAt(point);
  const bool stepRunning = tutorial->StepRunning();
  if (stepRunning) {
    const AEType named = tutorial->NamedElement();
    if (element && named != 0 && element->Index() != named) element = nullptr;
    if (!element) return;
    tutorial->Advance(GetTutorialTextKey());
  }
  if (element) {
    // A selected element turns back to idle before it grows as held. The grab offset keeps the
    // finger at the same spot on the element while dragging: centre (100,100) pressed at (90,110)
    // gives offset (10,-10).
    element->selected = false;
    element->PlayAnimation(kAFIdle, true);
    element->held = true;
    element->PlayAnimation(kAFScaleUp, false);
    element->dragPoint = point;
    element->grabOffset = element->rect.Center() - point;
    heldElement = element;
    heldMoved_ = false;
    services->PlaySound(kSoundSelect);
    return;
  }
  Unhold(heldElement);
  Unhold(dropTarget);
  heldElement = dropTarget = nullptr;
  DeselectAll(true);
  firstPick = secondPick = nullptr;
}

void AlchemyField::OnTouchMove(float x, float y) {
  if (!heldElement) return;
  const Vec2 point(x, y);
  // Only moves that change y by at least kMinVerticalMove count; lastPointer advances only on
  // accepted moves, so small vertical steps add up until they pass the threshold.
  if (std::fabs(point.y - lastPointer.y) < kMinVerticalMove) return;
  if (point == lastPointer) return;
  heldElement->dragPoint = point;
  heldMoved_ = true;
  UpdateDropTarget();
  lastPointer = point;
}

// The target is the first other element, in arrival order, with units left whose rectangle
// overlaps the held one strictly.
void AlchemyField::UpdateDropTarget() {
  AFReactionSettings* group = CurrentGroup();
  if (!group || !heldElement) return;
  const FloatRect held = heldElement->GetRect();
  AFElement* target = nullptr;
  for (auto& element : group->elements)
    if (element.get() != heldElement && element->count > 0 && OverlapsStrictly(held, element->GetRect())) {
      target = element.get();
      break;
    }
  // An unchanged target returns here so its scale-up animation is not restarted on every move.
  if (target == dropTarget) return;
  Unhold(dropTarget);
  dropTarget = target;
  if (!target) return;
  // The target is marked held and shares the finger's point, with its own offset from it.
  target->held = true;
  target->PlayAnimation(kAFScaleUp, false);
  target->dragPoint = heldElement->dragPoint;
  target->grabOffset = target->rect.Center() - target->dragPoint;
}

// The release point is unused: the outcome rests on the held element and drop target gathered
// while moving.
void AlchemyField::OnTouchUp(float x, float y) {
  (void)x, (void)y;
  if (!heldElement) return;
  Decide();
  ReleaseHeld();
}

void AlchemyField::ReleaseHeld() {
  Unhold(heldElement);
  Unhold(dropTarget);
  heldElement = dropTarget = nullptr;
}

void AlchemyField::Decide() {
  // In a tutorial step, a drop on an element other than the named one loses its target; since the
  // held element was dragged, the tap path below then returns too and nothing is chosen.
  if (tutorial->StepRunning() && heldElement && dropTarget) {
    const AEType named = tutorial->NamedElement();
    if (named != 0 && dropTarget->Index() != named) {
      dropTarget->held = false;
      dropTarget = nullptr;
    } else {
      tutorial->Advance(GetTutorialTextKey());
    }
  }
  // A drop on a target replaces any earlier picks (they return to idle), takes the held and target
  // elements as the pair and moves the board to kALCheckPair.
  if (heldElement && dropTarget) {
    for (AFElement* pick : {firstPick, secondPick})
      if (pick) {
        pick->selected = false;
        pick->PlayAnimation(kAFIdle, true);
      }
    firstPick = heldElement;
    secondPick = dropTarget;
    SetState(kALCheckPair);
    return;
  }
  // A tap; a drag that ends over nothing springs back and leaves the selection alone.
  if (!heldElement || !heldElement->held || heldMoved_) return;
  // The first tap selects; tapping the selected element again keeps it selected; a tap on another
  // element becomes the second pick and the pair is checked.
  if (!firstPick || firstPick == heldElement) {
    firstPick = heldElement;
    heldElement->selected = true;
    heldElement->PlayAnimation(kAFSelect, true);
    return;
  }
  secondPick = heldElement;
  SetState(kALCheckPair);
}

// Without animation, each element keeps playing whatever it plays now; only its selected flag
// clears.
void AlchemyField::DeselectAll(bool withAnimation) {
  AFReactionSettings* group = CurrentGroup();
  if (!group) return;
  for (auto& element : group->elements) {
    element->selected = false;
    if (withAnimation) element->PlayAnimation(kAFIdle, true);
  }
}

// Only the running group's elements land; the base row is not touched.
void AlchemyField::LandFlyingElements() {
  AFReactionSettings* group = CurrentGroup();
  if (!group) return;
  for (auto& element : group->elements) element->EndFlight(true);
}

// ---- Drawing ----

void AlchemyField::DrawBackground() {
  // With no loaded background, the level's field texture name plus "f2.png" is looked up; an empty
  // name draws no background.
  Texture* background = CurrentLevel.backgroundTexture;
  if (!background && !CurrentLevel.fieldTexture.empty())
    background = FindTexture(CurrentLevel.fieldTexture + "f2.png");
  const Vec2 screen = ScreenSizeForBoard();
  if (background) {
    SetTexture(background);
    DrawQuadCentered(screen * 0.5f, screen, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 1));
  }
  if (decorationTexture) {
    const Color white(1, 1, 1, 1);
    SetTexture(decorationTexture);
    const FloatRect& r = decorationRect;
    // The decoration quad lies at depth 2 with the whole texture, untinted.
    DrawQuad(Vec3(r.x0, r.y0, 2.0f), Vec3(r.x1, r.y0, 2.0f), Vec3(r.x0, r.y1, 2.0f), Vec3(r.x1, r.y1, 2.0f),
             FloatRect(0, 0, 1, 1), white, white, white, white);
  }
}

namespace {
// Elements without a description are named "none" in label control names.
std::string LabelName(const AFElement& element) { return element.element ? element.element->name : "none"; }
}  // namespace

void AlchemyField::NoteLabel(const AFElement& element, const FittedText& text, std::string control) {
  // At rest: neither flying nor held, nor growing or pulsing with an animation of its own.
  const int playing = element.CurrentAnimation();
  if (!(text.scale > 0) || element.IsFlying() || element.held || (playing != kAFIdle && playing != kAFIdle2)) return;
  // Drawn again over the tutorial's veil: one entry.
  for (DrawnLabel& l : drawnLabels)
    if (l.control == control) {
      l = {std::move(control), text, element.GetLabelRect()};
      return;
    }
  drawnLabels.push_back({std::move(control), text, element.GetLabelRect()});
}

void AlchemyField::Draw() {
  DrawBackground();
  // Labels are rebuilt on every draw, so DrawnLabels only reflects the latest frame; when won, or
  // without a group, the list stays empty.
  drawnLabels.clear();
  if (AFReactionSettings* group = CurrentGroup(); group && !IsWon()) {
    AFElement* newest = group->elements.empty() ? nullptr : group->elements.back().get();
    // During a pop-up, its close and both level end states, the newest element is left out here
    // because DrawPopups draws it over the dimmed board.
    const bool popupShowsNewest = (state >= kALNewElementPopup && state <= kALTaskCompleteClose) ||
                                  state == kALLevelEnd1 || state == kALLevelEnd2;
    for (size_t i = 0; i < group->elements.size(); ++i) {
      AFElement& element = *group->elements[i];
      if (&element == heldElement || element.count == 0) continue;
      if (popupShowsNewest && &element == newest) continue;
      element.DrawAnimation();
      // The index in the control name is the element's place in arrival order, so the same element
      // keeps its name only while no earlier one is removed.
      NoteLabel(element, element.DrawLabel(), "label_" + std::to_string(i) + "_" + LabelName(element));
    }
    for (auto& element : baseRow) {
      if (element->count == 0) continue;
      element->DrawAnimation();
      NoteLabel(*element, element->DrawLabel(), "label_base_" + LabelName(*element));
    }
  }
  // Texts are flushed before the held element so it and its label lie above every other element's
  // label.
  FlushTextBatches();
  if (heldElement) {
    heldElement->DrawAnimation();
    heldElement->DrawLabel();
    FlushTextBatches();
  }
}

namespace {
// One line of white text centred on `centre`, `height` pixels tall.
void DrawPopupLine(const WString& text, Vec2 centre, float height) {
  SetFont(0, Color(1, 1, 1, 1));
  Font* font = GetCurrentFont();
  // The scale is the wanted height over the font's base height: base 40 and height 30 give 0.75.
  if (!font || font->base <= 0 || text.empty()) return;
  const float size = height / font->base;
  font->DrawText(text, centre, size, size, true, true, true);
}
}  // namespace

// The newest element celebrates in the ring where it was made, over the dimmed board, with its
// name on it, the news above it and, while the pop-up waits, the tap it waits for below.
void AlchemyField::DrawPopups() {
  AFElement* newest = NewestElement();
  if (!newest || !newest->animation->skeleton) return;
  newest->PlaceAnimation();
  newest->animation->skeleton->Draw(false, Color(1, 1, 1, 1));
  newest->DrawLabel();
  FlushTextBatches();
  const FloatRect r = newest->GetRect();
  // The news line sits 0.95 of the element's height above its centre at 0.3 of that height; the
  // tap prompt sits as far below at 0.22.
  const float size = std::fabs(r.Height());
  // Both pop-up states and both close states pick the message; only the two pop-up states, which
  // wait for a tap, show the prompt.
  const bool newOne = state == kALNewElementPopup || state == kALNewElementClose;
  const bool waiting = state == kALNewElementPopup || state == kALTaskCompletePopup;
  DrawPopupLine(GetLocalizedString(newOne ? "alchemy_new_element" : "alchemy_task_complete"),
                {r.Center().x, r.Center().y - size * 0.95f}, size * 0.3f);
  if (waiting) DrawPopupLine(GetLocalizedString("alchemy_tap_continue"), {r.Center().x, r.Center().y + size * 0.95f}, size * 0.22f);
  FlushTextBatches();
}

std::vector<std::string> AlchemyField::DrawTutorialLights(Texture* veil, float fade) {
  std::vector<std::string> lit;
  // Nothing is drawn and the list is empty without a running step or with a fade that is not
  // positive.
  if (!tutorial->StepRunning() || fade <= 0) return lit;
  AFReactionSettings* group = CurrentGroup();
  if (!group || IsWon()) return lit;
  if (veil) {
    // A soft spot of the veil over each base element (the disc over the board leaves the row out).
    SetTexture(veil);
    for (const auto& element : baseRow) {
      if (element->count == 0) continue;
      // The element and its name below it.
      const FloatRect r = element->GetRect();
      // Each spot is 2.4 times the element's larger side, shifted 0.4 of its height downward, with
      // the veil's alpha set to the fade.
      const float h = std::fabs(r.Height()), size = std::max(std::fabs(r.Width()), h) * 2.4f;
      DrawQuadCentered({r.Center().x, r.Center().y + h * 0.4f}, {size, size}, FloatRect(0, 0, 1, 1), Color(1, 1, 1, fade));
    }
  }
  const AEType named = tutorial->NamedElement();
  for (auto& element : group->elements) {
    if (element.get() == heldElement || element->count == 0) continue;
    // A named element of 0 lights every element with units left; the held element is skipped here
    // and drawn last, above the rest.
    if (named != 0 && element->Index() != named) continue;
    element->DrawAnimation();
    element->DrawLabel();
    const Vec2 c = element->GetRect().Center();
    // Centres are truncated to whole pixels; "?" stands for an element without a description.
    lit.push_back((element->element ? element->element->name : std::string("?")) + "@" + std::to_string((int)c.x) + "," + std::to_string((int)c.y));
  }
  FlushTextBatches();
  if (heldElement) {
    heldElement->DrawAnimation();
    heldElement->DrawLabel();
    FlushTextBatches();
  }
  return lit;
}

void AlchemyField::PlaceElementAnimations() {
  if (AFReactionSettings* group = CurrentGroup())
    for (auto& element : group->elements) element->PlaceAnimation();
  // The base row is placed even when there is no running group.
  for (auto& element : baseRow) element->PlaceAnimation();
}
