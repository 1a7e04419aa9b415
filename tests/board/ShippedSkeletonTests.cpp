// The shipped skeletons: every list entry loads with its atlas and page, and every name the
// game's helpers ask for exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../common/ShippedData.h"
#include "Engine/Anim/AnimationPool.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/SkeletonAtlas.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Folders.h"
#include "game/board/level/GameDescTables.h"
#include "game/core/model/ChipColors.h"
#include "game/board/tiles/Tile.h"
#include "game/board/tiles/TileView.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/vocab/Vocabulary.h"
#include "game/effects/AnimationNames.h"
#include "skeletal/Atlas.h"
#include "skeletal/Attachment.h"
#include "skeletal/RegionAttachment.h"
#include "skeletal/Skeleton.h"
#include "skeletal/Slot.h"

namespace {
// Each list pairs its Animations entries with its Atlases entries by index. The suite loads every
// list once and the first test walks them again.
const char* const kLists[] = {"common.ani", "game.ani", "characters.ani", "game_scenes.ani",
                              "map.ani", "map_scenes.ani", "comics.ani"};

class ShippedSkeletons : public ::testing::Test {
 protected:
  // Runs once for the suite. It swaps in the located data folder, starts the store and textures,
  // and sets a 1920x1080 screen before loading the lists. It then reads animations.desc if
  // present. With no folder it returns early and SetUp skips each test.
  static void SetUpTestSuite() {
    data_ = ShippedData::Locate();
    if (data_.folder.empty()) return;
    savedData_ = DataFolder();
    DataFolder() = data_.folder;
    GetStore().Init();
    InitTextureHost();
    CreateAllTextures();
    ScreenWidth = 1920, ScreenHeight = 1080;
    for (const char* list : kLists) LoadAnimationList(list, 1.2f, 0.5f, 0.675f);
    std::string text;
    if (GetStore().ReadText("animations.desc", text, true)) {
      ReplaceControlChars(text);
      LoadGameDescLists(ScriptReader(text));
    }
  }
  // Frees animations, atlases and textures, then restores the saved folder and removes the located
  // data.
  static void TearDownTestSuite() {
    FreeAnimations();
    FreeAtlases();
    DestroyTextures();
    DataFolder() = savedData_;
    data_.Remove();
  }
  // A locate error fails the test; a missing folder only skips it.
  void SetUp() override {
    if (!data_.error.empty()) FAIL() << data_.error;
    if (data_.folder.empty()) GTEST_SKIP() << "no data folder";
  }
  // False when the skeleton can't be acquired. Otherwise it needs the first animation, and also
  // the second one when second is set.
  static bool Has(const AnimNames& n, bool second = false) {
    SkeletalAnimation* a = AcquireAnimation(n.skeleton);
    if (!a) return false;
    return a->HasAnimation(n.animation) && (!second || a->HasAnimation(n.animation2));
  }
  static ShippedData data_;
  static std::string savedData_;
};
ShippedData ShippedSkeletons::data_;
std::string ShippedSkeletons::savedData_;

TEST_F(ShippedSkeletons, EveryListedSkeletonLoadsWithItsAtlasAndRegions) {
  for (const char* list : kLists) {
    std::string text;
    ASSERT_TRUE(GetStore().ReadText(list, text, true)) << list;
    ReplaceControlChars(text);
    ScriptReader r(text);
    std::vector<std::string> animations, atlases;
    r.GetStringList("Animations", animations);
    r.GetStringList("Atlases", atlases);
    ASSERT_EQ(animations.size(), atlases.size()) << list;
    for (size_t i = 0; i < animations.size(); ++i) {
      SCOPED_TRACE(animations[i]);
      SkeletonAtlas* atlas = FindSkeletonAtlas(atlases[i]);
      ASSERT_TRUE(atlas && atlas->atlas);
      // Every atlas page must have a renderer object bound.
      for (skAtlasPage* page = atlas->atlas->pages; page; page = page->next) EXPECT_NE(page->rendererObject, nullptr);
      SkeletalAnimation* a = AcquireAnimation(animations[i]);
      ASSERT_NE(a, nullptr);
      // Each region attachment set in the skeleton's slots must have its renderer object too.
      for (int s = 0; s < a->skeleton->slotsCount; ++s) {
        skAttachment* attachment = a->skeleton->slots[s]->attachment;
        if (attachment && attachment->type == SP_ATTACHMENT_REGION) {
          EXPECT_NE(reinterpret_cast<skRegionAttachment*>(attachment)->rendererObject, nullptr);
        }
      }
      EXPECT_GT(a->skeleton->data->animationsCount, 0);
    }
  }
}

TEST_F(ShippedSkeletons, EveryNameTheHelpersAskForExists) {
  ResetChipSlotOrder(0, false);
  // A six-colour subset is used for the chip names and cleared at the end so later tests don't
  // inherit it.
  SetChipColorSubset({"1", "2", "3", "4", "5", "6"});
  for (int kind : {0, 1, 2, 3, 4, 5, 100, 250, 300, 301, 302, 303})
    for (int index = 0; index < 16; ++index)
      for (bool bomb : {false, true}) {
        // Bomb variants are not asked for kinds from 200 up.
        if (bomb && kind >= 200) continue;
        AnimNames n = GetChipAnimationNames(kind, bomb, index);
        EXPECT_TRUE(Has(n)) << kind << " " << n.skeleton << "/" << n.animation;
      }
  for (int k = 1; k <= 6; ++k) EXPECT_TRUE(Has(GetBombFXAnimationNames(k))) << k;
  for (bool front : {false, true})
    for (int state = 0; state < 2; ++state)
      for (int neighbour = 0; neighbour < 4; ++neighbour)
        EXPECT_TRUE(Has(GetTileAnimationNames(front, state, neighbour))) << front << state << neighbour;
  for (int state = 0; state < 6; ++state) EXPECT_TRUE(Has(GetObstacleAnimationNames("stone", state))) << state;
  for (int state = 0; state < 11; ++state) EXPECT_TRUE(Has(GetElementAnimationNames("fire", state))) << state;
  // Kind 250 is checked for the first break animation only; the others need both.
  for (int kind : {0, 3, 100, 250}) EXPECT_TRUE(Has(GetChipBreakAnimationNames(kind), kind != 250)) << kind;
  // Line spans from a fraction of a cell up to 9 cells must each name both animations.
  for (float cells : {0.3f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 9.0f})
    EXPECT_TRUE(Has(GetLineExplosionAnimationNames(cells), true)) << cells;
  for (bool b : {false, true}) {
    EXPECT_TRUE(Has(GetBoosterFXAnimationNames(b)));
    EXPECT_TRUE(Has(GetBoosterLocateAnimationNames(b)));
    EXPECT_TRUE(Has(GetLevelEndCharacterAnimationNames(b)));
    EXPECT_TRUE(Has(GetAlchemyLevelEndCharacterAnimationNames(b)));
  }
  for (int which : {0, 1}) {
    EXPECT_TRUE(Has(GetFBConnectCharacterAnimationNames(which)));
    EXPECT_TRUE(Has(GetInviteCharacterAnimationNames(which)));
  }
  EXPECT_TRUE(Has(GetLevelGoalAnimationNames()));
  // Effects and scenes that name their skeletons directly.
  using namespace vocab::fx;
  // Each pair is a skeleton and one animation it must contain.
  const std::pair<const char*, const char*> direct[] = {
      {kBombBirth, kBombBirth}, {kBombFly, kBombFly}, {kBombBoom, kBombBoom}, {kEnergy, kStand},
      {kStarBirth, kStarBirth2}, {kDiamond, kBreakEffectFly}, {kShopDiamond, kShopDiamondFx},
      {kAlchemyElements, kReactionStart}, {kAlchemyElements, kReactionStartFinal}, {kAlchemyElements, kElementCreate},
      {kAlchemyElements, kElementCreateFinal}, {kAlchemyElements, kCompleteEffectActivate},
      {kAlchemyElements, kCompleteEffectActive}, {kAlchemyElements, kCompleteEffectDeactivate},
      {kLoading, kIdle}, {kWowEnter, kWowBoom}, {kCharacterWater, "start_level_alchemy1"},
      {kCharacterWater, "start_level_alchemy2"}, {kCharacterFire, "levelgoal1"}, {kCharacterFire, "levelgoal2"}, {"character_air", "activate_tutorial"},
      {"character_air", "active_tutorial"}, {"character_air", "next_tutorial_notext"},
      {"scene_resources", "activate_diamonds"}, {"scene_resources", "active_live"},
      {"scene_resources", "activate_diamonds_field"}, {"scene_resources", "deactivate_diamonds_field"},
      {kAlchemyElements, "mapfx"}, {kCharacterWater, "end_level_fm"}, {kCharacterFire, "fail_level_alchemy"}};
  for (const auto& [skeleton, animation] : direct)
    EXPECT_TRUE(Has({skeleton, "", animation, ""})) << skeleton << "/" << animation;
  // The diamond flights aim at the resource bar's rectangles.
  SkeletalAnimation* bar = AcquireAnimation("scene_resources");
  ASSERT_NE(bar, nullptr);
  // A positive width shows that the slot exists and has a size.
  for (const char* slot : {"rect_res_diamond_icon_static", "rect_diamond_to_interface"})
    EXPECT_GT(bar->GetSlotRect(slot, {0, 0}).Width(), 0) << slot;
  // An alchemy task's start elements leave from the water character's start rectangle.
  SkeletalAnimation* water = AcquireAnimation(kCharacterWater);
  ASSERT_NE(water, nullptr);
  EXPECT_GT(water->GetSlotRect("rect_start_reaction", {0, 0}).Width(), 0);
  // Every layout skeleton has the four transition words and its border.
  for (const char* scene : {"titlescreen", "loadingscene", "comics", "autoteststart", "scene_levelgoal"})
    for (const char* word : {"activate", "active", "deactivate", "inactive"}) {
      EXPECT_TRUE(Has({scene, "", word, ""})) << scene << "/" << word;
      SkeletalAnimation* a = AcquireAnimation(scene);
      ASSERT_NE(a, nullptr);
      EXPECT_GT(a->GetSlotRect("rect_scene_border", {0, 0}).Width(), 0) << scene;
    }
  // Every chip break skin exists.
  SkeletalAnimation* burst = AcquireAnimation(kElementsBreak);
  ASSERT_NE(burst, nullptr);
  // Break skins are named color1 to color6.
  for (int c = 1; c <= 6; ++c) EXPECT_NE(skSkeletonData_findSkin(burst->skeleton->data, ("color" + std::to_string(c)).c_str()), nullptr);
  SetChipColorSubset({});
}
}  // namespace

