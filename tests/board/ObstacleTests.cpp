/*
 * Tests obstacle descriptions read from script blocks, placing obstacles on tiles, hits that count
 * down and destroy them, idling and moving between cells, and the refill-reach check that decides
 * whether fixing a cell cuts off falling chips. Most tests build an ObstacleTable whose services
 * record the sounds played, the hit points before each hit and the destroyed names. Kill counts
 * are read from CurrentLevel after ResetRunning. Moves run through the Move helper on a
 * RecordingBoard that counts hint restarts and rechecks, and reach cases are drawn as text through
 * Picture.
 */
#include <gtest/gtest.h>

#include "BoardFixtures.h"
#include "game/board/level/Level.h"
#include "game/board/tiles/RefillReach.h"
#include "game/board/tiles/Tile.h"
#include "game/core/vocab/Vocabulary.h"

namespace {

// Only the three DescObstacle blocks become descriptions, kept in file order; the stray top-level
// value and the Sprite block are not read as obstacles. FreeObstacleDescs runs first so earlier
// loads leave nothing behind, and again at the end to show that it empties the list.
TEST(ObstacleDescs, BlocksReadInFileOrderWithDefaultsOthersSkipped) {
  FreeObstacleDescs();
  LoadObstacleDescs(ScriptReader(R"(
Name = not a block
<Sprite>
{
  Name = plate
  Type = 3
}
<DescObstacle>
{
  Name = plate
  Type = 1
}
<DescObstacle>
{
  Name = plate
  Type = 2
  MoveTime = 400
}
<DescObstacle>
{
}
)"));
  ASSERT_EQ(ObstacleDescs().size(), 3u);
  const DescObstacle* plate = FindObstacleDesc("plate");
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate, ObstacleDescs()[0]);  // first of the name wins
  EXPECT_EQ(plate->type, 1);
  // A duplicate name is still stored in its own slot; only lookup by name stops at the first.
  EXPECT_EQ(ObstacleDescs()[1]->moveTime, 400);
  const DescObstacle& bare = *ObstacleDescs()[2];
  EXPECT_EQ(bare.name, "");
  EXPECT_EQ(bare.type, 0);
  EXPECT_EQ(bare.childHP, 0);
  EXPECT_EQ(bare.moveTime, 1000);
  EXPECT_EQ(bare.hitSound + bare.dieSound + bare.moveSound + bare.child, "");
  // Lookup sees only names loaded from this script, and daemon1 is not among them.
  EXPECT_EQ(FindObstacleDesc("daemon1"), nullptr);
  FreeObstacleDescs();
  EXPECT_TRUE(ObstacleDescs().empty());
}

// Every case starts with bonus bits 4 and places its obstacle in view state 2. Plate, daemon2 and
// daemon4 turn the cell into kKindEmpty and clear the bits; daemon1 and statue keep both the chip
// kind and the bits. In every case the view takes the sprite name and the state.
TEST(TileObstacle, KindsOneToFourEmptyTheCellOthersKeepIt) {
  ObstacleTable table;
  struct Case {
    const char* name;
    int kind;
    int wantKind;
  } cases[] = {
      {"plate", 3, kKindEmpty},   {"daemon2", kKindWildcard, kKindEmpty}, {"daemon4", 0, kKindEmpty},
      {"daemon1", 3, 3},          {"statue", 4, 4},
  };
  for (const Case& c : cases) {
    Tile tile;
    tile.kind = c.kind;
    tile.bonusBits = 4;
    tile.SetObstacle(c.name, 2);
    ASSERT_TRUE(tile.obstacle) << c.name;
    EXPECT_EQ(tile.kind, c.wantKind) << c.name;
    EXPECT_EQ(tile.bonusBits, c.wantKind == kKindEmpty ? 0 : 4) << c.name;
    EXPECT_EQ(tile.view->obstacleSprite, c.name);
    EXPECT_EQ(tile.view->obstacleState, 2);
  }
  // An unknown name places nothing and leaves the chip kind alone.
  Tile unknown;
  unknown.kind = 2;
  unknown.SetObstacle("gargoyle", 3);
  EXPECT_FALSE(unknown.obstacle);
  EXPECT_EQ(unknown.kind, 2);
}

// Plate starts with 2 points. The first hit returns false and drops the view state to 1, and the
// second destroys it. That gives a hit sound and then a die sound, hit points of 2 and then 1
// before each hit, one destroyed event and one count in slot 1.
TEST(ObstacleHit, SoundsTallyAndEventOnTheDestroyingHit) {
  ObstacleTable table;
  CurrentLevel.ResetRunning();
  Tile tile;
  tile.SetObstacle("plate", 2);
  EXPECT_FALSE(tile.HitObstacle());
  EXPECT_EQ(tile.view->obstacleState, 1);
  EXPECT_TRUE(tile.HitObstacle());
  EXPECT_EQ(table.services.sounds, (std::vector<std::string>{"plate_hit.ogg", "plate_die.ogg"}));
  EXPECT_EQ(table.services.hitPointsBefore, (std::vector<int>{2, 1}));
  EXPECT_EQ(table.services.destroyed, (std::vector<std::string>{"plate"}));
  EXPECT_EQ(CurrentLevel.destroyedObstacleCounts[1], 1);

  // Kinds from 5 up fire the event but are not counted; no sounds named: none played.
  Tile statue;
  // Statue, placed with 1 point, dies on its first hit.
  statue.SetObstacle("statue", 1);
  EXPECT_TRUE(statue.HitObstacle());
  EXPECT_EQ(table.services.destroyed.back(), "statue");
  // Still two sounds: the statue's destruction adds none.
  EXPECT_EQ(table.services.sounds.size(), 2u);
  EXPECT_EQ(std::vector<int32_t>(std::begin(CurrentLevel.destroyedObstacleCounts), std::end(CurrentLevel.destroyedObstacleCounts)),
            (std::vector<int32_t>{0, 1, 0, 0, 0}));
}

// A description placed with 0 points, as a child is, dies on the first hit. Only the die sound
// plays, because no hit sound comes before the destroying hit, and the kill is still counted.
TEST(ObstacleHit, ChildBornWithoutHitPointsDiesOnItsFirstHit) {
  ObstacleTable table;
  CurrentLevel.ResetRunning();
  Tile tile;
  tile.SetObstacle(FindObstacleDesc("plate"), 0);  // as a "ChildHP" 0 child is made
  EXPECT_EQ(tile.obstacle->hitPoints, 0);
  EXPECT_TRUE(tile.HitObstacle());
  EXPECT_EQ(table.services.sounds, (std::vector<std::string>{"plate_die.ogg"}));
  EXPECT_EQ(CurrentLevel.destroyedObstacleCounts[1], 1);
}

// The hit effect's animation follows the points the hit finds: the destroying hit breaks the
// obstacle, an earlier one only shakes it.
TEST(ObstacleHit, HitAnimationBreaksOnTheLastPointShakesBefore) {
  // The index returned for a hit-point count is looked up in vocab::ObstacleAnimationNames. 0 and
  // 1 break, 2 and 3 map to idle1 and idle2, and the values tried from 5 up all give idle4.
  const struct {
    int hitPointsBefore;
    const char* animation;
  } cases[] = {{0, "break"}, {1, "break"}, {2, "idle1"}, {3, "idle2"}, {5, "idle4"}, {9, "idle4"}};
  for (const auto& c : cases)
    EXPECT_STREQ(vocab::ObstacleAnimationNames[(size_t)ObstacleHitAnimation(c.hitPointsBefore)], c.animation)
        << c.hitPointsBefore << " points before the hit";
}

// Two cells side by side; the obstacle on `from` set moving towards `to`.
struct Move {
  Tile from, to;
  RecordingBoard board;
  // Points at the object owned by from.obstacle; the move tests expect to.obstacle to hold this
  // same object afterwards.
  Obstacle* obstacle = nullptr;
  // To holds chip kind 3 with bonus bits 8 so the tests can see both cleared on arrival. The idle
  // period, target and moving flag are set directly on the obstacle, not through the board.
  explicit Move(const char* name) {
    from.kind = 2;
    to.kind = 3;
    to.bonusBits = 8;
    from.SetObstacle(name, 1);
    obstacle = from.obstacle.get();
    obstacle->idlePeriod = 4;
    obstacle->target = &to;
    obstacle->moving = 1;
  }
};

// Steps 16 ms per frame, capped at 100 frames, and records the first frame on which the target
// cell holds the obstacle.
TEST(ObstacleMove, ChangesCellOnceAtHalfTimeAndLeavesItsChild) {
  ObstacleTable table;
  Move move("daemon2");
  int switchedAt = -1;
  int frames = 0;
  while (move.obstacle->moving && frames < 100) {
    move.obstacle->Update(16, move.board);
    ++frames;
    if (switchedAt < 0 && move.to.obstacle) switchedAt = frames;
  }
  EXPECT_EQ(switchedAt, 32);  // 1000 - 32 x 16 = 488: first frame under half of "MoveTime"
  EXPECT_EQ(frames, 63);      // 63 x 16 = 1008
  // One hint restart and one recheck per move, not one per frame.
  EXPECT_EQ(move.board.hintRestarts, 1);
  EXPECT_EQ(move.board.rechecks, 1);
  EXPECT_EQ(move.to.obstacle.get(), move.obstacle);
  EXPECT_EQ(move.to.kind, kKindEmpty);
  EXPECT_EQ(move.to.bonusBits, 0);
  EXPECT_EQ(move.to.view->obstacleSprite, "daemon2");
  // Daemon2 leaves a one-point plate behind on the cell it left.
  ASSERT_TRUE(move.from.obstacle);
  EXPECT_EQ(move.from.obstacle->desc->name, "plate");
  EXPECT_EQ(move.from.obstacle->hitPoints, 1);
  EXPECT_EQ(move.from.view->obstacleSprite, "plate");
  // The end of the move: settled on the new cell, idle again for its period.
  EXPECT_EQ(move.obstacle->tile, &move.to);
  EXPECT_EQ(move.obstacle->target, nullptr);
  EXPECT_EQ(move.obstacle->idleLeft, 4.0f);
  EXPECT_EQ(move.obstacle->moveLeft, 1000.0f);
}

// Daemon4 leaves no child, so after the switch its old cell holds no obstacle and shows no sprite.
TEST(ObstacleMove, WithoutChildTheOldCellIsLeftBare) {
  ObstacleTable table;
  Move move("daemon4");
  // 40 frames are 640 ms, which is past the switch at frame 32.
  for (int i = 0; i < 40; ++i) move.obstacle->Update(16, move.board);
  EXPECT_FALSE(move.from.obstacle);
  EXPECT_EQ(move.from.view->obstacleSprite, "");
  EXPECT_TRUE(move.to.obstacle);
}

// After 300 ms a timed daemon3 counts from 1000 down to 700. An untimed one keeps 1000, left for
// the board to trigger, and daemon1 does not count either.
TEST(ObstacleIdle, TimedCountsDownWithTimeUntimedWaitsForTheBoard) {
  ObstacleTable table;
  Tile timedTile, untimedTile, fixedTile;
  timedTile.SetObstacle("daemon3", 1);
  timedTile.obstacle->timed = 1;
  untimedTile.SetObstacle("daemon3", 1);
  fixedTile.SetObstacle("daemon1", 1);
  RecordingBoard board;
  for (Tile* t : {&timedTile, &untimedTile, &fixedTile}) t->obstacle->Update(300, board);
  EXPECT_EQ(timedTile.obstacle->idleLeft, 700.0f);
  EXPECT_EQ(untimedTile.obstacle->idleLeft, 1000.0f);
  EXPECT_EQ(fixedTile.obstacle->idleLeft, 1000.0f);

  // A kind that does not move ignores a move set on it.
  fixedTile.obstacle->moving = 1;
  fixedTile.obstacle->target = &untimedTile;
  fixedTile.obstacle->Update(2000, board);
  EXPECT_TRUE(fixedTile.obstacle);
  EXPECT_EQ(board.hintRestarts, 0);
}

// With the board reporting that a child would seal the refill, no plate is left, but the move and
// its recheck still happen.
TEST(ObstacleMove, LeavesNoChildWhereItWouldSealTheRefill) {
  ObstacleTable table;
  Move move("daemon2");
  move.board.sealing = true;
  for (int i = 0; i < 40; ++i) move.obstacle->Update(16, move.board);
  EXPECT_EQ(move.to.obstacle.get(), move.obstacle);
  EXPECT_FALSE(move.from.obstacle);
  EXPECT_EQ(move.from.view->obstacleSprite, "");
  EXPECT_EQ(move.board.rechecks, 1);
}

// Boards drawn as seven rows: "#" a fixed cell, "." an open one; "X" the cell to fix.
BoardCellMask Picture(const char* rows, TileIdx* marked = nullptr) {
  // Characters other than '#', '.' and 'X' are skipped, so rows may be joined directly or split by
  // "\n". Cells are numbered row-major: an 'X' at position 9 gives TileIdx(9 / 7, 9 % 7) =
  // TileIdx(1, 2). The count check flags a picture with the wrong number of cells.
  BoardCellMask fixed{};
  int i = 0;
  for (const char* p = rows; *p; ++p) {
    if (*p != '#' && *p != '.' && *p != 'X') continue;
    fixed[(size_t)i] = *p == '#';
    if (*p == 'X' && marked) *marked = TileIdx(i / kBoardSize, i % kBoardSize);
    ++i;
  }
  EXPECT_EQ(i, kBoardSize * kBoardSize);
  return fixed;
}

TEST(RefillReach, OpenCellsUnderFixedOnesFillOnlyDiagonally) {
  // A stone pair in the top row cuts off the cell under the left one; a one-cell corridor under
  // three fixed cells is cut off all the way down; the rest is reached, straight or slanting.
  const BoardCellMask fixed = Picture(
      "##....#"
      "......#"
      "###...#"
      "#.#.#.#"
      "#.#.#.#"
      "#.#.#.#"
      "#.#.#.#");
  const BoardCellMask reached = RefillReach(fixed);
  std::string drawn;
  for (int i = 0; i < kBoardSize * kBoardSize; ++i) drawn += fixed[(size_t)i] ? '#' : reached[(size_t)i] ? 'o' : '.';
  // The cell at (1,1) lies under a stone but is fed diagonally from the open (0,2). The cell at
  // (1,0) has only stones above it and diagonally above it, so it stays unreached.
  EXPECT_EQ(drawn,
            "##oooo#"
            ".ooooo#"
            "###ooo#"
            "#.#o#o#"
            "#.#o#o#"
            "#.#o#o#"
            "#.#o#o#");
}

TEST(RefillReach, FixingACellSealsOnlyWhatTheRefillReachedBefore) {
  const struct {
    const char* name;
    const char* rows;
    bool seals;
  } cases[] = {
      {"one stone in an open top row", "...X...\n.......\n.......\n.......\n.......\n.......\n.......", false},
      {"beside a stone in the top row", "#X.....\n.......\n.......\n.......\n.......\n.......\n.......", true},
      {"the third of a row of stones", ".......\n.#X....\n.......\n.......\n.......\n.......\n.......", false},
      {"closing a row of stones", ".......\n.X##...\n.......\n.......\n.......\n.......\n.......", true},
      {"in a corridor", "#.#####\n#.#####\n#X#####\n#.#####\n#.#####\n#.#####\n#.#####", true},
      {"in a corridor already cut off", "#.#####\n#######\n#.#####\n#X#####\n#.#####\n#.#####\n#.#####", false},
      {"the bottom row", ".......\n.......\n.......\n.......\n.......\n.......\n...X...", false},
  };
  // Only a cell that the refill reached before can seal. Beside the top-left stone, X is the last
  // source for (1,0). In the cut-off corridor nothing below was reached, and a bottom-row cell has
  // nothing under it, so neither seals.
  for (const auto& c : cases) {
    TileIdx cell;
    const BoardCellMask fixed = Picture(c.rows, &cell);
    ASSERT_TRUE(cell.IsValid()) << c.name;
    EXPECT_EQ(FixingSealsRefill(fixed, cell), c.seals) << c.name;
  }
}

}  // namespace
