// The alchemy board's rules of play: reaction look-up and combination, free slots, flight paths,
// the start hand-out, boosters and the end-of-task and end-of-level movements.
#include <algorithm>
#include <cmath>
#include <set>

#include "Engine/Math/MathUtil.h"
#include "Platform/Log.h"
#include "Platform/Random.h"
#include "game/board/alchemy/AlchemyField.h"
#include "game/board/alchemy/AlchemyLog.h"
#include "game/board/running/LevelRunning.h"
#include "game/core/model/BoosterKinds.h"

namespace {
const char* const kSoundNoReaction = "alch_no_reaction.ogg";
const char* const kSoundStartReaction = "alch_start_reaction.ogg";
// Time in milliseconds that HandOutStartStep passes to ReactionFX for each carrier's flight from
// the start reaction to its slot.
constexpr float kCarrierTravelMs = 800.0f;
// A base start element starts its flight at this scale and grows to 1.0 as it reaches its slot.
constexpr float kFlyingStartScale = 0.3f;
constexpr float kPi = 3.14159265358979f;

// HandOutStartStep flies these elements itself instead of sending them through a carrier effect,
// and AddReactionElement plays no creation effect for them.
bool IsBaseElement(AEType e) { return e >= 1 && e <= 4; }

FloatRect CentredRect(Vec2 centre, float width, float height) {
  return FloatRect(centre.x - width * 0.5f, centre.y - height * 0.5f, centre.x + width * 0.5f, centre.y + height * 0.5f);
}

// A point on the board's edge between `from` and `to`: the left edge in landscape, the top edge
// in portrait (where the goal panel sits).
Vec2 EdgePoint(const FloatRect& board, Vec2 from, Vec2 to, bool landscape) {
  if (landscape) return {board.x0, (from.y + to.y) * 0.5f};
  return {(from.x + to.x) * 0.5f, board.y0};
}

// A square screen counts as landscape.
bool IsLandscape() { return ScreenHeight <= ScreenWidth; }
}  // namespace

// ---- Reactions ----

bool AlchemyField::HasAnyReaction() const {
  // Tests each unordered pair of the group's elements once (j starts after i), skipping index 0,
  // against the reaction table at this level. It gives false when there is no group or fewer than
  // two elements.
  const AFReactionSettings* group = CurrentGroup();
  if (!group) return false;
  const int level = LevelNumber();
  const auto& elements = group->elements;
  for (size_t i = 0; i < elements.size(); ++i)
    for (size_t j = i + 1; j < elements.size(); ++j) {
      const AEType a = elements[i]->Index(), b = elements[j]->Index();
      if (a != 0 && b != 0 && FindAlchemyReaction(MakeReactionKey(a, b), level)) return true;
    }
  return false;
}

void AlchemyField::CheckReaction() {
  // The lookup runs only when both picks exist, an alchemy level is loaded and neither pick has
  // index 0. A reaction that is found returns at once and keeps the picks for StartReaction. Every
  // other case falls through to the reset below.
  currentReaction = nullptr;
  if (firstPick && secondPick && alchemyTables.CurrentAlchemyLevel && firstPick->Index() != 0 &&
      secondPick->Index() != 0) {
    currentReaction = FindAlchemyReaction(MakeReactionKey(firstPick->Index(), secondPick->Index()), LevelNumber());
    if (currentReaction) return;
  }
  for (AFElement* pick : {firstPick, secondPick})
    if (pick) pick->PlayAnimation(kAFNoReaction, false);
  services->PlaySound(kSoundNoReaction);
  DeselectAll(false);
  firstPick = secondPick = nullptr;
  // The held flags are cleared before the pointers are dropped, because after that these elements
  // can no longer be reached from here.
  if (heldElement) heldElement->held = false;
  if (dropTarget) dropTarget->held = false;
  heldElement = dropTarget = nullptr;
}

