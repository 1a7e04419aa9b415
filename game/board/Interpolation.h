#pragma once
// Paths along which tiles move: a polyline walked by the fraction of its length that the
// progress of the elapsed time gives.
#include <vector>

#include "Platform/Types.h"

class Interpolation {
 public:
  std::vector<Vec2> points;
  float duration = 1.0f;
  float delay = 0.0f;  // the move starts once t passes it

  virtual ~Interpolation() = default;
  // Progress 0..1 at time t; a zero or negative duration is already complete.
  virtual float GetProgress(float t) const;
  // The point at GetProgress(t) of the polyline's length.
  virtual Vec2 GetValue(float t) const;

  float Length() const;
  // The point at `fraction` (0..1) of the length; the first point when there is nothing to walk.
  Vec2 PointAt(float fraction) const;

 protected:
  // min((t - delay) / duration, 1), never below 0.
  float LinearFraction(float t) const;
};

class LinearInterpolation : public Interpolation {};

class SquareInterpolation : public Interpolation {
 public:
  float GetProgress(float t) const override;
};
