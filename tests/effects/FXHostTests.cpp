// The effect classes and the effect host: timing, order, delays, animation ownership.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "../common/SkeletonFixture.h"
#include "Engine/Effects/FXHost.h"

namespace {
// Records what the host does to it.
struct Log {
  // Each counter is raised by one Probe hook; deletes is raised in the destructor, so it shows
  // when the host frees an effect.
  int updates = 0, starts = 0, finishes = 0, deletes = 0, settles = 0;
};

// Counts every hook call and forwards Update to FXBase so timeLeft still falls; onFinish lets a
// test act inside the landing itself.
class Probe : public FXBase {
 public:
  // Setting both times makes Progress start at 0; a life of 0 makes the probe finished from the
  // start.
  Probe(Log& log, float life) : log(log) { timeLeft = lifetime = life; }
  ~Probe() override { ++log.deletes; }
  void Update(float step) override {
    ++log.updates;
    FXBase::Update(step);
  }
  void Start() override { ++log.starts; }
  void OnFinish() override {
    ++log.finishes;
    if (onFinish) onFinish();
  }
  void Settle() override { ++log.settles; }
  Log& log;
  std::function<void()> onFinish;
};

// Progress is elapsed time over lifetime: 30 of 100 gives 0.3; a 500 step clamps timeLeft to 0,
// and Kill finishes the effect even with 50 left.
TEST(FXBase, TimingAndProgress) {
  FXBase fresh;
  EXPECT_TRUE(fresh.IsFinished());  // creation functions set the time first
  FXBase fx;
  fx.timeLeft = fx.lifetime = 100;
  fx.Update(30);
  EXPECT_FALSE(fx.IsFinished());
  EXPECT_FLOAT_EQ(fx.Progress(), 0.3f);
  fx.Update(500);
  EXPECT_EQ(fx.timeLeft, 0.0f);  // exactly 0, not below
  EXPECT_TRUE(fx.IsFinished());
  fx.timeLeft = 50;
  fx.Kill();
  EXPECT_TRUE(fx.IsFinished());
}

// Add starts an undelayed effect at once; on the first Update the host sees it finished and
// deletes it without calling its Update.
TEST(FXHost, FinishedAtStartIsDeletedWithoutUpdate) {
  Log log;
  FXHost host;
  host.Add(new Probe(log, 0));
  EXPECT_EQ(log.starts, 1);
  host.Update(16);
  EXPECT_EQ(log.updates, 0);
  EXPECT_EQ(log.finishes, 1);
  EXPECT_EQ(log.deletes, 1);
  EXPECT_TRUE(host.effects.empty());
}

// The delay is cut by each step: 100, 60, 20, then below 0 in the third update, where the effect
// moves from delayed to effects and is started but not updated.
TEST(FXHost, DelayedStartUnderUnevenSteps) {
  Log log;
  FXHost host;
  host.Add(new Probe(log, 1000), 100);
  EXPECT_EQ(log.starts, 0);
  host.Update(40);  // 60 left
  host.Update(40);  // 20 left
  EXPECT_EQ(log.starts, 0);
  host.Update(40);  // started in the third update, not updated in it
  EXPECT_EQ(log.starts, 1);
  EXPECT_EQ(log.updates, 0);
  ASSERT_EQ(host.effects.size(), 1u);
  EXPECT_TRUE(host.delayed.empty());
  host.Update(7);
  EXPECT_EQ(log.updates, 1);
}

// With life 10, the first 20-step only clamps timeLeft to 0; the host lands it on the next update,
// and the effect added from OnFinish is started but not updated until a later frame.
TEST(FXHost, EffectsAddedInOnFinishRunFromTheNextFrame) {
  Log first, second;
  FXHost host;
  auto* fx = new Probe(first, 10);
  fx->onFinish = [&] { host.Add(new Probe(second, 100)); };
  host.Add(fx);
  host.Update(20);  // updated to 0
  host.Update(20);  // finishes; the new effect joins behind the walk
  EXPECT_EQ(first.deletes, 1);
  EXPECT_EQ(second.starts, 1);
  EXPECT_EQ(second.updates, 0);
  host.Update(20);
  EXPECT_EQ(second.updates, 1);
}

// Five probes in all; the first frame takes fx to 0, the second lands it, and DeleteAll from its
// OnFinish frees the other four while fx is also freed, giving 5 deletes without the walk touching
// freed entries.
TEST(FXHost, ALandingThatClearsTheListEndsTheWalk) {
  Log log;
  FXHost host;
  for (int i = 0; i < 3; ++i) host.Add(new Probe(log, 100));
  auto* fx = new Probe(log, 10);
  bool seenInList = true;
  fx->onFinish = [&] {
    seenInList = std::find(host.effects.begin(), host.effects.end(), fx) != host.effects.end();
    host.DeleteAll();
  };
  host.Add(fx);
  host.Add(new Probe(log, 100));
  host.Update(20);
  host.Update(20);
  EXPECT_FALSE(seenInList);  // a landing no longer counts itself among the running
  EXPECT_EQ(log.deletes, 5);
  EXPECT_TRUE(host.effects.empty());
}

// Emptying the host reaches running and waiting effects alike, and never lands them: deleting
// alone, or settling each once first.
TEST(FXHost, DeleteAllAndSettleAllEmptyRunningAndWaitingWithoutOnFinish) {
  // Runs the same body once for DeleteAll and once for SettleAll.
  for (const bool settle : {false, true}) {
    SCOPED_TRACE(settle ? "SettleAll" : "DeleteAll");
    Log log;
    {
      FXHost host;
      host.Add(new Probe(log, 100));
      host.Add(new Probe(log, 100), 500);
      settle ? host.SettleAll() : host.DeleteAll();
      EXPECT_EQ(log.deletes, 2);
      EXPECT_EQ(log.settles, settle ? 2 : 0);
      EXPECT_EQ(log.finishes, 0);
      EXPECT_TRUE(host.effects.empty() && host.delayed.empty());
      // The emptied host still takes new effects; this delayed one is left for the host's
      // destructor.
      host.Add(new Probe(log, 100), 50);
    }  // the host's own end deletes what is left
    EXPECT_EQ(log.deletes, 3);
  }
}

// An empty key list gives nullptr and puts nothing in the host.
TEST(FXHost, EmptyKeyListsAddNothing) {
  FXHost host;
  EXPECT_EQ(host.AddSplineFX({}, "x", "", "y", 0, 100), nullptr);
  EXPECT_EQ(host.AddFlyFX({}, {1, 1}, nullptr, {}, "", "", "", 0, 0, 1, 1, 100), nullptr);
  EXPECT_TRUE(host.effects.empty());
}

TEST(TextFX, ColourHoldsThenBlends) {
  TextFX fx;
  fx.colorFrom = Color(1, 1, 1, 1);
  fx.colorTo = Color(1, 1, 1, 0);
  EXPECT_FLOAT_EQ(fx.ColorAt(0.7f).a, 1.0f);
  EXPECT_NEAR(fx.ColorAt(0.85f).a, 0.5f, 1e-5f);
  EXPECT_NEAR(fx.ColorAt(1.0f).a, 0.0f, 1e-5f);
  fx.colorTo = fx.colorFrom;
  EXPECT_FLOAT_EQ(fx.ColorAt(0.95f).a, 1.0f);
  fx.textScaleFrom = 1, fx.textScaleTo = 2;
  EXPECT_FLOAT_EQ(fx.ScaleAt(0.25f), 1.25f);
}

// Half of the 100 lifetime gives progress 0.5, so the value is 0.5 + 0.5 × (1.0 − 0.5) = 0.75;
// equal ends give a constant.
TEST(FX, ValueRunsFromTo) {
  FX fx;
  fx.InitPath(7, {{0, 0}, {10, 0}}, 100);
  fx.valueFrom = 0.5f, fx.valueTo = 1.0f;
  fx.Update(50);
  EXPECT_FLOAT_EQ(fx.GetValue(), 0.75f);
  fx.valueTo = 0.5f;
  EXPECT_FLOAT_EQ(fx.GetValue(), 0.5f);
}

// Progress inside the range is rescaled to 0..1, (0.4 − 0.2) / (0.6 − 0.2) = 0.5, and past
// rangeEnd it stays at 1; easingMode 2 does not bend the result.
TEST(BezierSplineFX, ScaleMapsTheRangeWithoutEasing) {
  BezierSplineFX fx;
  fx.InitPath(7, {{0, 0}, {100, 0}}, 100);
  fx.easingMode = 2;
  fx.rangeStart = 0.2f, fx.rangeEnd = 0.6f;
  EXPECT_FLOAT_EQ(fx.MapProgress(0.4f), 0.5f);
  EXPECT_FLOAT_EQ(fx.MapProgress(0.9f), 1.0f);
}

// ---- With skeletons ----

class FXSkeletons : public skeleton_fixture::SkeletonData {
 protected:
  // Writes an atlas, a skeleton layout and a list file naming both, then loads that list so
  // "layout" can be taken from the pool.
  void SetUp() override {
    SkeletonData::SetUp();
    WriteFiles({{"fix.atlas", skeleton_fixture::kAtlas},
                {"layout.json", skeleton_fixture::kLayout},
                {"list.ani", "Animations = {layout}\nAtlases = {fix}"}});
    LoadAnimationList("list.ani", 1, 1, 1);
  }
  void TearDown() override {
    // Effects are removed here, before the base teardown runs.
    host.DeleteAll();
    SkeletonData::TearDown();
  }
  // One frame as the game runs it: the pool, then the effects.
  void Frame(float step) {
    UpdateAnimations(step);
    host.Update(step);
  }
  FXHost host;
};

// An unknown skeleton gives nullptr; a looping effect gets the fixed long lifetime, a non-looping
// one with lifetime 0 takes its animation's 2000 ms, the first argument lands in userValues[0],
// and an undelayed effect plays at once.
TEST_F(FXSkeletons, AnimationLifetimes) {
  EXPECT_EQ(host.AddAnimationFX(5, {0, 0}, "missing", "", "activate", 0, false, 0), nullptr);
  AnimationFX* looping = host.AddAnimationFX(5, {0, 0}, "layout", "", "active", 0, true, 0);
  AnimationFX* once = host.AddAnimationFX(5, {0, 0}, "layout", "", "activate", 0, false, 0);
  ASSERT_TRUE(looping && once);
  EXPECT_FLOAT_EQ(looping->lifetime, 86400000.0f);
  EXPECT_FLOAT_EQ(once->lifetime, 2000.0f);
  EXPECT_EQ(once->animation->userValues[0], 5.0f);
  EXPECT_TRUE(once->animation->playing);
}

TEST_F(FXSkeletons, NonLoopingEndsWithItsAnimationNotItsTime) {
  // A lifetime of 500 stretches the animation to 500 ms; after timeScale goes back to 1, ten 60 ms
  // frames pass the lifetime but not the 2000 ms animation, so the effect stays, and thirty more
  // end it and return the instance.
  AnimationFX* fx = host.AddAnimationFX(5, {0, 0}, "layout", "", "activate", 0, false, 500);
  ASSERT_NE(fx, nullptr);
  SkeletalAnimation* instance = fx->animation;
  EXPECT_NEAR(instance->GetDurationMs(), 500.0f, 1e-3f);  // stretched to the lifetime
  instance->timeScale = 1.0f;                             // back to its own 2 s
  for (int i = 0; i < 10; ++i) Frame(60);
  EXPECT_EQ(fx->timeLeft, 0.0f);
  ASSERT_EQ(host.effects.size(), 1u);  // still playing
  for (int i = 0; i < 30; ++i) Frame(60);
  EXPECT_TRUE(host.effects.empty());
  EXPECT_FALSE(instance->playing);
  EXPECT_TRUE(instance->reusable);  // back in the pool
}

TEST_F(FXSkeletons, LoopingAndArtlessEffectsEndByTime) {
  // Both have lifetime 100: two 60 ms frames bring timeLeft to 0, and the third frame lands and
  // removes both, looping animation or no animation alike.
  host.AddAnimationFX(5, {0, 0}, "layout", "", "active", 0, true, 100);
  FX* bare = host.AddFlyFX({{0, 0}, {10, 0}}, {4, 4}, nullptr, {}, "missing", "", "", 0, 0, 1, 1, 100);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->animation, nullptr);
  Frame(60);
  Frame(60);
  EXPECT_EQ(host.effects.size(), 2u);
  Frame(60);
  EXPECT_TRUE(host.effects.empty());
}

