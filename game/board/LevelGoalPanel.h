#pragma once
// The level-goal panel: one icon per goal part with what is left to do, or a tick when the part
// is done. Flights aim at its parts.
#include <vector>

#include "Platform/Types.h"
#include "game/core/gui/WrappedText.h"

class LevelGoalPanel {
 public:
  // The shift that places a row of `partCount` parts: (0, 0) unless the layout has more
  // rectangles than parts.
  Vec2 GetLayoutOffset(int32_t partCount) const;
  // Every layout rectangle shifted by the offset for `partCount`.
  void GetPartRects(int32_t partCount, std::vector<FloatRect>& out) const;
  // The current level's goal parts, part i into rectangle i, in `tint`.
  void Draw(const Color& tint);

  // The counters and names the last Draw placed: part index, text, the rectangle it was fitted to.
  struct Label {
    size_t part;
    FittedText text;
    FloatRect rect;
  };
  std::vector<Label> labels;

  bool hasLayout = false;
  std::vector<FloatRect> layoutRects;  // the parts' places, from the scene's layout

 private:
  std::vector<FloatRect> rects_;  // reused by Draw
};

// The panel flights aim at: the game scene's, or another scene's while that one shows it.
// Null when no scene shows one (headless runs): flights then end where they start.
LevelGoalPanel* FlightGoalPanel();
void SetFlightGoalPanel(LevelGoalPanel* panel);