void AlchemyField::StartReaction() {
  const Vec2 centre = bounds.Center();
  std::vector<Vec2> path;
  for (AFElement* pick : {firstPick, secondPick}) {
    if (!pick) continue;
    // Mode 3 lets BuildAlchemyPath choose a short or a long template from the distance to the
    // centre.
    BuildAlchemyPath(pick->rect.Center(), centre, 3, path);
    pick->SetFlight(path, 1.0f, 0);
    pick->selected = false;
    pick->held = false;
    pick->PlayAnimation(kAFScaleDown, false);
  }
  const AlchemyLevel::ALReactionSettings* task = CurrentTaskSettings();
  // The start effect is told whether this reaction yields the task's final element.
  const bool final = currentReaction && task && currentReaction->element == task->finalElement;
  services->ReactionStartFX(centre, final, stateTime);
  services->PlaySound(kSoundStartReaction);
  // Only the first reaction made while firstMovePending is set counts as a move.
  if (firstMovePending) {
    CountMove();
    firstMovePending = false;
  }
}

void AlchemyField::RemoveFromGroup(AFElement* element) {
  AFReactionSettings* group = CurrentGroup();
  if (!group || !element) return;
  // Each pointer the field keeps to the element is nulled before the erase. The erase destroys the
  // element through its unique_ptr, so those pointers would otherwise dangle.
  for (AFElement** observer : {&firstPick, &secondPick, &heldElement, &dropTarget})
    if (*observer == element) *observer = nullptr;
  auto& elements = group->elements;
  elements.erase(std::remove_if(elements.begin(), elements.end(),
                                [element](const std::unique_ptr<AFElement>& e) { return e.get() == element; }),
                 elements.end());
}

void AlchemyField::Combine() {
  AFReactionSettings* group = CurrentGroup();
  if (!group || !currentReaction) return;
  const AlchemyReaction* reaction = currentReaction;
  // RemoveFromGroup also nulls firstPick and secondPick, which is why the reaction was copied out
  // first and DeselectAll below has no picks left to touch.
  RemoveFromGroup(firstPick);
  RemoveFromGroup(secondPick);
  auto created = std::make_unique<AFElement>(FindAlchemyElement(reaction->element));
  created->rect = centreRect;
  created->count = 1;
  AFElement* element = created.get();
  group->elements.push_back(std::move(created));
  const AlchemyLevel::ALReactionSettings* task = CurrentTaskSettings();
  const bool final = task && reaction->element == task->finalElement;
  if (final) group->finalElement = element;
  // This is read before AddReactionToLog records the key, so it tells whether the product was
  // known before this reaction. Read afterwards, the new key would always make it known.
  newElement = !IsElementKnown(reaction->element);
  AddReactionToLog(reaction->key);
  DeselectAll(false);
  currentReaction = nullptr;
  services->ElementCreateFX(element->rect.Center(), final, element->element ? element->element->name : "");
}

void AlchemyField::MoveNewestToSlot() {
  AFElement* newest = NewestElement();
  if (!newest) return;
  ChooseFreeSlot();
  // When there are no slots the cursor is -1, and the element flies to the centre rectangle
  // instead.
  const FloatRect target = slotCursor >= 0 && slotCursor < (int)slots.size() ? slots[slotCursor] : centreRect;
  std::vector<Vec2> path;
  BuildAlchemyPath(newest->rect.Center(), target.Center(), 0, path);
  newest->SetFlight(path, 1.0f, 0);
}

// ---- Slots ----

// Where an element lies for the slot choice: the end of its flight while it flies, else its centre.
static Vec2 PlaceOf(const AFElement& element) {
  return element.IsFlying() ? element.flight.points.back() : element.rect.Center();
}

int AlchemyField::FirstSlotCovered(const AFElement& element) const {
  const Vec2 point = PlaceOf(element);
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].Contains(point.x, point.y)) return (int)i;
  return -1;
}

