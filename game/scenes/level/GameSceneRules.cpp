/*
 * Pure rule and layout helpers for a level scene, sharing no state. The rule helpers decide
 * whether a level ran to its end, how many stars a score earns, which scene follows, which text
 * keys, badges and animation names to show, and when to hint at buying more. The layout helpers
 * turn screen, panel and goal rectangles into places for HUD pieces. A few build on one another:
 * ScoreSegmentFill uses StarsForScore, FitBadge uses BadgeRingHalfWidth, and FittedToColumn
 * applies the ColumnFit that FitColumnUnderCounter returns. Several row spreaders share one
 * scheme: push right off left limits, then back left off right limits.
 */
#include "game/scenes/level/GameSceneRules.h"

#include <algorithm>
#include <limits>
#include <cmath>

#include "Engine/Math/RectUtil.h"
#include "Engine/Text/StringUtils.h"
#include "game/core/events/LevelSnapshot.h"

namespace game_rules {

namespace {
// A move limit above this makes LevelRanToEnd judge the level by goalReached alone, ignoring time
// and moves.
constexpr int32_t kScoreTargetMoves = 1000;
// In this mode and kModeChainTasks, ShownGoalParts counts tasks to show instead of goal parts.
constexpr int32_t kModeChipTasks = 2;
constexpr int32_t kModeChainTasks = 4;
// The number of score digit controls; ScoreDigitControls never names more than this.
constexpr int32_t kScoreSlots = 6;
}  // namespace

// The checks run in order: a move limit above kScoreTargetMoves, then any positive time limit,
// then moves. For example, timeLimit 60 with timeUsed 60 gives true, and moveLimit 20 with
// movesUsed 19 gives false. The negated comparison also gives true when the difference is NaN.
bool LevelRanToEnd(int32_t moveLimit, float timeLimit, float timeUsed, int32_t movesUsed, bool goalReached) {
  if (moveLimit > kScoreTargetMoves) return goalReached;
  if (timeLimit > 0) return !(timeLimit - timeUsed > 0);
  return !(moveLimit - movesUsed > 0);
}

// Thresholds are tried from gold down, and a score equal to a threshold earns it. With
// 100/400/800, a score of 500 gives 2 and 99 gives 0.
int32_t StarsForScore(int32_t score, int32_t complete, int32_t silver, int32_t gold) {
  if (score >= gold) return 3;
  if (score >= silver) return 2;
  if (score >= complete) return 1;
  return 0;
}

// Type 1 levels return to the map whether won or lost. Type 0 level 1 returns to the map only when
// won with a board.
EndScene ChooseEndScene(int32_t levelNumber, int32_t levelType, bool hasBoard, bool won) {
  if (levelType == 1) return EndScene::kMap;
  if (hasBoard && won && levelNumber == 1 && levelType == 0) return EndScene::kMap;
  return EndScene::kLevelEnd;
}

// Being stuck outranks the limit that ran out. Otherwise the time key is chosen whenever the level
// has a positive time limit.
const char* LostReasonKey(int32_t exitReason, float timeLimit) {
  if (exitReason == (int32_t)LevelExitReason::NoPossibleMoves) return "levelend_failed_stuck";
  return timeLimit > 0 ? "levelend_failed_time" : "levelend_failed_moves";
}

// Example: mode 2, tasksToShow 3, taskState 2 and a required score give 3 + 1 + 1 = 5. A negative
// partCount is clamped to 0.
int32_t ShownGoalParts(int32_t mode, int32_t partCount, int32_t tasksToShow, int32_t taskState, bool scoreRequired) {
  int32_t n = partCount;
  if (mode == kModeChipTasks || mode == kModeChainTasks) {
    n = tasksToShow;
    if (taskState != 0 && taskState != 1) ++n;
  }
  if (scoreRequired) ++n;
  return std::max(n, 0);
}

// Names come out units first, counting down from the highest slot index. A score of 4521 has 4
// digits and gives rect_score5, rect_score4, rect_score3, rect_score2. A negative score counts as
// one digit.
std::vector<std::string> ScoreDigitControls(int32_t score) {
  int32_t digits = 1;
  for (int64_t v = score; v >= 10; v /= 10) ++digits;
  digits = std::min(digits, kScoreSlots);  // a seventh digit has no slot
  std::vector<std::string> names;
  for (int32_t i = kScoreSlots - 1; i >= kScoreSlots - digits; --i) names.push_back("rect_score" + std::to_string(i));
  return names;
}

// Each segment is the stretch between two stars. Passed segments return 2 and unreached ones
// return -1. The current one returns the share of its span covered. With thresholds 100/400/800
// and a score of 250, s is 1 and segment 1 gives (250 - 100) / 300 = 0.5. Once all three stars are
// earned, segment 3 returns 1.
float ScoreSegmentFill(int32_t segment, int32_t score, int32_t complete, int32_t silver, int32_t gold) {
  const int32_t t[4] = {0, complete, silver, gold};
  const int32_t s = StarsForScore(score, complete, silver, gold);
  if (segment < s) return 2.0f;
  if (segment > s) return -1.0f;
  if (s >= 3) return 1.0f;
  const int32_t span = t[s + 1] - t[s];
  // Equal or reversed thresholds would divide by zero or a negative span, so the segment counts as
  // full.
  if (span <= 0) return 1.0f;
  return std::clamp((float)(score - t[s]) / (float)span, 0.0f, 1.0f);
}

// Rounds to the nearest second and never goes below zero: 60 - 12.4 = 47.6 gives floor(48.1) = 48.
int32_t TimeLeftSeconds(float timeLimit, float timeUsed) {
  return std::max(0, (int32_t)std::floor(timeLimit - timeUsed + 0.5f));
}

ClockPlaces TimedClockPlaces(const FloatRect& mount) {
  // In shares of the mount's half size about its centre: the dial's square (its face's circle 0.82
  // of the square) stands in the upper part, the text's place below the centre, its corners inside
  // the mount's rim.
  const Vec2 c = mount.Center();
  // fabs lets a mount with swapped corners give the same halves.
  const float hx = std::fabs(mount.Width()) / 2, hy = std::fabs(mount.Height()) / 2;
  auto part = [&](float x0, float y0, float x1, float y1) {
    return FloatRect(c.x + x0 * hx, c.y + y0 * hy, c.x + x1 * hx, c.y + y1 * hy);
  };
  return {part(-0.34f, -0.78f, 0.34f, -0.1f), part(-0.6f, -0.02f, 0.6f, 0.52f)};
}

// Lays out min(count, slots) goals, centred on middle and spaced as far apart as the first two
// slots. Each is sized from the first slot's width and top. With a width of 100, half is 43, rim 8
// and inner 70. The icon runs from top+8 to top+78, the label from top+81 to top+117, and the
// backing from top to top+125, 86 wide.
std::vector<IntroGoalPlace> IntroGoalPlaces(const std::vector<FloatRect>& slots, int count, float middle) {
  // Shares of a slot's width: the gap kept on either side of a backing, the backing's rim, the
  // count's band under the icon and the room between them.
  constexpr float kGap = 0.07f, kRim = 0.08f, kLabel = 0.36f, kSpace = 0.03f;
  std::vector<IntroGoalPlace> out;
  const int n = std::min<int>(count, (int)slots.size());
  if (n <= 0) return out;
  const float width = std::fabs(slots[0].Width());
  // With a single slot there is no neighbour to measure, so the pitch is 1.1 slot widths.
  const float pitch = slots.size() > 1 ? std::fabs(slots[1].Center().x - slots[0].Center().x) : width * 1.1f;
  const float top = std::min(slots[0].y0, slots[0].y1);
  // Example: n 3, pitch 110 and middle 500 give centres 390, 500 and 610.
  const float first = middle - (n - 1) * pitch / 2;
  for (int k = 0; k < n; ++k) {
    const float cx = first + k * pitch;
    const float half = width * (0.5f - kGap);
    const float rim = width * kRim, inner = 2 * (half - rim);
    IntroGoalPlace place;
    place.icon = FloatRect(cx - inner / 2, top + rim, cx + inner / 2, top + rim + inner);
    place.label = FloatRect(cx - inner / 2, place.icon.y1 + width * kSpace, cx + inner / 2,
                            place.icon.y1 + width * (kSpace + kLabel));
    place.back = FloatRect(cx - half, top, cx + half, place.label.y1 + rim);
    out.push_back(place);
  }
  return out;
}

// Groups buttons into rows, shrinks them so the rows and the badge bands fit the face's height,
// and centres the stack vertically. Badge centres sit under each row. On empty buttons, a
// non-positive band or a flat face, the buttons come back unchanged with zero badge points.
BadgeRoom StackButtonsOverBadges(const std::vector<FloatRect>& buttons, const std::vector<bool>& badged,
                                 const FloatRect& face, float band) {
  BadgeRoom out{buttons, std::vector<Vec2>(buttons.size())};
  if (buttons.empty() || !(band > 0) || !(face.Height() > 0)) return out;
  // Rows in order down the panel.
  std::vector<size_t> order(buttons.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return buttons[a].Center().y < buttons[b].Center().y; });
  std::vector<std::vector<size_t>> rows;
  for (size_t i : order) {
    if (!rows.empty()) {
      const FloatRect& last = buttons[rows.back().front()];
      // A button joins the current row when its centre lies within half the row's first button's
      // height of that button's centre.
      if (std::fabs(buttons[i].Center().y - last.Center().y) < std::fabs(last.Height()) / 2) {
        rows.back().push_back(i);
        continue;
      }
    }
    rows.push_back({i});
  }
  const float toBand = band / 5, toRow = band / 4;
  float tall = 0, fixed = 0;
  std::vector<float> heights;
  std::vector<bool> withBand;
  for (const std::vector<size_t>& row : rows) {
    float h = 0;
    bool b = false;
    // A row counts as badged when any of its buttons is; buttons past the end of badged count as
    // unbadged.
    for (size_t i : row) h = std::max(h, std::fabs(buttons[i].Height())), b = b || (i < badged.size() && badged[i]);
    heights.push_back(h);
    withBand.push_back(b);
    tall += h;
    fixed += b ? toBand + band : 0;
  }
  // rows is non-empty here because buttons is, so the count minus one cannot wrap.
  fixed += toRow * (float)(rows.size() - 1);
  // Only button heights scale; bands and row gaps stay fixed. Face 400, fixed 100 and tall 500
  // give a scale of 0.6. When fixed alone exceeds the face, the scale is 0.
  const float scale = tall > 0 ? std::clamp((face.Height() - fixed) / tall, 0.0f, 1.0f) : 1.0f;
  float y = face.y0 + std::max(0.0f, (face.Height() - fixed - scale * tall) / 2);
  for (size_t r = 0; r < rows.size(); ++r) {
    const float h = heights[r] * scale;
    for (size_t i : rows[r]) {
      // Each button keeps its x centre and is centred in its row's scaled height. Its badge sits
      // toBand plus half a band below the row. Unbadged rows get a badge point too, but y skips
      // their band.
      const Vec2 c(buttons[i].Center().x, y + h / 2);
      const float hw = std::fabs(buttons[i].Width()) * scale / 2, hh = std::fabs(buttons[i].Height()) * scale / 2;
      out.buttons[i] = FloatRect(c.x - hw, c.y - hh, c.x + hw, c.y + hh);
      out.badges[i] = Vec2(c.x, y + h + toBand + band / 2);
    }
    y += h + (withBand[r] ? toBand + band : 0) + toRow;
  }
  return out;
}

