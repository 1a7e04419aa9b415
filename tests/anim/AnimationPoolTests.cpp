// The skeleton pools: lists, variants, acquisition, the per-frame walk.
#include <gtest/gtest.h>

#include <algorithm>

#include "../common/SkeletonFixture.h"
#include "Engine/Anim/AnimationPool.h"
#include "Engine/Texture/SkeletonAtlas.h"

using skeleton_fixture::SkeletonData;

namespace {
// Gives every test a skeleton store with five skeleton files built from one shared layout, one
// atlas and two animation lists. Every test here starts from this pool state.
class Pool : public SkeletonData {
 protected:
  void SetUp() override {
    SkeletonData::SetUp();
    std::map<std::string, std::string> files{{"fix.atlas", skeleton_fixture::kAtlas}};
    for (const char* name : {"scene_menu", "scene_menu_b_h", "characters_hero", "board_bomb", "chip1"})
      files[std::string(name) + ".json"] = skeleton_fixture::kLayout;
    // "list.ani" names seven animations, including chip1 twice and "missing", which has no file.
    // Seven atlas entries all say "fix". The CRLF between the lines and the trailing tab must not
    // stop the list from loading.
    files["list.ani"] =
        "Animations = {scene_menu_b_h, scene_menu, characters_hero, board_bomb, chip1, chip1, missing}\r\n"
        "Atlases = {fix, fix, fix, fix, fix, fix, fix}\t";
    // Two animations but only one atlas entry: the test below expects only the first animation,
    // chip1, to load.
    files["short.ani"] = "Animations = {chip1, board_bomb}\nAtlases = {fix}";
    WriteFiles(files);
  }
  // Width of the 200-unit "back" slot: the scale the skeleton was read at x 200.
  static float BackWidth(SkeletalAnimation* a) { return a->GetSlotRect("back", {0, 0}).Width(); }
  // Reads the pool in its stored order, so tests can check that it is sorted and count its
  // duplicates.
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (SkeletalAnimation* a : AnimationPool) names.push_back(a->name);
    return names;
  }
};

TEST_F(Pool, ListLoadsVariantsAndScalesByName) {
  // BackWidth is the read scale x 200, so the expected widths give the scales: 400 means 2.0, 100
  // means 0.5 and 200 means 1.0. "scene_menu" is loaded as two entries, "_h" and "_v", while
  // "scene_menu_b_h" keeps its own name.
  LoadAnimationList("list.ani", 2.0f, 0.5f, 1.0f);
  // Sorted under the final names; the duplicate loaded once; the missing file left out.
  EXPECT_EQ(Names(), (std::vector<std::string>{"board_bomb", "characters_hero", "chip1", "scene_menu_b_h",
                                                "scene_menu_h", "scene_menu_v"}));
  // All seven atlas entries name "fix", and that atlas is held once.
  EXPECT_EQ(AtlasPool.size(), 1u);
  struct Case {
    const char* name;
    float width;
  };
  for (const Case& c : {Case{"characters_hero", 400}, Case{"board_bomb", 100}, Case{"scene_menu_v", 400},
                        Case{"scene_menu_h", 200}, Case{"scene_menu_b_h", 200}}) {
    SCOPED_TRACE(c.name);
    SkeletalAnimation* a = AcquireAnimation(c.name);
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(BackWidth(a), c.width);
  }
  // Unknown names and the empty name both give null instead of some entry.
  EXPECT_EQ(AcquireAnimation("missing"), nullptr);
  EXPECT_EQ(AcquireAnimation(""), nullptr);
}

TEST_F(Pool, AtlasListShorterThanAnimationsSkipsTheRest) {
  LoadAnimationList("short.ani", 1, 1, 1);
  EXPECT_EQ(Names(), std::vector<std::string>{"chip1"});
}

