// The in-game scene: the rules of its HUD and buttons, the end of a level and its bookkeeping,
// the level's life, input routing and the music order, on a fake board and a temporary save folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "../board/FieldFixtures.h"
#include "../common/FieldProbe.h"
#include "../common/SaveFolderFixture.h"
#include "../common/SilentAlchemyServices.h"
#include "../common/SilentFieldSeams.h"
#include "Engine/Anim/AnimationPool.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/alchemy/AlchemyField.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/model/TileSize.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelPack.h"
#include "game/board/match3/PQField.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/TimePartButton.h"
#include "game/core/loop/Frame.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/core/events/AchievementEventList.h"
#include "game/meta/AchievementKinds.h"
#include "game/meta/AchievementRegistry.h"
#include "game/meta/BoosterHost.h"
#include "game/meta/LivesRefillTimer.h"
#include "game/meta/Offers.h"
#include "game/meta/Scores.h"
#include "game/online/Players.h"
#include "game/online/Statistics.h"
#include "game/scenes/startup/FlowScenes.h"
#include "game/scenes/level/GameScene.h"
#include "game/scenes/level/GameSceneRules.h"
#include "game/scenes/level/PauseGameScene.h"
#include "game/scenes/popups/AlchemyLogScene.h"
#include "game/scenes/startup/LoadingScene.h"
#include "game/board/autoplay/HeadlessLevel.h"
#include "game/scenes/tutorial/TutorialBoard.h"
#include "game/scenes/tutorial/TutorialHost.h"

namespace gr = game_rules;

namespace {

// ---- Rules ----

TEST(GameSceneRules, LevelRanToEnd) {
  struct Case {
    int moveLimit;
    float timeLimit, timeUsed;
    int movesUsed;
    bool goal, want;
  } cases[] = {
      {10, 0, 0, 10, false, true},     // moves used up
      {10, 0, 0, 9, true, false},      // a move left: left through the pause
      {10, 0, 0, 12, false, true},     // past the limit
      {0, 60, 60, 3, false, true},     // time used up
      {0, 60, 59.5f, 3, true, false},  // time left
      {1001, 0, 0, 40, true, true},    // score target: the goal decides
      {1001, 0, 0, 40, false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gr::LevelRanToEnd(c.moveLimit, c.timeLimit, c.timeUsed, c.movesUsed, c.goal), c.want)
        << c.moveLimit << " " << c.timeLimit << " " << c.movesUsed;
}

TEST(GameSceneRules, StarsAndEndScene) {
  EXPECT_EQ(gr::StarsForScore(99, 100, 200, 300), 0);
  EXPECT_EQ(gr::StarsForScore(100, 100, 200, 300), 1);
  EXPECT_EQ(gr::StarsForScore(299, 100, 200, 300), 2);
  EXPECT_EQ(gr::StarsForScore(300, 100, 200, 300), 3);
  struct Case {
    int number, type;
    bool board, won;
    gr::EndScene want;
  } cases[] = {
      {1, 0, true, true, gr::EndScene::kMap},          // a won level 1 skips the level end
      {1, 0, true, false, gr::EndScene::kLevelEnd},    // a lost one does not
      {7, 1, true, true, gr::EndScene::kMap},          // alchemy, won
      {7, 1, true, false, gr::EndScene::kMap},         // alchemy, lost
      {2, 0, true, true, gr::EndScene::kLevelEnd},
      {1, 2, true, true, gr::EndScene::kLevelEnd},     // branch of level 1
      {1, 0, false, true, gr::EndScene::kLevelEnd},    // no board: not won
  };
  for (const Case& c : cases)
    EXPECT_EQ(gr::ChooseEndScene(c.number, c.type, c.board, c.won), c.want) << c.number << "/" << c.type;
  // Why a lost level was lost.
  EXPECT_STREQ(gr::LostReasonKey(0, 0), "levelend_failed_moves");
  EXPECT_STREQ(gr::LostReasonKey(1, 0), "levelend_failed_moves");  // a continue declined
  EXPECT_STREQ(gr::LostReasonKey(0, 12), "levelend_failed_time");
  EXPECT_STREQ(gr::LostReasonKey(4, 12), "levelend_failed_stuck");
  EXPECT_STREQ(gr::LostReasonKey(4, 0), "levelend_failed_stuck");
}

TEST(GameSceneRules, HudArithmetic) {
  // Goal parts: tasks show "TasksToShow", one more while a task is replaced, one more for the score.
  EXPECT_EQ(gr::ShownGoalParts(0, 2, 3, 1, false), 2);
  EXPECT_EQ(gr::ShownGoalParts(2, 6, 3, 1, false), 3);
  EXPECT_EQ(gr::ShownGoalParts(4, 6, 3, 0, true), 4);
  EXPECT_EQ(gr::ShownGoalParts(2, 6, 3, 3, true), 5);
  // Digits, units first; seven digits keep six slots.
  EXPECT_EQ(gr::ScoreDigitControls(0), (std::vector<std::string>{"rect_score5"}));
  EXPECT_EQ(gr::ScoreDigitControls(-5), (std::vector<std::string>{"rect_score5"}));
  EXPECT_EQ(gr::ScoreDigitControls(123), (std::vector<std::string>{"rect_score5", "rect_score4", "rect_score3"}));
  EXPECT_EQ(gr::ScoreDigitControls(1234567).size(), 6u);
  EXPECT_EQ(gr::ScoreDigitControls(1234567).back(), "rect_score0");
  // Score bar 100 / 200 / 400: -1 nothing, 2 the star whole, else the fill.
  struct Fill {
    int score;
    float seg[3];
  } fills[] = {{0, {0, -1, -1}}, {50, {0.5f, -1, -1}}, {100, {2, 0, -1}}, {300, {2, 2, 0.5f}}, {400, {2, 2, 2}},
               {900, {2, 2, 2}}};
  for (const Fill& f : fills)
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(gr::ScoreSegmentFill(i, f.score, 100, 200, 400), f.seg[i]) << f.score;
  // Time left rounds half up and stops at 0.
  EXPECT_EQ(gr::TimeLeftSeconds(60, 10.4f), 50);
  EXPECT_EQ(gr::TimeLeftSeconds(60, 10.6f), 49);
  EXPECT_EQ(gr::TimeLeftSeconds(60, 70), 0);
  // "tp_plus": 5 moves yes, 6 no, 15 s on a timed level; never on alchemy or before the unlock.
  EXPECT_TRUE(gr::ShowBuyMoreHint(true, false, 20, 5, 0, 0));
  EXPECT_FALSE(gr::ShowBuyMoreHint(true, false, 20, 6, 0, 0));
  EXPECT_TRUE(gr::ShowBuyMoreHint(true, false, 0, 0, 60, 15));
  EXPECT_FALSE(gr::ShowBuyMoreHint(true, false, 0, 0, 60, 16));
  EXPECT_FALSE(gr::ShowBuyMoreHint(true, true, 20, 1, 0, 0));
  EXPECT_FALSE(gr::ShowBuyMoreHint(false, false, 20, 1, 0, 0));
  EXPECT_EQ(gr::TaskCompleteAnimationName(false, 2), "complete_task");
  EXPECT_EQ(gr::TaskCompleteAnimationName(true, 0), "complete_task2_mt");
  // Anchors and the animation scale: tall 1.0, 16:9 wide 0.5625.
  EXPECT_FLOAT_EQ(gr::AnimationScale({600, 800}), 1.0f);
  EXPECT_FLOAT_EQ(gr::AnimationScale({1600, 900}), 0.5625f);
  EXPECT_EQ(gr::LayoutAnchor({600, 800}), Vec2(300, 800));
  EXPECT_EQ(gr::LayoutAnchor({1600, 900}), Vec2(1600, 450));
  EXPECT_EQ(gr::ScoreAnchor({600, 800}), Vec2(300, 0));
  EXPECT_EQ(gr::ScoreAnchor({1600, 900}), Vec2(0, 450));
}

// The level-start goals: one backing per goal, centred as a row, apart from one another; each icon
// and its count inside its backing, the count under the icon and no wider than it.
TEST(GameRules, IntroGoalsOnBackingsOfTheirOwn) {
  const std::vector<FloatRect> slots = {{684, -80, 844, 80}, {854, -80, 1014, 80}, {1024, -80, 1184, 80}, {1194, -80, 1354, 80}};
  auto inside = [](const FloatRect& a, const FloatRect& b) {
    return a.x0 >= b.x0 && a.y0 >= b.y0 && a.x1 <= b.x1 && a.y1 <= b.y1;
  };
  for (int count : {1, 2, 3, 4, 6}) {
    const std::vector<gr::IntroGoalPlace> places = gr::IntroGoalPlaces(slots, count, 1019);
    ASSERT_EQ(places.size(), (size_t)std::min(count, 4));
    EXPECT_NEAR((places.front().back.x0 + places.back().back.x1) / 2, 1019, 0.01f) << count;
    for (size_t i = 0; i < places.size(); ++i) {
      const gr::IntroGoalPlace& p = places[i];
      EXPECT_TRUE(inside(p.icon, p.back) && inside(p.label, p.back)) << count << " " << i;
      EXPECT_GE(p.label.y0, p.icon.y1);
      EXPECT_LE(p.label.Width(), p.icon.Width() + 0.01f);
      EXPECT_GE(p.back.y0, slots[0].y0);
      if (i > 0) {
        EXPECT_GE(p.back.x0 - places[i - 1].back.x1, 0.1f * slots[0].Width()) << count << " " << i;
      }
    }
  }
  EXPECT_TRUE(gr::IntroGoalPlaces({}, 3, 0).empty());
}

// The alchemy board's buttons over their badges' bands: a row of two on a wide panel (a tall
// window) and a column of two on a tall one (a wide window, the buttons shrunk to make room), each
// badge's band under its button, clear of every button and inside the face; a button without a
// badge (the log's) takes no band.
TEST(GameRules, ButtonsStandOverTheirBadgesBands) {
  struct Case {
    const char* what;
    std::vector<FloatRect> buttons;
    std::vector<bool> badged;
    FloatRect face;
  } cases[] = {
      {"row", {{543, 1124, 647, 1228}, {678, 1124, 782, 1228}}, {true, true}, {545, 1118, 772, 1264}},
      {"column", {{1159, 525, 1249, 629}, {1159, 655, 1249, 759}}, {true, true}, {1148, 525, 1259, 780}},
      {"column with the log", {{1159, 400, 1249, 504}, {1159, 525, 1249, 629}, {1159, 655, 1249, 759}}, {false, true, true},
       {1148, 390, 1259, 780}},
  };
  const float band = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const gr::BadgeRoom room = gr::StackButtonsOverBadges(c.buttons, c.badged, c.face, band);
    ASSERT_EQ(room.buttons.size(), c.buttons.size());
    for (size_t i = 0; i < c.buttons.size(); ++i) {
      const FloatRect& b = room.buttons[i];
      EXPECT_NEAR(b.Center().x, c.buttons[i].Center().x, 0.01f);
      EXPECT_LE(b.Width(), c.buttons[i].Width() + 0.01f);
      EXPECT_NEAR(b.Width() / b.Height(), c.buttons[i].Width() / c.buttons[i].Height(), 0.01f);  // shrunk, not squeezed
      EXPECT_GE(b.y0, c.face.y0 - 0.01f);
      if (!c.badged[i]) continue;
      const Vec2 at = room.badges[i];
      const FloatRect pill(at.x - 50, at.y - band / 2, at.x + 50, at.y + band / 2);
      EXPECT_LE(pill.y1, c.face.y1 + 0.01f);
      for (const FloatRect& other : room.buttons)
        EXPECT_FALSE(pill.y0 < other.y1 + 4 && other.y0 < pill.y1 + 4 && pill.x0 < other.x1 && other.x0 < pill.x1)
            << "the badge of button " << i << " at " << at.y << " over a button at " << other.y0;
    }
  }
}

// A row of buttons with badges centred under them (the tall window's alchemy panel): moved only
// as far as the badges and buttons need to keep apart inside their rooms; where they cannot, the
// badges narrow (to `least` of their width) before buttons and badges shrink together.
TEST(GameRules, ButtonsMakeWayForTheBadgesCentredUnderThem) {
  struct Case {
    const char* what;
    std::vector<float> centres, buttons, badges;  // a badge's half width, 0 for none
    float x0, x1;                                 // the buttons' room; the badges' is 8 px inside
    float buttonScale, badgeScale;                // expected, 1 when none is needed
    bool moves;
  } cases[] = {
      {"room enough", {600, 716}, {52, 52}, {50, 50}, 538, 780, 1, 1, false},
      {"the first badge off the left end (play, restart and the log)", {459, 595, 723}, {52, 52, 52}, {64.5f, 64.5f, 0},
       409, 770, 1, 0.951f, true},
      {"two badges wider than their panel", {600, 716}, {52, 52}, {64.5f, 64.5f}, 538, 780, 1, 0.849f, true},
      {"buttons shrinking with the badges once those are narrowed", {100, 200, 300}, {50, 50, 50}, {80, 80, 80}, 0, 300,
       0.708f, 0.567f, true},
      {"a badge passing under a button without one", {100, 220, 340}, {50, 50, 50}, {90, 0, 90}, 0, 500, 1, 1, true},
  };
  const float buttonGap = 7.5f, badgeGap = 6, margin = 8, least = 0.8f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const gr::BadgeRow row = gr::SpreadBadgedRow(c.centres, c.buttons, c.badges, buttonGap, badgeGap, c.x0, c.x1,
                                                 c.x0 + margin, c.x1 - margin, least);
    ASSERT_EQ(row.centres.size(), c.centres.size());
    EXPECT_NEAR(row.buttonScale, c.buttonScale, 0.01f);
    EXPECT_NEAR(row.badgeScale, c.badgeScale, 0.01f);
    if (!c.moves) {
      EXPECT_EQ(row.centres, c.centres);
    }
    for (size_t i = 0; i < row.centres.size(); ++i) {
      const float x = row.centres[i], button = c.buttons[i] * row.buttonScale, badge = c.badges[i] * row.badgeScale;
      EXPECT_GE(x - button, c.x0 - 0.01f) << i;
      EXPECT_LE(x + button, c.x1 + 0.01f) << i;
      if (badge > 0) {
        EXPECT_GE(x - badge, c.x0 + margin - 0.01f) << i;
        EXPECT_LE(x + badge, c.x1 - margin + 0.01f) << i;
      }
      for (size_t j = i + 1; j < row.centres.size(); ++j) {
        const float apart = std::fabs(row.centres[j] - x);
        EXPECT_GE(apart, button + c.buttons[j] * row.buttonScale + buttonGap - 0.01f) << i << " and " << j;
        if (badge > 0 && c.badges[j] > 0) {
          EXPECT_GE(apart, badge + c.badges[j] * row.badgeScale + badgeGap - 0.01f) << "badges " << i << " and " << j;
        }
      }
    }
  }
}