// Places a row of buttons, some with badges (a positive badge half), inside [x0, x1] and their
// badges inside [badgeX0, badgeX1]. It shrinks badges and then buttons until the row fits, and
// moves the centres as little as the two passes allow. The results are written back in input
// order. With no items, the input centres and scales of 1 are returned.
BadgeRow SpreadBadgedRow(const std::vector<float>& centres, const std::vector<float>& buttonHalves,
                         const std::vector<float>& badgeHalves, float buttonGap, float badgeGap, float x0, float x1,
                         float badgeX0, float badgeX1, float leastBadgeScale) {
  BadgeRow out{centres, 1.0f, 1.0f};
  const size_t n = std::min({centres.size(), buttonHalves.size(), badgeHalves.size()});
  if (n == 0) return out;
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return centres[a] < centres[b]; });
  const float inf = std::numeric_limits<float>::infinity();
  // The scales: the buttons' and the badges'.
  struct Scale {
    float button, badge;
  };
  auto button = [&](size_t i, Scale k) { return k.button * buttonHalves[order[i]]; };
  auto badge = [&](size_t i, Scale k) { return k.badge * badgeHalves[order[i]]; };
  auto badged = [&](size_t i) { return badgeHalves[order[i]] > 0; };
  // Where the i-th from the left may stand, its badge included.
  auto lowest = [&](size_t i, Scale k) {
    // An unbadged item's badge limit is -inf, so only its button limits it.
    return std::max(x0 + button(i, k), badged(i) ? badgeX0 + badge(i, k) : -inf);
  };
  auto highest = [&](size_t i, Scale k) {
    return std::min(x1 - button(i, k), badged(i) ? badgeX1 - badge(i, k) : inf);
  };
  // Pushed right off the room's left ends, the left neighbour and the badge before (a badge passes
  // under a button without one: the bands lie under the buttons).
  auto forward = [&](std::vector<float>& x, Scale k) {
    size_t last = n;
    for (size_t i = 0; i < n; ++i) {
      x[i] = std::max(x[i], lowest(i, k));
      if (i > 0) x[i] = std::max(x[i], x[i - 1] + button(i - 1, k) + button(i, k) + buttonGap);
      if (!badged(i)) continue;
      // last is the nearest badged item to the left, so badges keep badgeGap from each other
      // across unbadged buttons between them.
      if (last < n) x[i] = std::max(x[i], x[last] + badge(last, k) + badge(i, k) + badgeGap);
      last = i;
    }
  };
  // Then back left off the right ends, the right neighbour and the badge after.
  auto backward = [&](std::vector<float>& x, Scale k) {
    size_t next = n;
    for (size_t i = n; i-- > 0;) {
      x[i] = std::min(x[i], highest(i, k));
      if (i + 1 < n) x[i] = std::min(x[i], x[i + 1] - button(i + 1, k) - button(i, k) - buttonGap);
      if (!badged(i)) continue;
      if (next < n) x[i] = std::min(x[i], x[next] - badge(next, k) - badge(i, k) - badgeGap);
      next = i;
    }
  };
  // The row fits when its least places, all pushed from the left, stay in the room.
  auto fits = [&](Scale k) {
    std::vector<float> least(n, -inf);
    forward(least, k);
    for (size_t i = 0; i < n; ++i)
      if (least[i] > highest(i, k) + 1e-3f) return false;
    return true;
  };
  // The largest scale in [lo, 1] at which the row fits (lo when none).
  auto largest = [&](float lo, auto scaleAt) {
    if (fits(scaleAt(1.0f))) return 1.0f;
    float hi = 1.0f;
    // Thirty halvings narrow the range far below a visible difference. If no tried scale fits, lo
    // stays at the lower bound.
    for (int i = 0; i < 30; ++i) {
      const float mid = (lo + hi) / 2;
      (fits(scaleAt(mid)) ? lo : hi) = mid;
    }
    return lo;
  };
  // The badges give way first, as far as `leastBadgeScale`; then buttons and badges together.
  Scale k{1.0f, 1.0f};
  // leastBadgeScale is capped at 1, so values above it leave the badges at full size.
  k.badge = largest(std::min(leastBadgeScale, 1.0f), [](float s) { return Scale{1.0f, s}; });
  if (!fits(k)) {
    const float badge = k.badge;
    // Buttons and badges then shrink together down to 0.1, with badges keeping their already
    // reduced ratio. If nothing fits, 0.1 is used.
    const float both = largest(0.1f, [&](float s) { return Scale{s, s * badge}; });
    k = Scale{both, both * badge};
  }
  std::vector<float> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = centres[order[i]];
  forward(x, k);
  // The backward pass runs last, so where a left limit and a right limit conflict, the right ones
  // win.
  backward(x, k);
  for (size_t i = 0; i < n; ++i) out.centres[order[i]] = x[i];
  out.buttonScale = k.button;
  out.badgeScale = k.badge;
  return out;
}

