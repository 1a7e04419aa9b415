/*
 * Tests global lifetime: ConstructGlobals builds each named global once in the order GlobalNames
 * gives, and DestroyGlobals tears them down in reverse. A trace hook records every build and
 * teardown by name. The trace shows that repeat calls do nothing and that BoosterHost is never
 * destroyed. GlobalObject is then checked alone: it builds at most once, takes its value from the
 * first Construct, and destroys what remains when it goes out of scope.
 */
#include "game/app/Globals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/events/GameEventBus.h"
#include "game/core/settings/SettingsStore.h"

namespace {

struct Trace {
  std::vector<std::string> built, destroyed;
};

TEST(GlobalsTest, DestroyedOnceInReverseOrderOfConstruction) {
  Trace trace;
  // Records each global's name in the build list or the teardown list, depending on the flag.
  SetGlobalsTrace([&](const std::string& name, bool constructed) {
    (constructed ? trace.built : trace.destroyed).push_back(name);
  });
  ConstructGlobals();
  ConstructGlobals();  // already built: nothing twice
  ASSERT_TRUE(GlobalsConstructed());
  EXPECT_EQ(trace.built, GlobalNames());

  // The state right after construction.
  EXPECT_TRUE(StatListeners::Get()->empty());
  EXPECT_FALSE(GameEventBus::InitializeSent());
  EXPECT_EQ(SettingsStore::Money[kMoneyLives], 5);
  EXPECT_EQ(SettingsStore::NotificationRequestCounter, 1000);

  DestroyGlobals();
  DestroyGlobals();  // nothing left: nothing twice
  EXPECT_FALSE(GlobalsConstructed());
  SetGlobalsTrace(nullptr);

  // Every global but the booster host (which is never torn down) goes once, last built first.
  std::vector<std::string> expected = trace.built;
  // BoosterHost never appears among teardowns, so it is removed before the list is reversed.
  expected.erase(std::remove(expected.begin(), expected.end(), "BoosterHost"), expected.end());
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(trace.destroyed, expected);
}

TEST(GlobalsTest, OrderFollowsTheSourceOrder) {
  const std::vector<std::string> names = GlobalNames();
  auto pos = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  for (const char* n : {"StatListeners", "BoosterHost", "GameplayParams", "SettingsDefaults",
                        "Statistics", "TitleScreen"})
    ASSERT_LT(pos(n), (long)names.size()) << n;
  EXPECT_LT(pos("StatListeners"), pos("BoosterHost"));
  // SettingsDefaults reads GameplayParams, so GameplayParams must be built first.
  EXPECT_LT(pos("GameplayParams"), pos("SettingsDefaults"));  // lives default reads it
  EXPECT_LT(pos("SettingsDefaults"), pos("Statistics"));
  EXPECT_LT(pos("Statistics"), pos("TitleScreen"));
}

}  // namespace

#include "game/app/GlobalObject.h"

namespace {

struct Counted {
  // Counts live instances, so leaks and double destruction show up as a nonzero count.
  static inline int alive = 0;
  int value;
  explicit Counted(int v) : value(v) { ++alive; }
  ~Counted() { --alive; }
};

TEST(GlobalObjectTest, BuildsOnceAndTearsDownOnce) {
  {
    GlobalObject<Counted> g;
    EXPECT_FALSE(g.Exists());
    EXPECT_EQ(g.Construct(7).value, 7);
    // A second Construct keeps the existing object and ignores the new argument.
    EXPECT_EQ(g.Construct(9).value, 7);  // already built
    EXPECT_EQ(Counted::alive, 1);
    g.Destroy();
    g.Destroy();
    EXPECT_EQ(Counted::alive, 0);
    // Builds again after Destroy, so that leaving the scope has something to tear down.
    g.Construct(3);
  }  // leaving scope tears down what is still built
  EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
