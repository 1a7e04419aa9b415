// The match-3 board's effect seams in the game: blasts along their lines, diamonds flying out
// under the board, obstacle hits, the chain's sound set.
#include <gtest/gtest.h>

#include "../common/FieldProbe.h"
#include "../common/SkeletonFixture.h"
#include "Engine/Text/ScriptReader.h"
#include "game/board/Board.h"
#include "game/board/DescObstacle.h"
#include "game/board/running/FieldSeams.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelByKey.h"
#include "game/board/match3/PQField.h"
#include "game/board/tiles/Tile.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/model/TileSize.h"
#include "game/effects/DiamondEffects.h"
#include "game/effects/GameFXHost.h"

namespace {
const char* kBursts = R"({
"bones": [ { "name": "root" } ],
"slots": [ { "name": "body", "bone": "root", "attachment": "btn" } ],
"skins": { "default": { "body": { "btn": { "width": 100, "height": 100 } } } },
"animations": {
  "explosion_line2": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": 0 } ] } } },
  "explosion_smoke2": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": 0 } ] } } },
  "bomb_boom": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": 0 } ] } } }
}
})";

const char* kObstacle = R"({
"bones": [ { "name": "root" } ],
"slots": [ { "name": "body", "bone": "root", "attachment": "btn" } ],
"skins": { "default": { "body": { "btn": { "width": 100, "height": 100 } } } },
"animations": {
  "break": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.4, "angle": 0 } ] } } },
  "idle1": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": -8 } ] } } }
}
})";

class FieldSeams : public skeleton_fixture::SkeletonData {
 protected:
  void SetUp() override {
    SkeletonData::SetUp();
    WriteFiles({{"fix.atlas", skeleton_fixture::kAtlas},
                {"bomb_explosion.json", kBursts},
                {"bomb_boom.json", kBursts},
                {"scene_resources.json", skeleton_fixture::kDiamondResources},
                {"obstacle_plate.json", kObstacle},
                {"list.ani", "Animations = {bomb_explosion, bomb_boom, scene_resources, obstacle_plate}\n"
                             "Atlases = {fix, fix, fix, fix}"}});
    LoadAnimationList("list.ani", 1, 1, 1);
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 7; ++c) Probe(field).GetTile(r, c)->centre = {100.0f * c + 50, 100.0f * r + 50};
    field.bounds = {0, 0, 700, 700};
    SetCurrentField(&field);
    savedTile = TileSize;
    TileSize = 100;
  }
  void TearDown() override {
    FXHostInstance.DeleteAll();
    DiamondFieldAnimation = nullptr;
    DiamondFlightsInAir = 0;
    ClearPlayingAnimations();
    SetCurrentField(nullptr);
    TileSize = savedTile;
    SkeletonData::TearDown();
  }
  PQField field;
  float savedTile = 0;
};