TEST_F(Pool, SceneNamesTakeTheScreenOrientation) {
  LoadAnimationList("list.ani", 2.0f, 0.5f, 1.0f);
  struct Case {
    float w, h;
    const char* asked;
    const char* got;
  };
  // Landscape and square screens (1000 x 1000) both get "_h" and portrait gets "_v". A name asked
  // for with its suffix is returned as asked, whatever the screen's shape.
  for (const Case& c : {Case{1920, 1080, "scene_menu", "scene_menu_h"}, Case{1080, 1920, "scene_menu", "scene_menu_v"},
                        Case{1000, 1000, "scene_menu", "scene_menu_h"}, Case{1920, 1080, "scene_menu_v", "scene_menu_v"}}) {
    // The screen size is set before each acquisition because the chosen variant follows the
    // current size.
    ScreenWidth = c.w, ScreenHeight = c.h;
    SkeletalAnimation* a = AcquireAnimation(c.asked);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, c.got) << c.w << "x" << c.h << " " << c.asked;
  }
}

TEST_F(Pool, BusyInstancesAreClonedAndStoppedOnesReused) {
  LoadAnimationList("list.ani", 1, 1, 1);
  SkeletalAnimation* first = AcquireAnimation("chip1");
  first->Play("", "active", true);
  first->timeScale = 3;
  // The first instance is playing, so a second one is made. It starts at timeScale 1, not the 3
  // set on the first, and is placed so the pool stays sorted.
  SkeletalAnimation* second = AcquireAnimation("chip1");
  ASSERT_NE(second, first);
  EXPECT_EQ(second->name, "chip1");
  EXPECT_FLOAT_EQ(second->timeScale, 1.0f);
  std::vector<std::string> names = Names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::count(names.begin(), names.end(), "chip1"), 2);
  second->Play("", "active", true);
  // With keepPlaying set, this instance is the one StopAnimations leaves running.
  second->keepPlaying = true;
  StopAnimations();
  EXPECT_FALSE(first->playing);
  EXPECT_TRUE(second->playing);
  // The stopped first instance comes back, reset.
  SkeletalAnimation* again = AcquireAnimation("chip1");
  EXPECT_EQ(again, first);
  EXPECT_FLOAT_EQ(again->timeScale, 1.0f);
  // Not reusable: skipped even when idle.
  first->reusable = false;
  EXPECT_NE(AcquireAnimation("chip1"), first);
}

TEST_F(Pool, FrameWalkAdvancesOnlyPlayingInstances) {
  LoadAnimationList("list.ani", 1, 1, 1);
  SkeletalAnimation* playing = AcquireAnimation("chip1");
  SkeletalAnimation* idle = AcquireAnimation("board_bomb");
  playing->Play("", "activate", false);
  FloatRect idleBefore = idle->GetSlotRect("btn", {0, 0});
  FloatRect before = playing->GetSlotRect("btn", {0, 0});
  // Only the playing instance's slot moves over the 500 ms frame. The idle instance's slot is
  // unchanged.
  UpdateAnimations(500);
  EXPECT_NE(playing->GetSlotRect("btn", {0, 0}), before);
  EXPECT_EQ(idle->GetSlotRect("btn", {0, 0}), idleBefore);
  EXPECT_FLOAT_EQ(GetAnimationLengthMs("chip1", "activate"), 2000);
  // An unknown animation or an unknown skeleton gives a length of 0, not an error.
  EXPECT_FLOAT_EQ(GetAnimationLengthMs("chip1", "nothing"), 0);
  EXPECT_FLOAT_EQ(GetAnimationLengthMs("nobody", "activate"), 0);
  EXPECT_NE(FindSkeletonAtlas("fix"), nullptr);
  EXPECT_EQ(FindSkeletonAtlas(""), nullptr);
  // Atlases are found only by their whole name: a prefix such as "fi" finds nothing.
  EXPECT_EQ(FindSkeletonAtlas("fi"), nullptr);
}
}  // namespace