// The clock's hand turns on its own dial above the time: the two places apart, both inside the
// round mount (0.86 of its half size, its rim left clear), whatever the mount's shape.
TEST(GameRules, TimedClockDialClearOfTheDigits) {
  for (const FloatRect& mount : {FloatRect(34, -720, 258, -460), FloatRect(0, 0, 104, 125), FloatRect(10, 10, 90, 90)}) {
    const gr::ClockPlaces c = gr::TimedClockPlaces(mount);
    EXPECT_LE(c.dial.y1, c.text.y0) << mount.x0;
    const Vec2 m = mount.Center();
    const float hx = mount.Width() / 2, hy = mount.Height() / 2;
    for (const FloatRect& r : {c.dial, c.text})
      for (Vec2 p : {Vec2(r.x0, r.y0), Vec2(r.x1, r.y0), Vec2(r.x0, r.y1), Vec2(r.x1, r.y1)}) {
        const float dx = (p.x - m.x) / hx, dy = (p.y - m.y) / hy;
        // The dial's square reaches past the face's circle at its corners only.
        if (r.y1 == c.text.y1) {
          EXPECT_LE(dx * dx + dy * dy, 0.86f * 0.86f) << p.x << "," << p.y;
        }
      }
    EXPECT_NEAR(c.dial.Center().x, m.x, 0.01f);
    EXPECT_NEAR(c.text.Center().x, m.x, 0.01f);
    EXPECT_GE(c.text.Width(), 0.5f * mount.Width());
  }
}

TEST(GameSceneRules, AlchemyGoalsStandInTheColumnWithTheirNamesBelow) {
  auto inside = [](const FloatRect& r, const FloatRect& in) {
    return r.x0 >= in.x0 && r.y0 >= in.y0 && r.x1 <= in.x1 && r.y1 <= in.y1;
  };
  auto overlap = [](const FloatRect& a, const FloatRect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
  };
  // A wide screen's column (taller than wide) and a tall screen's bar along the top.
  const struct {
    FloatRect column;
    bool down;
  } shapes[] = {{{6, 120, 190, 1180}, true}, {{-40, 0, 800, 230}, false}};
  for (const auto& shape : shapes) {
    for (int count = 1; count <= 4; ++count) {
      std::vector<FloatRect> icons, labels;
      gr::AlchemyGoalPlaces(shape.column, {70, 80}, count, icons, labels);
      ASSERT_EQ(icons.size(), (size_t)count);
      ASSERT_EQ(labels.size(), (size_t)count);
      std::vector<FloatRect> all = icons;
      all.insert(all.end(), labels.begin(), labels.end());
      for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(inside(all[i], shape.column)) << count << " " << i;
        for (size_t j = i + 1; j < all.size(); ++j) EXPECT_FALSE(overlap(all[i], all[j])) << count << " " << i << " " << j;
      }
      for (int i = 0; i < count; ++i) {
        EXPECT_FLOAT_EQ(icons[i].Width(), 70);  // the match-3 goal's size
        EXPECT_FLOAT_EQ(icons[i].Height(), 80);
        EXPECT_FLOAT_EQ(labels[i].y0, icons[i].y1);  // the name right below its icon
        EXPECT_GE(labels[i].Width(), icons[i].Width());
        if (i == 0) continue;
        if (shape.down) {
          EXPECT_GT(icons[i].y0, icons[i - 1].y0);
        } else {
          EXPECT_GT(icons[i].x0, icons[i - 1].x0);
        }
      }
    }
  }
  std::vector<FloatRect> icons{{0, 0, 1, 1}}, labels;
  gr::AlchemyGoalPlaces({0, 0, 200, 900}, {70, 80}, 0, icons, labels);
  EXPECT_TRUE(icons.empty());
}

