// What a released chain destroys, when, and what plays as each tile goes.
#include <algorithm>

#include "../common/FieldProbe.h"
#include "FieldFixtures.h"
#include "game/core/settings/SettingsStore.h"

namespace {

// Formats a cell as "row,column", so {6, 3} becomes "6,3"; the trace log and the failure messages
// use this text.
std::string CellText(TileIdx cell) { return std::to_string(cell.row) + "," + std::to_string(cell.column); }

// Sounds, hits and the board's destruction effects, in one order.
struct Trace : RecordingServices, SilentFieldEvents {
  // Every recorded event is appended here in the order the board reports it, so a test can compare
  // the whole sequence at once.
  std::vector<std::string> log;
  void PlaySound(const std::string& name) override {
    // rfind with position 0 tests for a prefix: any sound whose name starts with "chip_add" is
    // dropped, and all other sounds are logged with a "sound " prefix.
    if (name.rfind("chip_add", 0) != 0) log.push_back("sound " + name);
  }
  // The number logged is the value passed as `before`; in the first test it reads 2, while the
  // daemon is left with 1 hit point.
  void ObstacleHitFX(Vec2, const DescObstacle& desc, int before) override {
    log.push_back("hit " + desc.name + " " + std::to_string(before));
  }
  // Only the kind, the source and the target count are logged; the target cells themselves are
  // left out.
  void BlastFX(int kind, TileIdx source, const TileIdx*, int count) override {
    log.push_back("blast " + std::to_string(kind) + " " + CellText(source) + " " + std::to_string(count));
  }
  void ChipBreakFX(TileIdx cell, int kind) override { log.push_back("break " + CellText(cell) + " " + std::to_string(kind)); }
  void ChipMatchSound(int kind, bool) override { log.push_back("match " + std::to_string(kind)); }
  void DiamondFlight(TileIdx cell) override { log.push_back("diamond " + CellText(cell)); }
  // Logged as "layers N"; the delay-order test shows one such entry per frame, after that frame's
  // breaks.
  void TilesDestroyed(int count) override { log.push_back("layers " + std::to_string(count)); }
};

// Rows above the bottom three: two colours, no chain of the first colour.
const std::string kTop = "2 3 2 3 2 3 2\n3 2 3 2 3 2 3\n2 3 2 3 2 3 2\n3 2 3 2 3 2 3\n";

// Runs the board through its opening before attaching the trace, so the log holds only what the
// tested chain causes.
class FieldResolve : public FieldTest {
 protected:
  // Serves as both the services sink and the field's event sink, which puts sounds and effects
  // into one log.
  Trace trace;