// Normalises the corners, then insets by 8/128 of the width on each side and 8/256 of the height.
// A 128 by 256 panel loses 8 on every side.
FloatRect ActionPanelFace(const FloatRect& panel) {
  const float x0 = std::min(panel.x0, panel.x1), x1 = std::max(panel.x0, panel.x1);
  const float y0 = std::min(panel.y0, panel.y1), y1 = std::max(panel.y0, panel.y1);
  const float rx = (x1 - x0) * 8.0f / 128.0f, ry = (y1 - y0) * 8.0f / 256.0f;
  return FloatRect(x0 + rx, y0 + ry, x1 - rx, y1 - ry);
}

// Clears both outputs first, so bad input leaves them empty. A column at least as tall as it is
// wide stacks the goals downward; a wider one lays them out as a bar. Neither branch checks that
// the goals fit the column.
void AlchemyGoalPlaces(const FloatRect& column, Vec2 iconSize, int count, std::vector<FloatRect>& icons,
                       std::vector<FloatRect>& labels) {
  icons.clear();
  labels.clear();
  const float w = iconSize.x, h = iconSize.y;
  if (count <= 0 || w <= 0 || h <= 0) return;
  // The name's strip under the icon, the gap to the next goal and the margin at the column's
  // rounded end, in icon heights (widths along a bar).
  constexpr float kLabel = 0.32f, kGap = 0.25f, kEnd = 0.35f;
  const float labelH = h * kLabel;
  if (column.Height() >= column.Width()) {
    const float cx = column.Center().x, margin = column.Width() * 0.08f;
    float y = column.y0 + h * kEnd;
    for (int i = 0; i < count; ++i) {
      icons.emplace_back(cx - w / 2, y, cx + w / 2, y + h);
      labels.emplace_back(column.x0 + margin, y + h, column.x1 - margin, y + h + labelH);
      // The step is icon, label and gap: with h 100 that is 100 + 32 + 25 = 157, and the first
      // icon starts 35 below the top.
      y += h + labelH + h * kGap;
    }
  } else {
    // Goals sit 1.6 icon widths apart. Their labels fill each pitch, less 0.05 widths at each end.
    const float pitch = w * 1.6f, top = column.Center().y - (h + labelH) / 2;
    float x = column.x0 + w * kEnd + pitch / 2;
    for (int i = 0; i < count; ++i) {
      icons.emplace_back(x - w / 2, top, x + w / 2, top + h);
      labels.emplace_back(x - pitch / 2 + w * 0.05f, top + h, x + pitch / 2 - w * 0.05f, top + h + labelH);
      x += pitch;
    }
  }
}

