#pragma once
// The in-game scene's rules as pure functions: how a level's outcome is judged, which scene
// follows it, and the HUD's and the action buttons' arithmetic. The scene reads the level, the
// board and the booster stock and hands the values here.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/core/model/BoosterKinds.h"

namespace game_rules {

// ---- Level outcome ----
// The level ran to its end: on a score-target level (move limit above 1000) its goal is met;
// on a timed level no time is left; otherwise no move is left. A level left through the pause
// before that counts as abandoned.
bool LevelRanToEnd(int32_t moveLimit, float timeLimit, float timeUsed, int32_t movesUsed, bool goalReached);
// 3 at gold, 2 at silver, 1 at the complete score, else 0 ("at least" each).
int32_t StarsForScore(int32_t score, int32_t complete, int32_t silver, int32_t gold);

enum class EndScene { kMap, kLevelEnd };
// Alchemy levels and a won main level 1 go back to the map; every other level to the level end.
EndScene ChooseEndScene(int32_t levelNumber, int32_t levelType, bool hasBoard, bool won);
// The text key of why a level was lost, said under "Level failed": no chain left on the board
// (the level's exit reason 4), else the time ran out on a timed level, else the moves.
const char* LostReasonKey(int32_t exitReason, float timeLimit);

// How far a group of rectangles moves to stand inside `column`, `margin` from its edges: on each
// axis not at all when it fits, in by its overhang when it does not, centred on the column when it
// is larger than the room the margins leave.
Vec2 ShiftIntoColumn(const std::vector<FloatRect>& rects, const FloatRect& column, float margin = 0);
// The face of the goal column inside its picture's rim ("mount_up.png", 128 x 256 with a rim of 8
// pixels), the picture drawn over `band` and the column `column` of it shown.
FloatRect GoalColumnFace(const FloatRect& column, const FloatRect& band);
// Where the count of tasks still to come reads ("+5 more"): a line `lineHeight` high under the
// shown goals across an upright `face`, or beside them towards its far end across a band wider
// than tall; a quarter of the line's height from the goals and from the face's edges. Empty when
// the face has no room for half a line (or, across a band, for two lines' height of text).
FloatRect MoreTasksPlace(const std::vector<FloatRect>& goals, const FloatRect& face, float lineHeight);
// How far a level's lone goal (`goal`) moves across an upright `column` to stand in its middle,
// clear of both edges; nothing in a column wider than tall (a band across a tall window).
float CentreAcrossColumn(const FloatRect& goal, const FloatRect& column);

// How far the diamonds counter (`counter`, at the bar's anchor) moves to keep clear of the board's
// frame on a wide screen: not at all when it already does; else into the column right of the
// frame, beside the pause button when the column holds both, under it when it does not (the
// boosters' column then makes room below it, FitColumnUnderCounter). A gap of a quarter of the
// counter's height keeps it off its neighbours.
Vec2 CounterShiftClearOfBoard(const FloatRect& counter, const FloatRect& frame, const FloatRect& pause, Vec2 screen);
// The boosters' column (`column`, with its buttons and everything drawn on it) scaled about the
// middle of its bottom edge by `scale`, so that it starts `gap` under a counter standing over its
// top: scale 1 when the counter stands clear of it (beside it, or below its top half).
struct ColumnFit {
  float scale = 1;
  Vec2 pivot;
};
ColumnFit FitColumnUnderCounter(const FloatRect& column, const FloatRect& counter, float gap);
// A rectangle of the column as the fit places it.
FloatRect FittedToColumn(const FloatRect& r, const ColumnFit& fit);
// How far the diamonds counter (`counter`, under a tall window's top band) moves up to keep clear
// of the board's frame below it: not at all when it already does; else until its bottom is a
// quarter of its height above the frame, but never past the window's top.
float CounterRiseClearOfBoard(const FloatRect& counter, const FloatRect& frame);

// ---- HUD ----
// Shown goal parts: the level's parts; on task levels "TasksToShow" instead, one more while a
// completed task is being replaced (task state neither 0 nor 1); one more with "ScoreRequired".
int32_t ShownGoalParts(int32_t mode, int32_t partCount, int32_t tasksToShow, int32_t taskState, bool scoreRequired);
// Digit controls of the score, units first: "rect_score5" down to "rect_score(6-n)", n the
// digit count (1 for 0 or less) and at most 6.
std::vector<std::string> ScoreDigitControls(int32_t score);
// Share of segment `segment` (0..2) of the score bar: -1 when it shows nothing, 2 when its star
// shows whole, else the filled share 0..1.
float ScoreSegmentFill(int32_t segment, int32_t score, int32_t complete, int32_t silver, int32_t gold);
// Seconds left on a timed level, rounded: limit - used + 0.5, floored at 0.
int32_t TimeLeftSeconds(float timeLimit, float timeUsed);
// A timed level's clock in its round mount (`mount`, the picture's circle 0.9 of its half size):
// the hand turns on a small dial of its own in the mount's upper part (`dial`, the square its
// pictures are drawn in), and the time reads below it (`text`), so that the hand never crosses
// the digits.
struct ClockPlaces {
  FloatRect dial, text;
};
ClockPlaces TimedClockPlaces(const FloatRect& mount);
// The level-start goals in a row: `count` of the layout's `slots` (its goal places, side by side)
// centred on `middle`, each on a backing of its own: the slot narrowed by a gap on either side, its
// icon in the backing's upper square and its count on a band below the icon, both inside the
// backing's rim. At most one place per slot.
struct IntroGoalPlace {
  FloatRect back, icon, label;
};
std::vector<IntroGoalPlace> IntroGoalPlaces(const std::vector<FloatRect>& slots, int count, float middle);
// Buttons on a panel, each of those with a badge (`badged`) over a band of its own under it, where
// its badge (a count's ring, a countdown's pill) stands clear of every button: the buttons' rows
// (centres within half a button's height of one another) stacked in `face` in their order, each
// row followed by its badges' band `band` high (gaps of a fifth of the band between a button and
// its band, a quarter between a band and the next row), the buttons shrunk about their centres as
// far as the face's height needs, the block centred in the face. `buttons` the new rectangles,
// `badges` each button's badge centre (under its button's middle).
struct BadgeRoom {
  std::vector<FloatRect> buttons;
  std::vector<Vec2> badges;
};
BadgeRoom StackButtonsOverBadges(const std::vector<FloatRect>& buttons, const std::vector<bool>& badged,
                                 const FloatRect& face, float band);
// A row of buttons across a panel, each with a badge of half width `badgeHalves[i]` (0: none)
// centred in a band under it: the buttons' centres (`centres`, any order) moved across as little as
// needed so that the buttons keep `buttonGap` from one another inside [x0, x1] and the badges
// `badgeGap` from one another inside [badgeX0, badgeX1], each badge under its button's middle.
// Where the row does not fit, the badges narrow first (`badgeScale`, down to `leastBadgeScale`),
// then buttons (about their centres, `buttonScale`) and badges shrink together.
struct BadgeRow {
  std::vector<float> centres;
  float buttonScale = 1;
  float badgeScale = 1;
};
BadgeRow SpreadBadgedRow(const std::vector<float>& centres, const std::vector<float>& buttonHalves,
                         const std::vector<float>& badgeHalves, float buttonGap, float badgeGap, float x0, float x1,
                         float badgeX0, float badgeX1, float leastBadgeScale);
// The face of the action buttons' panel ("mount_down.png", 128 x 256, a rim of 8 pixels on every
// side) drawn over `panel`.
FloatRect ActionPanelFace(const FloatRect& panel);
// The alchemy goals in the HUD's goal column: `count` icons of `iconSize` (a match-3 goal
// mount's), each with its name's place below it, one after the other from the column's top (a
// column taller than wide) or from its left end (a bar along the top of a tall screen), centred
// across it.
void AlchemyGoalPlaces(const FloatRect& column, Vec2 iconSize, int count, std::vector<FloatRect>& icons,
                       std::vector<FloatRect>& labels);
// The alchemy board's goal column: the HUD's upper band with its leading end (the top of a column,
// the left end of a bar along the top of a tall screen) moved in by `offset` (the room of the
// goals the level does not have), its far end where the band ends. An offset below 0 moves
// nothing; one past the band's length leaves it empty.
FloatRect ShortenedGoalColumn(const FloatRect& band, Vec2 offset);
// A band's picture drawn over `shown`, a shortened `full` band, without stretching: its leading
// and its far half at the picture's own scale, the middle of the picture left out (both rounded
// ends show). One part, the whole picture, when `shown` is not shorter.
struct PiecePart {
  FloatRect rect, uv;
};
std::vector<PiecePart> ShortenedPieceParts(const FloatRect& shown, const FloatRect& full);
// Moves left: limit - used, not below 0.
int32_t MovesLeft(int32_t moveLimit, int32_t movesUsed);
// The "buy more" hint: past the diamonds unlock, never on alchemy, at most 5 moves or (timed)
// at most 15 seconds left.
bool ShowBuyMoreHint(bool unlocked, bool alchemy, int32_t moveLimit, int32_t movesLeft, float timeLimit,
                     int32_t secondsLeft);
// Name of the task-complete state: "complete_task", "2" with "ScoreRequired", "_mt" when no
// task remains.
std::string TaskCompleteAnimationName(bool scoreRequired, int32_t remainingTasks);
// The label over a chain being drawn on a chain-task level: for each task the chain feeds (as
// AssignChipsToVisibleTasks lists them: the tally index of its kind and what it still needs),
// what the chain holds for it and what it needs. A task that needs nothing more is left out; a
// task the chain satisfies takes what it needs before the next task of its kind counts.
struct ChainPreviewPart {
  int32_t tallyIndex = 0;
  int32_t given = 0;
  int32_t needed = 0;
};
std::vector<ChainPreviewPart> ChainPreviewParts(std::vector<int32_t> tally, const std::vector<int32_t>& tallyIndexes,
                                                const std::vector<int32_t>& needed);
// "given/needed".
WString ChainPreviewText(const ChainPreviewPart& part);
// Layout anchors: tall screens (height above width) half the width and the full height, wide
// ones the full width and half the height; the score anchor (W/2, 0) or (0, H/2).
Vec2 LayoutAnchor(Vec2 screen);
Vec2 ScoreAnchor(Vec2 screen);
// 1 on a tall screen, height / width otherwise.
float AnimationScale(Vec2 screen);
// The shift that centres `group` (the level's intro: its heading, goals and character) across
// `board`: along the width only, the group keeps its height on the screen.
Vec2 CentredAcross(const FloatRect& group, const FloatRect& board);
// The height of the intro's character's centre: the middle of the band below the goals (which
// end at `goalsBottom`) down to the board's bottom edge, or to the screen's when the board ends
// above the goals; it grows there in view, clear of the goals and their counts.
float IntroCharacterY(float goalsBottom, float boardBottom, float screenHeight);
// Where "Tap to hurry" stands while a press can hurry the level's end: half a cell tall, centred
// on the bottom row of the board's frame `board` (its band a third of a cell wide), as wide as
// the frame less a cell at each end. Empty for an empty frame.
FloatRect HurryLinePlace(const FloatRect& board, float cell);

// ---- Action buttons ----
constexpr int32_t kFirstAction = FirstInGameBooster();
constexpr int32_t kLastAction = LastInGameBooster();
constexpr int32_t kActionIdBase = 16;  // control id = booster id + 16
// The alchemy board's actions on alchemy levels (8 and 9), the match-3 board's on the others (3 to 7).
bool ActionBelongsToBoard(int32_t id, bool alchemy);
// The actions that take cells (4 to 7) wait for a target on the board; the others act at once.
bool ActionNeedsTarget(int32_t id);
// Slot of the first of n shown buttons: the row ends at slot 7.
int32_t FirstActionSlot(int32_t shown);
// The fill: 1 for the tutorial's target, else the refill share.
float ActionFill(bool tutorialTarget, float refillProgress);
// A press counts with stock or as the tutorial's target, and only once unlocked.
bool ActionPressAllowed(bool unlocked, uint32_t count, bool tutorialTarget);
// The badge: the count (at least 1) with stock or for the tutorial's target; else, once unlocked,
// the refill countdown while one runs and the empty stock ("0") where none does; else nothing.
WString ActionBadge(bool unlocked, uint32_t count, bool tutorialTarget, bool countingDown, uint32_t secondsLeft);

// The badge ring's half width around a text of half size `text` in a ring of half size `ring`: the
// ring itself, or for a text wider than it (a countdown) an oval whose edge passes the text's corners.
float BadgeRingHalfWidth(Vec2 ring, Vec2 text);

// A badge's text and ring: the text drawn at `scale` inside a ring of half width `halfWidth`.
struct BadgeFit {
  float scale = 0;
  float halfWidth = 0;
};
// The badge for a text whose drawn box at scale 1 has half size `text`, in a ring of half size
// `ring` whose digits are drawn at `digitScale`: a text that fits keeps the round ring; a wider
// one (a countdown) widens it into an oval whose edge passes the text's corners, at most
// `maxHalfWidth` wide (the room its panel leaves); a text too long for that shrinks until it fits.
BadgeFit FitBadge(Vec2 ring, Vec2 text, float digitScale, float maxHalfWidth);
// The same for a ring picture widened into a pill: its ends are the ring's halves at its own size
// (`ringHalf` the ring's half height) and its middle the ring's centre column stretched, so the rim
// keeps its thickness. The text's corners stay within `innerShare` of the ring's radius from the
// rim's inside (a margin clear of the rim); `halfWidth` is the pill's, at least the ring's.
BadgeFit FitPillBadge(float ringHalf, float innerShare, Vec2 text, float digitScale, float maxHalfWidth);
// The pieces of a ring picture drawn as the pill `pill`: its left half, its centre column
// stretched (when the pill is wider than tall) and its right half.
std::vector<PiecePart> PillParts(const FloatRect& pill);

// The badges' rows: a badge shares the row of one whose place (`places`) lies less than two
// `halfHeight` above or below it; each gets its row's number, the rows numbered from 0 in the
// order of their first badge.
std::vector<int> PillRows(const std::vector<Vec2>& places, float halfHeight);
// The most half width a pill may take in a row of `count` pills sharing `width` with `gap`
// between them.
float PillShareOfRow(float width, int count, float gap);
// A row of pills (their centres across, left to right, and half widths) moved as little as needed
// to keep `gap` between neighbours and to stay within [x0, x1] (only apart when x1 <= x0). Pills
// wider together than the room stand side by side centred on it.
void SpreadPillRow(std::vector<float>& centres, const std::vector<float>& halves, float gap, float x0, float x1);

// Where a badge of half size `half` (its text's) is drawn: its place beside the button, moved in
// as far as needed to show whole on the screen while the button's centre is on it.
Vec2 BadgeCentreOnScreen(Vec2 centre, Vec2 half, Vec2 screen, Vec2 button);

}  // namespace game_rules
