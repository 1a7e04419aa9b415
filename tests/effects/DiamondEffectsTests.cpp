// Diamond flights: the diamond field, credits and saves per landing, shop splits.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../common/SkeletonFixture.h"
#include "Platform/Random.h"
#include "game/core/settings/SettingsStore.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/effects/DiamondEffects.h"
#include "game/effects/GameFXHost.h"

namespace {
const char* kDiamond = R"({
"bones": [ { "name": "root" } ],
"slots": [ { "name": "body", "bone": "root", "attachment": "btn" } ],
"skins": { "default": { "body": { "btn": { "width": 100, "height": 100 } } } },
"animations": { "break_effect_fly": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.3, "angle": 10 } ] } } } }
})";

// An element's picture as the alchemy board hands it over: "complete" loops while it waits,
// "interscene" and "interscene_fade" end it on the map.
const char* kElement = R"({
"bones": [ { "name": "root" } ],
"slots": [ { "name": "body", "bone": "root", "attachment": "btn" } ],
"skins": { "default": { "body": { "btn": { "width": 100, "height": 100 } } } },
"animations": {
  "complete": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.6, "angle": 0 } ] } } },
  "interscene": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.6, "angle": 360 } ] } } },
  "interscene_fade": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1.0, "angle": 0 } ] } } }
}
})";

class Diamonds : public skeleton_fixture::SkeletonData {
 protected:
  void SetUp() override {
    SkeletonData::SetUp();
    WriteFiles({{"fix.atlas", skeleton_fixture::kAtlas},
                {"scene_resources.json", skeleton_fixture::kDiamondResources},
                {"diamond.json", kDiamond},
                {"element.json", kElement},
                {"list.ani", "Animations = {scene_resources, diamond, element}\nAtlases = {fix, fix, fix}"}});
    LoadAnimationList("list.ani", 1, 1, 1);
    SettingsStore::SetDefaults();
  }
  void TearDown() override {
    FXHostInstance.DeleteAll();
    DiamondFieldAnimation = nullptr;
    DiamondFlightsInAir = 0;
    ClearPlayingAnimations();
    SkeletonData::TearDown();
  }
  void Run(float ms, float step = 50) {
    for (float t = 0; t < ms; t += step) {
      UpdateAnimations(step);
      FXHostInstance.Update(step);
    }
  }
  std::filesystem::path SettingsFile() const { return root + "/save/settings.txt"; }
};

TEST_F(Diamonds, FieldClosesAfterTheLastLandingAndEachLandingCreditsAndSaves) {
  const int32_t before = SettingsStore::Money[kMoneyFirst];
  for (int i = 0; i < 3; ++i) {
    AddDiamondFlyFX({100.0f * i, 600, 100.0f * i + 100, 700});
    Run(100);
  }
  ASSERT_NE(DiamondFieldAnimation, nullptr);
  SkeletalAnimation* field = DiamondFieldAnimation;
  EXPECT_EQ(DiamondFlightsInAir, 3);
  Run(250);  // the first has landed, the others fly
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], before + 1);
  EXPECT_EQ(DiamondFlightsInAir, 2);
  EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
  std::filesystem::remove(SettingsFile());
  EXPECT_NE(field->GetAnimationName(), "deactivate_diamonds_field");
  EXPECT_TRUE(field->playing);
  Run(100);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], before + 2);
  EXPECT_TRUE(std::filesystem::exists(SettingsFile()));  // saved again by the second landing
  Run(150);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], before + 3);
  EXPECT_EQ(DiamondFlightsInAir, 0);
  Run(1000);  // the deactivation plays and the field stops
  EXPECT_FALSE(field->playing);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], before + 3);
  // A later diamond forgets the stopped field and opens a fresh one.
  AddDiamondFlyFX({0, 0, 100, 100});
  ASSERT_NE(DiamondFieldAnimation, nullptr);
  EXPECT_TRUE(DiamondFieldAnimation->playing);
  EXPECT_EQ(DiamondFieldAnimation->GetAnimationName(), "activate_diamonds_field");
}

TEST_F(Diamonds, ShopDeliverySplitsIntoTenStaggeredFlights) {
  EXPECT_EQ(ShopFlightAmount(25, 0), 2);
  EXPECT_EQ(ShopFlightAmount(25, 8), 2);
  EXPECT_EQ(ShopFlightAmount(25, 9), 7);
  EXPECT_EQ(ShopFlightAmount(5, 3), 0);
  EXPECT_EQ(ShopFlightAmount(5, 9), 5);
  AddShopDiamondFlyFX(25);
  ASSERT_EQ(FXHostInstance.effects.size(), 1u);
  ASSERT_EQ(FXHostInstance.delayed.size(), 9u);
  int32_t total = dynamic_cast<ShopDiamondFlyFX*>(FXHostInstance.effects[0])->amount;
  for (size_t i = 0; i < 9; ++i) {
    auto* fx = dynamic_cast<ShopDiamondFlyFX*>(FXHostInstance.delayed[i].fx);
    ASSERT_NE(fx, nullptr);
    EXPECT_FLOAT_EQ(FXHostInstance.delayed[i].delay, 50.0f * (float)(i + 1));
    EXPECT_EQ(fx->layer, 8);
    EXPECT_GE(fx->lifetime, 675.0f);
    EXPECT_LE(fx->lifetime, 825.0f);
    total += fx->amount;
  }
  EXPECT_EQ(total, 25);
  const int32_t before = SettingsStore::Money[kMoneyFirst];
  Run(1400);
  EXPECT_TRUE(FXHostInstance.effects.empty());
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], before + 25);
}