  void StartTraced(const std::string& rows) {
    Start(rows);
    ASSERT_TRUE(RunTo(kStateWaitInput));
    // Set after RunTo reaches waiting for input, so nothing from the opening drop reaches the log.
    Probe(*field).events = &trace;
    SetBoardServices(&trace);
  }
  void TearDown() override {
    // LightningBonusPower is a static setting that the blast-span test changes for each case;
    // putting it back to 1 stops that value leaking into later tests.
    SettingsStore::LightningBonusPower = 1;
    FieldTest::TearDown();
  }
  // Draws and releases a chain; true when the board took it.
  bool Play(const std::vector<TileIdx>& cells) {
    Draw(cells);
    field->OnTouchUp(0, 0);
    // Any state other than resolving means the release did not start a resolve.
    return field->State() == kStateResolve;
  }
  bool AnyDelaySet() const {
    // A tile whose destroyDelay is not kDelayUnset is still waiting to be destroyed.
    return std::any_of(Probe(*field).tiles.begin(), Probe(*field).tiles.end(),
                       [](const Tile& t) { return t.destroyDelay != kDelayUnset; });
  }
  // Frames until every marked tile has gone; the board is still resolving then.
  void Destroy() {
    // Steps one frame at a time until no delay is left, for at most 200 frames. The state check
    // after the loop shows that destruction finishes before the board leaves resolving.
    for (int i = 0; i < 200 && AnyDelaySet(); ++i) UpdateLevel(step);
    ASSERT_EQ(field->State(), kStateResolve);
    ASSERT_FALSE(AnyDelaySet());
  }
  std::vector<TileIdx> Destroyed() const {
    std::vector<TileIdx> out;
    // With both flags false, CollectChain gives the chain cells plus the cells they take, listed
    // in row-major order in these tests; it also works before Destroy, as the row-line test shows.
    field->CollectChain(false, false, out);
    return out;
  }
};

TEST_F(FieldResolve, PlainChainTakesItsCellsAndTheDiamondsAndObstaclesBesideIt) {
  // A diamond and a daemon touch the chain; a plate touches it too but only blasts reach plates;
  // the second diamond touches it diagonally only.
  StartTraced(kTop + "2 3 2 3 2 3 2\n3 n e1 n 2 3 2\n1 1 1 2f2 3 2 3");
  // Drawn but not yet released, so the marks can be checked before any delay is set.
  Draw({{6, 0}, {6, 1}, {6, 2}});
  UpdateLevel(step);
  // While drawing the marks show, without delays.
  EXPECT_TRUE(Probe(*field).adjacentHit[5 * 7 + 1]);
  EXPECT_TRUE(Probe(*field).adjacentHit[6 * 7 + 3]);
  EXPECT_FALSE(Probe(*field).adjacentHit[5 * 7 + 2]);
  EXPECT_FALSE(Probe(*field).adjacentHit[5 * 7 + 3]);
  EXPECT_EQ(field->GetTile(5, 1)->destroyDelay, kDelayUnset);
  int obstacles = 0, others = 0;
  // The counters add up across both calls: the daemon counts as an obstacle and the diamond as an
  // other hit.
  field->CountMarkedHits({6, 3}, true, obstacles, others);
  field->CountMarkedHits({5, 1}, true, obstacles, others);
  EXPECT_EQ(obstacles, 1);
  EXPECT_EQ(others, 1);
  EXPECT_EQ(field->GetTile(6, 3)->obstacle->hitPoints, 2);
  EXPECT_EQ(field->GetTile(5, 1)->chainState, kChainNone);

  field->OnTouchUp(0, 0);
  ASSERT_EQ(field->State(), kStateResolve);
  EXPECT_FLOAT_EQ(field->GetTile(5, 1)->destroyDelay, 50);  // its nearest chain neighbour's
  // Chain cells get 0, 50 and 100 in drawing order, and the daemon beside the third cell takes
  // 100.
  EXPECT_FLOAT_EQ(field->GetTile(6, 3)->destroyDelay, 100);
  // The resolve lasts 200 plus the largest delay, here 100.
  EXPECT_FLOAT_EQ(Probe(*field).stateTimeLeft, 200 + 100);
  Destroy();
  EXPECT_EQ(Destroyed(), (std::vector<TileIdx>{{5, 1}, {6, 0}, {6, 1}, {6, 2}}));
  // Tiles go in delay order. With 16 ms frames, delay 50 falls in the frame ending at 64 ms, where
  // (5, 1) comes before (6, 1) in row order. Each diamond's flight is logged right after its
  // break. The daemon's hit comes in the 112 ms frame, after (6, 2).
  EXPECT_EQ(trace.log, (std::vector<std::string>{"break 6,0 0", "match 0", "break 5,1 250", "match 250", "diamond 5,1",
                                                 "break 6,1 0", "match 0", "break 6,2 0", "match 0",
                                                 "hit daemon1 2"}));
  const Tile& daemon = *field->GetTile(6, 3);
  ASSERT_TRUE(daemon.obstacle);
  EXPECT_EQ(daemon.obstacle->hitPoints, 1);
  EXPECT_EQ(daemon.chainState, kChainNone);
  EXPECT_EQ(field->GetTile(5, 2)->obstacle->hitPoints, 1);

  // After settling, one move is used. The diagonal diamond is the only one left, the chain's
  // bottom-row cells have been refilled, and the daemon's cell keeps its chip.
  ASSERT_TRUE(RunTo(kStateWaitInput));
  EXPECT_EQ(CurrentLevel.movesUsed, 1);
  int diamonds = 0;
  for (const Tile& t : Probe(*field).tiles) diamonds += t.kind == kKindDiamond;
  EXPECT_EQ(diamonds, 1);
  for (int c = 0; c < 3; ++c) EXPECT_LT(field->GetTile(6, c)->kind, 3) << c;
  EXPECT_EQ(field->GetTile(6, 3)->kind, 1);
}

TEST_F(FieldResolve, ObstaclesAtNoHitPointsGoAndEmptiedCellsRefill) {
  // The chain's row line sweeps a daemon that keeps its chip and a plate over an empty cell.
  StartTraced(kTop + "2 3 2 3 2 3 2\n3 2 3 2 3 2 3\n1j 1 1 2f1 e1 3 2");
  // The row line fires from the last cell (6, 2) across columns 0 to 4, which takes in the daemon
  // at column 3 and the plate at column 4.
  ASSERT_TRUE(Play({{6, 0}, {6, 1}, {6, 2}}));
  ASSERT_TRUE(RunTo(kStateWaitInput));
  EXPECT_EQ(field->GetTile(6, 3)->obstacle, nullptr);
  EXPECT_EQ(field->GetTile(6, 3)->kind, 1);  // stayed where it was
  EXPECT_EQ(field->GetTile(6, 4)->obstacle, nullptr);
  EXPECT_LT(field->GetTile(6, 4)->kind, 3);  // filled by the fall
  // Each of the first two destroyed-obstacle counters records one removal.
  EXPECT_EQ(CurrentLevel.destroyedObstacleCounts[0], 1);
  EXPECT_EQ(CurrentLevel.destroyedObstacleCounts[1], 1);
  EXPECT_TRUE(field->NoObstaclesLeft());
  // Only the presence of the sound is checked here, not its place in the log.
  EXPECT_NE(std::find(trace.log.begin(), trace.log.end(), "sound plate_die.ogg"), trace.log.end());
}

TEST_F(FieldResolve, TilesGoInDelayOrderWithTheirBlastsHitsLayersAndEffects) {
  // A vertical chain whose cross chip fires from the bottom cell; the diamond touches the chain.
  StartTraced(kTop + "2 3 2 1l 2 3 2\n3 2 n 1 3 2 3\n2 3 3y 1x 3y 3 2");
  // The delays below grow by 50 per cell from the cross's source at (6, 3), which breaks at 100:
  // (6, 2) is one cell away and gets 150, (6, 1) gets 200, and (2, 3), four cells up, gets 300.
  // The row span covers columns 1 to 5, so (6, 0) stays unset.
  ASSERT_TRUE(Play({{4, 3}, {5, 3}, {6, 3}}));
  struct Delay {
    TileIdx cell;
    float ms;
  } delays[] = {{{4, 3}, 0},   {{5, 3}, 50},  {{6, 3}, 100}, {{5, 2}, 50},  {{6, 2}, 150},
                {{6, 4}, 150}, {{6, 1}, 200}, {{6, 5}, 200}, {{3, 3}, 250}, {{2, 3}, 300}};
  for (const Delay& d : delays) EXPECT_FLOAT_EQ(field->GetTile(d.cell)->destroyDelay, d.ms) << CellText(d.cell);
  EXPECT_EQ(field->GetTile(6, 0)->destroyDelay, kDelayUnset);
  // 200 plus the largest delay, 300.
  EXPECT_FLOAT_EQ(Probe(*field).stateTimeLeft, 200 + 300);
  // Both records stay stored until their source tile breaks; the test checks they are emptied
  // after destruction.
  ASSERT_EQ(Probe(*field).blastRecords.size(), 2u);

  Destroy();
  // Within one tile: its blasts (last recorded first), the hit, then the tile itself; a frame's
  // broken layers are told once.
  EXPECT_EQ(trace.log, (std::vector<std::string>{
                           "break 4,3 0", "match 0",                                           // 16 ms
                           "break 5,2 250", "match 250", "diamond 5,2", "break 5,3 0", "match 0",  // 64
                           "blast 2 6,3 5", "sound bonus_apply2.ogg", "blast 1 6,3 5", "sound bonus_apply1.ogg",
                           "break 6,3 0", "match 0", "layers 1",                       // 112
                           "break 6,2 2", "match 2", "break 6,4 2", "match 2", "layers 2",  // 160
                           "break 6,1 2", "match 2", "break 6,5 2", "match 2",              // 208
                           "break 3,3 1", "match 1",                                          // 256
                           "break 2,3 2", "match 2"}));                                      // 304
  EXPECT_TRUE(Probe(*field).blastRecords.empty());
  EXPECT_EQ(field->GetTile(6, 3)->layers, 1);  // broken once, though chain cell and blast target
  EXPECT_EQ(field->GetTile(6, 2)->layers, 0);
  EXPECT_FALSE(field->NoPlatesLeft());
  ASSERT_TRUE(RunTo(kStateWaitInput));
  EXPECT_EQ(field->GetTile(6, 3)->layers, 1);  // layers stay with their cell
}

TEST_F(FieldResolve, ChainsRowLineFiresAlongTheLastCellsRow) {
  // The bonus sits on the first cell, but the line is fired from the last cell (6, 1). Its
  // five-cell span would start at column -1, so it shifts to columns 0 to 4.
  StartTraced(kTop + "2 1j 3 2 3 2 3\n3 1 2 3 2 3 2\n2 1 3 2 3 2 3");
  ASSERT_TRUE(Play({{4, 1}, {5, 1}, {6, 1}}));
  // Bit 1 marks that the row line was moved onto this cell.
  EXPECT_EQ(field->GetTile(6, 1)->redirectBits, 1 << 1);
  EXPECT_EQ(Destroyed(), (std::vector<TileIdx>{{4, 1}, {5, 1}, {6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 4}}));
  ASSERT_EQ(Probe(*field).blastRecords.size(), 1u);
  EXPECT_EQ(Probe(*field).blastRecords[0].source, TileIdx(6, 1));
  EXPECT_EQ(Probe(*field).blastRecords[0].kind, 1);
}

// The cells a bonus fired at `source` takes, one list per blast record.
TEST_F(FieldResolve, BlastSpansKeepToTheBoardAndStepInPastOutsideCells) {
  const std::string plain = "1 1 1 1 1 1 1";
  // Builds seven rows and swaps `text` in at `row`; row -1 matches nothing, so that board is all
  // plain cells.
  auto board = [&](int row, const std::string& text) {
    std::string rows;
    for (int r = 0; r < kBoardSize; ++r) rows += (r == row ? text : plain) + (r + 1 < kBoardSize ? "\n" : "");
    return rows;
  };
  // A board whose right column lies outside the field in every row.
  const std::string rightEdgeOutside = "1 1 1 1 1 1 +\n1 1 1 1 1 1 +\n1 1 1 1 1 1 +\n1 1 1 1 1 1 +\n"
                                       "1 1 1 1 1 1 +\n1 1 1 1 1 1 +\n1 1 1 1 1 1 +";
  using Cells = std::vector<TileIdx>;
  auto rowCells = [](int r, int from, int to) {
    Cells out;
    for (int c = from; c <= to; ++c) out.emplace_back(r, c);
    return out;
  };
  auto columnCells = [](int c, int from, int to) {
    Cells out;
    for (int r = from; r <= to; ++r) out.emplace_back(r, c);
    return out;
  };
  auto square = [](int r0, int c0) {
    Cells out;
    for (int r = r0; r < r0 + 3; ++r)
      for (int c = c0; c < c0 + 3; ++c) out.emplace_back(r, c);
    return out;
  };
  struct Case {
    const char* name;
    std::string rows;
    TileIdx source;
    int kind;
    int power, extra;
    std::vector<int> kinds;  // of the records
    std::vector<Cells> cells;
  } cases[] = {
      {"row line at the left edge", board(-1, ""), {3, 0}, 1, 1, 0, {1}, {rowCells(3, 0, 4)}},
      {"row line in the middle", board(-1, ""), {3, 3}, 1, 1, 0, {1}, {rowCells(3, 1, 5)}},
      {"row line at the right edge", board(-1, ""), {3, 6}, 1, 1, 0, {1}, {rowCells(3, 2, 6)}},
      {"lightning power 2 takes the row", board(-1, ""), {3, 1}, 1, 2, 0, {1}, {rowCells(3, 0, 6)}},
      {"a line past the board stops at its edges", board(-1, ""), {3, 3}, 1, 1, 2, {1}, {rowCells(3, 0, 6)}},
      {"outside first cell", board(3, "+ 1 1 1 1 1 1"), {3, 1}, 1, 1, 0, {1}, {rowCells(3, 1, 5)}},
      {"two outside first cells", board(3, "+ + 1 1 1 1 1"), {3, 2}, 1, 1, 0, {1}, {rowCells(3, 2, 6)}},
      {"outside last cell", board(3, "1 1 1 1 1 1 +"), {3, 5}, 1, 1, 0, {1}, {rowCells(3, 1, 5)}},
      {"two outside last cells", board(3, "1 1 1 1 1 + +"), {3, 4}, 1, 1, 0, {1}, {rowCells(3, 0, 4)}},
      {"outside cells inside the line are skipped", board(3, "1 1 + 1 1 1 1"), {3, 3}, 1, 1, 0, {1},
       {{{3, 1}, {3, 3}, {3, 4}, {3, 5}}}},
      {"column line at the top", board(-1, ""), {0, 3}, 2, 1, 0, {2}, {columnCells(3, 0, 4)}},
      {"cross: row then column", board(-1, ""), {3, 3}, 3, 1, 0, {1, 2}, {rowCells(3, 1, 5), columnCells(3, 1, 5)}},
      {"small cross in a corner", board(-1, ""), {0, 0}, 4, 1, 0, {4}, {{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}}}},
      {"square in a corner", board(-1, ""), {6, 6}, 5, 1, 0, {5}, {square(4, 4)}},
      {"square under an outside row", board(0, "+ + + + + + +"), {1, 3}, 5, 1, 0, {5}, {square(1, 2)}},
      {"square beside an outside column", rightEdgeOutside, {3, 5}, 5, 1, 0, {5}, {square(2, 3)}},
      {"the wildcard kind fires nothing", board(-1, ""), {3, 3}, 6, 1, 0, {}, {}},
  };
  for (const Case& c : cases) {
    Start(c.rows);
    // Set after Start, so each case fires at its own power.
    SettingsStore::LightningBonusPower = c.power;
    Probe(*field).lineBonusExtra = c.extra;
    // The source carries exactly one bonus bit, the kind under test.
    Probe(*field).GetTile(c.source)->bonusBits = 1 << c.kind;
    field->FireTileBonuses(c.source, 2);
    std::vector<int> kinds;
    std::vector<Cells> cells;
    for (const PQField::BlastRecord& record : Probe(*field).blastRecords) {
      kinds.push_back(record.kind);
      // Only the first `count` targets belong to the record. They are sorted so the comparison
      // ignores firing order.
      Cells targets(record.targets.begin(), record.targets.begin() + record.count);
      std::sort(targets.begin(), targets.end());
      cells.push_back(targets);
      EXPECT_EQ(record.source, c.source) << c.name;
    }
    EXPECT_EQ(kinds, c.kinds) << c.name;
    EXPECT_EQ(cells, c.cells) << c.name;
  }
}

