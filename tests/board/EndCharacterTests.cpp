// The game's board seams: the end-of-level character (the effect, its length, the board's end
// states timed by it) and the break effect of a tile that refuses the touch.
#include <gtest/gtest.h>

#include "../common/FieldProbe.h"
#include "../common/SkeletonFixture.h"
#include "game/board/Board.h"
#include "game/board/BoardServices.h"
#include "game/board/running/FieldSeams.h"
#include "game/board/level/Level.h"
#include "game/board/match3/PQField.h"
#include "game/board/tiles/Tile.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/effects/GameFXHost.h"

namespace {
// Won: 1.6 s; lost: 1.8 s.
const char* kWater = R"({
"bones": [ { "name": "root" } ],
"slots": [ { "name": "body", "bone": "root", "attachment": "btn" } ],
"skins": { "default": { "body": { "btn": { "width": 100, "height": 100 } } } },
"animations": { "end_level_fm": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1.6, "angle": 0 } ] } } } }
})";
// The loss case's skeleton: its only animation runs 1.8 s on a bone that never moves, so its
// length is all the tests read from it.
const char* kFire = R"({
"bones": [ { "name": "root" } ],
"slots": [ { "name": "body", "bone": "root", "attachment": "btn" } ],
"skins": { "default": { "body": { "btn": { "width": 100, "height": 100 } } } },
"animations": { "fail_level_alchemy": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1.8, "angle": 0 } ] } } } }
})";

// A 0.3 s break_effect on the third skeleton, the one the board services play for a refused
// diamond tile.
const char* kDiamond = R"({
"bones": [ { "name": "root" } ],
"slots": [ { "name": "body", "bone": "root", "attachment": "btn" } ],
"skins": { "default": { "body": { "btn": { "width": 100, "height": 100 } } } },
"animations": { "break_effect": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.3, "angle": 0 } ] } } } }
})";

// Writes three one-bone skeletons sharing one atlas, plus a list naming them, so the game code
// finds each animation by skeleton name without any shipped data.
class EndCharacter : public skeleton_fixture::SkeletonData {
 protected:
  void SetUp() override {
    SkeletonData::SetUp();
    WriteFiles({{"fix.atlas", skeleton_fixture::kAtlas},
                {"character_water.json", kWater},
                {"character_fire.json", kFire},
                {"diamond.json", kDiamond},
                {"list.ani", "Animations = {character_water, character_fire, diamond}\nAtlases = {fix, fix, fix}"}});
    LoadAnimationList("list.ani", 1, 1, 1);
    // A fresh level for each test, so no state from an earlier test reaches these ones.
    CurrentLevel = Level{};
  }
  void TearDown() override {
    // Effects, playing animations and the current field are cleared before the base class tears
    // down the skeleton data they were built from.
    FXHostInstance.DeleteAll();
    ClearPlayingAnimations();
    SetCurrentField(nullptr);
    CurrentLevel = Level{};
    SkeletonData::TearDown();
  }
  // Null when the host holds no effect, more than one, or one that is not an AnimationFX, so a
  // stray extra effect fails the test at its ASSERT_NE.
  const AnimationFX* OnlyCharacter() const {
    if (FXHostInstance.effects.size() != 1) return nullptr;
    return dynamic_cast<const AnimationFX*>(FXHostInstance.effects[0]);
  }
};

TEST_F(EndCharacter, TheGameEventsPlayTheCharacterAndGiveItsLength) {
  struct Case {
    bool won;
    float speed;
    const char* animation;
    float length;
  } cases[] = {{true, 1.0f, "end_level_fm", 1600}, {false, 5.0f, "fail_level_alchemy", 1800}};
  for (const Case& c : cases) {
    // Cleared per case so OnlyCharacter sees just the effect this call started.
    FXHostInstance.DeleteAll();
    EXPECT_FLOAT_EQ(TheGameFieldEvents().StartEndCharacter(c.won, {400, 300}, c.speed), c.length) << c.animation;
    const AnimationFX* fx = OnlyCharacter();
    ASSERT_NE(fx, nullptr) << c.animation;
    EXPECT_EQ(fx->layer, 7);
    EXPECT_EQ(fx->animationName, c.animation);
    EXPECT_EQ(fx->animation->position, Vec2(400, 300));
    EXPECT_FLOAT_EQ(fx->animation->timeScale, c.speed);
  }
}

// The won state lasts 50 ms longer than the 1600 ms character (1650), the lost one likewise
// (1850); the character stands at the centre of the 700 by 700 bounds, (350, 350).
TEST_F(EndCharacter, TheBoardsEndStatesLastAsLongAsTheCharacter) {
  PQField field;  // with the game's events
  field.bounds = {0, 0, 700, 700};
  // Gives cell (3, 3) a tile kind so the loss wave has a tile to run on.
  Probe(field).GetTile(3, 3)->kind = 0;
  SetCurrentField(&field);
  Probe(field).SetState(kStateWonCharacter);
  EXPECT_FLOAT_EQ(Probe(field).stateTimeLeft, 1650);
  EXPECT_FLOAT_EQ(Probe(field).centreEffectTimer, 500);
  ASSERT_NE(OnlyCharacter(), nullptr);
  EXPECT_EQ(OnlyCharacter()->animation->position, Vec2(350, 350));

  FXHostInstance.DeleteAll();
  Probe(field).SetState(kStateLost);
  EXPECT_FLOAT_EQ(Probe(field).stateTimeLeft, 1850);
  ASSERT_NE(OnlyCharacter(), nullptr);
  EXPECT_EQ(OnlyCharacter()->animationName, "fail_level_alchemy");
  // The loss wave runs on the tiles under it, and ends before the character does.
  EXPECT_EQ(field.GetTile(3, 3)->delayedAnimation, 8);
  EXPECT_LT(field.GetTile(3, 3)->delayedCountdown, Probe(field).stateTimeLeft);
}
TEST_F(EndCharacter, TheGameBoardServicesBreakARefusedTile) {
  // Null puts back the game's own services in place of any test double.
  SetBoardServices(nullptr);  // the game's
  GetBoardServices().LockedFX({120, 80}, kKindDiamond);
  const AnimationFX* fx = OnlyCharacter();
  ASSERT_NE(fx, nullptr);
  // Layer 3, below the end character's layer 7.
  EXPECT_EQ(fx->layer, 3);
  EXPECT_EQ(fx->animationName, "break_effect");
  EXPECT_EQ(fx->animation->position, Vec2(120, 80));
}
}  // namespace