// The flights' jitter and lengths come from the presentation stream: one seed, one delivery,
// and the gameplay stream never moves.
TEST_F(Diamonds, ShopFlightsDrawFromThePresentationStream) {
  auto deliver = [](std::vector<float>& lifetimes, std::vector<Vec2>& starts) {
    GameSrand(11);
    AddShopDiamondFlyFX(25);
    lifetimes.clear();
    starts.clear();
    std::vector<FX*> all;
    for (auto* e : FXHostInstance.effects) all.push_back(dynamic_cast<FX*>(e));
    for (const auto& d : FXHostInstance.delayed) all.push_back(dynamic_cast<FX*>(d.fx));
    for (FX* fx : all) {
      if (!fx) return -1;
      lifetimes.push_back(fx->lifetime);
      starts.push_back(fx->points.front());
    }
    const int next = GameRand();
    FXHostInstance.DeleteAll();
    return next;
  };
  std::vector<float> lifetimes, lifetimes2;
  std::vector<Vec2> starts, starts2;
  const int after = deliver(lifetimes, starts);
  EXPECT_EQ(deliver(lifetimes2, starts2), after);
  EXPECT_EQ(lifetimes, lifetimes2);
  EXPECT_EQ(starts, starts2);
  GameSrand(11);
  EXPECT_EQ(GameRand(), after);  // nothing drawn from the gameplay stream
  std::sort(lifetimes.begin(), lifetimes.end());
  EXPECT_LT(lifetimes.front(), lifetimes.back());  // jittered
}

// A quit or a full-screen switch settles the flights: what is in the air, or still waiting to
// take off, is credited once and never again.
TEST_F(Diamonds, SettledFlightsCreditOnceBeforeLanding) {
  const int32_t first = SettingsStore::Money[kMoneyFirst], second = SettingsStore::Money[kMoneySecond];
  AddShopDiamondFlyFX(25, true);
  AddSurveyDiamondFlyFX({0, 0, 100, 100}, 7);
  AddDiamondFlyFX({0, 0, 100, 100});
  ASSERT_FALSE(FXHostInstance.delayed.empty());
  FXHostInstance.SettleAll();
  EXPECT_EQ(SettingsStore::Money[kMoneySecond], second + 25);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], first + 7 + 1);
  Run(1400);
  EXPECT_EQ(SettingsStore::Money[kMoneySecond], second + 25);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], first + 7 + 1);
}

TEST_F(Diamonds, ZeroAmountFlightLandsWithoutCredit) {
  const int32_t first = SettingsStore::Money[kMoneyFirst], second = SettingsStore::Money[kMoneySecond];
  AddShopDiamondFlight({{0, 0}, {100, 100}}, new ShopDiamondFlyFX(0), 0);
  AddShopDiamondFlight({{0, 0}, {100, 100}}, new ShopDiamondFlyFX(4, true), 0);
  Run(900);
  EXPECT_TRUE(FXHostInstance.effects.empty());
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], first);
  EXPECT_EQ(SettingsStore::Money[kMoneySecond], second + 4);
}

TEST_F(Diamonds, IntersceneFlightsAreFoundAndBurstOnArrival) {
  AddAlchemyCompleteFX({{0, 0}, {100, 50}}, "steam");
  AddIntersceneFX({}, "Other", nullptr);  // no path: nothing added
  std::vector<IntersceneFX*> flights;
  CollectIntersceneFX(flights);
  ASSERT_EQ(flights.size(), 1u);
  EXPECT_EQ(flights[0]->targetName, "AlchemyLevelEnd");
  EXPECT_EQ(flights[0]->layer, 7);
  EXPECT_EQ(flights[0]->EndPoint(), Vec2(100, 50));
  flights[0]->burstOnArrival = true;
  DeactivateAlchemyCompleteFX();  // without its art: nothing to switch
  Run(1550);
  CollectIntersceneFX(flights);
  EXPECT_TRUE(flights.empty());
}
// A won element's flight waits on its "complete" loop for as long as it takes; the map's animation
// ends it, and leaving the scene ends any flight still there: nothing of it is drawn on.
TEST_F(Diamonds, ElementFlightsWaitThenEndWithTheMapsAnimationOrTheirScene) {
  struct Case {
    const char* ending;  // "interscene", "interscene_fade" or "" for the scene's end
    float endsWithinMs;
  } cases[] = {{"interscene", 700}, {"interscene_fade", 1100}, {"", 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    SkeletalAnimation* picture = AcquireAnimation("element");
    ASSERT_NE(picture, nullptr);
    picture->reusable = false;
    picture->Play("", "complete", true);
    AddIntersceneFX({{10, 10}, {10, 10}}, "steam", picture);
    Run(3000);
    std::vector<IntersceneFX*> flights;
    CollectIntersceneFX(flights);
    ASSERT_EQ(flights.size(), 1u) << "it waits for the map";
    if (*c.ending)
      EndIntersceneFXWith(*flights[0], c.ending);
    else
      EndAllIntersceneFX();
    Run(c.endsWithinMs);
    CollectIntersceneFX(flights);
    EXPECT_TRUE(flights.empty());
    EXPECT_FALSE(picture->playing);
    EXPECT_FALSE(picture->keepPlaying);
  }
}
}  // namespace