int32_t MovesLeft(int32_t moveLimit, int32_t movesUsed) { return std::max(0, moveLimit - movesUsed); }

// Locked actions and alchemy levels never hint. Timed levels hint at 15 seconds or fewer. Other
// levels hint at 5 moves or fewer, and only when a move limit is set.
bool ShowBuyMoreHint(bool unlocked, bool alchemy, int32_t moveLimit, int32_t movesLeft, float timeLimit,
                     int32_t secondsLeft) {
  if (!unlocked || alchemy) return false;
  if (timeLimit > 0) return secondsLeft <= 15;
  return moveLimit > 0 && movesLeft <= 5;
}

// Example: a required score and no remaining tasks give "complete_task2_mt".
std::string TaskCompleteAnimationName(bool scoreRequired, int32_t remainingTasks) {
  std::string name = "complete_task";
  if (scoreRequired) name += "2";
  if (remainingTasks == 0) name += "_mt";
  return name;
}

// tally is taken by value, so deductions stay local. A need deducts from its tally only when fully
// met. With tally[2] of 5 and two needs of 3 on index 2, the parts are 5/3 and then 2/3. Bad
// indexes and non-positive counts add no part.
std::vector<ChainPreviewPart> ChainPreviewParts(std::vector<int32_t> tally, const std::vector<int32_t>& tallyIndexes,
                                                const std::vector<int32_t>& needed) {
  std::vector<ChainPreviewPart> parts;
  for (size_t k = 0; k < tallyIndexes.size() && k < needed.size(); ++k) {
    const int32_t index = tallyIndexes[k];
    if (index < 0 || (size_t)index >= tally.size()) continue;
    const int32_t given = tally[index], need = needed[k];
    if (given <= 0 || need <= 0) continue;
    parts.push_back({index, given, need});
    if (given >= need) tally[index] -= need;
  }
  return parts;
}