// The tasks to come read under the goals inside an upright column's face, beside them across a
// band; never on the rim, and nowhere when the face has no room left.
TEST(GameSceneRules, MoreTasksReadInsideTheGoalColumn) {
  const FloatRect column(0, 0, 128, 512), band(0, 0, 800, 160);
  const FloatRect face = gr::GoalColumnFace(column, column);
  EXPECT_EQ(face, FloatRect(8, 16, 120, 496));  // inside the picture's rim of 8 of 128 x 256
  const std::vector<FloatRect> two = {{10, 300, 60, 360}, {68, 300, 118, 360}};
  struct Case {
    const char* what;
    std::vector<FloatRect> goals;
    FloatRect face;
    float line;
    FloatRect want;
  } cases[] = {
      {"under the goals", two, face, 40, {18, 370, 110, 410}},
      {"cut short by the face's end", {{10, 400, 60, 450}}, face, 40, {18, 460, 110, 486}},
      {"no room under them", {{10, 440, 60, 480}}, face, 40, {}},
      {"no goals: from the top", {}, face, 40, {18, 26, 110, 66}},
      {"beside them across a band", {{300, 20, 360, 80}, {380, 20, 440, 80}}, gr::GoalColumnFace(band, band),
       40, {450, 30, 740, 70}},
      {"a band full of goals", {{300, 20, 720, 80}}, gr::GoalColumnFace(band, band), 40, {}},
      {"no line height", two, face, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(gr::MoreTasksPlace(c.goals, c.face, c.line), c.want) << c.what;
}

TEST(GameSceneRules, ActionButtonArithmetic) {
  // Five match-3 buttons take slots 3..7, two alchemy ones 6 and 7.
  EXPECT_EQ(gr::FirstActionSlot(5), 3);
  EXPECT_EQ(gr::FirstActionSlot(2), 6);
  for (int id = 0; id <= 12; ++id) {
    EXPECT_EQ(gr::ActionBelongsToBoard(id, false), id >= 3 && id <= 7) << id;
    EXPECT_EQ(gr::ActionBelongsToBoard(id, true), id == 8 || id == 9) << id;
  }
  EXPECT_FALSE(gr::ActionNeedsTarget(3));
  EXPECT_TRUE(gr::ActionNeedsTarget(6));
  EXPECT_FALSE(gr::ActionNeedsTarget(9));
  EXPECT_FLOAT_EQ(gr::ActionFill(true, 0.2f), 1.0f);
  EXPECT_FLOAT_EQ(gr::ActionFill(false, 0.25f), 0.25f);
  struct Press {
    bool unlocked;
    uint32_t count;
    bool target, want;
  } presses[] = {{true, 1, false, true}, {true, 0, false, false}, {true, 0, true, true}, {false, 3, true, false}};
  for (const Press& p : presses) EXPECT_EQ(gr::ActionPressAllowed(p.unlocked, p.count, p.target), p.want);
  EXPECT_EQ(gr::ActionBadge(true, 4, false, false, 0), u"4");
  EXPECT_EQ(gr::ActionBadge(true, 0, true, true, 90), u"1");      // a tutorial use shows 1
  EXPECT_EQ(gr::ActionBadge(true, 0, false, true, 90), u"01:30");  // the countdown
  EXPECT_EQ(gr::ActionBadge(true, 0, false, true, 3661), u"01:01:01");
  EXPECT_EQ(gr::ActionBadge(true, 0, false, false, 0), u"0");     // no refill (lightnings, alchemy): the stock
  EXPECT_EQ(gr::ActionBadge(false, 0, false, true, 90), u"");      // locked: nothing
}

// ---- The scene on a fake board ----

class FakeBoard : public BaseField {
 public:
  bool won = false;
  bool playing = false;
  bool acceptsActions = true;
  bool canApply = true;
  bool moveOnUpdate = false;  // the next update counts a move, as a chain would
  bool goalReached = false;   // the goal met, the finale playing
  bool goalPanelShown = true;
  int finaleSteps = 0;
  std::vector<std::string> calls;
  int updates = 0, cancels = 0;
  void Update(float) override {
    ++updates;
    if (moveOnUpdate) ++CurrentLevel.movesUsed;
    moveOnUpdate = false;
  }
  bool IsPlaying() const override { return playing; }
  bool IsWon() const override { return won; }
  bool ReachedGoal() const override { return won || goalReached; }
  bool IsIntroSeen() const override { return goalPanelShown; }
  int FinaleSteps() const override { return finaleSteps; }
  bool AcceptsActions() const override { return acceptsActions; }
  bool CanApplyBooster() const override { return canApply; }
  void OnTouchDown(float, float) override { calls.push_back("down"); }
  void OnTouchUp(float, float) override { calls.push_back("up"); }
  void OnTouchMove(float, float) override { calls.push_back("move"); }
  void OnTouchCancel() override { ++cancels; }
  void SetActiveBooster(int b) override { calls.push_back("select " + std::to_string(b)); }
  void UseActiveBooster() override { calls.push_back("use"); }
  bool HurryOnPress() override {
    calls.push_back("hurry");
    speedUp = goalReached;
    return speedUp;
  }
  bool CanHurryOnPress() const override { return goalReached; }
};

// What an alchemy board under test calls out to: no tutorial, silent services and events.
struct AlchemySeams {
  NullFieldTutorial tutorial;
  SilentAlchemyServices services;
  SilentFieldEvents events;
};

class GameSceneTest : public SaveFolderFixture {
 protected:
  // The fake board replaced by a new alchemy board calling out to `seams`, kept by the test while
  // the board plays.
  AlchemyField* UseAlchemyField(AlchemySeams& seams) {
    DeleteCurrentField();
    board = nullptr;
    auto* field = new AlchemyField();
    field->Configure(seams.tutorial);
    field->UseServices(seams.services);
    field->UseEvents(seams.events);
    seams.services.board = field;
    SetCurrentField(field);
    return field;
  }

  RecordingRenderer renderer;
  Renderer* savedRenderer = nullptr;
  std::vector<std::string> logLines;
  FakeBoard* board = nullptr;

  void SetUp() override {
    SaveFolderFixture::SetUp();
    savedRenderer = MainRenderer;
    MainRenderer = &renderer;
    ScreenWidth = 1000;
    ScreenHeight = 800;
    TileSize = 100;
    frameStep = 16;
    SetLogCapture([this](const std::string& l) { logLines.push_back(l); });
    ResetGameplayParams();
    gameplayParams.LivesMaxValue = 5;
    gameplayParams.LivesUnlockedLevel = 0;
    SettingsStore::SetDefaults();
    LoadLevelPacks(ScriptReader("<LevelPack>\n{\n Name = {p}\n Levels = {1, 2, 3, 4}\n}\n"));
    LevelPacks.packs[0]->OpenFirstLevel();
    LevelPacks.packs[0]->Levels[1].progress = 1;  // level 2 open
    ClearScores();
    ClearPlayers();
    LoadPlayers("players.txt");
    boosterHost = BoosterHost();
    currentScene = pendingScene = nullptr;
    ResetMapKeys();
    board = new FakeBoard();
    SetCurrentField(board);
    StartLevel({2, 0}, 20, 20);
  }
  void TearDown() override {
    GUIElementRegistry::DestroyAll();
    GameScene& scene = GetGameScene();
    scene.pauseButton = scene.applyButton = scene.cancelButton = scene.alchemyLogButton = nullptr;
    scene.actionButtons.clear();
    scene.scoreControl = nullptr;
    scene.controlsCreated = false;
    DeleteCurrentField();
    GetLoadingScene().CurrentLoader.reset();
    currentScene = pendingScene = nullptr;
    ClearLevelPacks();
    ClearPlayers();
    ClearScores();
    SetLogCapture(nullptr);
    MainRenderer = savedRenderer;
    SaveFolderFixture::TearDown();
  }

  // A level of `limit` moves with `used` of them gone, score thresholds 100/200/300.
  static void StartLevel(LevelWithType key, int limit, int used) {
    CurrentLevel = Level{};
    CurrentLevel.mode = 0;
    CurrentLevel.moveLimit = limit;
    CurrentLevel.movesUsed = used;
    CurrentLevel.completeScore = 100;
    CurrentLevel.silverScore = 200;
    CurrentLevel.goldScore = 300;
    SetStoredCurrentLevel(key);
  }
  static void ResetMapKeys() {
    MapScene()->newlyCompletedLevel = MapScene()->previousFurthestLevel = {-1, 0};
    MapScene()->avatarMoveFrom = MapScene()->avatarMoveTo = {-1, 0};
  }
  int LogLinesWith(const std::string& text) const {
    int n = 0;
    for (const std::string& l : logLines) n += l.find(text) != std::string::npos;
    return n;
  }
};

TEST_F(GameSceneTest, FinishLevelTable) {
  struct Case {
    const char* what;
    int limit, used, score;
    bool won;
    int progressBefore, lives;
    // expectations
    int progress, storedScore, livesAfter;
    bool next, firstTime;
  } cases[] = {
      {"won below the complete score", 20, 20, 40, true, 1, 3, 2, 100, 4, true, true},
      {"won with lives full", 20, 20, 250, true, 1, 5, 3, 250, 5, true, true},
      {"left through the pause", 20, 12, 250, false, 1, 3, 1, 0, 3, false, false},
      {"lost", 20, 20, 90, false, 1, 3, 1, 0, 3, false, false},
      {"replay, better result", 20, 20, 300, true, 2, 3, 4, 300, 4, true, false},
      {"replay, worse result", 20, 20, 100, true, 4, 3, 4, 100, 4, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelPack& pack = *LevelPacks.packs[0];
    pack.Levels[1].progress = c.progressBefore;
    pack.Levels[2].progress = 0;
    ClearScores();
    ResetMapKeys();
    Lives = c.lives;
    SettingsStore::FirstLaunch = true;
    SettingsStore::RateCount = 2;
    SettingsStore::SurveyCount = -1;
    StartLevel({2, 0}, c.limit, c.used);
    CurrentLevel.score = c.score;
    board->won = c.won;
    std::filesystem::remove(SavePath("settings.txt"));
    std::filesystem::remove(SavePath("statistics.txt"));
    GetGameScene().FinishLevel();
    EXPECT_EQ(pack.Levels[1].progress, c.progress);
    EXPECT_EQ(GetPlayerScore(GetLocalPlayerId(), "level002.lvl"), c.storedScore);
    EXPECT_EQ(pack.Levels[2].progress >= 1, c.next);
    EXPECT_EQ(Lives, c.livesAfter);
    EXPECT_EQ(MapScene()->newlyCompletedLevel == LevelWithType(2, 0), c.firstTime);
    // Every leave: the counters and both files.
    EXPECT_FALSE(SettingsStore::FirstLaunch);
    EXPECT_EQ(SettingsStore::RateCount, 3);
    EXPECT_EQ(SettingsStore::SurveyCount, -1);
    EXPECT_TRUE(std::filesystem::exists(SavePath("settings.txt")));
    EXPECT_TRUE(std::filesystem::exists(SavePath("statistics.txt")));
    if (c.won) {
      EXPECT_EQ(MapScene()->avatarMoveTo, LevelWithType(3, 0));
      EXPECT_EQ(MapScene()->previousFurthestLevel, LevelWithType(2, 0));
    }
    EXPECT_EQ(GetLoadingScene().CurrentLoader != nullptr, c.won);
    GetLoadingScene().CurrentLoader.reset();
  }
  // The won score is what was stored and recorded.
  EXPECT_NE(ScoresText().find("level002.lvl,OfflinePlayerId,100"), std::string::npos);
}

// An alchemy level won before its main level (reached with `--level`) opens nothing: the log names
// no next level and the avatar stands on the furthest open level, never on the closed one after.
// Won in order, it opens the next main level and the avatar walks there.
TEST_F(GameSceneTest, AlchemyLevelWonOutOfOrderOpensNothingAndTheAvatarKeepsToOpenLevels) {
  struct Case {
    const char* what;
    int mainProgress;  // of level 3, the alchemy level's main level
    LevelWithType from, to;
    bool nextOpen;
    const char* log;
  } cases[] = {
      {"out of order", 0, {2, 0}, {2, 0}, false, "next none opened"},
      {"in order", 2, {3, 1}, {4, 0}, true, "next level004"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearLevelPacks();
    LoadLevelPacks(ScriptReader("<LevelPack>\n{\n Name = {p}\n Levels = {1, 2, 3, 4}\n Alchemy = {3}\n}\n"));
    LevelPack& pack = *LevelPacks.packs[0];
    pack.OpenFirstLevel();
    pack.Levels[1].progress = 1;
    pack.Levels[2].progress = c.mainProgress;
    pack.OpenLevel(2, 1);
    ResetMapKeys();
    logLines.clear();
    StartLevel({3, 1}, 20, 20);
    CurrentLevel.score = 100;
    board->won = true;
    GetGameScene().FinishLevel();
    EXPECT_EQ(IsLevelOpen({4, 0}), c.nextOpen);
    EXPECT_EQ(MapScene()->avatarMoveFrom, c.from);
    EXPECT_EQ(MapScene()->avatarMoveTo, c.to);
    EXPECT_EQ(LogLinesWith(c.log), 1);
    GetLoadingScene().CurrentLoader.reset();
  }
}

TEST_F(GameSceneTest, ScoreTargetLevelRunsToItsEndOnlyWithItsGoal) {
  StartLevel({2, 0}, 1001, 30);
  CurrentLevel.score = 250;  // the target is the gold score
  board->won = true;
  GetGameScene().FinishLevel();
  EXPECT_EQ(LevelPacks.packs[0]->Levels[1].progress, 1);  // not recorded
  CurrentLevel.score = 300;
  GetGameScene().FinishLevel();
  EXPECT_EQ(LevelPacks.packs[0]->Levels[1].progress, 4);
}

// A level is won from the moment its goal is reached: the frame that sees the goal records the
// win (on disk, as a quit in the finale would leave it: the achievements' stars with it), once;
// however the visit then ends, the level end only raises what was recorded, and gives nothing a
// second time.
TEST_F(GameSceneTest, AWinIsRecordedAtItsGoalAndTheLevelEndOnlyRaisesIt) {
  struct Case {
    const char* what;
    int progressBefore, storedBefore;  // level 2's record before the visit
    // at the goal: moves used 8 of 20, score 150 (one star)
    int progressAtGoal, storedAtGoal;
    // how the visit ends: the finale played out (won, every move used) or the pause's way out
    bool finaleDone;
    int finalScore, progressAfter, storedAfter;
    int starsAtGoal, starsAfter;  // what the stars achievement counted
  } cases[] = {
      {"first win, the finale played out", 1, 0, 2, 150, true, 250, 3, 250, 1, 2},
      {"first win, left through the pause in the finale", 1, 0, 2, 150, false, 150, 2, 150, 1, 1},
      {"replay of a better record", 4, 300, 4, 300, true, 250, 4, 300, 0, 0},
      {"replay to a better score", 3, 120, 3, 150, true, 250, 3, 250, 0, 0},
  };
  CreateAchievementsFromText("<StarsAchievement>\n{\n Id = stars_collector\n Steps = 3, 15, 45, 90\n}\n");
  auto starsCounted = [] { return dynamic_cast<StepsAchievement*>(FindAchievement("stars_collector"))->Value; };
  GameScene& scene = GetGameScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelPack& pack = *LevelPacks.packs[0];
    pack.Levels[1].progress = c.progressBefore;
    pack.Levels[2].progress = c.progressBefore >= 2 ? 1 : 0;
    ClearScores();
    if (c.storedBefore) SetPlayerScore(GetLocalPlayerId(), "level002.lvl", c.storedBefore);
    ResetMapKeys();
    Lives = 3;
    const int32_t livesEarned = statistics.Get(kStatMoneyEarned, 2);
    for (const char* f : {"settings.txt", "scores.txt", "statistics.txt"}) std::filesystem::remove(SavePath(f));
    logLines.clear();
    StartLevel({2, 0}, 20, 8);
    CurrentLevel.score = 150;
    board->won = board->goalReached = false;
    board->playing = true;
    std::filesystem::remove(SavePath("ap.txt"));
    FindAchievement("stars_collector")->ReadProgress(ScriptReader("Value=0"));
    FireLevelStartedEvent();  // as the level loader does
    scene.Enter();
    scene.Update();
    EXPECT_EQ(LogLinesWith("won and recorded"), 0);
    // The settle that met the goal: the finale begins, and the win is recorded in that frame.
    board->goalReached = true;
    scene.Update();
    EXPECT_EQ(pack.Levels[1].progress, c.progressAtGoal);
    EXPECT_GE(pack.Levels[2].progress, 1);
    EXPECT_EQ(GetPlayerScore(GetLocalPlayerId(), "level002.lvl"), c.storedAtGoal);
    EXPECT_EQ(GetUserCurrentLevel(), "level003.lvl");
    EXPECT_EQ(Lives, 4);
    EXPECT_EQ(statistics.Get(kStatMoneyEarned, 2), livesEarned + 1);
    EXPECT_EQ(MapScene()->newlyCompletedLevel == LevelWithType(2, 0), c.progressBefore < 2);
    EXPECT_EQ(MapScene()->previousFurthestLevel, c.progressBefore < 2 ? LevelWithType(2, 0) : LevelWithType(3, 0));
    // On disk: the progress with the next level open, the score, the life's count.
    const std::string settings = ReadPlain("settings.txt");
    EXPECT_NE(settings.find("ProgressMain={ 1, " + std::to_string(c.progressAtGoal) + ", 1"), std::string::npos)
        << settings;
    EXPECT_NE(settings.find("Money={ 0, 0, 4,"), std::string::npos);  // the life back
    if (c.storedAtGoal != c.storedBefore) {
      EXPECT_NE(ReadPlain("scores.txt").find("level002.lvl,OfflinePlayerId," + std::to_string(c.storedAtGoal)),
                std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::exists(SavePath("statistics.txt")));
    EXPECT_EQ(starsCounted(), c.starsAtGoal);
    EXPECT_NE(ReadPlain("ap.txt").find("Id=stars_collector\n   Value=" + std::to_string(c.starsAtGoal)), std::string::npos)
        << ReadPlain("ap.txt");
    EXPECT_EQ(LogLinesWith("GameScene: level level002 won and recorded"), 1);
    // The finale's frames record nothing more.
    scene.Update();
    scene.Update();
    EXPECT_EQ(Lives, 4);
    EXPECT_EQ(LogLinesWith("won and recorded"), 1);
    // The visit ends.
    ResetMapKeys();
    CurrentLevel.score = c.finalScore;
    CurrentLevel.movesUsed = c.finaleDone ? 20 : 12;
    board->won = c.finaleDone;
    board->playing = !c.finaleDone;
    scene.Leave(false);
    EXPECT_EQ(pack.Levels[1].progress, c.progressAfter);
    EXPECT_EQ(GetPlayerScore(GetLocalPlayerId(), "level002.lvl"), c.storedAfter);
    EXPECT_EQ(Lives, 4);
    EXPECT_EQ(statistics.Get(kStatMoneyEarned, 2), livesEarned + 1);
    EXPECT_EQ(MapScene()->newlyCompletedLevel, LevelWithType(-1, 0));  // told once, at the goal
    EXPECT_EQ(MapScene()->previousFurthestLevel, LevelWithType(-1, 0));
    EXPECT_EQ(MapScene()->avatarMoveTo, LevelWithType(3, 0));
    EXPECT_EQ(LogLinesWith("GameScene: level level002 completed"), 1);
    EXPECT_EQ(LogLinesWith("won and recorded"), 1);
    EXPECT_EQ(starsCounted(), c.starsAfter);
    GetLoadingScene().CurrentLoader.reset();
  }
  DestroyAchievements();
  DestroyAchievementEventLists();
}

// The finale raises the recorded win as it raises the score: each of its steps records the score
// reached, with the stars and the achievements' count when they rise (on disk, as a kill after it
// would leave them); the frames between steps write nothing; a quit keeps the last points, also
// under a pop-up; and the level's end counts nothing twice.
TEST_F(GameSceneTest, TheFinaleRaisesTheRecordedWinAtEachStep) {
  CreateAchievementsFromText("<StarsAchievement>\n{\n Id = stars_collector\n Steps = 3, 15, 45, 90\n}\n");
  auto starsCounted = [] { return dynamic_cast<StepsAchievement*>(FindAchievement("stars_collector"))->Value; };
  auto onDisk = [this](const char* file, const std::string& text) {
    return ReadPlain(file).find(text) != std::string::npos;
  };
  GameScene& scene = GetGameScene();
  LevelPack& pack = *LevelPacks.packs[0];
  StartLevel({2, 0}, 20, 8);
  CurrentLevel.score = 150;
  Lives = 3;
  board->playing = true;
  FireLevelStartedEvent();
  scene.Enter();
  board->goalReached = true;
  scene.Update();
  ASSERT_EQ(LogLinesWith("won and recorded (1 stars, score 150)"), 1);
  struct Frame {
    const char* what;
    int steps, score;
    // expectations: the score on disk, level 2's progress (stars + 1) on disk, the stars counted
    int stored, progress, stars;
  } frames[] = {
      {"a frame of the first step", 0, 180, 150, 2, 1},
      {"the first step", 1, 210, 210, 3, 2},
      {"a frame between steps writes nothing", 1, 240, 210, 3, 2},
      {"the second step", 2, 320, 320, 4, 3},
      {"a step that scores nothing", 3, 320, 320, 4, 3},
  };
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.what);
    board->finaleSteps = f.steps;
    CurrentLevel.score = f.score;
    scene.Update();
    EXPECT_TRUE(onDisk("scores.txt", "level002.lvl,OfflinePlayerId," + std::to_string(f.stored)))
        << ReadPlain("scores.txt");
    EXPECT_TRUE(onDisk("settings.txt", "ProgressMain={ 1, " + std::to_string(f.progress) + ", 1"))
        << ReadPlain("settings.txt");
    EXPECT_EQ(pack.Levels[1].progress, f.progress);
    EXPECT_EQ(starsCounted(), f.stars);
    EXPECT_TRUE(onDisk("ap.txt", "Id=stars_collector\n   Value=" + std::to_string(f.stars)));
  }
  EXPECT_EQ(LogLinesWith("GameScene: finale step 2, score 320, 3 stars recorded"), 1);
  EXPECT_EQ(LogLinesWith("GameScene: finale step"), 3);
  // A quit with a pop-up over the level: the points since the last step are kept.
  BaseScene cover(99);
  cover.parent = &scene;
  CurrentLevel.score = 360;
  cover.OnAppExit();
  EXPECT_TRUE(onDisk("scores.txt", "level002.lvl,OfflinePlayerId,360"));
  EXPECT_EQ(LogLinesWith("GameScene: the win kept at the quit, score 360, 3 stars"), 1);
  // The level's end: the final score, nothing given or counted twice.
  CurrentLevel.score = 380;
  CurrentLevel.movesUsed = 20;
  board->won = true;
  board->playing = false;
  scene.Leave(false);
  EXPECT_EQ(GetPlayerScore(GetLocalPlayerId(), "level002.lvl"), 380);
  EXPECT_EQ(pack.Levels[1].progress, 4);
  EXPECT_EQ(Lives, 4);
  EXPECT_EQ(starsCounted(), 3);
  EXPECT_EQ(LogLinesWith("won and recorded"), 1);
  GetLoadingScene().CurrentLoader.reset();
  DestroyAchievements();
  DestroyAchievementEventLists();
}

// An alchemy level is won from the reaction that completes its last task: the frame that makes it
// records the win, so a quit on that task's pop-up keeps the stars, the life back and the next
// level; the first task's pop-up records nothing, and the level's end gives nothing twice.
TEST_F(GameSceneTest, AnAlchemyWinIsRecordedWhenItsLastTaskIsComplete) {
  ClearAlchemyTables();
  const char* const elements[] = {"", "water", "fire", "earth", "air", "steam", "mud"};
  for (int i = 0; i < 7; ++i) RegisterAlchemyElement(i, elements[i]);
  LoadAlchemyDescText("alchemy.desc",
                      "<Reaction>\n{\n Element = {steam}\n Chain = {water, fire}\n}\n"
                      "<Reaction>\n{\n Element = {mud}\n Chain = {water, earth}\n}\n"
                      "<AlchemyLevel>\n{\n Level = {alchemy003}\n FinalElements = {steam, mud}\n"
                      " StartElements1 = {water, fire}\n BaseElements11 = {1, 0, 0, 0}\n BaseElements12 = {0, 1, 0, 0}\n"
                      " StartElements2 = {water, earth}\n BaseElements21 = {1, 0, 0, 0}\n"
                      " BaseElements22 = {0, 0, 1, 0}\n}\n");
  ClearLevelPacks();
  LoadLevelPacks(ScriptReader("<LevelPack>\n{\n Name = {p}\n Levels = {1, 2, 3, 4}\n Alchemy = {3}\n}\n"));
  LevelPack& pack = *LevelPacks.packs[0];
  pack.OpenFirstLevel();
  pack.Levels[1].progress = pack.Levels[2].progress = 2;
  pack.OpenLevel(2, 1);
  StartLevel({3, 1}, 2, 0);
  CurrentLevel.mode = kModeAlchemy;
  CurrentLevel.completeScore = CurrentLevel.silverScore = CurrentLevel.goldScore = 0;
  alchemyTables.CurrentAlchemyLevel = FindAlchemyLevel("alchemy003");
  ASSERT_NE(alchemyTables.CurrentAlchemyLevel, nullptr);
  AlchemySeams seams;
  AlchemyField* field = UseAlchemyField(seams);
  field->SetupLevel();
  field->StartLevel();
  Lives = 3;
  GameScene& scene = GetGameScene();
  scene.Enter();
  auto runTo = [&](int state) {
    for (int i = 0; i < 2000 && field->State() != state; ++i) scene.Update();
    return field->State() == state;
  };
  auto tap = [&](Vec2 p) {
    field->OnTouchDown(p.x, p.y);
    field->OnTouchUp(p.x, p.y);
  };
  auto at = [&](const char* name) {
    for (auto& e : field->CurrentGroup()->elements)
      if (e->element && e->element->name == name) return e->rect.Center();
    ADD_FAILURE() << "no " << name;
    return Vec2();
  };
  const char* const pairs[][2] = {{"water", "fire"}, {"water", "earth"}};
  for (int task = 0; task < 2; ++task) {
    SCOPED_TRACE(task);
    ASSERT_TRUE(runTo(kALWaitInput));
    tap(at(pairs[task][0]));
    tap(at(pairs[task][1]));
    ASSERT_TRUE(runTo(kALTaskCompletePopup));
    EXPECT_EQ(LogLinesWith("won and recorded"), task);
    if (task == 0) tap({1, 1});
  }
  // The board waits on the last task's pop-up: the win is on disk.
  EXPECT_EQ(LogLinesWith("GameScene: level alchemy003 won and recorded (3 stars, score 100), opening level004"), 1);
  EXPECT_EQ(pack.Alchemy[0].progress, 4);
  EXPECT_TRUE(IsLevelOpen({4, 0}));
  EXPECT_EQ(Lives, 4);
  EXPECT_NE(ReadPlain("settings.txt").find("ProgressAlchemy={ 4 }"), std::string::npos) << ReadPlain("settings.txt");
  EXPECT_NE(ReadPlain("scores.txt").find("alchemy003.lvl,OfflinePlayerId,100"), std::string::npos);
  // The pop-up's tap, the level's end: nothing more.
  tap({1, 1});
  ASSERT_TRUE(runTo(kALWon));
  scene.Update();
  scene.Leave(false);
  EXPECT_EQ(Lives, 4);
  EXPECT_EQ(pack.Alchemy[0].progress, 4);
  EXPECT_EQ(GetPlayerScore(GetLocalPlayerId(), "alchemy003.lvl"), 100);
  EXPECT_EQ(LogLinesWith("won and recorded"), 1);
  GetLoadingScene().CurrentLoader.reset();
  ClearAlchemyTables();
}

// The board's end (its won or lost state, seconds before the level's end) tells the statistics,
// and through them the special offers, which count failed levels. It saves nothing alone: the
// offers' counters land with the level's end, in its batch, so a kill between the two leaves
// "settings.txt" as old as the level's "statistics.txt" and "ap.txt".
TEST_F(GameSceneTest, TheBoardsEndSavesNothingItsCountersLandWithTheLevelsEnd) {
  LoadOffers(ScriptReader("<Offer>\n{\n Name = afterfails\n StartType = 2\n TotalFailsNum = 9\n}\n"));
  SetLevelOutcomeListener(&TheOfferLevelNotes());
  struct Case {
    const char* what;
    bool won;
    int failsBefore, failsAfter;
  } cases[] = {{"won", true, 4, 0}, {"lost", false, 4, 5}};
  GameScene& scene = GetGameScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Offers[0]->currentFails = c.failsBefore;
    StartLevel({2, 0}, 20, 8);
    CurrentLevel.score = 150;
    board->won = board->goalReached = false;
    board->playing = true;
    scene.Enter();
    scene.Update();
    if (c.won) {
      board->goalReached = true;  // the win's own saves, at its goal
      scene.Update();
    }
    const int before = writes;
    if (c.won)
      statistics.RecordLevelWon(CurrentLevel.score);  // as the board's won state does
    else
      statistics.OnLevelEnd(false);
    EXPECT_EQ(Offers[0]->currentFails, c.failsAfter);
    EXPECT_EQ(writes, before) << "a save made alone at the board's end";
    CurrentLevel.movesUsed = 20;
    board->won = c.won;
    board->playing = false;
    scene.Leave(false);
    EXPECT_NE(ReadPlain("settings.txt").find("CurrentFailsNum=" + std::to_string(c.failsAfter)), std::string::npos)
        << ReadPlain("settings.txt");
    GetLoadingScene().CurrentLoader.reset();
  }
  SetLevelOutcomeListener(nullptr);
  ReleaseOffers();
}

// "won and recorded" (and the finale's "recorded" lines) come once the win's files are on disk, not
// when the frame hands them to the writer: a kill after the line keeps the win. A save that fails
// says so instead.
TEST_F(GameSceneTest, TheWinIsSaidRecordedOnceItsFilesHaveLanded) {
  std::mutex mutex;
  std::condition_variable released;
  bool hold = false;
  std::atomic<bool> fail{false};
  Store::SetSaveFaultHook([&](Store::SaveStep step) {
    if (step != Store::SaveStep::Rename) return !(fail && step == Store::SaveStep::Write);
    std::unique_lock<std::mutex> lock(mutex);
    released.wait(lock, [&] { return !hold; });
    return true;
  });
  auto setHold = [&](bool on) {
    const std::lock_guard<std::mutex> lock(mutex);
    hold = on;
    released.notify_all();
  };
  StartSaveWriter();
  GameScene& scene = GetGameScene();
  StartLevel({2, 0}, 20, 8);
  CurrentLevel.score = 150;
  board->playing = true;
  scene.Enter();
  setHold(true);
  board->goalReached = true;
  scene.Update();
  CollectSaveFailures();  // the frame's look at the saves
  EXPECT_EQ(LogLinesWith("won and recorded"), 0) << "said while its files wait at their rename";
  setHold(false);
  ASSERT_TRUE(WaitForSave("settings.txt"));
  EXPECT_EQ(LogLinesWith("GameScene: level level002 won and recorded (1 stars, score 150), opening level003"), 1);
  // A finale step whose saves fail: not said as recorded.
  fail = true;
  board->finaleSteps = 1;
  CurrentLevel.score = 210;
  scene.Update();
  WaitForSave("scores.txt");
  EXPECT_EQ(LogLinesWith("GameScene: finale step 1, score 210, 2 stars; not saved, a save failed"), 1);
  EXPECT_EQ(LogLinesWith("recorded"), 1);
  fail = false;
  board->playing = false;
  scene.Leave(false);
  FinishSaves();
  GetLoadingScene().CurrentLoader.reset();
}

// A board won at once is recorded by the level end: each file it changes is written once, the
// progress (settings.txt) before the player's current level (players.txt).
TEST_F(GameSceneTest, ABoardWonAtOnceWritesEachFileOnce) {
  std::vector<std::string> written;
  std::set<std::string> seen;  // the temporary files met so far (a batch's wait for its renames)
  const std::filesystem::path folder = root / "save";
  // Each write's temporary file names the file it becomes.
  Store::SetSaveFaultHook([&](Store::SaveStep step) {
    if (step != Store::SaveStep::Write) return true;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      const std::string name = std::filesystem::relative(entry.path(), folder).string();
      if (!seen.insert(name).second) continue;
      if (const size_t at = name.find(".saving-"); at != std::string::npos) written.push_back(name.substr(0, at));
    }
    return true;
  });
  ClearPlayers();
  LoadPlayers("players.txt");
  StartLevel({2, 0}, 20, 20);
  CurrentLevel.score = 250;
  board->won = true;
  GetGameScene().FinishLevel();
  std::vector<std::string> sorted = written;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << ::testing::PrintToString(written);
  for (const char* file : {"settings.txt", "scores.txt", "players.txt", "statistics.txt"})
    EXPECT_EQ(std::count(written.begin(), written.end(), file), 1) << file;
  const auto settings = std::find(written.begin(), written.end(), "settings.txt");
  EXPECT_LT(settings, std::find(written.begin(), written.end(), "players.txt"));
  EXPECT_EQ(LogLinesWith("GameScene: level level002 won and recorded"), 1);
  EXPECT_EQ(LevelPacks.packs[0]->Levels[1].progress, 3);
  EXPECT_EQ(GetUserCurrentLevel(), "level003.lvl");
  GetLoadingScene().CurrentLoader.reset();
}

