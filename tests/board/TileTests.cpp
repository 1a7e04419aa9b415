/*
 * Tests of a board tile: how Update moves it along its path and lands it, how it counts down
 * queued looks and a delayed animation, how it picks its bonus kind, and what Clear, Select and
 * ShowLocked do. Tests that need sounds or effects install a local RecordingServices with
 * SetBoardServices and reset it to null before returning, because the object dies with the test
 * and the global pointer would otherwise dangle into later tests.
 */
#include <gtest/gtest.h>

#include "BoardFixtures.h"
#include "Platform/Random.h"
#include "game/board/tiles/Tile.h"

namespace {

// The path runs from (50,0) to (50,100) with a span of 0.5. The first Update leaves the tile
// partway down and silent. The second Update finishes the path, which empties it and snaps the
// position to the centre. The view then takes the tile's kind and bonus bits and the landing look,
// and one sound whose name starts with "chip_add" plays.
TEST(TileMove, FollowsThePathAndLandsWithTheTilesLook) {
  RecordingServices services;
  SetBoardServices(&services);
  Tile tile;
  tile.kind = 4;
  tile.bonusBits = 1 << 3;
  tile.centre = {50, 100};
  tile.path.points = {{50, 0}, {50, 100}};
  tile.path.span = 0.5f;

  tile.Update(16, 0.25f);  // progress 0.25 of the way: a quarter of the fall
  EXPECT_EQ(tile.position, Vec2(50, 25));
  EXPECT_TRUE(services.sounds.empty());

  tile.Update(16, 0.5f);
  EXPECT_TRUE(tile.path.points.empty());
  EXPECT_EQ(tile.position, tile.centre);
  EXPECT_EQ(tile.view->kind, 4);
  EXPECT_EQ(tile.view->bonusBits, 1 << 3);
  EXPECT_EQ(tile.view->look, kLookLanding);
  ASSERT_EQ(services.sounds.size(), 1u);
  EXPECT_EQ(services.sounds[0].rfind("chip_add", 0), 0u);
  SetBoardServices(nullptr);
}

// Each of three seeds gets 300 draws. No draw may equal the one before it, and only the three
// landing names may appear. Each name must come up more than 50 times, so a generator stuck on two
// names fails.
TEST(TileMove, LandingSoundsNeverRepeatBackToBack) {
  for (uint32_t seed : {1u, 7u, 12345u}) {
    GameSrand(seed);
    std::string previous;
    int counts[3] = {};
    for (int i = 0; i < 300; ++i) {
      std::string sound = NextLandingSound();
      ASSERT_NE(sound, previous) << "seed " << seed << " draw " << i;
      ASSERT_TRUE(sound == "chip_add1.ogg" || sound == "chip_add2.ogg" || sound == "chip_add3.ogg") << sound;
      // "chip_add" is eight characters long, so sound[8] is the digit. For example, '2' - '1'
      // gives index 1.
      ++counts[sound[8] - '1'];
      previous = sound;
    }
    for (int c : counts) EXPECT_GT(c, 50) << "seed " << seed;
  }
}

// Two looks are queued, and landSound makes the first look that fires play one sound while the
// next stays silent. The second half of the test checks the delayed animation. It fires only once
// its countdown falls below zero, and then both its fields go back to -1.
TEST(TileTimers, LooksQueueAndDelayedAnimationCountDown) {
  RecordingServices services;
  SetBoardServices(&services);
  Tile tile;
  tile.kind = 1;
  tile.QueueLook(kLookSelect, 100, 0.5f);
  tile.QueueLook(kLookStand, 100, 0.5f);
  tile.landSound = 1;
  tile.Update(40, 1);
  EXPECT_EQ(tile.view->look, -1);
  tile.Update(10, 1);  // half of the length: the first look, with the landing sound
  EXPECT_EQ(tile.view->look, kLookSelect);
  EXPECT_EQ(services.sounds.size(), 1u);
  tile.Update(50, 1);  // the next look, a full length later, silent
  EXPECT_EQ(tile.view->look, kLookStand);
  EXPECT_EQ(services.sounds.size(), 1u);
  EXPECT_TRUE(tile.looks.empty());

  tile.delayedAnimation = kLookLocked;
  tile.delayedCountdown = 20;
  tile.Update(20, 1);  // at 0, not yet below it
  EXPECT_EQ(tile.view->look, kLookStand);
  tile.Update(1, 1);
  EXPECT_EQ(tile.view->look, kLookLocked);
  EXPECT_EQ(tile.delayedAnimation, -1);
  EXPECT_EQ(tile.delayedCountdown, -1.0f);
  SetBoardServices(nullptr);
}

// The kind is the index of the lowest set bit, and redirect bits win over the tile's own bits.
// While the tile is in the chain or under a booster, its own bits give 0 but redirect bits still
// count. In the hit state its own bits count again, so 1 << 6 gives 6.
TEST(TileBonus, KindsFromPendingOrOwnBits) {
  struct Case {
    int bonus, redirect, chainState, wantKind;
  } cases[] = {
      {0, 0, kChainNone, 0},
      {(1 << 5) | (1 << 2), 0, kChainNone, 2},    // the lowest kind
      {1 << 5, 1 << 3, kChainNone, 3},            // pending bits win
      {1 << 5, 0, kChainIn, 0},                   // in the chain without pending bits
      {1 << 5, 0, kChainBooster, 0},
      {1 << 5, 1 << 1, kChainIn, 1},
      {1 << 6, 0, kChainHit, 6},
  };
  for (const Case& c : cases) {
    Tile tile;
    tile.bonusBits = c.bonus;
    tile.redirectBits = c.redirect;
    tile.chainState = c.chainState;
    EXPECT_EQ(tile.GetBonusKind(), c.wantKind) << c.bonus << " " << c.redirect << " " << c.chainState;
  }
  // ListBonusKinds gives set bit indices in ascending order from the own bits, or from the
  // redirect bits when passed true. Bit 0 is skipped.
  Tile tile;
  tile.bonusBits = (1 << 1) | (1 << 6) | 1;  // bit 0 is no kind
  tile.redirectBits = 1 << 4;
  EXPECT_EQ(tile.ListBonusKinds(false), (std::vector<int>{1, 6}));
  EXPECT_EQ(tile.ListBonusKinds(true), (std::vector<int>{4}));
}

// Clear on an inside cell sets the kind to kKindOutside on both the tile and its view. It zeroes
// the counters, unlinks the chain, unsets the destroy delay and drops the obstacle along with its
// sprite.
TEST(Tile, ClearResetsTheCellAndKeepsTheHighlightOfOutsideCells) {
  ObstacleTable table;
  Tile inside, outside, other;
  inside.kind = 3;
  inside.bonusBits = 4;
  inside.layers = 2;
  inside.chainState = kChainIn;
  inside.predicted = 1;
  inside.nextInChain = &other;
  inside.destroyDelay = 10;
  inside.SetObstacle("daemon1", 2);
  inside.view->SetLook(3, 4);
  inside.Clear();
  EXPECT_EQ(inside.kind, kKindOutside);
  EXPECT_EQ(inside.view->kind, kKindOutside);
  EXPECT_EQ(inside.bonusBits | inside.layers | inside.chainState | inside.predicted, 0);
  EXPECT_EQ(inside.nextInChain, nullptr);
  EXPECT_EQ(inside.destroyDelay, kDelayUnset);
  EXPECT_FALSE(inside.obstacle);
  EXPECT_EQ(inside.view->obstacleSprite, "");

  // A cell that is already outside keeps its predicted mark through Clear.
  outside.kind = kKindOutsideExit;
  outside.predicted = 1;
  outside.Clear();
  EXPECT_EQ(outside.predicted, 1);
}

// Selecting a tile gives it the select look and gives its previous chain tile the unselect look.
// ShowLocked on a diamond sets the locked look and calls the locked effect exactly once.
TEST(Tile, SelectAndLockedLooks) {
  RecordingServices services;
  SetBoardServices(&services);
  Tile first, second, diamond;
  first.kind = second.kind = 2;
  second.prevInChain = &first;
  second.Select();
  EXPECT_EQ(second.view->look, kLookSelect);
  EXPECT_EQ(first.view->look, kLookUnselect);
  diamond.kind = kKindDiamond;
  diamond.ShowLocked();
  EXPECT_EQ(diamond.view->look, kLookLocked);
  EXPECT_EQ(services.lockedFx, 1);
  SetBoardServices(nullptr);
}

}  // namespace
