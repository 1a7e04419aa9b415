// Scene transitions driven by a real layout skeleton from the pool.
#include <gtest/gtest.h>

#include "../common/SkeletonFixture.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "skeletal/AnimationState.h"
#include "skeletal/Bone.h"
#include "skeletal/Skeleton.h"
#include "skeletal/SkeletonData.h"

namespace {
// The layout skeleton without "deactivate".
const char* kPartial = R"({
"bones": [ { "name": "root" } ],
"slots": [ { "name": "rect_scene_border", "bone": "root", "attachment": "back" } ],
"skins": { "default": { "rect_scene_border": { "back": { "width": 160, "height": 90 } } } },
"animations": {
  "activate": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.2, "angle": 0 } ] } } },
  "active": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 0 } ] } } }
}
})";

struct NamedScene : BaseScene {
  explicit NamedScene(const char* n) : BaseScene(5) { name = n; }
};

// Loads the "layout" and "partial" skeletons into the animation pool. With frameStep at 100, the 2
// s "activate" of "layout" takes about 20 frames.
class LayoutAnimation : public skeleton_fixture::SkeletonData {
 protected:
  void SetUp() override {
    SkeletonData::SetUp();
    WriteFiles({{"fix.atlas", skeleton_fixture::kAtlas},
                {"layout.json", skeleton_fixture::kLayout},
                {"partial.json", kPartial},
                {"list.ani", "Animations = {layout, partial}\nAtlases = {fix, fix}"}});
    LoadAnimationList("list.ani", 1, 1, 1);
    frameStep = 100;
  }
  void TearDown() override {
    // Playing instances are cleared before the base teardown, so none stays registered into the
    // next test.
    ClearPlayingAnimations();
    SkeletonData::TearDown();
  }
  // One frame as the loop runs it: the scene, then the pool.
  static void Frame(BaseScene& scene) {
    scene.Update();
    UpdateAnimations(frameStep);
  }
};

TEST_F(LayoutAnimation, AppearingWaitsForTheAnimationAndKeepsItPlaying) {
  NamedScene scene("layout");
  // Requesting the state it is entering keeps the scene appearing until the animation ends, rather
  // than on the next update.
  scene.requestedState = BaseScene::kAppearing;
  scene.SetTransitionState(BaseScene::kAppearing);
  SkeletalAnimation* layout = scene.layoutAnimation;
  ASSERT_NE(layout, nullptr);
  EXPECT_TRUE(layout->playing);
  EXPECT_EQ(FindPlayingAnimation("layout", "activate"), layout);
  // Mixes between the transition words are set on the state data.
  skAnimation* activate = skSkeletonData_findAnimation(layout->skeleton->data, "activate");
  skAnimation* active = skSkeletonData_findAnimation(layout->skeleton->data, "active");
  // The mix from "activate" into "active" is 0.1 s.
  EXPECT_FLOAT_EQ(skAnimationStateData_getMix(layout->stateData, activate, active), 0.1f);
  // 15 frames of 100 make 1.5 s, short of the 2 s, so the scene is still appearing.
  for (int i = 0; i < 15; ++i) Frame(scene);
  EXPECT_EQ(scene.state, BaseScene::kAppearing);  // "activate" lasts 2 s
  // This stops at the first frame the state changes, at most 2.5 s in all.
  for (int i = 0; i < 10 && scene.state == BaseScene::kAppearing; ++i) Frame(scene);
  EXPECT_EQ(scene.state, BaseScene::kShown);
  // One more frame lets the pool move on to "active".
  Frame(scene);
  EXPECT_TRUE(layout->playing);
  EXPECT_EQ(layout->GetAnimationName(), "active");
  EXPECT_EQ(FindPlayingAnimation("layout", "active"), layout);
  // Leaving gives the instance back: stopped, unregistered, reusable.
  scene.Leave(false);
  EXPECT_EQ(scene.layoutAnimation, nullptr);
  EXPECT_FALSE(layout->playing);
  EXPECT_TRUE(layout->reusable);
  EXPECT_TRUE(PlayingAnimations().empty());
  // The pool hands back the very instance the scene let go.
  EXPECT_EQ(AcquireAnimation("layout"), layout);
}