// Gives "given/needed", for example "5/3".
WString ChainPreviewText(const ChainPreviewPart& part) {
  return Widen(std::to_string(part.given) + "/" + std::to_string(part.needed));
}

// A portrait screen (taller than wide) anchors at the bottom centre. Any other screen anchors at
// the right edge's middle.
Vec2 LayoutAnchor(Vec2 screen) {
  return screen.y > screen.x ? Vec2(screen.x / 2, screen.y) : Vec2(screen.x, screen.y / 2);
}

// Top centre on a portrait screen, left edge's middle otherwise.
Vec2 ScoreAnchor(Vec2 screen) { return screen.y > screen.x ? Vec2(screen.x / 2, 0) : Vec2(0, screen.y / 2); }

// Only a horizontal shift; the group keeps its height.
Vec2 CentredAcross(const FloatRect& group, const FloatRect& board) {
  return {board.Center().x - group.Center().x, 0};
}

// The board's bottom is used only when it lies below the goals; otherwise the screen's bottom is.
// Goals at 300, a board at 200 and a screen of 1000 give 650.
float IntroCharacterY(float goalsBottom, float boardBottom, float screenHeight) {
  const float bottom = boardBottom > goalsBottom ? boardBottom : screenHeight;
  return bottom > goalsBottom ? (goalsBottom + bottom) / 2 : goalsBottom;
}

// Returns an empty rect unless the board is wider than two cells and taller than one. The line is
// half a cell tall, inset one cell from each side, and centred 0.5 + 5/16 cells above the board's
// bottom. A cell of 64 gives a centre at y1 - 52.
FloatRect HurryLinePlace(const FloatRect& board, float cell) {
  if (!(board.Width() > 2 * cell) || !(board.Height() > cell) || !(cell > 0)) return {};
  constexpr float kBand = 5.0f / 16.0f;  // the frame's band outside the cells, of a cell
  const float centreY = board.y1 - (kBand + 0.5f) * cell;
  return FloatRect(board.x0 + cell, centreY - 0.25f * cell, board.x1 - cell, centreY + 0.25f * cell);
}

// Landscape screens scale by height over width: 1920 by 1080 gives 0.5625. Portrait screens use 1.
float AnimationScale(Vec2 screen) {
  if (screen.y > screen.x) return 1.0f;
  return screen.x > 0 ? screen.y / screen.x : 1.0f;
}

bool ActionBelongsToBoard(int32_t id, bool alchemy) { return IsBoardAction(id, alchemy); }

// The && keeps kBoosterKinds from being indexed by an id that IsInGameBooster rejects.
bool ActionNeedsTarget(int32_t id) { return IsInGameBooster(id) && kBoosterKinds[(size_t)id].targetCells > 0; }

// Example: 3 shown actions start at slot 5.
int32_t FirstActionSlot(int32_t shown) { return 8 - shown; }

float ActionFill(bool tutorialTarget, float refillProgress) {
  if (tutorialTarget) return 1.0f;
  return std::clamp(refillProgress, 0.0f, 1.0f);
}

// A tutorial target can be pressed with a count of zero, but a locked action cannot be pressed at
// all.
bool ActionPressAllowed(bool unlocked, uint32_t count, bool tutorialTarget) {
  return unlocked && (count > 0 || tutorialTarget);
}

// A count or tutorial target wins even when locked, and a tutorial target with no count shows "1".
// A countdown is clamped to the int32 range before formatting.
WString ActionBadge(bool unlocked, uint32_t count, bool tutorialTarget, bool countingDown, uint32_t secondsLeft) {
  if (count > 0 || tutorialTarget) return Widen(std::to_string(std::max<uint32_t>(count, 1)));
  if (!unlocked) return {};
  if (countingDown) return FormatTime((int32_t)std::min<uint32_t>(secondsLeft, 0x7fffffff));
  return u"0";
}

