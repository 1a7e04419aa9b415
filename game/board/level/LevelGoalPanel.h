#pragma once
// The level-goal panel: one icon per goal part with what is left to do, or a tick when the part
// is done. Flights aim at its parts.
#include <string>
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
  // The current level's goal parts, part i into rectangle i, in `tint`. A part with a label
  // rectangle has its text there (fitted to it), else over its icon.
  void Draw(const Color& tint);

  // The parts' places, from the scene's layout; `labels` (optional) per part, where its text
  // goes instead of over the icon. No places: no layout.
  void Place(std::vector<FloatRect> parts, std::vector<FloatRect> labels = {});
  bool HasLayout() const { return !layoutRects_.empty(); }
  const std::vector<FloatRect>& LayoutRects() const { return layoutRects_; }
  const std::vector<FloatRect>& LabelRects() const { return labelRects_; }

  // The counters and names the last Draw placed: part index, text, the rectangle it was fitted to.
  struct Label {
    size_t part;
    FittedText text;
    FloatRect rect;
  };
  const std::vector<Label>& Labels() const { return labels_; }
  // The own marks (a daemon's tier pips) of the icons the last Draw placed: part index, where.
  struct Mark {
    size_t part;
    FloatRect rect;
  };
  const std::vector<Mark>& Marks() const { return marks_; }

 private:
  std::vector<FloatRect> layoutRects_;
  std::vector<FloatRect> labelRects_;
  std::vector<Label> labels_;
  std::vector<Mark> marks_;
  std::vector<FloatRect> rects_;  // reused by Draw
};

// What a goal part still asks for as its panel shows it: the number left; on a chain-task level
// ("Mode" 4) the length of the chain it takes, followed by "+" ("5+": a chain of at least five).
WString GoalCountText(int32_t mode, int32_t left);
// The widest count a part of `required` shows (its digits as zeros), which sets its panel's size.
WString GoalCountReference(int32_t mode, int32_t required);
// The scale at which `reference` fits `place` with the current font; over an icon no larger than
// three digits filling the icon's width. 0 when there is nothing to fit.
float GoalCountScale(const WString& reference, const FloatRect& place, bool overIcon);
// Whether the counts of a panel with these icons (empty for an element) stand under their icons:
// one icon has no room for its count over it (a score goal's star, a mark of its own).
bool GoalCountsUnderIcons(const std::vector<std::string>& iconNames);

// Whether a goal icon carries a mark of its own (a stone goal's board picture, a daemon's tier in
// pips): a count over it would hide it.
bool GoalIconCarriesMark(const std::string& iconName);
// Where the own mark of a marked icon drawn in `icon` stands (a daemon's pips).
FloatRect GoalIconMarkRect(const FloatRect& icon);
// A marked icon's goal place split in two, the icon above and its count below, both inside
// `place`: the count never stands over the icon's mark.
struct GoalIconAndCount {
  FloatRect icon;
  FloatRect count;
};
GoalIconAndCount SplitMarkedGoal(const FloatRect& place);

// The panel flights aim at: the game scene's, or another scene's while that one shows it.
// Null when no scene shows one (headless runs): flights then end where they start.
LevelGoalPanel* FlightGoalPanel();
void SetFlightGoalPanel(LevelGoalPanel* panel);