TEST_F(FieldResolve, BonusChipsHitByBlastsFireOnceUnlessUnderAnObstacle) {
  // Two squares side by side reach each other; the small cross under a daemon is hit but silent;
  // the item in their reach stays.
  StartTraced(kTop + "2 3 d 3 2 3 2\n3 2 2q 2q 2 3 2\n2 3 2 2pf1 3 2 3");
  Tile& first = *Probe(*field).GetTile(5, 2);
  first.chainState = kChainHit;
  first.destroyDelay = 0;
  field->ResolveDestruction(2);
  ASSERT_EQ(Probe(*field).blastRecords.size(), 2u);
  EXPECT_EQ(Probe(*field).blastRecords[0].source, TileIdx(5, 2));
  // The second square is reached at 50 and fires its own record; each square appears once.
  EXPECT_EQ(Probe(*field).blastRecords[1].source, TileIdx(5, 3));
  // The small cross under the daemon is hit but adds no record.
  EXPECT_EQ(field->GetTile(6, 3)->chainState, kChainHit);
  EXPECT_FLOAT_EQ(field->GetTile(5, 3)->destroyDelay, 50);
  // 50 for the second square plus 50 for one more cell gives 100.
  EXPECT_FLOAT_EQ(field->GetTile(5, 4)->destroyDelay, 100);  // one cell from the second square
  EXPECT_EQ(field->GetTile(4, 2)->chainState, kChainHit);
  field->KeepItemsInChain();
  // KeepItemsInChain removes the item's hit mark and clears its delay.
  EXPECT_EQ(field->GetTile(4, 2)->chainState, kChainNone);
  EXPECT_EQ(field->GetTile(4, 2)->destroyDelay, kDelayUnset);
}

