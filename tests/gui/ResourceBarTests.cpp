// The resource bar's buttons: made from the bar's layout, kept on their counter skeletons, the
// add-life pictures by the lives, and forgotten when the registry drops them.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "../common/SkeletonFixture.h"
#include "Engine/Anim/AnimationPool.h"
#include "GuiFixtures.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/gui/Button.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/settings/SettingsStore.h"
#include "game/core/graphics/AnimationRegistry.h"

namespace {
// Both counters in one skeleton, each on its bone; the buttons' slots ride on the same bones.
const char* kResources = R"({
"bones": [ { "name": "root" }, { "name": "body", "parent": "root" },
           { "name": "diamonds", "parent": "body", "x": -300, "y": -40 },
           { "name": "live", "parent": "body", "x": 300, "y": -40 } ],
"slots": [
  { "name": "res_diamonds_back", "bone": "diamonds", "attachment": "back" },
  { "name": "button_res_diamonds", "bone": "diamonds", "attachment": "btn" },
  { "name": "res_lives_back", "bone": "live", "attachment": "back" },
  { "name": "button_res_add_life", "bone": "live", "attachment": "btn" }
],
"skins": { "default": {
  "res_diamonds_back": { "back": { "width": 200, "height": 60 } },
  "button_res_diamonds": { "btn": { "width": 200, "height": 60 } },
  "res_lives_back": { "back": { "width": 200, "height": 60 } },
  "button_res_add_life": { "btn": { "x": 80, "width": 40, "height": 40 } }
} },
"animations": {
  "activate_diamonds": { "bones": { "diamonds": { "translate": [ { "time": 0, "y": 100 }, { "time": 0.4 } ] } } },
  "active_diamonds": { "bones": { "diamonds": { "translate": [ { "time": 0 }, { "time": 2 } ] } } },
  "activate_live": { "bones": { "live": { "translate": [ { "time": 0, "y": 100 }, { "time": 0.4 } ] } } },
  "active_live": { "bones": { "live": { "translate": [ { "time": 0 }, { "time": 2 } ] } } }
}
})";

class ResourceBar : public skeleton_fixture::SkeletonData {
 protected:
  void SetUp() override {
    SkeletonData::SetUp();
    GUIElementRegistry::DestroyAll();
    WriteFiles({{"fix.atlas", skeleton_fixture::kAtlas},
                {"scene_resources.json", kResources},
                {"list.ani", "Animations = {scene_resources}\nAtlases = {fix}"}});
    LoadAnimationList("list.ani", 1, 1, 1);
    SettingsStore::Money[kMoneyLives] = 2;
    scene.name = "barscene";
    scene.showDiamondsBar = scene.showLivesBar = true;
    for (auto [name, texture] : {std::pair{"button_res_diamonds", &diamonds}, {"button_res_diamonds_hl", &diamondsHl},
                                 {"button_res_add_life", &plus}, {"button_res_add_life_hl", &plusHl},
                                 {"button_res_add_life_gray", &gray}}) {
      SceneLayoutControl c = Control(name, {10, 10, 50, 50});
      c.texture = texture;
      scene.layoutControls.push_back(c);
    }
  }
  void TearDown() override {
    HideResourceCounters(true, true);
    ClearPlayingAnimations();
    GUIElementRegistry::DestroyAll();
    SettingsStore::Money[kMoneyLives] = 0;
    SkeletonData::TearDown();
  }
  Button* Diamonds() const { return dynamic_cast<Button*>(scene.diamondsButton.Get()); }

  BaseScene scene{14};
  Texture diamonds{"d.png"}, diamondsHl{"dh.png"}, plus{"p.png"}, plusHl{"ph.png"}, gray{"g.png"};
};

TEST_F(ResourceBar, ButtonsRideTheirCountersAndTheAddLifePicturesFollowTheLives) {
  scene.CreateResourceButtons();
  ASSERT_NE(Diamonds(), nullptr);
  ASSERT_NE(scene.addLifeButton, nullptr);
  // No counter on screen yet: nothing to press.
  EXPECT_FALSE(Diamonds()->visible);
  EXPECT_FALSE(scene.addLifeButton->visible);

  SetUpSceneResourcesAnimation("activate_diamonds", "activate_live", {1920, 0}, {0, 0});
  ASSERT_NE(diamondsCounterAnimation, nullptr);
  ASSERT_NE(livesCounterAnimation, nullptr);
  for (int i = 0; i < 3; ++i) {  // through the counters' arrival and after it
    UpdateAnimations(250);
    scene.UpdateResourceButtons();
    for (auto [button, counter, slot] :
         {std::tuple{Diamonds(), diamondsCounterAnimation, "button_res_diamonds"},
          std::tuple{scene.addLifeButton.Get(), livesCounterAnimation, "button_res_add_life"}}) {
      const FloatRect want = counter->GetSlotRect(slot, counter->position);
      const FloatRect got = button->NormalRect();
      EXPECT_TRUE(button->visible) << slot;
      EXPECT_NEAR(got.Center().x, want.Center().x, 0.01f) << slot << " step " << i;
      EXPECT_NEAR(got.Center().y, want.Center().y, 0.01f) << slot << " step " << i;
      EXPECT_NEAR(got.Width(), std::fabs(want.Width()), 0.01f) << slot;
    }
  }
  EXPECT_LT(Diamonds()->NormalRect().x1, 1920.0f);  // the diamonds counter hangs left of its anchor
  EXPECT_GT(scene.addLifeButton->NormalRect().x0, 0.0f);
  EXPECT_EQ(Diamonds()->texture, &diamonds);
  EXPECT_EQ(scene.addLifeButton->texture, &plus);
  EXPECT_EQ(scene.addLifeButton->highlightedTexture, &plusHl);

  SettingsStore::Money[kMoneyLives] = gameplayParams.LivesMaxValue;
  scene.UpdateResourceButtons();
  EXPECT_EQ(scene.addLifeButton->texture, &gray);
  EXPECT_EQ(scene.addLifeButton->highlightedTexture, &gray);

  // Made once: a second call places the same buttons.
  GUIElement* first = scene.diamondsButton;
  const size_t elements = GUIElementRegistry::Elements().size();
  scene.CreateResourceButtons();
  EXPECT_EQ(scene.diamondsButton, first);
  EXPECT_EQ(GUIElementRegistry::Elements().size(), elements);

  // The lives counter leaves (a scene that wants only diamonds): its button goes with it.
  HideResourceCounters(false, true);
  scene.UpdateResourceButtons();
  EXPECT_FALSE(scene.addLifeButton->visible);
  EXPECT_TRUE(Diamonds()->visible);
}