TEST_F(LayoutAnimation, MissingStateAnimationStillCompletes) {
  NamedScene scene("partial");
  scene.state = scene.requestedState = BaseScene::kShown;
  // SetTransitionState also moves the state, so the next line puts it back to shown before asking
  // for the disappearance.
  scene.SetTransitionState(BaseScene::kAppearing);  // creates the instance
  ASSERT_NE(scene.layoutAnimation, nullptr);
  scene.state = scene.requestedState = BaseScene::kShown;
  scene.requestedState = BaseScene::kDisappearing;
  // The first frame starts disappearing; with no "deactivate" to wait for, the next frame ends it.
  Frame(scene);
  EXPECT_EQ(scene.state, BaseScene::kDisappearing);
  Frame(scene);
  EXPECT_EQ(scene.state, BaseScene::kGone);
  scene.ReleaseLayoutAnimation();
}

TEST_F(LayoutAnimation, RestartKeepsTheTransitionsProgress) {
  NamedScene scene("layout");
  scene.requestedState = BaseScene::kAppearing;
  scene.SetTransitionState(BaseScene::kAppearing);
  SkeletalAnimation* layout = scene.layoutAnimation;
  ASSERT_NE(layout, nullptr);
  // 0.5 s of the 2 s "activate".
  layout->SetTrackTime(0.5f);  // a quarter of the way
  scene.RestartStateAnimation();
  EXPECT_EQ(scene.layoutAnimation, layout);
  EXPECT_FLOAT_EQ(layout->GetTrackTime(), 0.5f);
  EXPECT_FLOAT_EQ(layout->GetTrackDuration(), 2.0f);
  scene.ReleaseLayoutAnimation();
}

TEST_F(LayoutAnimation, SceneWithoutSkeletonFinishesAtOnce) {
  NamedScene scene("nothing");
  scene.requestedState = BaseScene::kAppearing;
  scene.SetTransitionState(BaseScene::kAppearing);
  EXPECT_EQ(scene.layoutAnimation, nullptr);
  // With no skeleton named "nothing", no instance is made and the request moves straight on to
  // shown.
  EXPECT_EQ(scene.requestedState, BaseScene::kShown);
}
TEST_F(LayoutAnimation, SlotDrawingFollowsTheBonesRotation) {
  SkeletalAnimation* layout = AcquireAnimation("layout");
  ASSERT_NE(layout, nullptr);
  layout->position = {400, 300};
  // Turning by 90 swaps the attachment's sides, so the 40 x 20 quad is drawn 20 wide and 40 tall.
  layout->skeleton->bones[1]->rotation = 90;  // the panel bone carrying "btn" (40 x 20)
  // The world transform must be recomputed after the local rotation changes, or the draw would use
  // the old pose.
  skSkeleton_updateWorldTransform(layout->skeleton);
  Texture* texture = FindTexture("fixb.png");
  DrawAnimationSlotTextured(layout, "btn", texture);
  ASSERT_EQ(renderer.draws.size(), 1u);
  // Six vertices, two triangles, make the one quad.
  ASSERT_EQ(renderer.draws[0].vertices.size(), 6u);
  EXPECT_EQ(renderer.boundTextures.back(), texture);
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (const Vertex& v : renderer.draws[0].vertices)
    x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
  EXPECT_NEAR(x1 - x0, 20, 1e-3);  // turned: 20 wide, 40 tall
  EXPECT_NEAR(y1 - y0, 40, 1e-3);
  EXPECT_NEAR((x0 + x1) / 2, 410, 1e-3);  // the bone sits at (10, 20) from the position
  // The bone's (10, 20) lands at (410, 280): x is added and y is subtracted from the position.
  EXPECT_NEAR((y0 + y1) / 2, 280, 1e-3);
  // The whole texture over the quad, and nothing left in the shared batch.
  EXPECT_TRUE(SkeletonBatch().empty());
}
}  // namespace