void AlchemyField::ChooseFreeSlot() {
  const int n = (int)slots.size();
  if (n == 0) {
    slotCursor = -1;  // the centre rectangle
    return;
  }
  const AFReactionSettings* group = CurrentGroup();
  const int elementCount = group ? (int)group->elements.size() : 0;
  // k counts the places already in use: slots reserved for carried elements plus the group's
  // elements.
  int k = (int)reservedSlots.size() + elementCount;
  // A second element waiting in the centre for its slot (a reaction's result) counts as not there yet;
  // one already flying to its slot (a start element leaving from the centre) holds that slot.
  if (elementCount == 2) {
    const Vec2 c = PlaceOf(*group->elements[1]);
    if (centreRect.Contains(c.x, c.y)) k -= 1;
  }
  // With the cursor at -1 and n at 6 this gives 0; with the cursor at 5 it wraps round to 0.
  const int after = (slotCursor + 1 + n) % n;  // the fallback: the slot after the cursor
  if (k == 0) {
    // The modulo keeps the result within 0 to n-1 whatever Below returns.
    slotCursor = (int)(GameplayRandom().Below((uint32_t)n) % (uint32_t)n);
    return;
  }
  if (k == 1) {
    int from = -1;
    if (reservedSlots.empty()) {
      if (elementCount > 0) from = FirstSlotCovered(*group->elements[0]);
    } else {
      from = reservedSlots.front();
    }
    // The choice lies n/2 - 1 slots past the occupied one. With n at 6, from 1 gives (2 + 1) % 6 =
    // 3 and from 4 gives (2 + 4) % 6 = 0. If the single occupant covers no slot, for example
    // because it sits in the centre, the fallback is used.
    slotCursor = from < 0 ? after : (n / 2 - 1 + from) % n;
    return;
  }
  // The std::set keeps the taken slots sorted and free of duplicates, which the sorted insertion
  // of f into the ring relies on.
  std::set<int> taken(reservedSlots.begin(), reservedSlots.end());
  if (group)
    for (const auto& element : group->elements)
      if (int s = FirstSlotCovered(*element); s >= 0) taken.insert(s);
  int chosen = -1, widest = -1;
  float best = 0.0f;
  std::vector<int> ring;
  // For each free slot f, the ring is the taken slots with f inserted in index order. The area is
  // a fan of cross products from the ring's first slot, giving twice the polygon's signed area.
  // Best starts at 0, so only a positive area can win, and slot order decides the sign. If no
  // candidate is positive, the first free slot is used.
  for (int f = 0; f < n; ++f) {
    if (taken.count(f)) continue;
    if (chosen < 0) chosen = f;  // the first candidate, unless one spreads the ring wider
    ring.assign(taken.begin(), taken.end());
    ring.insert(std::upper_bound(ring.begin(), ring.end(), f), f);
    const Vec2 c0 = slots[ring[0]].Center();
    float area = 0.0f;
    for (size_t i = 1; i + 1 < ring.size(); ++i) {
      const Vec2 ci = slots[ring[i]].Center(), cn = slots[ring[i + 1]].Center();
      area += (cn.x - c0.x) * (ci.y - c0.y) - (cn.y - c0.y) * (ci.x - c0.x);
    }
    if (area > best) {
      best = area;
      widest = f;
    }
  }
  if (chosen < 0) {
    slotCursor = after;  // every slot taken
    return;
  }
  slotCursor = widest >= 0 ? widest : chosen;
}

// ---- Paths ----