// Open, the fern curtains of the title, the loading screen and the comics leave a window up to
// three times as wide as it is tall (their layouts are as tall as the scene's border): on a wide
// window they would cover the sides of the picture and its text.
TEST_F(ShippedSkeletons, OpenCurtainsStandBeyondTheSidesOfAWideWindow) {
  for (const char* scene : {"titlescreen", "loadingscene", "comics"}) {
    SCOPED_TRACE(scene);
    SkeletalAnimation* a = AcquireAnimation(scene);
    ASSERT_NE(a, nullptr);
    a->SetAnimation("active", true);
    a->AdvanceAndApply(0.5f);
    const FloatRect border = a->GetSlotRect("rect_scene_border", {0, 0});
    // Half is 1.5 times the border's height. With a border 100 tall, the curtains must clear from
    // centre - 150 to centre + 150, a window 300 wide.
    const float centre = border.Center().x, half = 1.5f * border.Height();
    // The right curtain is turned half round: its corners come in either order.
    auto inner = [&](const char* slot, bool left) {
      const FloatRect r = a->GetSlotRect(slot, {0, 0});
      // The inner edge is the larger x of the left curtain and the smaller x of the right one.
      return left ? std::max(r.x0, r.x1) : std::min(r.x0, r.x1);
    };
    EXPECT_LE(inner("curtain_l", true), centre - half);
    EXPECT_GE(inner("curtain_r", false), centre + half);
    // Restarted at time 0 of activate, the left curtain must still be inside the window. That
    // shows the open pose is reached by moving.
    a->SetAnimation("activate", false);
    a->AdvanceAndApply(0);
    EXPECT_GT(inner("curtain_l", true), centre - half) << "the curtains never moved";
  }
}

TEST_F(ShippedSkeletons, CellViewShowsPooledChipAndOverlayAndGivesThemBack) {
  TileView view;
  // Kind 2 with bit 3 set acquires a playing chip skeleton and a bombs_fx overlay.
  view.SetLook(2, 1 << 3);  // third colour with a bomb bit
  ASSERT_NE(view.chip, nullptr);
  ASSERT_NE(view.overlay, nullptr);
  EXPECT_TRUE(view.chip->playing);
  EXPECT_EQ(view.chip->name, ChipSkeletonName(2));
  EXPECT_EQ(view.overlay->name, "bombs_fx");
  SkeletalAnimation* chip = view.chip;
  // Setting an empty cell releases both animations and stops the chip.
  view.SetLook(kKindEmpty, 0);  // an empty cell shows no chip
  EXPECT_EQ(view.chip, nullptr);
  EXPECT_EQ(view.overlay, nullptr);
  EXPECT_FALSE(chip->playing);
  // Acquiring the same name again returns the released object from the pool.
  EXPECT_EQ(AcquireAnimation(chip->name), chip);  // back in the pool, reusable
}
