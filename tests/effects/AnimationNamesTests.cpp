// Name helpers: the three names of every kind class.
#include <gtest/gtest.h>

#include "Engine/Math/MathUtil.h"
#include "game/core/model/ChipColors.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/effects/AnimationNames.h"

namespace {
// Each test gets fresh global chip tables: six default colours, four slot entries and a four-entry
// colour subset; TearDown empties all three so no later test sees them.
class Names : public ::testing::Test {
 protected:
  void SetUp() override {
    ChipColors.assign(6, Color());
    ChipSlotOrder = {0, 1, 2, 3};  // three chip slots and the wildcard's
    // The subset's first entry is "3", which is why kind 0 in slot 0 expects the skeleton "chip3".
    SetChipColorSubset({"3", "1", "6", "2"});
  }
  void TearDown() override {
    ChipColors.clear();
    ChipSlotOrder.clear();
    LevelChipColorSubset.clear();
  }
};

// Each row gives a chip kind, its bomb flag and an animation index, and the four names expected
// back.
TEST_F(Names, ChipNamesByKindClass) {
  struct Case {
    int kind;
    bool bomb;
    int index;
    AnimNames want;
  };
  // Kinds 220 and 200 expect an empty AnimNames, index 99 keeps the skeleton and skin but gives no
  // animation name, and a bomb diamond gets the same names as a plain one.
  const Case cases[] = {
      {0, false, 0, {"chip3", "default", "stand", ""}},  // slot 0 -> subset 0 -> colour 2
      {1, true, 6, {"chip1", "default", "break_bomb", ""}},
      {100, false, 1, {"chip_wild", "default", "hint", ""}},
      {250, false, 0, {"diamond", "default", "stand", ""}},
      {250, true, 0, {"diamond", "default", "stand", ""}},  // no bomb form for the diamond
      {305, false, 6, {"drop5", "default", "break", ""}},
      {220, false, 0, {}},
      {200, true, 3, {}},
      {0, false, 99, {"chip3", "default", "", ""}},
  };
  // The kind is streamed so a failing row can be told apart from the others.
  for (const Case& c : cases) EXPECT_EQ(GetChipAnimationNames(c.kind, c.bomb, c.index), c.want) << c.kind;
}

// Each row pairs a helper's result with the names expected from it.
TEST_F(Names, EffectNames) {
  struct Case {
    AnimNames got, want;
  };
  // The screen size is set before the array because each helper runs while the array is
  // initialised.
  ScreenWidth = 1080, ScreenHeight = 1920;
  // The line explosion rows show the range of the index: 9 expects the sixth line and smoke, and
  // 0.3 expects the first.
  const Case cases[] = {
      {GetBombFXAnimationNames(3), {"bombs_fx", "", "idle3", ""}},
      {GetTileAnimationNames(false, 0, 0), {"tiles", "", "idle", ""}},
      {GetTileAnimationNames(true, 1, 3), {"tilef", "", "break1_down_right", ""}},
      {GetObstacleAnimationNames("stone", 1), {"obstacle_stone", "", "break", ""}},
      {GetElementAnimationNames("fire", 2), {"alchemy_elements", "ae_fire", "select", ""}},
      {GetChipBreakAnimationNames(250), {"diamond", "default", "break_effect", ""}},
      {GetChipBreakAnimationNames(1), {"elements_break", "color1", "break_new", "break_new2"}},
      {GetChipBreakAnimationNames(100), {"elements_break", "color6", "break_new", "break_new2"}},
      {GetLineExplosionAnimationNames(9), {"bomb_explosion", "", "explosion_line6", "explosion_smoke6"}},
      {GetLineExplosionAnimationNames(0.3f), {"bomb_explosion", "", "explosion_line1", "explosion_smoke1"}},
      {GetBoosterFXAnimationNames(true), {"booster_fx", "", "element", ""}},
      {GetBoosterLocateAnimationNames(true), {"booster", "", "locate_booster", ""}},
      {GetStageDecalAnimationNames(4, false, 0), {"stage4_decals", "", "_activate", ""}},
      {GetStageDecalAnimationNames(4, true, 1), {"alchemy_decals", "", "_active", ""}},
      {GetLevelEndCharacterAnimationNames(false), {"character_fire", "", "fail_levelend", ""}},
      {GetAlchemyLevelEndCharacterAnimationNames(true), {"character_water", "", "end_level_fm", ""}},
      {GetInviteCharacterAnimationNames(0), {"character_air", "", "invite_friends", ""}},
      {GetLevelGoalAnimationNames(), {"scene_levelgoal_v", "", "activate", ""}},
  };
  // The row's index is streamed with a failure, since the rows carry no key of their own.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << i;
}
}  // namespace