TEST_F(GameSceneTest, NoBoardEndsTheLevelNotWonWithALogLine) {
  DeleteCurrentField();
  board = nullptr;
  StartLevel({2, 0}, 20, 20);
  CurrentLevel.score = 500;
  GameScene& scene = GetGameScene();
  scene.OnTouchDown(10, 10);
  scene.OnTouchUp(10, 10);
  scene.ChooseEndScene();
  EXPECT_EQ(LogLinesWith("no level end scene"), SceneInSlot(SceneSlot::kLevelEnd) ? 0 : 1);
  scene.FinishLevel();
  EXPECT_EQ(LevelPacks.packs[0]->Levels[1].progress, 1);
  EXPECT_EQ(LogLinesWith("without a board"), 1);
}

TEST_F(GameSceneTest, TakeLevelLifeOncePerVisit) {
  GameScene& scene = GetGameScene();
  struct Case {
    const char* what;
    int mode, unlockLevel, livesBefore, livesAfter;
  } cases[] = {
      {"match-3", 0, 0, 3, 2},
      {"alchemy costs none", 6, 0, 3, 3},
      {"below the unlock level", 0, 50, 3, 3},
      {"lives floor at 0", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gameplayParams.LivesUnlockedLevel = c.unlockLevel;
    Lives = c.livesBefore;
    LevelPacks.packs[0]->Levels[1].tries = 0;
    CurrentLevel.mode = c.mode;
    std::filesystem::remove(SavePath("settings.txt"));
    scene.lifePending = true;
    scene.TakeLevelLife();
    scene.TakeLevelLife();  // the second call of the visit does nothing
    EXPECT_EQ(Lives, c.livesAfter);
    EXPECT_EQ(LevelPacks.packs[0]->Levels[1].tries, 1);
    EXPECT_TRUE(std::filesystem::exists(SavePath("settings.txt")));  // saved even without a life
  }
}

TEST_F(GameSceneTest, EnterSavesThePlayersLevelAndAlternatesTheMusic) {
  GameScene& scene = GetGameScene();
  GameScene::levelStartCounter = 1;
  Lives = 3;
  scene.Enter();
  EXPECT_TRUE(std::filesystem::exists(SavePath("players.txt")));
  EXPECT_EQ(GetUserCurrentLevel(), "level002.lvl");
  EXPECT_TRUE(scene.lifePending);
  // The first move takes the life; pause and back (suspend, resume) take no second one.
  CurrentLevel.movesUsed = 0;
  board->playing = true;
  scene.Update();
  EXPECT_EQ(Lives, 3);
  board->moveOnUpdate = true;
  scene.Update();
  EXPECT_EQ(Lives, 2);
  scene.Suspend();
  scene.Resume();
  CurrentLevel.movesUsed = 0;
  board->moveOnUpdate = true;
  scene.Update();
  EXPECT_EQ(Lives, 2);
  EXPECT_EQ(LogLinesWith("music music_gameplay1.ogg"), 1);
  scene.Leave(false);
  scene.Enter();
  EXPECT_EQ(LogLinesWith("music music_gameplay2.ogg"), 1);
  scene.Leave(false);
}

TEST_F(GameSceneTest, PressAndReleaseReachTheBoardAfterTheHud) {
  GameScene& scene = GetGameScene();
  scene.Enter();
  currentScene = &scene;
  ASSERT_NE(scene.pauseButton, nullptr);
  const Vec2 p = scene.pauseButton->position;
  board->playing = true;
  board->calls.clear();
  scene.OnTouchDown(p.x, p.y);
  EXPECT_TRUE(scene.pauseButton->isDown);
  scene.OnTouchMove(p.x, p.y);
  scene.OnTouchUp(p.x, p.y);
  EXPECT_EQ(board->calls, (std::vector<std::string>{"down", "move", "up"}));
  // The pause button opens the pause; without one the level is left for the map.
  BaseScene* pause = SceneInSlot(SceneSlot::kPause);
  if (pause) {
    EXPECT_EQ(pendingScene, pause);
    EXPECT_EQ(pause->parent, &scene);
  } else {
    EXPECT_EQ(pendingScene, static_cast<BaseScene*>(&GetLoadingScene()));
  }
  // The gate: a board that takes no actions cancels the HUD press, and the board still gets it.
  pendingScene = nullptr;
  board->acceptsActions = false;
  scene.OnTouchDown(p.x, p.y);
  EXPECT_FALSE(scene.pauseButton->isDown);
  EXPECT_EQ(board->calls.back(), "down");
  scene.Leave(false);
}

// From Escape until the pause is up the level takes no input: the press on its board is cancelled
// as the pause is asked for (and again as the level is suspended), the press's release and a new
// press reach no board, and the board stands still as it does under the pause.
TEST_F(GameSceneTest, ThePauseAskedForCancelsTheBoardsPressAndHoldsTheBoard) {
  GetPauseGameScene();
  GameScene& scene = GetGameScene();
  scene.Enter();
  currentScene = &scene;
  board->playing = true;
  board->calls.clear();
  pointerPos = {500, 400};
  DispatchTouchDown();
  DispatchBack();
  ASSERT_EQ(pendingScene, SceneInSlot(SceneSlot::kPause));
  EXPECT_EQ(board->cancels, 1);
  const int updates = board->updates;
  for (int i = 0; i < 3; ++i) {
    DispatchTouchMove();
    DispatchTouchUp();
    DispatchTouchDown();
    scene.Update();
  }
  EXPECT_EQ(board->calls, (std::vector<std::string>{"down", "hurry"}));
  EXPECT_EQ(board->updates, updates);
  scene.Suspend();
  EXPECT_EQ(board->cancels, 2);
  pendingScene = nullptr;
  scene.Leave(false);
}

// A chain of two drawn and held as Escape opens the pause, let go over the pause, the pause closed:
// a press on a far cell of another colour then begins a chain of its own, and nothing is taken.
TEST_F(GameSceneTest, AChainHeldAsThePauseOpensEndsWithIt) {
  RecordingTutorial tutorial;
  RecordingEvents events;
  HeadlessStart start;
  start.cellSize = 100;
  start.tutorial = &tutorial;
  start.events = &events;
  DeleteCurrentField();
  board = nullptr;
  std::unique_ptr<PQField> field = StartHeadlessLevel(LevelText(kPlainRows), start);
  ASSERT_NE(field, nullptr);
  for (int i = 0; i < 2000 && field->State() != kStateWaitInput; ++i) StepHeadless(frameStep);
  ASSERT_EQ(field->State(), kStateWaitInput);
  BaseScene& pause = GetPauseGameScene();
  GameScene& scene = GetGameScene();
  for (BaseScene* s : {static_cast<BaseScene*>(&scene), &pause}) s->state = s->requestedState = BaseScene::kGone;
  SwitchScene(&scene);
  auto frames = [](BaseScene& until) {
    for (int i = 0; i < 20 && (currentScene != &until || pendingScene); ++i) {
      ApplyPendingScene();
      currentScene->Update();
      UpdateAnimations(frameStep);  // the scenes' layout animations end their transitions
    }
    return currentScene == &until;
  };
  auto at = [&](int r, int c) { pointerPos = field->GetTile(r, c)->centre; };
  at(6, 0);
  DispatchTouchDown();
  at(6, 1);
  DispatchTouchMove();
  ASSERT_EQ(field->CountChainTiles(true), 2);
  DispatchBack();
  ASSERT_TRUE(frames(pause));
  DispatchTouchUp();
  DispatchBack();
  ASSERT_TRUE(frames(scene));
  EXPECT_EQ(events.cancelled, std::vector<int>{2});
  at(2, 5);  // another colour, far from both
  ASSERT_NE(field->GetTile(2, 5)->kind, field->GetTile(6, 1)->kind);
  DispatchTouchDown();
  DispatchTouchUp();
  for (int i = 0; i < 60; ++i) scene.Update();
  EXPECT_EQ(events.released.back(), (std::pair<int, bool>{1, false}));
  EXPECT_TRUE(events.taken.empty());
  EXPECT_EQ(CurrentLevel.movesUsed, 0);
  scene.Leave(false);
  SetCurrentField(nullptr);
  FXHostInstance.DeleteAll();
}

// A press beside the HUD's controls asks the board to hurry its level's end, once it has one
// to hurry; a press on a control does not. The log tells scripts when it took.
TEST_F(GameSceneTest, APressBesideTheHudHurriesTheLevelsEnd) {
  GameScene& scene = GetGameScene();
  scene.Enter();
  currentScene = &scene;
  ASSERT_NE(scene.pauseButton, nullptr);
  const Vec2 pause = scene.pauseButton->position;
  board->playing = true;
  board->calls.clear();
  scene.OnTouchDown(pause.x, pause.y);
  scene.OnTouchUp(pause.x, pause.y);
  pendingScene = nullptr;
  EXPECT_EQ(board->calls, (std::vector<std::string>{"down", "up"}));
  scene.OnTouchDown(500, 400);  // before the goal: asked, and nothing to hurry
  EXPECT_EQ(board->calls.back(), "hurry");
  EXPECT_FALSE(board->IsHurried());
  board->goalReached = true;
  scene.UpdateCommon();  // the goal's frame
  scene.UpdateCommon();
  scene.OnTouchDown(500, 400);
  EXPECT_TRUE(board->IsHurried());
  EXPECT_EQ(LogLinesWith("GameScene: goal reached at move 20,"), 1);
  EXPECT_EQ(LogLinesWith("GameScene: the level's end hurried, 16 ms after the goal"), 1);
  board->calls.clear();
  scene.OnTouchDown(500, 400);  // already hurried: not asked again
  EXPECT_EQ(board->calls, (std::vector<std::string>{"down"}));
  scene.Leave(false);
}

// "Tap to hurry" shows while a press can hurry the level's end, and goes with the press.
TEST_F(GameSceneTest, TheHurryLineShowsUntilThePress) {
  std::string text = "<GUIControl>\n{\n Name = {rect_ls_goal_header}\n Rect = {-500, -360, 500, -200}\n}\n";
  XorScramble(text);
  std::ofstream(root / "data" / "gamescene_h.desc", std::ios::binary) << text;
  GetStore().Init();
  GameScene& scene = GetGameScene();
  scene.layoutScreenSize = {-1, -1};
  scene.Enter();
  currentScene = &scene;
  scene.firstFrame = false;
  auto draws = [&] {
    renderer.draws.clear();
    scene.Draw(Color(1, 1, 1, 1));
    FlushDrawing();
    return renderer.draws.size();
  };
  board->playing = true;
  const size_t playing = draws();
  board->goalReached = true;
  EXPECT_GT(draws(), playing);  // its band and its text
  scene.OnTouchDown(500, 400);
  ASSERT_TRUE(board->IsHurried());
  EXPECT_EQ(draws(), playing);
  EXPECT_EQ(LogLinesWith("GameScene: hurry line gone"), 1);
  scene.Leave(false);
}

TEST_F(GameSceneTest, ChooseEndSceneOnceAndWonLevelOneToTheMap) {
  GameScene& scene = GetGameScene();
  StartLevel({1, 0}, 20, 20);
  board->won = true;
  currentScene = &scene;
  scene.Update();
  EXPECT_EQ(pendingScene, static_cast<BaseScene*>(&GetLoadingScene()));
  ASSERT_NE(GetLoadingScene().CurrentLoader, nullptr);
  // The pending scene guards the choice: nothing more is requested.
  GetLoadingScene().CurrentLoader.reset();
  scene.Update();
  EXPECT_EQ(GetLoadingScene().CurrentLoader, nullptr);
}

TEST_F(GameSceneTest, ActionButtonsFollowUnlocksAndTargetMode) {
  // Shuffle (3) and colour bomb (6) unlocked early; shuffle in stock.
  boosterHost.boosters[3].unlocked = true;
  boosterHost.boosters[3].count = 2;
  boosterHost.boosters[6].unlocked = true;
  GameScene& scene = GetGameScene();
  EXPECT_EQ(scene.CountShownActions(), 2);
  CurrentLevel.mode = kModeAlchemy;
  EXPECT_EQ(scene.CountShownActions(), 0);
  CurrentLevel.mode = 0;
  // Shuffle applies at once and takes the life; the colour bomb has no stock: nothing.
  scene.lifePending = true;
  Lives = 3;
  scene.ActivateActionButton(6);
  EXPECT_TRUE(board->calls.empty());
  scene.ActivateActionButton(3);
  EXPECT_EQ(board->calls, (std::vector<std::string>{"select 3", "use"}));
  EXPECT_EQ(Lives, 2);
  // The colour bomb with stock only selects it.
  boosterHost.boosters[6].count = 1;
  board->calls.clear();
  scene.ActivateActionButton(6);
  EXPECT_EQ(board->calls, (std::vector<std::string>{"select 6"}));
}

// A small layout for the scene (wide screen): the pause, two booster slots with the badge
// pieces, apply and cancel.
const char* const kLayout =
    "<GUIControl>\n{\n Name = {pause}\n Rect = {-200, -740, -60, -600}\n}\n"
    "<GUIControl>\n{\n Name = {rect_ingame3}\n Rect = {-270, -510, -70, -310}\n}\n"
    "<GUIControl>\n{\n Name = {rect_ingame6}\n Rect = {-270, 270, -70, 470}\n}\n"
    "<GUIControl>\n{\n Name = {rect_ingame7}\n Rect = {-270, 530, -70, 730}\n}\n"
    "<GUIControl>\n{\n Name = {rect_ingame_num}\n Rect = {-136, -322, -76, -272}\n}\n"
    "<GUIControl>\n{\n Name = {ingame_apply_button}\n Rect = {-300, -500, -40, -370}\n}\n"
    "<GUIControl>\n{\n Name = {ingame_cancel_button}\n Rect = {-300, -340, -40, -210}\n}\n";

TEST_F(GameSceneTest, ButtonRowSlotsAndTargetMode) {
  std::string text = kLayout;
  XorScramble(text);
  std::ofstream(root / "data" / "gamescene_h.desc", std::ios::binary) << text;
  GetStore().Init();
  boosterHost.boosters[3].unlocked = true;
  boosterHost.boosters[6].unlocked = true;
  DeleteCurrentField();
  auto* field = new PQField();
  Probe(*field).tutorial = &TheGameFieldTutorial();
  SetCurrentField(field);
  board = nullptr;
  GameScene& scene = GetGameScene();
  scene.layoutScreenSize = {-1, -1};
  scene.Enter();
  ASSERT_EQ(scene.actionButtons.size(), 2u);
  EXPECT_EQ(scene.actionButtons[0].slot, 6);
  EXPECT_EQ(scene.actionButtons[1].slot, 7);
  EXPECT_EQ(scene.actionButtons[0].button->id, 19);
  EXPECT_EQ(scene.actionButtons[1].button->id, 22);
  // Wide screen: the row stands on the right edge, at the layout's place from the middle.
  EXPECT_FLOAT_EQ(scene.actionButtons[1].button->position.x, 1000 - 170 * 800.0f / 1536);
  // A booster unlocked during the visit gets no button until the next level.
  boosterHost.boosters[4].unlocked = true;
  scene.UpdateControls();
  EXPECT_EQ(scene.actionButtons.size(), 2u);
  // Waiting for a booster's target: the row hides, apply and cancel show.
  Probe(*field).state = kStateWaitInput;
  scene.UpdateActionButtons();
  scene.UpdateCommon();
  EXPECT_TRUE(scene.actionButtons[0].button->visible);
  Probe(*field).state = kStateTargetBooster;
  scene.UpdateActionButtons();
  if (scene.applyButton) scene.applyButton->visible = false;
  scene.UpdateCommon();
  EXPECT_FALSE(scene.actionButtons[0].button->visible);
  ASSERT_NE(scene.applyButton, nullptr);
  EXPECT_TRUE(scene.applyButton->visible);
  EXPECT_TRUE(scene.cancelButton->visible);
  scene.Leave(false);
  EXPECT_TRUE(scene.actionButtons.empty());
  EXPECT_EQ(scene.pauseButton, nullptr);
}

TEST_F(GameSceneTest, MissingPiecesAndGoalKindsFallBackQuietly) {
  GameScene& scene = GetGameScene();
  // A piece the layout lacks is skipped with one log line for the run.
  EXPECT_FALSE(scene.DrawPiece("no_such_piece"));
  EXPECT_FALSE(scene.DrawPiece("no_such_piece"));
  EXPECT_EQ(LogLinesWith("no_such_piece"), 1);
  // A goal kind the level has no part for aims at the screen centre.
  CurrentLevel.goal.parts.clear();
  EXPECT_EQ(scene.GetGoalTargetPoint(2), Vec2(500, 400));
  // Score stars outside 1..3: (0, 0).
  EXPECT_EQ(scene.GetScoreStarPoint(4), Vec2(0, 0));
}

TEST_F(GameSceneTest, IntroPanelOnlyWhileTheBoardIsInItsIntro) {
  DeleteCurrentField();
  auto* field = new PQField();
  Probe(*field).tutorial = &TheGameFieldTutorial();
  SetCurrentField(field);
  board = nullptr;
  GameScene& scene = GetGameScene();
  scene.firstFrame = false;
  auto draws = [&] {
    renderer.draws.clear();
    scene.Draw(Color(1, 1, 1, 1));
    FlushDrawing();
    return renderer.draws.size();
  };
  Probe(*field).state = kStateWaitInput;
  const size_t playing = draws();
  Probe(*field).state = kStateIntro;
  EXPECT_GT(draws(), playing);  // the dimming quad and the panel
  scene.hudShown = false;
  EXPECT_EQ(draws(), playing);  // no HUD: no intro panel either
  scene.hudShown = true;
}

// A tap moves a tutorial step on only when pressed with the step's text on the screen: a press in
// the level's intro, one on the waiting board before the text is drawn, and one held from then
// until after it pass nothing; the next press does.
TEST_F(GameSceneTest, ATapStepTakesOnlyAPressMadeWithItsTextOnScreen) {
  DeleteCurrentField();
  board = nullptr;
  SilentFieldEvents events;
  HeadlessStart start;
  start.tutorial = &TheGameFieldTutorial();
  start.events = &events;
  PQField* field = StartHeadlessLevel(
                       "<Level>\n{\n Mode = {0}\n Subset = {red, amber, green}\n FullMoves = {20}\n CompleteScore = {300}\n"
                       " SilverScore = {600}\n GoldScore = {900}\n ShuffleColors = {0}\n Field = {"
                       "2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n1 2 3 1 2 3 1\n2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n2 3 2 3 2 3 1\n"
                       "1 1 1 3 2 1 2}\n}\n",
                       start)
                       .release();
  ASSERT_NE(field, nullptr);
  SetStoredCurrentLevel({2, 0});
  TutorialHost::LoadFromLevel(ScriptReader("Tutorial1 = {text}\nTutorial2 = {text}\n"));
  GameScene& scene = GetGameScene();
  scene.Enter();
  currentScene = &scene;
  scene.firstFrame = false;
  ASSERT_EQ(TutorialHost::CurrentIndex(), 0);
  const Vec2 middle = field->bounds.Center();
  auto press = [&] { scene.OnTouchDown(middle.x, middle.y); };
  auto release = [&] { scene.OnTouchUp(middle.x, middle.y); };
  auto runTo = [&](int state) {
    for (int i = 0; i < 2000 && field->State() != state; ++i) scene.Update();
    return field->State() == state;
  };
  ASSERT_TRUE(runTo(kStateIntro));
  press();
  release();
  EXPECT_EQ(TutorialHost::CurrentIndex(), 0) << "a press in the intro";
  ASSERT_TRUE(runTo(kStateWaitInput));
  for (int i = 0; i < 20; ++i) scene.Update();  // the board's fade in
  ASSERT_EQ(field->fadeTimer, 0.0f);
  press();
  release();
  EXPECT_EQ(TutorialHost::CurrentIndex(), 0) << "a press before the text is drawn";
  press();
  scene.Draw(Color(1, 1, 1, 1));  // no panel to wait for here: the text is up at its first frame
  release();
  EXPECT_EQ(TutorialHost::CurrentIndex(), 0) << "a press held from before the text";
  press();
  release();
  EXPECT_EQ(TutorialHost::CurrentIndex(), 1);
  // The next step's text is not up until it is drawn again.
  press();
  EXPECT_EQ(TutorialHost::CurrentIndex(), 1);
  scene.Leave(false);
  TutorialHost::Reset();
}

// The alchemy log opens by its button and by the key L alike: a step that points at the log ends
// as it opens (the step's bubble gone with it), a step that keeps the log shut keeps it shut to
// both, and with no step either opens it.
TEST_F(GameSceneTest, TheLogsKeyAndButtonEndTheLogStepAlike) {
  constexpr int kKeyL = 76;
  CurrentLevel.mode = kModeAlchemy;
  AlchemySeams seams;
  AlchemyField* field = UseAlchemyField(seams);
  ASSERT_TRUE(field->AcceptsActions());
  GetAlchemyLogScene();
  GameScene& scene = GetGameScene();
  const LevelWithType key{2, 1};
  SetStoredCurrentLevel(key);
  struct Case {
    const char* way;
    const char* steps;  // the level's tutorial, none when empty
    bool opens, stepEnds;
  } cases[] = {
      {"key", "Tutorial1 = {alchemylog}\n", true, true},
      {"button", "Tutorial1 = {alchemylog}\n", true, true},
      {"key", "Tutorial1 = {text}\n", false, false},
      {"button", "Tutorial1 = {text}\n", false, false},
      {"key", "", true, false},
      {"button", "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.way) + " with " + (*c.steps ? c.steps : "no step"));
    TutorialHost::LoadFromLevel(ScriptReader(c.steps));
    scene.Enter();  // starts the level's tutorial
    currentScene = &scene;
    const bool stepBefore = TutorialHost::IsStepCurrent();
    ASSERT_EQ(stepBefore, *c.steps != 0);
    pendingScene = nullptr;
    const Vec2 at(900, 700);
    scene.alchemyLogButton = GUIElementRegistry::Add(
        new Button(GameScene::kAlchemyLogId, &scene, at, {80, 80}, nullptr, at, {90, 90}, nullptr));
    if (std::string(c.way) == "key") {
      scene.OnKeyDown(kKeyL);
    } else {
      scene.OnTouchDown(at.x, at.y);
      scene.OnTouchUp(at.x, at.y);
    }
    EXPECT_EQ(pendingScene == &GetAlchemyLogScene(), c.opens);
    EXPECT_EQ(TutorialHost::IsStepCurrent(), stepBefore && !c.stepEnds);
    EXPECT_EQ(TutorialHost::IsCompleted(key), c.stepEnds);
    pendingScene = nullptr;
    scene.Leave(false);
    GUIElementRegistry::DestroyAll();
    scene.alchemyLogButton = nullptr;
    TutorialHost::Reset();
    TutorialHost::Completed().clear();
  }
}

TEST_F(GameSceneTest, TaskPanelCompletesWithoutALayoutAnimation) {
  GameScene& scene = GetGameScene();
  ASSERT_EQ(scene.layoutAnimation, nullptr);
  CurrentLevel.goal.taskState = 2;
  CurrentLevel.goal.firstVisibleTask = 1;
  scene.UpdateTaskPanel();
  EXPECT_EQ(CurrentLevel.goal.taskState, 4);  // not stuck at 3
  EXPECT_EQ(CurrentLevel.goal.firstVisibleTask, 2);
}

}  // namespace