TEST_F(FieldResolve, ItemsOutliveTheChainAndItsBlasts) {
  StartTraced(kTop + "2 3 2 1q 2 3 2\n3 2 3 1 d 2 3\n2 3 2 1 3 2 3");
  // The square fires from the last cell (6, 3), so its span reaches the item at (5, 4).
  ASSERT_TRUE(Play({{4, 3}, {5, 3}, {6, 3}}));
  const Tile& item = *field->GetTile(5, 4);
  EXPECT_EQ(item.chainState, kChainNone);
  EXPECT_EQ(item.destroyDelay, kDelayUnset);
  Destroy();
  EXPECT_EQ(item.kind, kKindItem);
  // The blast did land next to the item (on (6, 4)), yet the item keeps its kind.
  EXPECT_NE(std::find(trace.log.begin(), trace.log.end(), "break 6,4 2"), trace.log.end());
}

TEST_F(FieldResolve, LineSweptAlongItsLineFiresAcrossWhenPredicted) {
  struct Case {
    const char* name;
    const char* target;
    bool predicted;
    std::vector<int> kinds;  // of the records fired at 6,4
  } cases[] = {
      {"predicted: fires across", "2j", true, {2}},
      {"no prediction since the last change: fires along", "2j", false, {1}},
      {"a cross is not redirected", "2jl", true, {1, 1, 2}},
      {"under an obstacle it never fires", "2jf1", true, {}},
  };
  for (const Case& c : cases) {
    // The chain's row line fires from (6, 2) across columns 0 to 4, which sweeps the target at (6,
    // 4) along its own line.
    StartTraced(kTop + "2 3 2 3 2 3 2\n3 2 3 2 3 2 3\n1j 1 1 2 " + c.target + " 3 2");
    Draw({{6, 0}, {6, 1}, {6, 2}});
    EXPECT_TRUE(field->GetTile(6, 4)->predicted) << c.name;
    // Clearing the marks after drawing stands for no prediction since the last change.
    if (!c.predicted) field->ClearPredictionMarks();
    field->OnTouchUp(0, 0);
    ASSERT_EQ(field->State(), kStateResolve) << c.name;
    std::vector<int> kinds;
    for (const PQField::BlastRecord& record : Probe(*field).blastRecords)
      if (record.source == TileIdx(6, 4)) kinds.push_back(record.kind);
    EXPECT_EQ(kinds, c.kinds) << c.name;
    EXPECT_EQ(field->GetTile(6, 4)->redirectBits, 0) << c.name;  // cleared after the real run
  }
}