TEST_F(FieldSeams, BlastsExplodeAlongTheirLinesAndDiamondsFly) {
  // A row line of five from (3, 3): one explosion to each far end, not one per swept cell.
  const TileIdx row[] = {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}};
  TheGameFieldEvents().BlastFX(1, {3, 3}, row, 5);
  // Two lines of two cells: each a line and a smoke, turned 180 and 0 degrees.
  ASSERT_EQ(FXHostInstance.effects.size(), 4u);
  auto* first = dynamic_cast<AnimationFX*>(FXHostInstance.effects[0]);
  auto* third = dynamic_cast<AnimationFX*>(FXHostInstance.effects[2]);
  ASSERT_TRUE(first && third);
  EXPECT_EQ(first->layer, 0);
  EXPECT_EQ(first->animationName, "explosion_line2");
  EXPECT_EQ(first->animation->position, Vec2(350, 350));
  EXPECT_FLOAT_EQ(first->animation->userValues[1], -180.0f);
  EXPECT_FLOAT_EQ(third->animation->userValues[1], 0.0f);
  EXPECT_FLOAT_EQ(third->animation->scaleX, 1.0f);
  FXHostInstance.DeleteAll();
  // A column line cut short at the top: its one cell up and its two down.
  const TileIdx column[] = {{2, 3}, {3, 3}, {4, 3}, {5, 3}};
  TheGameFieldEvents().BlastFX(2, {3, 3}, column, 4);
  ASSERT_EQ(FXHostInstance.effects.size(), 4u);
  EXPECT_FLOAT_EQ(dynamic_cast<AnimationFX*>(FXHostInstance.effects[0])->animation->userValues[1], -270.0f);
  EXPECT_FLOAT_EQ(dynamic_cast<AnimationFX*>(FXHostInstance.effects[2])->animation->userValues[1], -90.0f);
  FXHostInstance.DeleteAll();
  // A square: the boom on the source and one explosion to each of the eight cells around it, none
  // to the source itself.
  std::vector<TileIdx> square;
  for (int r = 2; r <= 4; ++r)
    for (int c = 2; c <= 4; ++c) square.emplace_back(r, c);
  TheGameFieldEvents().BlastFX(5, {3, 3}, square.data(), (int)square.size());
  ASSERT_EQ(FXHostInstance.delayed.size(), 0u);  // the boom waits half a frame step: none here
  EXPECT_EQ(FXHostInstance.effects.size(), 1u + 2u * 8u);
  FXHostInstance.DeleteAll();
  TheGameFieldEvents().DiamondFlight({2, 5});
  ASSERT_EQ(FXHostInstance.effects.size(), 1u);
  auto* diamond = dynamic_cast<DiamondFlyFX*>(FXHostInstance.effects[0]);
  ASSERT_NE(diamond, nullptr);
  EXPECT_EQ(diamond->points.front(), Vec2(550, 250));
  EXPECT_EQ(diamond->points[1], Vec2(350, 700));  // under the board's middle
}

// The game's obstacle hit: a plate of two points shakes on its first hit and breaks on its second.
TEST_F(FieldSeams, ObstacleHitsShakeItUntilTheLastBreaksIt) {
  FreeObstacleDescs();
  LoadObstacleDescs(ScriptReader("<DescObstacle>\n{\nName = plate\nType = 1\n}\n"));
  CurrentLevel.ResetRunning();
  Tile tile;
  tile.centre = {50, 50};
  tile.SetObstacle("plate", 2);
  EXPECT_FALSE(tile.HitObstacle());
  EXPECT_TRUE(tile.HitObstacle());
  std::vector<std::string> played;
  for (FXBase* fx : FXHostInstance.effects)
    if (auto* animation = dynamic_cast<AnimationFX*>(fx)) played.push_back(animation->animationName);
  EXPECT_EQ(played, (std::vector<std::string>{"idle1", "break"}));
  FreeObstacleDescs();
  CurrentLevel.ResetRunning();
}

// A board diamond's event names the level the player is on, as the level packs tell it.
TEST_F(FieldSeams, LandedDiamondsNameThePlayersLevel) {
  struct Landings : AnalyticsSystem {
    std::vector<LevelWithType> levels;
    void OnResourceAdded(int32_t kind, int32_t amount, int32_t source, const LevelWithType& level) override {
      if (kind == 0 && amount == 1 && source == 3) levels.push_back(level);
    }
  } landings;
  StatListeners::Get()->push_back(&landings);
  SetStoredCurrentLevel({7, 1});
  TheGameFieldEvents().DiamondFlight({2, 5});
  FXHostInstance.SettleAll();
  SetStoredCurrentLevel({});
  StatListeners::Get()->pop_back();
  EXPECT_EQ(landings.levels, (std::vector<LevelWithType>{{7, 1}}));
}

// A chain cell's select steps come from its colour's sound set, through the shuffled slot order.
TEST(ChainSoundSet, ColourOfTheKindsSlotWildcardAOthersNone) {
  const std::vector<std::string> names = {"red", "amber", "green"};
  const std::vector<unsigned> shuffled = {2, 0, 1, 3};  // the bonus slot stays last
  struct Case {
    int kind;
    const char* set;
  };
  for (Case c : {Case{0, "green"}, Case{1, "red"}, Case{2, "amber"}, Case{3, ""}, Case{100, "a"}, Case{-1, ""},
                 Case{250, ""}, Case{300, ""}})
    EXPECT_EQ(ChainSoundSet(c.kind, names, shuffled), c.set) << c.kind;
  // Before any level is set up there is no order: only the wildcard has a set.
  EXPECT_EQ(ChainSoundSet(0, names, {}), "");
  EXPECT_EQ(ChainSoundSet(100, {}, {}), "a");
}
}  // namespace
