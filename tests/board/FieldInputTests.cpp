/*
 * Tests the board's input side on headless levels: how the rows are laid out and hit-tested, and
 * how a press, drags, a release or a cancel build, undo, accept or refuse a chain. They also cover
 * tutorial locks and fades, and the choice of bonus targets. Each test starts a level through
 * FieldTest::Start and runs it to kStateWaitInput. It then touches cell centres and reads the
 * results back through the probe and the recorded events.
 */
#include <algorithm>

#include "../common/FieldProbe.h"
#include "FieldFixtures.h"

namespace {

using FieldLayout = FieldTest;
using FieldChain = FieldTest;

constexpr float kTol = 1e-3f;

TEST_F(FieldLayout, RowsStackFromTheBottomAndNarrowUpwards) {
  Start();
  field->SetCenter(Vec2(500, 400));
  field->PlaceTiles();
  // With a cell size of 100, the rows grow by 0.75 from 95.5 at the top to 100 at the bottom. They
  // total 684.25, so around y 400 the board spans 57.875 to 742.125.
  const float heights[7] = {95.5f, 96.25f, 97.0f, 97.75f, 98.5f, 99.25f, 100.0f};
  float total = 0;
  for (float h : heights) total += h;
  // The board is as wide as seven cells of the 100-high bottom row centred on x 500, which gives
  // 150 to 850.
  EXPECT_NEAR(field->bounds.x0, 150, kTol);
  EXPECT_NEAR(field->bounds.x1, 850, kTol);
  EXPECT_NEAR(field->bounds.y0, 400 - total / 2, kTol);
  EXPECT_NEAR(field->bounds.y1, 400 + total / 2, kTol);
  float bottom = field->bounds.y1;
  // Walking bottom up, each row's bottom is the top of the row below it. Each row is seven cells
  // of its own height centred on x 500, so row 0 spans 500 ± 334.25.
  for (int r = 6; r >= 0; --r) {
    const FloatRect& row = Probe(*field).rowRects[r];
    const float h = heights[r];
    EXPECT_NEAR(row.y1, bottom, kTol) << r;
    EXPECT_NEAR(row.y0, bottom - h, kTol) << r;
    EXPECT_NEAR(row.x0, 500 - 3.5f * h, kTol) << r;
    EXPECT_NEAR(row.x1, 500 + 3.5f * h, kTol) << r;
    for (int c : {0, 6}) {
      const Tile& tile = *field->GetTile(r, c);
      EXPECT_NEAR(tile.centre.x, row.x0 + h / 2 + c * h, kTol);
      EXPECT_NEAR(tile.centre.y, row.y1 - h / 2, kTol);
      EXPECT_NEAR(tile.scale, h / 100, kTol);
    }
    bottom -= h;
  }
}

TEST_F(FieldLayout, HitTestBordersAndChainTileRadius) {
  // The bottom-right "+" makes (6,6) a cell outside the field, for the case that expects no hit
  // there.
  Start("2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n1 2 3 1 2 3 1\n2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n2 3 2 3 2 3 1\n1 1 1 3 2 1 +");
  field->SetCenter(Vec2(500, 400));
  field->PlaceTiles();
  const FloatRect& row6 = Probe(*field).rowRects[6];
  // Row 6 is 100 high, so 50 above its bottom is its middle.
  const float y6 = row6.y1 - 50;
  struct Case {
    const char* name;
    Vec2 point;
    TileIdx want;
  } cases[] = {
      {"a cell's centre", At(3, 3), {3, 3}},
      {"row border goes to the lower row", Vec2(At(6, 2).x, row6.y0), {6, 2}},
      {"column border: the left cell wins", Vec2(row6.x0 + 100, y6), {6, 0}},
      {"just right of the border", Vec2(row6.x0 + 100.5f, y6), {6, 1}},
      {"left edge of the board is inside", Vec2(field->bounds.x0, y6), {6, 0}},
      {"bottom edge of the board is inside", Vec2(At(6, 3).x, field->bounds.y1), {6, 3}},
      {"left of the board", Vec2(field->bounds.x0 - 0.5f, y6), {}},
      {"below the board", Vec2(At(6, 3).x, field->bounds.y1 + 0.5f), {}},
      {"a cell outside the field", At(6, 6), {}},
      {"the top row's narrower rectangle", Vec2(field->bounds.x0 + 1, At(0, 0).y), {}},
  };
  // A miss is the default TileIdx(). In the top row case, x0 + 1 is inside the board's bounds but
  // left of row 0's narrower rectangle, which starts at 165.75.
  for (const Case& c : cases) EXPECT_EQ(field->HitTestTile(c.point), c.want) << c.name;

  // A chain tile answers only within 0.4 cells of its centre.
  ASSERT_TRUE(RunTo(kStateWaitInput));
  // The press makes (6,0) a chain tile, so from here on it answers only to the smaller radius.
  Press(6, 0);
  ASSERT_EQ(field->GetTile(6, 0)->chainState, kChainIn);
  const Vec2 centre = At(6, 0);
  // At a cell size of 100, 0.4 cells is 40. The point 39 to the right hits; (30, 30) is about 42.4
  // away and misses. Both misses are still inside the cell's own 100-wide square.
  EXPECT_EQ(field->HitTestTile(Vec2(centre.x + 39, centre.y)), TileIdx(6, 0));
  EXPECT_EQ(field->HitTestTile(Vec2(centre.x + 30, centre.y + 30)), TileIdx());
  EXPECT_EQ(field->HitTestTile(Vec2(centre.x + 45, centre.y - 45)), TileIdx());
}

TEST_F(FieldLayout, CellSizeUnderOneStillLaysOutAndHits) {
  // Sizes of 0, 0.25 and 1 all give a cell size of 1. Each Start replaces the board, and the
  // checks show rows still have height and centres still hit their cells.
  for (float cell : {0.0f, 0.25f, 1.0f}) {
    Start(kPlainRows, 20, false, "", cell);
    EXPECT_FLOAT_EQ(field->CellSize(), 1.0f);
    EXPECT_GT(Probe(*field).rowRects[0].y1 - Probe(*field).rowRects[0].y0, 0.9f);
    for (int r : {0, 6}) EXPECT_EQ(field->HitTestTile(At(r, 3)), TileIdx(r, 3)) << cell;
  }
}

// Only rows 5 and 6 are in the field; the rest is outside.
std::string Bottom(const std::string& row5, const std::string& row6) {
  // Five rows of "+" above put every cell outside the field except those of rows 5 and 6.
  return "+ + + + + + +\n+ + + + + + +\n+ + + + + + +\n+ + + + + + +\n+ + + + + + +\n" + row5 + "\n" + row6;
}

TEST_F(FieldChain, DragRules) {
  struct Case {
    const char* name;
    const char* row5;
    const char* row6;
    std::vector<TileIdx> path;
    std::vector<TileIdx> chain;  // row-major
  } cases[] = {
      {"one colour", "2 2 2 2 2 2 2", "1 1 1 2 2 3 3", {{6, 0}, {6, 1}, {6, 2}}, {{6, 0}, {6, 1}, {6, 2}}},
      {"another colour stops it", "3 3 3 3 3 3 3", "1 1 1 2 2 3 3", {{6, 1}, {6, 2}, {6, 3}, {6, 4}}, {{6, 1}, {6, 2}}},
      {"wildcard joins, any chip follows", "3 3 3 3 3 3 3", "1 a 2 2 3 3 3", {{6, 0}, {6, 1}, {6, 2}, {6, 3}},
       {{6, 0}, {6, 1}, {6, 2}, {6, 3}}},
      {"a chain may start on a wildcard", "3 3 3 3 3 3 3", "a 1 2 2 3 3 3", {{6, 0}, {6, 1}, {6, 2}}, {{6, 0}, {6, 1}}},
      {"diagonals are neighbours", "2 1 3 1 3 3 3", "1 2 1 2 3 3 3", {{6, 0}, {5, 1}, {6, 2}, {5, 3}},
       {{5, 1}, {5, 3}, {6, 0}, {6, 2}}},
      {"a skipped cell fails the neighbour test", "3 3 3 3 3 3 3", "1 2 1 2 3 3 3", {{6, 0}, {6, 2}}, {{6, 0}}},
      {"empty, diamond and item cells are not joined", "3 3 3 3 3 3 3", "1 b 1 n 1 d 1", {{6, 0}, {6, 1}, {6, 2}}, {{6, 0}}},
      {"an obstacle is not joined", "3 3 3 3 3 3 3", "1 1f1 1 3 3 3 3", {{6, 0}, {6, 1}}, {{6, 0}}},
      {"back onto the cell before undoes one link", "3 3 3 3 3 3 3", "1 1 1 1 3 3 3",
       {{6, 0}, {6, 1}, {6, 2}, {6, 1}}, {{6, 0}, {6, 1}}},
      {"an older chain cell is ignored", "3 3 3 3 3 3 3", "1 1 1 1 3 3 3", {{6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 1}},
       {{6, 0}, {6, 1}, {6, 2}, {6, 3}}},
      {"undo twice", "3 3 3 3 3 3 3", "1 1 1 1 3 3 3", {{6, 0}, {6, 1}, {6, 2}, {6, 1}, {6, 0}}, {{6, 0}}},
      // Nothing can slide into this hole, so the start leaves it empty.
      {"a press on an empty cell starts nothing", "+ + 3 3 3 3 3", "b 1 1 1 3 3 3", {{6, 0}, {6, 1}}, {}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh board, but events is a fixture member shared by all cases.
    Start(Bottom(c.row5, c.row6));
    ASSERT_TRUE(RunTo(kStateWaitInput));
    // Clearing drawn keeps the previous case's reports out of this case's check.
    events.drawn.clear();
    Draw(c.path);
    EXPECT_EQ(Chain(), c.chain) << c.name;
    // The press and each move that changed the chain are told with its length.
    EXPECT_EQ(events.drawn.empty() ? -1 : events.drawn.back(), (int)c.chain.size()) << c.name;
    if (!c.chain.empty()) {
      EXPECT_TRUE(field->ChainActive()) << c.name;
      // The cursor cell left by the last drag must be one of the chain's cells.
      EXPECT_TRUE(Tile::ContainsTileIdx(c.chain, Probe(*field).lastCell)) << c.name;
    }
  }
}

// A press begins a chain of its own: a chain an earlier press left drawn (its release never came,
// as when the pause opened over it) goes first, and the far cell of another colour pressed now is
// no third link of it.
TEST_F(FieldChain, APressBeginsAChainOfItsOwn) {
  Start(Bottom("3 3 3 3 3 3 3", "1 1 1 2 2 3 3"));
  ASSERT_TRUE(RunTo(kStateWaitInput));
  Draw({{6, 0}, {6, 1}});
  // (5,5) is colour 3 while the drawn chain is colour 1. The press cancels the two-cell chain
  // once, clears prevCell and starts a chain of one.
  Press(5, 5);
  EXPECT_EQ(Chain(), (std::vector<TileIdx>{{5, 5}}));
  EXPECT_EQ(events.cancelled, std::vector<int>{2});
  EXPECT_EQ(Probe(*field).prevCell, TileIdx());
  // Releasing a chain of one is refused, and the board keeps waiting for input.
  field->OnTouchUp(0, 0);
  EXPECT_EQ(events.released, (std::vector<std::pair<int, bool>>{{1, false}}));
  EXPECT_EQ(field->State(), kStateWaitInput);
  // The drawn chain's own cell pressed again begins there too, with the chain's rules after it.
  Draw({{6, 0}, {6, 1}});
  // Pressing (6,1), a cell of the chain just drawn, starts a new chain there. The drag to (6,2)
  // then joins it, and the colour-2 cell at (6,3) stops it.
  Press(6, 1);
  Drag(6, 2);
  Drag(6, 3);
  EXPECT_EQ(Chain(), (std::vector<TileIdx>{{6, 1}, {6, 2}}));
  EXPECT_TRUE(events.taken.empty());
}

// A cancel ends the chain being drawn, told once; a chain let go and accepted resolves whatever
// cancel comes after its release (a pop-up opened over the resolving board).
TEST_F(FieldChain, ACancelEndsOnlyTheChainBeingDrawn) {
  Start(Bottom("3 3 3 3 3 3 3", "1 1 1 2 2 3 3"));
  ASSERT_TRUE(RunTo(kStateWaitInput));
  // With no chain drawn the cancel tells nothing, so cancelled holds a single 2 below.
  field->OnTouchCancel();  // nothing drawn: nothing told
  Draw({{6, 0}, {6, 1}});
  field->OnTouchCancel();
  EXPECT_TRUE(Chain().empty());
  EXPECT_FALSE(field->ChainActive());
  EXPECT_EQ(Probe(*field).lastCell, TileIdx());
  EXPECT_EQ(events.cancelled, std::vector<int>{2});
  field->OnTouchUp(0, 0);  // its late release takes nothing
  EXPECT_EQ(events.released, (std::vector<std::pair<int, bool>>{{0, false}}));

  Draw({{6, 0}, {6, 1}, {6, 2}});
  field->OnTouchUp(0, 0);
  ASSERT_EQ(field->State(), kStateResolve);
  // During kStateResolve the cancel leaves the accepted chain in place and tells nothing;
  // cancelled still holds only the first 2.
  field->OnTouchCancel();
  EXPECT_EQ(Chain(), (std::vector<TileIdx>{{6, 0}, {6, 1}, {6, 2}}));
  EXPECT_EQ(events.cancelled, std::vector<int>{2});
  ASSERT_TRUE(RunTo(kStateWaitInput));
  // The resolved chain used one move and was reported taken once, in drawing order.
  EXPECT_EQ(CurrentLevel.movesUsed, 1);
  EXPECT_EQ(events.taken, (std::vector<std::vector<TileIdx>>{{{6, 0}, {6, 1}, {6, 2}}}));
}

TEST_F(FieldChain, PassedCellMovesTheCursorAndThePreviousCellDecides) {
  Start(Bottom("1 3 3 3 3 3 3", "1 2 1 3 3 3 3"));
  ASSERT_TRUE(RunTo(kStateWaitInput));
  // Marking (6,1) as kChainHit makes it a passed cell. Dragging onto it moves lastCell there and
  // keeps prevCell at (6,0), but the cell does not join the chain.
  Probe(*field).GetTile(6, 1)->chainState = kChainHit;
  Draw({{6, 0}, {6, 1}});
  EXPECT_EQ(Probe(*field).lastCell, TileIdx(6, 1));
  EXPECT_EQ(Probe(*field).prevCell, TileIdx(6, 0));
  EXPECT_EQ(Chain(), (std::vector<TileIdx>{{6, 0}}));
  // 5,0 differs from the passed cell's colour but matches the cell before it, a neighbour.
  Drag(5, 0);
  EXPECT_EQ(Chain(), (std::vector<TileIdx>{{5, 0}, {6, 0}}));
  EXPECT_EQ(Probe(*field).lastCell, TileIdx(5, 0));
}

TEST_F(FieldChain, LinksDelaysSoundsAndResolveTime) {
  Start(Bottom("3 3 3 3 3 3 3", "1 1 1 1 2 3 3"));
  ASSERT_TRUE(RunTo(kStateWaitInput));
  // The path steps back onto (6,2), which undoes (6,3), and then forward onto (6,3) again. Each
  // change is told with the new length, so both lists read 1, 2, 3, 4, 3, 4.
  Draw({{6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 2}, {6, 3}});
  EXPECT_EQ(events.chainSounds, (std::vector<int>{1, 2, 3, 4, 3, 4}));
  EXPECT_EQ(events.drawn, (std::vector<int>{1, 2, 3, 4, 3, 4}));
  for (int c = 0; c < 4; ++c) {
    const Tile& tile = *field->GetTile(6, c);
    // Each link waits 50 ms more than the one before it: 0, 50, 100, 150 for columns 0 to 3.
    EXPECT_FLOAT_EQ(tile.destroyDelay, 50.0f * c);
    EXPECT_EQ(tile.prevInChain, c ? field->GetTile(6, c - 1) : nullptr);
    EXPECT_EQ(tile.nextInChain, c < 3 ? field->GetTile(6, c + 1) : nullptr);
  }
  std::vector<TileIdx> fromLast;
  field->CollectChainFromLast(fromLast);
  EXPECT_EQ(fromLast, (std::vector<TileIdx>{{6, 3}, {6, 2}, {6, 1}, {6, 0}}));
  field->OnTouchUp(0, 0);
  EXPECT_EQ(field->State(), kStateResolve);
  // The resolve time for this four-link chain is 350, written as 200 plus the 150 ms delay of its
  // fourth cell.
  EXPECT_FLOAT_EQ(Probe(*field).stateTimeLeft, 200 + 150);
  ASSERT_TRUE(RunTo(kStateWaitInput));
  EXPECT_EQ(CurrentLevel.movesUsed, 1);
  // The chain taken, from its first cell: the one the statistics record.
  EXPECT_EQ(events.released, (std::vector<std::pair<int, bool>>{{4, true}}));
  EXPECT_EQ(events.taken, (std::vector<std::vector<TileIdx>>{{{6, 0}, {6, 1}, {6, 2}, {6, 3}}}));
  EXPECT_TRUE(Chain().empty());
  EXPECT_EQ(Probe(*field).lastCell, TileIdx());
  for (int c = 0; c < 4; ++c) EXPECT_LT(field->GetTile(6, c)->kind, 3);  // refilled
}

TEST_F(FieldChain, ReleaseAcceptsOrRefuses) {
  struct Case {
    const char* name;
    std::vector<TileIdx> path;
    std::vector<TileIdx> firesAlone;
    int tutorialLength;  // 0: no tutorial step
    bool accepted;
  } cases[] = {
      {"three chips", {{6, 0}, {6, 1}, {6, 2}}, {}, 0, true},
      {"two chips", {{6, 0}, {6, 1}}, {}, 0, false},
      {"one chip", {{6, 0}}, {}, 0, false},
      {"two that may fire alone", {{6, 0}, {6, 1}}, {{6, 0}, {6, 1}}, 0, true},
      {"one that may fire alone", {{6, 0}}, {{6, 0}}, 0, true},
      {"two, only one may fire alone", {{6, 0}, {6, 1}}, {{6, 1}}, 0, false},
      {"the step's exact length", {{6, 0}, {6, 1}, {6, 2}}, {}, 3, true},
      {"longer than the step wants", {{6, 0}, {6, 1}, {6, 2}, {6, 3}}, {}, 3, false},
      {"a short chain the step wants", {{6, 0}, {6, 1}}, {}, 2, true},
  };
  for (const Case& c : cases) {
    // Assigning a fresh value resets every flag from the previous case. The board holds the
    // tutorial's address, and that object stays the same, so the pointer stays valid.
    tutorial = RecordingTutorial{};
    Start(Bottom("3 3 3 3 3 3 3", "1 1 1 1 2 3 3"));
    ASSERT_TRUE(RunTo(kStateWaitInput));
    // From the cases: a chain shorter than three is accepted only when every one of its cells may
    // fire alone.
    for (const TileIdx& cell : c.firesAlone) Probe(*field).GetTile(cell)->mayFireAlone = 1;
    // With a step running, the chain's length must equal the step's ChainLength. Three is accepted
    // for a length of 3, four is refused, and two is accepted for a length of 2.
    tutorial.running = tutorial.restricts = c.tutorialLength > 0;
    tutorial.chainLength = c.tutorialLength;
    Draw(c.path);
    // Sounds are cleared after drawing, so a refused release's single 0 is the only entry left to
    // check.
    events.chainSounds.clear();
    events.released.clear();
    field->OnTouchUp(0, 0);
    EXPECT_EQ(events.released, (std::vector<std::pair<int, bool>>{{(int)c.path.size(), c.accepted}})) << c.name;
    EXPECT_FALSE(field->ChainActive()) << c.name;
    EXPECT_EQ(field->State(), c.accepted ? kStateResolve : kStateWaitInput) << c.name;
    if (!c.accepted) {
      EXPECT_TRUE(Chain().empty()) << c.name;
      EXPECT_EQ(Probe(*field).lastCell, TileIdx()) << c.name;
      EXPECT_EQ(events.chainSounds, std::vector<int>{0}) << c.name;
    }
  }
}

TEST_F(FieldChain, LockedCellsHeldBoardAndTapSteps) {
  Start(Bottom("3 3 3 3 3 3 3", "1 1 1 1 2 3 3"));
  ASSERT_TRUE(RunTo(kStateWaitInput));
  tutorial.running = true;
  // A press on the locked cell starts nothing, and a drag from (6,0) into it does not join it to
  // the chain.
  tutorial.locked = {{6, 1}};
  Press(6, 1);
  EXPECT_FALSE(field->ChainActive());
  Draw({{6, 0}, {6, 1}});
  EXPECT_EQ(Chain(), (std::vector<TileIdx>{{6, 0}}));
  field->OnTouchCancel();
  EXPECT_TRUE(Chain().empty());

  // A step that takes the touch starts no chain; a tap step advances once the fade timers ran out.
  tutorial.locked.clear();
  tutorial.picks = true;
  tutorial.onTap = true;
  // While fadeTimer is above zero, a press with picks set neither starts a chain nor advances the
  // step. Once fadeTimer and reloadTimer are zero, a tap advances it once.
  field->fadeTimer = 10;
  Press(6, 0);
  EXPECT_FALSE(field->ChainActive());
  EXPECT_EQ(tutorial.advances, 0);
  field->fadeTimer = 0;
  field->reloadTimer = 0;
  Press(6, 0);
  EXPECT_EQ(tutorial.advances, 1);
  // Because running is set, restricts takes effect, and the next press no longer advances the
  // step.
  tutorial.restricts = true;
  Press(6, 0);
  EXPECT_EQ(tutorial.advances, 1);
}

// Waiting for input with a step running restarts the fade; it comes in only when the tutorial
// asks for it, and goes out otherwise.
TEST_F(FieldChain, TutorialFadeFollowsTheStepAndItsFlag) {
  Start();
  ASSERT_TRUE(RunTo(kStateWaitInput));
  tutorial.running = true;
  tutorial.fades = true;
  // Entering kStateWaitInput with a step running restarts fadeTimer at timerBase.
  Probe(*field).SetState(kStateWaitInput);
  EXPECT_FLOAT_EQ(field->fadeTimer, field->timerBase);
  // With a quarter of timerBase left, the fade is 0.45 when the tutorial asks for it and 0.15 when
  // it does not. With no step running and the timer at zero, the fade is 0.
  field->fadeTimer = field->timerBase / 4;
  EXPECT_FLOAT_EQ(field->GetTutorialFade(), 0.45f);
  tutorial.fades = false;
  EXPECT_FLOAT_EQ(field->GetTutorialFade(), 0.15f);
  tutorial.running = false;
  field->fadeTimer = 0;
  EXPECT_FLOAT_EQ(field->GetTutorialFade(), 0.0f);
}

TEST_F(FieldChain, PressInTheIntroSkipsIt) {
  Start();
  Probe(*field).SetState(kStateIntro);
  // A press during the intro jumps to kStateIntroEnd and never starts a chain.
  Press(3, 3);
  EXPECT_EQ(field->State(), kStateIntroEnd);
  EXPECT_FALSE(field->ChainActive());
}

TEST_F(FieldChain, BonusTargetsShuffledWithTheLastCellLast) {
  // Row 5 holds a chip with a bonus at (5,0), a wildcard, the n, b and d cells, a colour-2 chip
  // and a colour-1 chip. Row 6 holds three colour-1 chips, then three outside cells and a "-".
  Start(Bottom("1j a n 2 b d 1", "1 1 1 + + + -"));
  ASSERT_TRUE(RunTo(kStateWaitInput));
  Draw({{6, 0}, {6, 1}});
  std::vector<TileIdx> cells;
  field->CollectBonusTargetCells(cells);
  ASSERT_FALSE(cells.empty());
  // The targets are shuffled, but the chain's last cell, (6,1), is always put at the end.
  EXPECT_EQ(cells.back(), TileIdx(6, 1));
  std::vector<TileIdx> sorted = cells;
  std::sort(sorted.begin(), sorted.end());
  // Colour-2 (5,3) is a target too, so targets are not limited to the chain's colour. The
  // bonus-carrying (5,0) is left out, along with the n, b, d and outside cells.
  EXPECT_EQ(sorted, (std::vector<TileIdx>{{5, 1}, {5, 3}, {5, 6}, {6, 0}, {6, 1}, {6, 2}}));
  std::vector<TileIdx> withBonus;
  field->CollectCellsWithBonus(withBonus);
  EXPECT_EQ(withBonus, std::vector<TileIdx>{TileIdx(5, 0)});
}

}  // namespace
