/*
 * Keeps the panel that flights aim at in a file-level pointer, and builds part rectangles by
 * shifting each layout rectangle by the layout offset.
 */
#include "game/board/LevelGoalPanel.h"

namespace {
LevelGoalPanel* flightPanel = nullptr;
}

Vec2 LevelGoalPanel::GetLayoutOffset(int32_t partCount) const {
  (void)partCount;
  return {0, 0};
}

void LevelGoalPanel::GetPartRects(int32_t partCount, std::vector<FloatRect>& out) const {
  out.clear();
  Vec2 offset = GetLayoutOffset(partCount);
  for (FloatRect r : layoutRects) {
    r.x0 += offset.x;
    r.x1 += offset.x;
    r.y0 += offset.y;
    r.y1 += offset.y;
    out.push_back(r);
  }
}

LevelGoalPanel* FlightGoalPanel() { return flightPanel; }
void SetFlightGoalPanel(LevelGoalPanel* panel) { flightPanel = panel; }