TEST_F(ResourceBar, ACounterAnchoredAtTheScreenEdgeIsMovedInToShowWhole) {
  const float width = SceneScreenSize().x;
  ASSERT_GT(width, 0.0f);
  // The lives counter hangs right of its anchor: an anchor at the right edge (the friends strip's
  // corner on a wide screen) would put it out of sight.
  SetUpSceneResourcesAnimation("", "activate_live", {}, {width - 10, 0});
  ASSERT_NE(livesCounterAnimation, nullptr);
  const FloatRect back = livesCounterAnimation->GetSlotRect("res_lives_back", livesCounterAnimation->position);
  EXPECT_LE(back.x1, width);
  EXPECT_GT(back.x1, width - back.Width() * 0.5f);  // moved in, not further
  // An anchor that leaves the counter on screen is kept as it is.
  HideResourceCounters(true, true);
  SetUpSceneResourcesAnimation("", "activate_live", {}, {0, 0});
  EXPECT_EQ(livesCounterAnimation->position.x, 0.0f);
}

TEST_F(ResourceBar, OnlyScenesWithTheFlagAndTheBarLayoutGetButtons) {
  struct Case {
    const char* name;
    bool diamondsFlag, livesFlag, layout;
    bool diamonds, addLife;
  };
  const Case cases[] = {
      {"both", true, true, true, true, true},
      {"diamonds only", true, false, true, true, false},
      {"no flags", false, false, true, false, false},
      {"no bar layout", true, true, false, false, false},
  };
  for (const Case& c : cases) {
    BaseScene s(3);
    s.showDiamondsBar = c.diamondsFlag;
    s.showLivesBar = c.livesFlag;
    if (c.layout) s.layoutControls = scene.layoutControls;
    s.CreateResourceButtons();
    EXPECT_EQ(s.diamondsButton != nullptr, c.diamonds) << c.name;
    EXPECT_EQ(s.addLifeButton != nullptr, c.addLife) << c.name;
    s.ReleaseResourceButtons();
  }
}

TEST_F(ResourceBar, ButtonsTheRegistryDroppedAreMadeAgainAndNeverQueuedStale) {
  scene.CreateResourceButtons();
  GUIElement* oldDiamonds = scene.diamondsButton;
  // A scene that hands all its elements to the registry and builds its controls again at once.
  GUIElementRegistry::RemoveSceneElements(&scene);
  scene.CreateResourceButtons();
  EXPECT_NE(scene.diamondsButton.Get(), nullptr);
  EXPECT_NE(scene.diamondsButton, oldDiamonds);
  GUIElementRegistry::Update();  // the old ones are deleted now
  EXPECT_NE(scene.diamondsButton.Get(), nullptr);
  EXPECT_NE(scene.addLifeButton.Get(), nullptr);

  // After DestroyAll the references read null: releasing them queues nothing.
  GUIElementRegistry::DestroyAll();
  scene.ReleaseResourceButtons();
  EXPECT_TRUE(GUIElementRegistry::DeletionQueue().empty());
  EXPECT_EQ(scene.diamondsButton, nullptr);
  EXPECT_EQ(scene.addLifeButton, nullptr);

  // Suspend hands the live buttons to the registry.
  scene.CreateResourceButtons();
  scene.Suspend();
  EXPECT_EQ(GUIElementRegistry::DeletionQueue().size(), 2u);
  EXPECT_EQ(scene.diamondsButton, nullptr);
}
}  // namespace

TEST_F(ResourceBar, CountersKeptByTheNextSceneOutliveTheLeavingScenesAnimations) {
  SetUpSceneResourcesAnimation("activate_diamonds", "activate_live", {1920, 0}, {0, 0});
  SkeletalAnimation* kept = diamondsCounterAnimation;
  ASSERT_NE(kept, nullptr);
  UpdateAnimations(500);
  // A level's scene stops every animation as it leaves; the level end keeps the diamonds counter.
  StopAnimations();
  EXPECT_TRUE(kept->playing);
  EXPECT_EQ(kept->GetAnimationName(), "active_diamonds");
  // A counter that leaves the bar stops with the scenes' animations again.
  SkeletalAnimation* lives = livesCounterAnimation;
  ASSERT_NE(lives, nullptr);
  HideResourceCounters(true, true);
  EXPECT_FALSE(kept->playing);
  EXPECT_TRUE(lives->playing);  // the lives counter is only let go
  StopAnimations();
  EXPECT_FALSE(lives->playing);
}