void AlchemyField::BuildAlchemyPath(Vec2 start, Vec2 end, int mode, std::vector<Vec2>& points) const {
  points.clear();
  if (mode == 3) {
    // Mode 3 takes template 1 when the distance is at most 2.4 slot widths and template 4
    // otherwise. For example, slots 50 wide give a threshold of 120. With no slots d is 0, so only
    // a zero distance picks template 1.
    const float d = slots.empty() ? 0.0f : 1.2f * slots[0].Width();
    const float dx = end.x - start.x, dy = end.y - start.y;
    mode = std::sqrt(dx * dx + dy * dy) <= 2.0f * d ? 1 : 4;
  }
  const auto& paths = alchemyTables.AlchemyBezierPaths;
  // A missing template, or one with fewer than two points, gives a straight two-point path; the
  // log names it Bezier(mode+1).
  if (mode < 0 || mode >= (int)paths.size() || paths[mode].size() < 2) {
    LogDebug("BuildAlchemyPath: no path template Bezier%d in bezier.desc, flying straight\n", mode + 1);
    points = {start, end};
    return;
  }
  const std::vector<Vec2>& shape = paths[mode];
  const Vec2 from = shape.front(), v = shape.back() - shape.front(), w = end - start;
  const float shapeLength = std::sqrt(v.x * v.x + v.y * v.y);
  // A template whose first and last points coincide cannot be rotated or scaled onto the chord.
  if (shapeLength <= 0.0f) {
    points = {start, end};
    return;
  }
  float degrees = (std::atan2(w.y, w.x) - std::atan2(v.y, v.x)) * 180.0f / kPi;
  // The angle is normalised to 0 to 360 degrees; the sine and cosine below are unchanged by this.
  degrees = std::fmod(degrees + 360.0f, 360.0f);
  const float angle = degrees * kPi / 180.0f;
  const float scale = std::sqrt(w.x * w.x + w.y * w.y) / shapeLength;
  const float c = std::cos(angle) * scale, s = std::sin(angle) * scale;
  points.reserve(shape.size());
  // Each template point is taken relative to the first one, rotated and scaled, then moved to
  // start. For example, with template chord (1,0), wanted chord (0,100) and template point
  // (0.5,0.2): c = 0 and s = 100, so the point lands at start + (-20, 50).
  for (const Vec2& p : shape) {
    const Vec2 q = p - from;
    points.push_back({start.x + q.x * c - q.y * s, start.y + q.x * s + q.y * c});
  }
  // The last point is set to end exactly, so rounding never leaves the flight short of its target.
  points.back() = end;
}

// ---- Start of a task ----

void AlchemyField::LayOutBaseRow() {
  int shown = 0;
  for (const auto& element : baseRow)
    if (element->count >= 1) ++shown;
  if (shown == 0) return;
  const FloatRect slot = slots.empty() ? centreRect : slots[0];
  const float sw = slot.Width(), sh = slot.Height();
  // Each shown element gets an equal column across the board's top edge. It is half a slot wide
  // and half a slot tall, centred in its column. For example, a width of 400 with 4 shown gives
  // columns of 100 and centres at x0+50, x0+150 and so on.
  const float column = bounds.Width() / shown;
  int k = 0;
  for (auto& element : baseRow) {
    if (element->count < 1) continue;
    const float x = bounds.x0 + (k + 0.5f) * column;
    element->rect = FloatRect(x - sw / 4, bounds.y0, x + sw / 4, bounds.y0 + sh / 2);
    ++k;
  }
}

