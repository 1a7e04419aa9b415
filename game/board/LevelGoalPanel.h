#pragma once
// The level-goal panel: one icon per goal part with what is left to do. Flights aim at its parts.
#include <vector>

#include "Platform/Types.h"

class LevelGoalPanel {
 public:
  // The shift that places a row of `partCount` parts.
  Vec2 GetLayoutOffset(int32_t partCount) const;
  // Every layout rectangle shifted by the offset for `partCount`.
  void GetPartRects(int32_t partCount, std::vector<FloatRect>& out) const;

  bool hasLayout = false;
  std::vector<FloatRect> layoutRects;  // the parts' places, from the scene's layout
};

// The panel flights aim at: the game scene's, or another scene's while that one shows it.
// Null when no scene shows one (headless runs): flights then end where they start.
LevelGoalPanel* FlightGoalPanel();
void SetFlightGoalPanel(LevelGoalPanel* panel);