TEST_F(FieldResolve, ChainColoursFollowTheLastCellAndACancelDropsTheMergedBonus) {
  // (6, 0) carries a row line and (6, 1) is a wildcard.
  StartTraced(kTop + "2 3 2 3 2 3 2\n2 2 2 3 2 3 2\n1j a 2 3 2 3 2");
  Draw({{6, 0}});
  // Six flags, one per colour; with one cell drawn, only that cell's colour is set.
  EXPECT_EQ(Probe(*field).chainColourMarks, (std::array<uint8_t, 6>{1, 0, 0, 0, 0, 0}));
  // A wildcard at the end: the colours of its free neighbours not in the chain.
  Drag(6, 1);
  // All free neighbours of the wildcard share one colour, so exactly one flag is set.
  EXPECT_EQ(Probe(*field).chainColourMarks, (std::array<uint8_t, 6>{0, 1, 0, 0, 0, 0}));
  EXPECT_FALSE(field->HasNoChainColour());
  // When the chain reached the wildcard, the row line moved onto it.
  EXPECT_EQ(field->GetTile(6, 1)->redirectBits, 1 << 1);
  // Cancelled, the chain takes its merged bonus along.
  field->OnTouchCancel();
  // After the cancel no colour is marked, and the moved line is gone from the wildcard.
  EXPECT_TRUE(field->HasNoChainColour());
  EXPECT_EQ(field->GetTile(6, 1)->redirectBits, 0);
}

