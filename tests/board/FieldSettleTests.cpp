// Falls, diagonal slides, the refill and what it places.
#include <cmath>

#include "../common/FieldProbe.h"
#include "FieldFixtures.h"

namespace {

class FieldSettle : public FieldTest {
 protected:
  // Starts the board (it stays in its opening) and gives the bag the colours 0 1 2 0 1 2 ...
  void StartBoard(const std::string& rows) {
    Start(rows);
    for (Tile& t : Probe(*field).tiles) t.path.points.clear();  // the opening drop's paths out of the way
    CurrentLevel.ColourBag.assign(kColourBagSize, 0);
    for (int i = 0; i < kColourBagSize; ++i) CurrentLevel.ColourBag[i] = i % 3;
    CurrentLevel.ColourBagPosition = 0;
  }
  void OneColourBag() { CurrentLevel.ColourBag.assign(kColourBagSize, 0); }
  void Leave(const std::vector<TileIdx>& cells) {
    for (const TileIdx& cell : cells) Probe(*field).GetTile(cell)->chainState = kChainIn;
  }
  std::string Rows() const {
    std::string out;
    for (int r = 0; r < kBoardSize; ++r) {
      for (int c = 0; c < kBoardSize; ++c) out += (c ? " " : "") + CellDescriptorOf(*field->GetTile(r, c));
      out += r + 1 < kBoardSize ? "\n" : "";
    }
    return out;
  }
  const std::vector<Vec2>& PathOf(int r, int c) const { return field->GetTile(r, c)->path.points; }
};

TEST_F(FieldSettle, ColumnKeepsSurvivorOrderAndRefillsFromTheBag) {
  StartBoard(
      "1 1 2 2 1 1 2\n"
      "2 2 1 1 2 2 1\n"
      "3 1 2 2 1 1 2\n"
      "1 2 1 1 2 2 1\n"
      "b 1 2 2 1 1 2\n"
      "3 2 1 1 2 2 1\n"
      "1 1 2 2 1 1 2");
  Probe(*field).GetTile(3, 0)->bonusBits = 1 << 1;
  Probe(*field).GetTile(3, 0)->mayFireAlone = 1;
  Leave({{2, 0}});  // and (4, 0) is empty
  field->ApplyGravity(true);
  // Survivors 1 3 1j 2 1 (bottom up) close up; two new cells take bag entries 1 then 2.
  EXPECT_EQ(Rows(),
            "3 1 2 2 1 1 2\n"
            "2 2 1 1 2 2 1\n"
            "1 1 2 2 1 1 2\n"
            "2 2 1 1 2 2 1\n"
            "1j 1 2 2 1 1 2\n"
            "3 2 1 1 2 2 1\n"
            "1 1 2 2 1 1 2");
  EXPECT_EQ(CurrentLevel.ColourBagPosition, 2);
  EXPECT_TRUE(field->GetTile(4, 0)->mayFireAlone);
  EXPECT_FALSE(field->GetTile(1, 0)->mayFireAlone);

  // Moved tiles travel from their old centre; tiles left in place and other columns get no path.
  EXPECT_EQ(PathOf(4, 0), (std::vector<Vec2>{At(3, 0)}));
  EXPECT_EQ(PathOf(3, 0), (std::vector<Vec2>{At(1, 0)}));
  EXPECT_EQ(PathOf(2, 0), (std::vector<Vec2>{At(0, 0)}));
  for (TileIdx cell : {TileIdx(5, 0), TileIdx(6, 0), TileIdx(6, 3), TileIdx(0, 6)})
    EXPECT_TRUE(PathOf(cell.row, cell.column).empty()) << cell.row << "," << cell.column;

  // New cells start stacked above: two cells' height for the lowest, 1.1 times that above it.
  const float s = field->CellSize();
  ASSERT_EQ(PathOf(1, 0).size(), 1u);
  ASSERT_EQ(PathOf(0, 0).size(), 1u);
  EXPECT_FLOAT_EQ(PathOf(1, 0)[0].y, At(1, 0).y - 2 * s);
  EXPECT_FLOAT_EQ(PathOf(0, 0)[0].y, At(0, 0).y - 2 * 1.1f * s);
  EXPECT_FLOAT_EQ(PathOf(0, 0)[0].x, At(0, 0).x);
  for (int r = 0; r < kBoardSize; ++r) EXPECT_EQ(field->GetTile(r, 0)->fell, r <= 1) << r;
  for (const Tile& t : Probe(*field).tiles) EXPECT_FALSE(t.IsInChainOrPassed());
}

TEST_F(FieldSettle, FixedCellsSplitColumnsAndOnlyTheTopRunRefills) {
  StartBoard(
      "1 2 + 2 2 2 2\n"
      "2 2 1 2 2 2 2\n"
      "3 2 1 2 2 2 2\n"
      "1f1 2 1 2 2 2 2\n"
      "2 2 1 2 2 2 2\n"
      "3 2 1 2 2 2 2\n"
      "1 2 1 2 2 2 2");
  Leave({{1, 0}, {5, 0}, {6, 2}});
  field->ApplyGravity(true);
  // Below the obstacle the run closes up and leaves a hole; above it the bag refills. An outside
  // cell caps column 2: nothing refills it from the top.
  EXPECT_EQ(Rows(),
            "2 2 + 2 2 2 2\n"
            "1 2 b 2 2 2 2\n"
            "3 2 1 2 2 2 2\n"
            "1f1 2 1 2 2 2 2\n"
            "b 2 1 2 2 2 2\n"
            "2 2 1 2 2 2 2\n"
            "1 2 1 2 2 2 2");
  EXPECT_FALSE(field->GetTile(4, 0)->fell);
  EXPECT_TRUE(field->GetTile(0, 0)->fell);
  EXPECT_FALSE(field->GetTile(1, 2)->fell);

  // Without refill the top run leaves holes too.
  Leave({{0, 1}});
  field->ApplyGravity(false);
  EXPECT_EQ(field->GetTile(0, 1)->kind, kKindEmpty);
  EXPECT_TRUE(PathOf(0, 1).empty());
}

TEST_F(FieldSettle, OneSlidePassTakesOnePerFeedingColumn) {
  struct Case {
    const char* name;
    const char* rows;
    const char* after;  // one SlideAll
  } cases[] = {
      {"a hole under a fixed cell takes the left source first",
       "1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n2 + 3 1 1 1 1\n1 b 1 1 1 1 1\n1 1 1 1 1 1 1",
       "1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n1 1 1 1 1 1 1\nb + 3 1 1 1 1\n1 2 1 1 1 1 1\n1 1 1 1 1 1 1"},
      {"an outside left cell yields to the right",
       "1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n+ + 3 1 1 1 1\n1 b 1 1 1 1 1\n1 1 1 1 1 1 1",
       "1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n+ + b 1 1 1 1\n1 3 1 1 1 1 1\n1 1 1 1 1 1 1"},
      {"two holes fed from one column: one per pass",
       "1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n3 + 1 1 1 1 1\n2 b 1 1 1 1 1\n1 b 1 1 1 1 1\n1 1 1 1 1 1 1",
       "1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n3 + 1 1 1 1 1\nb b 1 1 1 1 1\n1 2 1 1 1 1 1\n1 1 1 1 1 1 1"},
      {"a column that feeds receives nothing",
       "1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n+ 3 1 1 1 1 1\nb 1 1 1 1 1 1\n2 + 1 1 1 1 1\n1 b 1 1 1 1 1\n1 1 1 1 1 1 1",
       "1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n+ 3 1 1 1 1 1\nb 1 1 1 1 1 1\nb + 1 1 1 1 1\n1 2 1 1 1 1 1\n1 1 1 1 1 1 1"},
      {"an obstacle is no source", "1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n2f1 + + 1 1 1 1\n1 b 1 1 1 1 1\n1 1 1 1 1 1 1",
       "1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n2f1 + + 1 1 1 1\n1 b 1 1 1 1 1\n1 1 1 1 1 1 1"},
  };
  for (const Case& c : cases) {
    StartBoard(c.rows);
    field->SlideAll();
    EXPECT_EQ(Rows(), c.after) << c.name;
  }
  // The slid tile carries its content and travels from the source's centre.
  StartBoard(cases[0].rows);
  Probe(*field).GetTile(4, 0)->bonusBits = 1 << 5;
  field->SlideAll();
  const Tile& slid = *field->GetTile(5, 1);
  EXPECT_EQ(slid.bonusBits, 1 << 5);
  EXPECT_TRUE(slid.movedSideways);
  EXPECT_EQ(slid.path.points, (std::vector<Vec2>{At(4, 0)}));
  EXPECT_EQ(field->GetTile(4, 0)->bonusBits, 0);
}

TEST_F(FieldSettle, SettleRepeatsSlidesUntilNoneIsPossible) {
  StartBoard(
      "1 1 1 1 1 1 1\n"
      "1 1 1 1 1 1 1\n"
      "+ 1 1 1 1 1 1\n"
      "b + 1 1 1 1 1\n"
      "b b + 1 1 1 1\n"
      "b b b + 1 1 1\n"
      "1 b b b 1 1 1");
  OneColourBag();
  field->SettleBoard();
  // Every hole is reachable from the right, one pass after another.
  EXPECT_EQ(Rows(),
            "1 1 1 1 1 1 1\n"
            "1 1 1 1 1 1 1\n"
            "+ 1 1 1 1 1 1\n"
            "1 + 1 1 1 1 1\n"
            "1 1 + 1 1 1 1\n"
            "1 1 1 + 1 1 1\n"
            "1 1 1 1 1 1 1");
  EXPECT_FALSE(field->AnySlidePossible());
  EXPECT_EQ(Probe(*field).lastCell, TileIdx());
  // Every moved or new tile ends its path at its own cell.
  for (int i = 0; i < kCellCount; ++i) {
    const Tile& t = Probe(*field).tiles[i];
    if (!t.path.points.empty()) {
      EXPECT_EQ(t.path.points.back(), t.centre) << i;
    }
  }
}

TEST_F(FieldSettle, IntroEndSettlesWhenASlideIsPossible) {
  Start("1 1 1 2 2 2 3\n2 2 2 3 3 3 1\n1 + 1 2 2 2 3\n3 b 3 1 1 1 2\n1 1 1 2 2 2 3\n2 2 2 3 3 3 1\n3 3 3 1 1 1 2");
  ASSERT_TRUE(RunTo(kStateWaitInput));
  EXPECT_NE(events.trace.find("4>6 6>1"), std::string::npos) << events.trace;
  EXPECT_NE(field->GetTile(3, 1)->kind, kKindEmpty);
}

// Only the settle after the running step's own chain moves the tutorial on: the slide as the
// level opens passes neither a step that waits for a tap nor one that waits for its chain.
TEST_F(FieldSettle, OnlyTheSettleAfterTheStepsChainMovesTheTutorialOn) {
  const char* slides = "1 1 1 2 2 2 3\n2 2 2 3 3 3 1\n1 + 1 2 2 2 3\n3 b 3 1 1 1 2\n1 1 1 2 2 2 3\n2 2 2 3 3 3 1\n3 3 3 1 1 1 2";
  for (int chainLength : {0, 3}) {
    tutorial = RecordingTutorial{};
    tutorial.running = true;
    tutorial.restricts = chainLength > 0;
    tutorial.onBoardTap = chainLength == 0;
    tutorial.chainLength = chainLength;
    events = RecordingEvents{};
    Start(slides);
    ASSERT_TRUE(RunTo(kStateWaitInput));
    ASSERT_NE(events.trace.find("4>6 6>1"), std::string::npos) << events.trace;
    EXPECT_EQ(tutorial.advances, 0) << "chain " << chainLength;
  }
  // The chain step's chain: its settle ends the step, once.
  Draw({{6, 0}, {6, 1}, {6, 2}});
  field->OnTouchUp(0, 0);
  ASSERT_EQ(field->State(), kStateResolve);
  ASSERT_TRUE(RunTo(kStateWaitInput));
  EXPECT_EQ(tutorial.advances, 1);
}

TEST_F(FieldSettle, DiamondsDropsAndSpecialChipsTakeNewCells) {
  const char* rows = "1 1 1 1 1 1 1\n2 2 2 2 2 2 2\n1 1 1 1 1 1 1\n2 2 2 2 2 2 2\n1 1 1 1 1 1 1\n2 2 2 2 2 2 2\n1 1 1 1 1 1 1";
  struct Case {
    const char* name;
    std::vector<TileIdx> leaving;
    std::vector<int32_t> diamondMoves;
    bool drops = false;
    int maxDrops = 0;
    std::vector<int32_t> dropList;
    int special = -1;  // a pending special chip of this kind
    int diamonds, items, specials;
  } cases[] = {
      {"diamond at a listed move", {{6, 0}, {6, 1}, {6, 2}}, {0}, false, 0, {}, -1, 1, 0, 0},
      {"no diamond with one new cell", {{6, 0}}, {0}, false, 0, {}, -1, 0, 0, 0},
      {"no diamond at an unlisted move", {{6, 0}, {6, 1}}, {3}, false, 0, {}, -1, 0, 0, 0},
      {"a drop in the top row", {{6, 0}, {6, 1}}, {}, true, 1, {4, 7}, -1, 0, 1, 0},
      {"no drop at the board's limit", {{6, 0}}, {}, true, 0, {4}, -1, 0, 0, 0},
      {"no drop once all are out", {{6, 0}}, {}, true, 2, {104, 207}, -1, 0, 0, 0},
      {"a pending special chip", {{6, 0}, {6, 1}}, {}, false, 0, {}, 2, 0, 0, 1},
  };
  for (const Case& c : cases) {
    StartBoard(rows);
    CurrentLevel.diamondMoves = c.diamondMoves;
    CurrentLevel.maxDropsOnField = c.maxDrops;
    CurrentLevel.drops = c.dropList;
    Probe(*field).dropsMode = c.drops;
    if (c.special >= 0) Probe(*field).pendingSpecialChips[c.special] = 1;
    Leave(c.leaving);
    field->ApplyGravity(true);
    int diamonds = 0, items = 0, specials = 0;
    for (int i = 0; i < kCellCount; ++i) {
      const Tile& t = Probe(*field).tiles[i];
      const bool fresh = t.fell;
      diamonds += t.kind == kKindDiamond;
      if (t.IsItem()) {
        ++items;
        EXPECT_EQ(t.kind, kKindItem + 4) << c.name;
        EXPECT_EQ(i / kBoardSize, 0) << c.name;
        EXPECT_EQ(CurrentLevel.drops, (std::vector<int32_t>{104, 7})) << c.name;
      }
      if (t.mayFireAlone) {
        ++specials;
        EXPECT_EQ(t.kind, c.special) << c.name;
      }
      if (t.kind == kKindDiamond || t.IsItem() || t.mayFireAlone) {
        EXPECT_TRUE(fresh) << c.name;
      }
    }
    EXPECT_EQ(diamonds, c.diamonds) << c.name;
    EXPECT_EQ(items, c.items) << c.name;
    EXPECT_EQ(specials, c.specials) << c.name;
  }
}

}  // namespace