// Returns the shift that brings the union of rects inside the column less margin, one axis at a
// time. A box too big for an axis is centred on it instead. With a column from 0 to 100, a margin
// of 10 and a box from 95 to 115, the x shift is 90 - 115 = -25.
Vec2 ShiftIntoColumn(const std::vector<FloatRect>& rects, const FloatRect& column, float margin) {
  if (rects.empty() || column.Width() <= 0 || column.Height() <= 0) return {0, 0};
  FloatRect box = rects[0];
  for (const FloatRect& r : rects) UniteRects(box, r);
  auto axis = [margin](float lo, float hi, float from, float to) {
    if (hi - lo > to - from - 2 * margin) return (from + to) / 2 - (lo + hi) / 2;
    if (lo < from + margin) return from + margin - lo;
    if (hi > to - margin) return to - margin - hi;
    return 0.0f;
  };
  return {axis(box.x0, box.x1, column.x0, column.x1), axis(box.y0, box.y1, column.y0, column.y1)};
}

FloatRect GoalColumnFace(const FloatRect& column, const FloatRect& band) {
  // The insets are measured from band's size but applied to column.
  const float mx = band.Width() * 8 / 128, my = band.Height() * 8 / 256;
  return FloatRect(column.x0 + mx, column.y0 + my, column.x1 - mx, column.y1 - my);
}

// In a tall face the line goes under the goals and is cut short at the face's bottom. In a wide
// face it goes to their right, centred on them but kept inside the face. Lines shorter than half a
// line height, or in a wide face narrower than two line heights, come back empty.
FloatRect MoreTasksPlace(const std::vector<FloatRect>& goals, const FloatRect& face, float lineHeight) {
  if (!(lineHeight > 0) || face.Width() <= 0 || face.Height() <= 0) return {};
  const float gap = lineHeight / 4;
  FloatRect box(face.x0, face.y0, face.x0, face.y0);  // no goals: from the face's leading corner
  if (!goals.empty()) {
    box = goals[0];
    for (const FloatRect& g : goals) UniteRects(box, g);
  }
  if (face.Height() > face.Width()) {
    const FloatRect line(face.x0 + gap, box.y1 + gap, face.x1 - gap, std::min(box.y1 + gap + lineHeight, face.y1 - gap));
    return line.Height() >= lineHeight / 2 && line.Width() > 0 ? line : FloatRect();
  }
  const float cy = std::clamp((box.y0 + box.y1) / 2, face.y0 + gap + lineHeight / 2, face.y1 - gap - lineHeight / 2);
  const FloatRect line(box.x1 + gap, std::max(cy - lineHeight / 2, face.y0 + gap), face.x1 - gap,
                       std::min(cy + lineHeight / 2, face.y1 - gap));
  return line.Width() >= 2 * lineHeight && line.Height() >= lineHeight / 2 ? line : FloatRect();
}

float CentreAcrossColumn(const FloatRect& goal, const FloatRect& column) {
  // Only tall columns centre the goal; others return no shift.
  if (!(column.Height() > column.Width()) || !(column.Width() > 0)) return 0;
  return (column.x0 + column.x1) / 2 - (goal.x0 + goal.x1) / 2;
}

// Only the leading edges move, each by an offset clamped to [0, size], so the rect never turns
// inside out.
FloatRect ShortenedGoalColumn(const FloatRect& band, Vec2 offset) {
  FloatRect r = band;
  r.x0 += std::clamp(offset.x, 0.0f, std::max(band.Width(), 0.0f));
  r.y0 += std::clamp(offset.y, 0.0f, std::max(band.Height(), 0.0f));
  return r;
}

// A rect shorter than full is drawn as its top and bottom halves, taken from the texture's two
// ends so the middle is cut out. Full 200 and shown 120 map halves of 60 to v 0 to 0.3 and 0.7 to
// 1. The height check comes before the width check.
std::vector<PiecePart> ShortenedPieceParts(const FloatRect& shown, const FloatRect& full) {
  const float w = full.Width(), h = full.Height();
  if (shown.Height() < h && h > 0) {
    const float half = shown.Height() / 2;
    return {{{shown.x0, shown.y0, shown.x1, shown.y0 + half}, {0, 0, 1, half / h}},
            {{shown.x0, shown.y0 + half, shown.x1, shown.y1}, {0, 1 - half / h, 1, 1}}};
  }
  if (shown.Width() < w && w > 0) {
    const float half = shown.Width() / 2;
    return {{{shown.x0, shown.y0, shown.x0 + half, shown.y1}, {0, 0, half / w, 1}},
            {{shown.x0 + half, shown.y0, shown.x1, shown.y1}, {1 - half / w, 0, 1, 1}}};
  }
  return {{shown, {0, 0, 1, 1}}};
}

