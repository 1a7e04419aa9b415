#pragma once
// Paths along which tiles move: a polyline walked by the board state's progress (0..1), never by
// milliseconds. A move takes the share `span` of the state from the share `start` on.
#include <vector>

#include "Platform/Types.h"

class Interpolation {
 public:
  std::vector<Vec2> points;
  float span = 1.0f;   // share of the state's progress the move takes
  float start = 0.0f;  // share of the state's progress gone by before the move starts

  virtual ~Interpolation() = default;
  // The move's own progress 0..1 at the state's progress; a zero or negative span is complete.
  virtual float GetProgress(float stateProgress) const;
  // The point at GetProgress(stateProgress) of the polyline's length.
  virtual Vec2 GetValue(float stateProgress) const;

  float Length() const;
  // The point at `fraction` (0..1) of the length; the first point when there is nothing to walk.
  Vec2 PointAt(float fraction) const;

 protected:
  // min((stateProgress - start) / span, 1), never below 0.
  float LinearFraction(float stateProgress) const;
};

class LinearInterpolation : public Interpolation {};

class SquareInterpolation : public Interpolation {
 public:
  float GetProgress(float stateProgress) const override;
};
