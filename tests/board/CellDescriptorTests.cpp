#include <gtest/gtest.h>

#include "BoardFixtures.h"
#include "game/board/tiles/CellDescriptor.h"
#include "game/board/level/Level.h"
#include "game/board/tiles/Tile.h"

namespace {

// The obstacle table without "daemon4", to see a descriptor naming an unknown obstacle.
struct Cells : ::testing::Test {
  std::vector<DescObstacle*> obstacles;
  Level level;
  RecordingServices services;

  void SetUp() override {
    ObstacleTable loaded;  // parse the shared text, then keep copies of all but "daemon4"
    for (DescObstacle* d : ObstacleDescs())
      if (d->name != "daemon4") obstacles.push_back(new DescObstacle(*d));
    level.ColourBag = {4, 2, 5};
    level.ColourBagPosition = 0;
    level.drops = {3, 107, 5};
    SetBoardServices(&services);
  }
  void TearDown() override {
    SetBoardServices(nullptr);
    for (DescObstacle* d : obstacles) delete d;
  }
  void Apply(Tile& tile, const std::string& text, float levelFactor = 1.0f) {
    ApplyCellDescriptor(tile, text, level, obstacles, levelFactor);
  }
};

TEST_F(Cells, DescriptorTable) {
  struct Case {
    const char* text;
    float factor;
    int kind, layers, bonus;
    const char* obstacle;  // "" none
    int hitPoints, idlePeriod, timed;
  } cases[] = {
      // kinds, in priority order wherever the letters stand
      {"3", 1, 2, 0, 0, "", 0, 0, 0},
      {"10", 1, 9, 0, 0, "", 0, 0, 0},  // no bound here
      {"a-3x", 1, kKindOutsideExit, 0, 0, "", 0, 0, 0},
      {"3a+", 1, kKindOutside, 0, 0, "", 0, 0, 0},
      {"3a", 1, kKindWildcard, 0, 0, "", 0, 0, 0},
      {"ba", 1, kKindWildcard, 0, 0, "", 0, 0, 0},
      {"nb", 1, kKindEmpty, 0, 0, "", 0, 0, 0},
      {"5n", 1, kKindDiamond, 0, 0, "", 0, 0, 0},
      {"", 1, kKindOutside, 0, 0, "", 0, 0, 0},
      {"xy", 1, kKindOutside, 2, 0, "", 0, 0, 0},
      // layers
      {"y3", 1, 2, 1, 0, "", 0, 0, 0},
      {"yx3", 1, 2, 2, 0, "", 0, 0, 0},
      // obstacles: hit points after the letter, at least 1; kinds 1..4 empty the cell
      {"ae2", 1, kKindEmpty, 0, 0, "plate", 2, 1, 0},
      {"3f", 1, 2, 0, 0, "daemon1", 1, 1, 0},
      {"3f0", 1, 2, 0, 0, "daemon1", 1, 1, 0},
      {"ef3", 1, kKindEmpty, 0, 0, "plate", 1, 1, 0},  // the first letter of the list wins
      {"3i2", 1, 2, 0, 0, "", 0, 0, 0},                 // no such description here
      // idle periods of moving kinds: "m" moves, "t" seconds (wins), "r" ignored, level factor
      {"3g2", 1, kKindEmpty, 0, 0, "daemon2", 2, 1, 0},
      {"g1m3r9", 1, kKindEmpty, 0, 0, "daemon2", 1, 3, 0},
      {"g1m0", 1, kKindEmpty, 0, 0, "daemon2", 1, 1, 0},
      {"h1m5t2", 1, kKindEmpty, 0, 0, "daemon3", 1, 2000, 1},
      {"h1t0", 1, kKindEmpty, 0, 0, "daemon3", 1, 1000, 1},
      {"g1m4", 1.5f, kKindEmpty, 0, 0, "daemon2", 1, 6, 0},
      {"h1t2", 1.5f, kKindEmpty, 0, 0, "daemon3", 1, 3000, 1},
      {"g1", 1.5f, kKindEmpty, 0, 0, "daemon2", 1, 1, 0},
      {"3fm4", 1, 2, 0, 0, "daemon1", 1, 1, 0},  // a kind that stays reads no period
      // bonus letters
      {"4jq", 1, 3, 0, 2 | 32, "", 0, 0, 0},
      {"aklp", 1, kKindWildcard, 0, 4 | 8 | 16, "", 0, 0, 0},
      {"4fj", 1, 3, 0, 2, "daemon1", 1, 1, 0},
      {"j", 1, kKindOutside, 0, 0, "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    Tile tile;
    tile.bonusBits = 64;  // stale state the descriptor clears
    tile.layers = 1;
    Apply(tile, c.text, c.factor);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tile.kind, c.kind);
    EXPECT_EQ(tile.layers, c.layers);
    EXPECT_EQ(tile.bonusBits, c.bonus);
    if (!*c.obstacle) {
      EXPECT_FALSE(tile.obstacle);
      continue;
    }
    ASSERT_TRUE(tile.obstacle);
    EXPECT_EQ(tile.obstacle->desc->name, c.obstacle);
    EXPECT_EQ(tile.obstacle->hitPoints, c.hitPoints);
    EXPECT_EQ(tile.obstacle->idlePeriod, c.idlePeriod);
    EXPECT_EQ(tile.obstacle->timed, c.timed);
    EXPECT_EQ(tile.obstacle->tile, &tile);
  }
  EXPECT_TRUE(level.ColourBag == (std::vector<int32_t>{4, 2, 5}));  // no "0" in the table
}

// The first hop waits a whole period, timed or not: a timed daemon does not hop a second into play.
TEST_F(Cells, IdleStartsAtItsPeriod) {
  Tile untimed, timed;
  Apply(untimed, "g1m3");
  Apply(timed, "h1t4");
  EXPECT_EQ(untimed.obstacle->idleLeft, 3.0f);
  EXPECT_EQ(timed.obstacle->idleLeft, 4000.0f);
}

TEST_F(Cells, BagDrawsAdvanceFirstAndWrap) {
  Tile tile;
  std::vector<int> kinds;
  for (int i = 0; i < 4; ++i) {
    Apply(tile, "0");
    kinds.push_back(tile.kind);
  }
  EXPECT_EQ(kinds, (std::vector<int>{2, 5, 4, 2}));
  EXPECT_EQ(level.ColourBagPosition, 1);
}

TEST_F(Cells, DropsAreTakenOnceEachThenPlainItems) {
  Tile tile;
  std::vector<int> kinds;
  for (int i = 0; i < 3; ++i) {
    Apply(tile, "d");
    kinds.push_back(tile.kind);
  }
  EXPECT_EQ(kinds, (std::vector<int>{kKindItem + 3, kKindItem + 5, kKindItem}));
  EXPECT_EQ(level.drops, (std::vector<int32_t>{103, 107, 105}));
}

TEST_F(Cells, ItemsCarryNoBonusBits) {
  Tile tile;
  Apply(tile, "djklpq");
  EXPECT_EQ(tile.kind, kKindItem + 3);
  EXPECT_EQ(tile.bonusBits, 0);
  EXPECT_EQ(tile.GetBonusKind(), 0);
}

TEST_F(Cells, UnknownObstacleIsLoggedAndLeavesTheKind) {
  Tile tile;
  testing::internal::CaptureStderr();
  Apply(tile, "5i3");
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("daemon4"), std::string::npos) << log;
  EXPECT_EQ(tile.kind, 4);
  EXPECT_FALSE(tile.obstacle);
}

TEST_F(Cells, FieldRowsDescribeSevenRowsOfSevenCells) {
  EXPECT_EQ(SplitFieldRow(" 1  2 3 "), (std::vector<std::string>{"1", "2", "3"}));
  level.fieldRows = {"0 0 + - a e2 h1t3", "dj"};
  std::vector<std::string> lines = DescribeFieldCells(level, obstacles, 1.0f);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "2 | 5 | 200 | 201 | 100 | 150 plate hp2 | 150 daemon3 hp1 idle 3000ms");
  EXPECT_EQ(lines[1], "303 | 200 | 200 | 200 | 200 | 200 | 200");
  EXPECT_EQ(lines[6], "200 | 200 | 200 | 200 | 200 | 200 | 200");
}

}  // namespace