bool AlchemyField::HandOutStartStep() {
  const AlchemyLevel::ALReactionSettings* task = CurrentTaskSettings();
  if (!task || !CurrentGroup()) return false;
  // startStep moves on even when this step's recipe is empty, in which case the call returns
  // false.
  const size_t s = (size_t)startStep;
  const AEType startElement = s < task->startElements.size() ? task->startElements[s] : 0;
  int32_t recipe[4] = {0, 0, 0, 0};
  if (s < task->baseElements.size())
    for (size_t b = 0; b < 4 && b < task->baseElements[s].size(); ++b) recipe[b] = task->baseElements[s][b];
  ++startStep;
  bool handedOut = false;
  int slot = -1;
  std::vector<Vec2> path;
  const FloatRect slotSize = slots.empty() ? centreRect : slots[0];
  for (int b = 1; b <= 4; ++b) {
    const int32_t units = recipe[b - 1];
    if (units == 0) continue;
    if (AFElement* row = b - 1 < (int)baseRow.size() ? baseRow[b - 1].get() : nullptr)
      row->count = std::max(0, row->count - units);
    const bool first = !handedOut;
    handedOut = true;
    if (first) {
      // Only the first nonzero recipe entry picks a slot: the tutorial's slot if valid, otherwise
      // ChooseFreeSlot. The later carriers of the step fly to the same slot.
      slot = tutorial->SlotFor(startElement);
      if (slot < 0 || slot >= (int)slots.size()) {
        ChooseFreeSlot();
        slot = slotCursor;
      }
    }
    const FloatRect target = slot >= 0 && slot < (int)slots.size() ? slots[slot] : centreRect;
    BuildAlchemyPath(startReactionRect.Center(), target.Center(), 0, path);
    // A base start element is added to the group at once as a flying element, and only for the
    // first entry; later entries send nothing. Its flight end lets ChooseFreeSlot count its slot
    // as held.
    if (IsBaseElement(startElement)) {
      if (!first) continue;
      auto flying = std::make_unique<AFElement>(FindAlchemyElement(startElement));
      flying->rect = CentredRect(path.front(), slotSize.Width(), slotSize.Height());
      flying->count = 1;
      flying->SetFlight(path, 0.95f, 2);
      flying->scale = flying->scaleFrom = kFlyingStartScale;
      flying->scaleTo = 1.0f;
      CurrentGroup()->elements.push_back(std::move(flying));
    } else {
      const AEType carried = first ? startElement : 0;
      // Other start elements travel with the first carrier. Their slot is reserved until
      // AddReactionElement receives them, while later carriers carry element 0.
      if (carried != 0) reservedSlots.push_back(slot);
      services->ReactionFX(b, carried, slot, path, kCarrierTravelMs);
    }
  }
  return handedOut;
}

void AlchemyField::AddReactionElement(AEType element, int slot, bool playEffect) {
  if (element == 0) return;  // a carrier of base units only
  // Only one matching reservation is removed, so two carriers for the same slot each need their
  // own entry.
  auto reserved = std::find(reservedSlots.begin(), reservedSlots.end(), slot);
  if (reserved == reservedSlots.end()) {
    LogDebug("AddReactionElement: element %d for slot %d arrived after its board restarted, dropped\n", element,
             slot);
    return;
  }
  reservedSlots.erase(reserved);
  AFReactionSettings* group = CurrentGroup();
  if (!group) return;
  auto created = std::make_unique<AFElement>(FindAlchemyElement(element));
  created->rect = slot >= 0 && slot < (int)slots.size() ? slots[slot] : centreRect;
  created->count = 1;
  const Vec2 centre = created->rect.Center();
  // The name is copied before the move, since created is empty afterwards.
  const std::string name = created->element ? created->element->name : "";
  group->elements.push_back(std::move(created));
  if (playEffect && !IsBaseElement(element)) services->ElementCreateFX(centre, false, name);
}

// ---- Hints and boosters ----

int AlchemyField::FindHintReaction() const {
  const AlchemyLevel::ALReactionSettings* task = CurrentTaskSettings();
  const AFReactionSettings* group = CurrentGroup();
  if (!task || !group) return 0;
  std::vector<int32_t> recipe;
  // The hint is the last recipe key, walking from the back, that some pair now on the board can
  // make; it is 0 when no pair can make one.
  CollectRecipeReactions(task->finalElement, recipe);
  std::set<int> pairs;
  const auto& elements = group->elements;
  for (size_t i = 0; i < elements.size(); ++i)
    for (size_t j = i + 1; j < elements.size(); ++j) pairs.insert(MakeReactionKey(elements[i]->Index(), elements[j]->Index()));
  for (auto key = recipe.rbegin(); key != recipe.rend(); ++key)
    if (pairs.count(*key)) return *key;
  return 0;
}