TEST_F(FXSkeletons, DelayedEffectKeepsItsInstanceFromThePool) {
  // A delayed effect takes its instance at Add but leaves it stopped, and the pool hands out a
  // different one meanwhile.
  AnimationFX* waiting = host.AddAnimationFX(5, {0, 0}, "layout", "", "activate", 100, false, 0);
  ASSERT_NE(waiting, nullptr);
  EXPECT_FALSE(waiting->animation->playing);
  SkeletalAnimation* other = AcquireAnimation("layout");
  EXPECT_NE(other, waiting->animation);
}

TEST_F(FXSkeletons, SplineFlightCarriesItsAnimation) {
  // Half of the 1000 ms lifetime on a straight path from x 0 to 100 puts the animation at x 50.
  BezierSplineFX* fx = host.AddSplineFX({{0, 0}, {100, 0}}, "layout", "", "activate", 0, 1000);
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->layer, 7);
  Frame(500);
  EXPECT_NEAR(fx->animation->position.x, 50.0f, 1e-3f);
}

TEST_F(FXSkeletons, StopAtExactPositionOnly) {
  // Only the effect matching both the name and the exact position is stopped; the other name at
  // {10, 11} matches nothing.
  host.AddAnimationFX(7, {10, 10}, "layout", "", "active", 0, true, 0);
  host.AddAnimationFX(7, {10, 11}, "layout", "", "active", 0, true, 0);
  host.StopAnimationFXAt("layout", {10, 10});
  host.StopAnimationFXAt("other", {10, 11});
  Frame(16);
  ASSERT_EQ(host.effects.size(), 1u);
  EXPECT_EQ(dynamic_cast<AnimationFX*>(host.effects[0])->animation->position, Vec2(10, 11));
}
}  // namespace
