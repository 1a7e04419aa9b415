// The registry of named playing animations and the tutorial character.
#include <gtest/gtest.h>

#include "../common/SkeletonFixture.h"
#include "game/core/graphics/AnimationRegistry.h"

namespace {
// A character_air skeleton whose four animations last 0.5 s (activate_tutorial and
// next_tutorial_notext), 1 s (active_tutorial) and 0.25 s (deactivate); the tutorial test's step
// counts rest on these lengths.
const char* kCharacter = R"({
"bones": [ { "name": "root" }, { "name": "body", "parent": "root" } ],
"slots": [ { "name": "body", "bone": "body", "attachment": "btn" } ],
"skins": { "default": { "body": { "btn": { "width": 100, "height": 100 } } } },
"animations": {
  "activate_tutorial": { "bones": { "body": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": 10 } ] } } },
  "next_tutorial_notext": { "bones": { "body": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": 10 } ] } } },
  "active_tutorial": { "bones": { "body": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 0 } ] } } },
  "deactivate": { "bones": { "body": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.25, "angle": 0 } ] } } }
}
})";

// Each test loads the layout skeleton and this character from a list that pairs each skeleton with
// the "fix" atlas.
class Registry : public skeleton_fixture::SkeletonData {
 protected:
  void SetUp() override {
    SkeletonData::SetUp();
    WriteFiles({{"fix.atlas", skeleton_fixture::kAtlas},
                {"layout.json", skeleton_fixture::kLayout},
                {"character_air.json", kCharacter},
                {"list.ani", "Animations = {layout, character_air}\nAtlases = {fix, fix}"}});
    LoadAnimationList("list.ani", 1, 1, 1);
  }
  // Playing animations are cleared before the base fixture's teardown, so no registry entry from
  // one test outlives it.
  void TearDown() override {
    ClearPlayingAnimations();
    SkeletonData::TearDown();
  }
};

TEST_F(Registry, PlayRegistersUnderSkeletonAndAnimation) {
  float length = 0;
  // The fifth argument is 500, and the length written back is expected to equal it.
  SkeletalAnimation* a = PlayAnimation("layout", "", "activate", false, 500, &length);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->playing);
  EXPECT_FLOAT_EQ(length, 500);
  EXPECT_EQ(FindPlayingAnimation("layout", "activate"), a);
  // A second start of the same key replaces the entry; a busy skeleton gives a clone.
  SkeletalAnimation* b = PlayAnimation("layout", "", "activate", false);
  EXPECT_NE(b, a);
  EXPECT_EQ(FindPlayingAnimation("layout", "activate"), b);
  // Rekeying moves the same instance from the old key to the new one; the old key then finds
  // nothing.
  RekeyAnimation("layout", "activate", "active");
  EXPECT_EQ(FindPlayingAnimation("layout", "activate"), nullptr);
  EXPECT_EQ(FindPlayingAnimation("layout", "active"), b);
  // An animation the skeleton lacks: the instance comes back stopped and unregistered.
  SkeletalAnimation* c = PlayAnimation("layout", "", "nothing", false);
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->playing);
  EXPECT_EQ(FindPlayingAnimation("layout", "nothing"), nullptr);
  // An unknown skeleton gives no instance at all, unlike an unknown animation of a known skeleton.
  EXPECT_EQ(PlayAnimation("nobody", "", "activate", false), nullptr);
  // This registers a second key containing "activ", so the fragment removal below has two entries
  // to remove and leaves the registry empty.
  PlayAnimation("layout", "", "deactivate", false);
  UnregisterAnimationsOf("activ");  // "layout_active" and "layout_deactivate"
  EXPECT_TRUE(PlayingAnimations().empty());
}

// Eight 100 ms updates make 800 ms, past the 0.5 s activate_tutorial, so the character has moved
// on to active_tutorial; five more after the leave call make 500 ms, enough for the 0.25 s
// deactivate to end and stop it.
TEST_F(Registry, TutorialCharacterStepsAndLeaves) {
  ShowTutorialCharacter(true, false, true);
  SkeletalAnimation* character = FindTutorialAnimation();
  ASSERT_NE(character, nullptr);
  EXPECT_EQ(character->GetAnimationName(), "activate_tutorial");
  for (int i = 0; i < 8; ++i) UpdateAnimations(100);
  EXPECT_EQ(character->GetAnimationName(), "active_tutorial");
  ShowTutorialCharacter(false, false, false);  // the next step without text
  // The next step reuses the same instance rather than starting a new character.
  EXPECT_EQ(FindTutorialAnimation(), character);
  EXPECT_EQ(character->GetAnimationName(), "next_tutorial_notext");
  ShowTutorialCharacter(false, true, true);
  for (int i = 0; i < 5; ++i) UpdateAnimations(100);
  EXPECT_EQ(FindTutorialAnimation(), nullptr);
  EXPECT_FALSE(character->playing);
}
}  // namespace
