#pragma once
// One element picture on the alchemy board: an element lying in a slot, one flying along a path,
// or a base-row element showing how many units of a base element are left. It owns a pooled
// skeleton of the element (safe without one: headless runs, missing art), a rectangle, a flight
// along a Bezier spline, a scale and a name label.
#include <memory>
#include <string>
#include <vector>

#include "Engine/Math/BezierSpline.h"
#include "Platform/Types.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/core/gui/WrappedText.h"

class SkeletalAnimation;

// Animation indices of an element (names in GetElementAnimationNames).
enum AFAnimation : int {
  kAFIdle = 0,
  kAFIdle2 = 1,
  kAFSelect = 2,
  kAFScaleUp = 3,
  kAFScaleDown = 4,
  kAFNoReaction = 5,
  kAFCongratulationActivate = 6,
  kAFCongratulationActive = 7,
  kAFCongratulationDeactivate = 8,
  kAFComplete = 9,
  kAFInterscene = 10,
};
constexpr int kAFAnimationCount = 11;

class AFElementAnimation {
 public:
  const AlchemyElement* element = nullptr;
  int index = -1;  // current animation, -1 none yet
  bool loop = false;
  int pending = -1;  // played on the next update, -1 none
  bool pendingLoop = false;
  SkeletalAnimation* skeleton = nullptr;  // from the pool; null without art
};

class AFElement {
 public:
  const AlchemyElement* element = nullptr;
  FloatRect rect;
  bool selected = false;
  bool held = false;
  Vec2 dragPoint;
  Vec2 grabOffset;
  int count = 0;
  BezierSpline flight;
  float scale = 1.0f;
  float scaleFrom = 1.0f;
  float scaleTo = 1.0f;
  std::unique_ptr<AFElementAnimation> animation;
  // A row of the alchemy log: no pooled skeleton, only the name under the row's icon.
  bool logDisplay = false;

  explicit AFElement(const AlchemyElement* element, bool logDisplay = false);
  ~AFElement();
  AFElement(const AFElement&) = delete;
  AFElement& operator=(const AFElement&) = delete;

  AEType Index() const { return element ? element->index : 0; }
  bool IsFlying() const { return !flight.points.empty(); }
  Vec2 Centre() const { return GetRect().Center(); }
  // While held and not flying: the element's size centred on drag point + grab offset.
  FloatRect GetRect() const;
  // Where its name is drawn (below it); empty without a skeleton.
  FloatRect GetLabelRect() const;
  // Keeps the size, moves the centre.
  void SetCentre(Vec2 centre);

  // Pending animation, landing at the spline's rangeEnd, then the path point and the scale.
  void Update(float stateProgress);
  // Replaces the path (rangeStart 0).
  void SetFlight(const std::vector<Vec2>& points, float rangeEnd = 1.0f, int easingMode = 0);
  void EndFlight(bool snapToEnd);
  // Stops where it is: path cleared, scale 1, "idle" looping.
  void StopFlight() { EndFlight(false); }
  void SetFlightProgress(float stateProgress);

  // Indices from 11 on change nothing. Returns the animation's length in ms (0 without art).
  float PlayAnimation(int index, bool loop, float durationMs = 0);
  // A non-looping animation ended (the skeleton's completion, or a test).
  void OnAnimationEnd();
  void StartCongratulation();
  void StartComplete(float newScale);
  int CurrentAnimation() const { return animation ? animation->index : -1; }

  void PlaceAnimation(Vec2 offset = {});
  void DrawAnimation();
  // The name in its slot below the element; returns where it went (scale 0: not drawn).
  FittedText DrawLabel();
  // The localised name fitted into `rect` (grown to its height, shrunk to its width, larger
  // while held) and drawn there: board style (onBoard) or pop-up style.
  FittedText DrawName(const FloatRect& rect, const Color& colour, bool onBoard);
  // Name (and count when above 1), as the label shows it.
  WString LabelText() const;
  FloatRect GetSlotRect(const std::string& slotName) const;
  // Gives the playing skeleton away (an effect carries it on); the element no longer draws,
  // plays or frees it. Null without one.
  SkeletalAnimation* HandOverSkeleton();

 private:
  void ReleaseSkeleton();
};

// Outline colour and width of a name label: on the board, or in a pop-up.
struct AFLabelStyle {
  Color outline;
  float outlineWidth;
};
AFLabelStyle AFLabelStyleFor(bool onBoard);