TEST(ChainBonuses, CombineTable) {
  using Counts = std::array<int, 7>;
  struct Case {
    const char* name;
    Counts in, out;
    int extra;
  } cases[] = {
      {"one row line", {0, 1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0}, 0},
      {"row and column make a cross", {0, 1, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0}, 0},
      {"two row lines make a cross", {0, 2, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0}, 0},
      {"three lines: a cross two cells longer", {0, 2, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0}, 1},
      {"a cross swallows a line", {0, 1, 0, 1, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0}, 0},
      {"two small crosses make a square", {0, 0, 0, 0, 2, 0, 0}, {0, 0, 0, 0, 0, 1, 0}, 0},
      {"a line and a small cross make a square", {0, 1, 0, 0, 1, 0, 0}, {0, 1, 0, 0, 0, 1, 0}, 0},
      {"two squares add a cross", {0, 0, 0, 0, 0, 2, 0}, {0, 0, 0, 1, 0, 1, 0}, 0},
      {"wildcards count for the length only", {0, 0, 0, 0, 0, 0, 3}, {0, 0, 0, 0, 0, 0, 3}, 1},
      {"all rules in turn", {0, 1, 1, 0, 1, 2, 0}, {0, 0, 0, 1, 0, 1, 0}, 3},
  };
  for (const Case& c : cases) {
    Counts counts = c.in;
    // Starting at -1 shows the function writes extra in every case, including cases where the
    // result is 0.
    int extra = -1;
    PQField::CombineChainBonuses(counts, extra);
    EXPECT_EQ(counts, c.out) << c.name;
    EXPECT_EQ(extra, c.extra) << c.name;
  }
}

}  // namespace