// Returns the shift that clears a counter overlapping the frame. It moves beside the pause button
// when that room fits it, and otherwise under the pause button, centred in the column right of the
// frame. The right edge is kept on screen.
Vec2 CounterShiftClearOfBoard(const FloatRect& counter, const FloatRect& frame, const FloatRect& pause, Vec2 screen) {
  const float w = counter.Width(), h = counter.Height();
  const bool overlaps = counter.x0 < frame.x1 && frame.x0 < counter.x1 && counter.y0 < frame.y1 && frame.y0 < counter.y1;
  if (!overlaps || w <= 0 || h <= 0) return {0, 0};
  const float gap = h * 0.25f;
  const float left = frame.x1 + gap;
  const bool pauseInColumn = pause.Width() > 0 && pause.x0 >= frame.x1;
  if (pauseInColumn && pause.x0 - gap - left >= w) {
    // Beside the pause button, centred in the room between the frame and it.
    const float x0 = left + (pause.x0 - gap - left - w) / 2;
    return {x0 - counter.x0, 0};
  }
  // Under the pause button (or at the column's top without one), centred in the column.
  const float x0 = std::max(left, (frame.x1 + screen.x - w) / 2);
  const float y0 = pauseInColumn ? pause.y1 + gap : counter.y0;
  return {std::min(x0, screen.x - w) - counter.x0, y0 - counter.y0};
}

// The pivot is the column's bottom centre. Shrinking applies only when the counter crosses the
// column, its bottom plus gap passes the column's top, and it starts in the column's upper half.
// Column 100 to 500 with top 160 gives a scale of 340 / 400 = 0.85.
ColumnFit FitColumnUnderCounter(const FloatRect& column, const FloatRect& counter, float gap) {
  ColumnFit fit;
  const FloatRect c = Normalised(column), k = Normalised(counter);
  fit.pivot = {(c.x0 + c.x1) / 2, c.y1};
  const bool across = k.x0 < c.x1 && c.x0 < k.x1;
  const float top = k.y1 + gap;
  if (!across || c.Height() <= 0 || top <= c.y0 || k.y0 >= (c.y0 + c.y1) / 2) return fit;
  fit.scale = std::max(0.0f, (c.y1 - top) / c.Height());
  return fit;
}

FloatRect FittedToColumn(const FloatRect& r, const ColumnFit& fit) {
  if (fit.scale == 1) return r;
  const float k = fit.scale;
  const Vec2 p = fit.pivot;
  return {p.x + (r.x0 - p.x) * k, p.y + (r.y0 - p.y) * k, p.x + (r.x1 - p.x) * k, p.y + (r.y1 - p.y) * k};
}

// Returns an upward shift that ends the counter a quarter of its height above the frame, without
// lifting it above y = 0. Counter 50 to 130 with a frame at 100 gives -50.
float CounterRiseClearOfBoard(const FloatRect& counter, const FloatRect& frame) {
  const float h = counter.Height();
  const bool overlaps = counter.x0 < frame.x1 && frame.x0 < counter.x1 && counter.y0 < frame.y1 && frame.y0 < counter.y1;
  if (!overlaps || h <= 0) return 0;
  return std::max(frame.y0 - h * 0.25f - counter.y1, -counter.y0);
}

// The oval with half height ring.y passing through the text's corner has half width tx / sqrt(1 -
// (ty/ry)^2). Ring (20,20) and text (24,12) give 24 / 0.8 = 30. Capping the share at 0.95 bounds
// the widening.
float BadgeRingHalfWidth(Vec2 ring, Vec2 text) {
  if (text.x <= ring.x || ring.y <= 0) return ring.x;
  const float share = std::min(text.y / ring.y, 0.95f);
  return std::max(ring.x, text.x / std::sqrt(1 - share * share));
}

// Returns a default fit on non-positive input. Ring (20,20), text (24,12), scale 1 and a maximum
// of 25 need a width of 30. So a = 0.96 and b = 0.6 give a scale of about 0.883, which brings the
// width back to about 25.
BadgeFit FitBadge(Vec2 ring, Vec2 text, float digitScale, float maxHalfWidth) {
  BadgeFit fit;
  if (!(digitScale > 0) || !(text.x > 0) || !(text.y > 0) || !(ring.y > 0)) return fit;
  const float most = std::max(maxHalfWidth, ring.x);
  fit.scale = digitScale;
  fit.halfWidth = BadgeRingHalfWidth(ring, text * digitScale);
  if (fit.halfWidth <= most) return fit;
  // The largest scale whose corners lie on the widest oval: (s tx / most)^2 + (s ty / ry)^2 = 1,
  // the text's height kept within the share of the ring the widening allows.
  const float a = text.x / most, b = text.y / ring.y;
  fit.scale = std::min(digitScale, 1.0f / std::sqrt(a * a + b * b));
  fit.halfWidth = std::min(most, std::max(ring.x, BadgeRingHalfWidth(ring, text * fit.scale)));
  return fit;
}