void AlchemyField::UseActiveBooster() {
  const int booster = GetActiveBooster();
  if (HasBoosterRule(booster, BoosterRule::kRestartLevel)) {
    SetupLevel();
    StartLevel();
  } else if (HasBoosterRule(booster, BoosterRule::kNextReaction)) {
    // The key is split into the indexes key / 1000 and key % 1000. For 2003 it needs an element of
    // index 2 and a different one of index 3; for 2002 it needs two separate index-2 elements.
    const int key = FindHintReaction();
    AFReactionSettings* group = CurrentGroup();
    AFElement *a = nullptr, *b = nullptr;
    if (key != 0 && group) {
      for (auto& element : group->elements)
        if (!a && element->Index() == key / 1000) a = element.get();
      for (auto& element : group->elements)
        if (element.get() != a && element->Index() == key % 1000) {
          b = element.get();
          break;
        }
    }
    if (a && b) {
      heldElement = a;
      dropTarget = b;
      a->held = b->held = true;
      // The pair is handled as a drag of a onto b, so it goes through the same decision and
      // release steps a player's drop would.
      Decide();
      ReleaseHeld();
    }
  }
  // The booster is reported as used even when no pair was found.
  services->BoosterUsed(booster);
  if (tutorial->StepRunning()) tutorial->Advance(GetTutorialTextKey());
  NextState();
}

// ---- End movements ----

void AlchemyField::SendFinalElementToGoal() {
  AFReactionSettings* group = CurrentGroup();
  if (!group || !group->finalElement) return;
  AFElement& element = *group->finalElement;
  // With no usable mount rectangle for this task, the goal becomes an element-sized rectangle
  // centred on the board's top edge.
  FloatRect goal = currentTask < goalMountRects_.size() ? goalMountRects_[currentTask] : FloatRect();
  if (goal.Width() <= 0 || goal.Height() <= 0)
    goal = CentredRect({bounds.Center().x, bounds.y0}, element.rect.Width(), element.rect.Height());
  const Vec2 from = element.rect.Center(), to = goal.Center();
  element.SetFlight({from, EdgePoint(bounds, from, to, IsLandscape()), to}, 1.0f, 0);
  element.scaleFrom = 1.0f;
  const float w = element.rect.Width(), h = element.rect.Height();
  // The element shrinks to fit the goal by the smaller ratio. For example, a 100×80 element and a
  // 50×60 goal give min(0.5, 0.75) = 0.5.
  element.scaleTo = w > 0 && h > 0 ? std::min(goal.Width() / w, goal.Height() / h) : 1.0f;
}

void AlchemyField::GatherFinalElements() {
  const Vec2 centre = bounds.Center();
  const bool landscape = IsLandscape();
  for (size_t i = 0; i < groups.size(); ++i) {
    if (groups[i].elements.empty()) continue;
    AFElement& newest = *groups[i].elements.back();
    Vec2 to = centre;
    // With exactly two groups, their last elements are set one element width left and right of the
    // centre so they do not overlap.
    if (groups.size() == 2) to.x += (i == 0 ? -1.0f : 1.0f) * newest.rect.Width();
    const Vec2 from = newest.rect.Center();
    newest.SetFlight({from, EdgePoint(bounds, from, to, landscape), to}, 1.0f, 0);
    // The scale stays at its current value throughout the flight.
    newest.scaleFrom = newest.scaleTo = newest.scale;
  }
}

// ---- Headless layout ----

void AlchemyField::PlacePanel(std::vector<FloatRect> slotRects, const FloatRect* centre, const FloatRect* circle,
                              Texture* circleTexture) {
  slots = std::move(slotRects);
  // Slots are always replaced, while the centre and the decoration are kept when null is passed.
  if (centre) centreRect = *centre;
  if (circle) {
    decorationRect = *circle;
    decorationTexture = circleTexture;
  }
}

void AlchemyField::LayOutRing(const FloatRect& board, int slotCount) {
  bounds = board;
  const Vec2 c = board.Center();
  const float side = std::min(board.Width(), board.Height());
  // For a 500×400 board, side is 400, which gives slots 72 wide on a radius of 144. With 4 slots
  // they lie at the top, left, bottom and right.
  const float size = side * 0.18f, radius = side * 0.36f;
  centreRect = CentredRect(c, size, size);
  slots.clear();
  // Counter-clockwise on the screen from the top, the order the fanned-area rule favours.
  for (int i = 0; i < slotCount; ++i) {
    const float angle = -kPi / 2 - 2 * kPi * i / slotCount;
    slots.push_back(CentredRect({c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)}, size, size));
  }
}