// The text's corners must clear the pill's round inner ends of radius r. The half width grows by
// how far the text reaches past that circle. Non-positive sizes or a final scale of zero return a
// default fit.
BadgeFit FitPillBadge(float ringHalf, float innerShare, Vec2 text, float digitScale, float maxHalfWidth) {
  BadgeFit fit;
  const float r = ringHalf * innerShare;
  if (!(digitScale > 0) || !(text.x > 0) || !(text.y > 0) || !(r > 0)) return fit;
  const float most = std::max(maxHalfWidth, ringHalf);
  // The pill's half width whose inner ends pass the corners of the text at scale s.
  auto halfWidth = [&](float s) {
    const float tx = s * text.x, ty = s * text.y;
    return std::max(ringHalf, ringHalf + tx - std::sqrt(std::max(r * r - ty * ty, 0.0f)));
  };
  // The text's height stays inside the rim's straight sides.
  float s = std::min(digitScale, r / text.y);
  if (halfWidth(s) > most) {
    // The search assumes halfWidth grows with the scale and keeps the largest scale tested within
    // most.
    float lo = 0, hi = s;
    for (int i = 0; i < 40; ++i) {
      const float mid = (lo + hi) / 2;
      (halfWidth(mid) <= most ? lo : hi) = mid;
    }
    s = lo;
  }
  if (!(s > 0)) return fit;
  fit.scale = s;
  fit.halfWidth = halfWidth(s);
  return fit;
}

std::vector<PiecePart> PillParts(const FloatRect& pill) {
  const float cap = std::min(pill.Height(), pill.Width()) / 2;
  std::vector<PiecePart> parts{{{pill.x0, pill.y0, pill.x0 + cap, pill.y1}, {0, 0, 0.5f, 1}}};
  if (pill.Width() > 2 * cap) parts.push_back({{pill.x0 + cap, pill.y0, pill.x1 - cap, pill.y1}, {0.5f, 0, 0.5f, 1}});
  parts.push_back({{pill.x1 - cap, pill.y0, pill.x1, pill.y1}, {0.5f, 0, 1, 1}});
  return parts;
}

// Rows are numbered by the first unassigned index. A place joins a row when its y lies within 2 *
// halfHeight of any member's, so chains of places can link places farther apart into one row.
std::vector<int> PillRows(const std::vector<Vec2>& places, float halfHeight) {
  std::vector<int> rows(places.size(), -1);
  int next = 0;
  for (size_t i = 0; i < places.size(); ++i) {
    if (rows[i] >= 0) continue;
    rows[i] = next;
    // Everything within reach of a member joins the row.
    for (bool grew = true; grew;) {
      grew = false;
      for (size_t j = 0; j < places.size(); ++j) {
        if (rows[j] >= 0) continue;
        for (size_t k = 0; k < places.size(); ++k)
          if (rows[k] == next && std::fabs(places[j].y - places[k].y) < 2 * halfHeight) {
            rows[j] = next;
            grew = true;
            break;
          }
      }
    }
    ++next;
  }
  return rows;
}

// Width per pill after the gaps, as a half width: width 300, count 3 and gap 10 give 280 / 6 ≈
// 46.7.
float PillShareOfRow(float width, int count, float gap) {
  if (count <= 1) return width / 2;
  return std::max(width - (float)(count - 1) * gap, 0.0f) / (2.0f * (float)count);
}

// Centres are taken in the given order as left to right. When the row is wider than the room, it
// is packed with exact gaps and centred, running past both ends. An empty room (x1 ≤ x0) only
// enforces the gaps.
void SpreadPillRow(std::vector<float>& centres, const std::vector<float>& halves, float gap, float x0, float x1) {
  const size_t n = std::min(centres.size(), halves.size());
  float total = n ? (float)(n - 1) * gap : 0.0f;
  for (size_t i = 0; i < n; ++i) total += 2 * halves[i];
  if (x1 > x0 && total > x1 - x0) {
    // Wider than the room: side by side, centred on it.
    float left = (x0 + x1 - total) / 2;
    for (size_t i = 0; i < n; ++i) centres[i] = left + halves[i], left += 2 * halves[i] + gap;
    return;
  }
  const bool bounded = x1 > x0;
  // Pushed right off the room's left end and off the left neighbour, then back left off the
  // room's right end and off the right neighbour: the right end and the gaps hold.
  for (size_t i = 0; i < n; ++i) {
    if (bounded) centres[i] = std::max(centres[i], x0 + halves[i]);
    if (i > 0) centres[i] = std::max(centres[i], centres[i - 1] + halves[i - 1] + gap + halves[i]);
  }
  for (size_t i = n; i-- > 0;) {
    if (bounded) centres[i] = std::min(centres[i], x1 - halves[i]);
    if (i + 1 < n) centres[i] = std::min(centres[i], centres[i + 1] - halves[i + 1] - gap - halves[i]);
  }
}

// Keeps a badge on screen by a margin its text needs, clamping each axis only where the screen is
// wider than twice that margin.
Vec2 BadgeCentreOnScreen(Vec2 centre, Vec2 half, Vec2 screen, Vec2 button) {
  // A button sliding off the screen takes its badge along.
  if (button.x < 0 || button.y < 0 || button.x > screen.x || button.y > screen.y) return centre;
  // The glyphs and their outline reach a little past the box they are fitted to.
  const Vec2 margin(half.x + half.y * 0.3f, half.y * 1.3f);
  if (screen.x > 2 * margin.x) centre.x = std::clamp(centre.x, margin.x, screen.x - margin.x);
  if (screen.y > 2 * margin.y) centre.y = std::clamp(centre.y, margin.y, screen.y - margin.y);
  return centre;
}

}  // namespace game_rules
