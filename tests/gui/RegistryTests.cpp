// The GUI element registry: ownership, pointer routing from the last registered element back,
// one-shot elements and the deletion queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "GuiFixtures.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/scene/BaseScene.h"

namespace {

// Shared by every Probe and cleared in SetUp, so a test can compare the exact order of calls.
// g_deleted counts destructor runs, which shows whether the registry deleted an element and how
// many times.
std::vector<std::string> g_log;
int g_deleted = 0;

// Records every call as "<name>:<op>"; takes the events its flags say.
class Probe : public GUIElement {
 public:
  // One flag sets all three answers at first; tests then flip a single one, such as takesUp, to
  // make an element refuse only that event.
  explicit Probe(std::string n, bool takes = true) : name(std::move(n)), takesDown(takes), takesMove(takes), takesUp(takes) {}
  // Only the registry deletes registered Probes, so each run here is one deletion by the registry.
  ~Probe() override {
    ++g_deleted;
    g_log.push_back(name + ":delete");
  }
  // The onUpdate hook lets a test act from inside the registry's update loop, for example by
  // destroying or adding elements mid-frame.
  void Update() override {
    g_log.push_back(name + ":update");
    if (onUpdate) onUpdate();
  }
  void Draw() override { g_log.push_back(name + ":draw"); }
  bool OnTouchDown(float, float) override { return Log("down", takesDown); }
  bool OnTouchMove(float, float) override { return Log("move", takesMove); }
  bool OnTouchUp(float, float) override { return Log("up", takesUp); }

  std::string name;
  bool takesDown, takesMove, takesUp;
  std::function<void()> onUpdate;

 private:
  // The call is logged before the answer is returned, so an element that refuses an event still
  // appears in g_log. That is how tests tell which elements were asked.
  bool Log(const char* op, bool result) {
    g_log.push_back(name + ":" + op);
    return result;
  }
};

class Registry : public RegistryTest {
 protected:
  // The base setup runs first, then the globals are cleared, so no test sees another test's log or
  // deletions.
  void SetUp() override {
    RegistryTest::SetUp();
    g_log.clear();
    g_deleted = 0;
  }
  // The registry takes ownership of the new Probe, and the Probe pointer it returns stays usable
  // until the registry deletes it.
  Probe* Add(const std::string& name, bool takes = true) { return GUIElementRegistry::Add(new Probe(name, takes)); }
};

TEST_F(Registry, LaterElementTakesThePressAndEarlierIsNotAsked) {
  Probe* first = Add("first");
  Probe* second = Add("second");
  EXPECT_EQ(GUIElementRegistry::TouchDown(5, 5), second);
  EXPECT_EQ(GUIElementRegistry::TouchMove(6, 6), second);
  EXPECT_EQ(GUIElementRegistry::TouchUp(6, 6), second);
  EXPECT_EQ(g_log, (std::vector<std::string>{"second:down", "second:move", "second:up"}));
  (void)first;
}

// The hidden element is skipped without being asked, so no "hidden:down" entry appears. "refuses"
// is asked and declines, and the press then reaches "bottom".
TEST_F(Registry, InvisibleAndRefusingElementsPassThePressOn) {
  Probe* bottom = Add("bottom");
  Add("refuses", false);
  Add("hidden")->visible = false;
  EXPECT_EQ(GUIElementRegistry::TouchDown(0, 0), bottom);
  EXPECT_EQ(g_log, (std::vector<std::string>{"refuses:down", "bottom:down"}));

  bottom->takesUp = false;
  EXPECT_EQ(GUIElementRegistry::TouchUp(0, 0), nullptr);  // nobody takes it: nothing returned
}

// Records the control-pressed events the registry reports.
struct PressListener : AnalyticsSystem {
  std::vector<std::pair<int32_t, int32_t>> presses;
  // Each report is stored as a (scene id, control id) pair, in the order it was made.
  void OnControlPressed(int32_t sceneId, int32_t controlId) override { presses.push_back({sceneId, controlId}); }
};

// Only the first release is reported, as {42, 7}. The second release is refused by both elements,
// and presses and moves report nothing.
TEST_F(Registry, OnlyATakenReleaseIsReportedWithSceneAndControlIds) {
  PressListener listener;
  StatListeners::Get()->push_back(&listener);
  BaseScene scene(42);
  Probe* taker = Add("taker");
  taker->scene = &scene;
  taker->id = 7;
  Probe* refuser = Add("refuser", false);
  refuser->scene = &scene;
  refuser->id = 8;

  EXPECT_EQ(GUIElementRegistry::TouchUp(1, 1), taker);
  taker->takesUp = false;
  EXPECT_EQ(GUIElementRegistry::TouchUp(1, 1), nullptr);
  // Presses and moves are never reported.
  GUIElementRegistry::TouchDown(1, 1);
  GUIElementRegistry::TouchMove(1, 1);

  auto& list = *StatListeners::Get();
  // The listener lives on the stack, so it must leave the global list before the test returns, or
  // the list would keep a dangling pointer.
  list.erase(std::remove(list.begin(), list.end(), &listener), list.end());
  EXPECT_EQ(listener.presses, (std::vector<std::pair<int32_t, int32_t>>{{42, 7}}));
}

TEST_F(Registry, OneShotIsDeletedAfterTheFramesUpdateButStillGetsItsEvents) {
  Probe* shot = Add("shot");
  shot->oneShot = true;
  ASSERT_EQ(GUIElementRegistry::TouchDown(1, 1), shot);
  // A second queue entry for the same element: it must still be deleted once only.
  GUIElementRegistry::QueueDeletion(shot);
  EXPECT_EQ(GUIElementRegistry::TouchMove(1, 1), shot);
  EXPECT_EQ(GUIElementRegistry::TouchUp(1, 1), shot);
  // Drawing happens before the frame's Update, so the one-shot element is still alive here and is
  // drawn.
  GUIElementRegistry::Draw(nullptr, 0);
  EXPECT_EQ(g_log.back(), "shot:draw");

  // Update deletes the element only once, even though it was queued twice (once as a one-shot,
  // once by hand), and it leaves both the element list and the queue empty.
  GUIElementRegistry::Update();
  EXPECT_EQ(g_deleted, 1);
  EXPECT_TRUE(GUIElementRegistry::Elements().empty());
  EXPECT_TRUE(GUIElementRegistry::DeletionQueue().empty());
}

// "a" empties the registry during its own update, so Update must stop walking its list. Otherwise
// it would call "b" and "c" after they were deleted.
TEST_F(Registry, UpdateSurvivesAnElementThatDestroysOthers) {
  Add("a")->onUpdate = [] { GUIElementRegistry::DestroyAll(); };
  Add("b");
  Add("c");
  GUIElementRegistry::Update();
  EXPECT_EQ(g_deleted, 3);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "b:update"), 0);
  EXPECT_TRUE(GUIElementRegistry::Elements().empty());
}

// The size check means "late" is added only once. It is not updated in the frame in which it was
// added.
TEST_F(Registry, ElementsAddedDuringUpdateWaitForTheNextFrame) {
  Add("a")->onUpdate = [this] {
    if (GUIElementRegistry::Elements().size() == 1) Add("late");
  };
  GUIElementRegistry::Update();
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:update"}));
  GUIElementRegistry::Update();
  EXPECT_EQ(g_log.back(), "late:update");
}

// Of the four elements, only "a" (layer 0) and "b" (layer 1) match: "c" is hidden, "d" belongs to
// another scene, and layer 7 holds nothing.
TEST_F(Registry, DrawOnlyTheScenesLayerInRegistrationOrder) {
  BaseScene mine(1), other(2);
  Probe* a = Add("a");
  Probe* b = Add("b");
  Probe* c = Add("c");
  Probe* d = Add("d");
  a->scene = b->scene = c->scene = &mine;
  d->scene = &other;
  b->layer = 1;
  c->visible = false;
  GUIElementRegistry::Draw(&mine, 0);
  GUIElementRegistry::Draw(&mine, 1);
  GUIElementRegistry::Draw(&mine, 7);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:draw", "b:draw"}));
}

// Removing a scene's elements only queues them. Deletion waits for the next Update, and it does
// not matter whether they are visible.
TEST_F(Registry, RemoveSceneElementsQueuesOnlyThatScene) {
  BaseScene mine(1), other(2);
  Probe* a = Add("a");
  Probe* b = Add("b");
  a->scene = &mine;
  a->visible = false;  // queued all the same
  b->scene = &other;
  GUIElementRegistry::RemoveSceneElements(&mine);
  EXPECT_EQ(g_deleted, 0);
  GUIElementRegistry::Update();
  EXPECT_EQ(GUIElementRegistry::Elements(), (std::vector<GUIElement*>{b}));
  EXPECT_EQ(g_deleted, 1);
}

TEST_F(Registry, DestroyAllThenUpdateDeletesNothingFurther) {
  Probe* a = Add("a");
  GUIElementRegistry::QueueDeletion(a);
  // DestroyAll must also empty the queue, or the following Update would delete "a" a second time
  // and g_deleted would read 2.
  GUIElementRegistry::DestroyAll();
  GUIElementRegistry::Update();
  EXPECT_EQ(g_deleted, 1);
}


// Always built in the same block, so that an element made after another's deletion stands at the
// freed one's address (as the allocator often hands back a block just freed).
class Recycled : public Probe {
 public:
  using Probe::Probe;
  // Each allocation returns the same static block, and delete frees nothing, so every new Recycled
  // reuses the address of the previous one. Only one can be alive at a time.
  static void* operator new(std::size_t n) {
    EXPECT_LE(n, sizeof(block));
    return block;
  }
  static void operator delete(void*) {}

 private:
  // Aligned for any type, so a Probe-derived object placed in the block is correctly aligned.
  alignas(std::max_align_t) static inline unsigned char block[256];
};

// The element at the same address is a different element, so the reference must notice the
// deletion by more than the pointer value.
TEST_F(Registry, AReferenceToADeletedElementNamesNoneMadeAtItsAddressOrInItsSlot) {
  GUIElement* first = GUIElementRegistry::Add(new Recycled("first"));
  const GUIElementRef<GUIElement> ref = first;
  const GUIElementRef<Probe> asProbe = static_cast<Probe*>(first);
  EXPECT_EQ(ref.Get(), first);
  GUIElementRegistry::QueueDeletion(ref);
  GUIElementRegistry::Update();
  ASSERT_EQ(g_deleted, 1);
  GUIElement* second = GUIElementRegistry::Add(new Recycled("second"));
  ASSERT_EQ(second, first);  // the same address (and the slot freed with it)
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_FALSE(asProbe);
  // A stale reference queues nothing. If it did, "second" would be deleted by the next Update.
  GUIElementRegistry::QueueDeletion(ref);  // the gone one queues nothing: "second" stays
  GUIElementRegistry::Update();
  EXPECT_EQ(GUIElementRegistry::Elements(), (std::vector<GUIElement*>{second}));

  const GUIElementRef<GUIElement> secondRef = second;
  GUIElementRegistry::DestroyAll();
  GUIElement* third = GUIElementRegistry::Add(new Recycled("third"));
  ASSERT_EQ(third, second);
  EXPECT_EQ(secondRef.Get(), nullptr);
  EXPECT_EQ(GUIElementRef<GUIElement>(third).Get(), third);
}

// The loose Probe lives on the stack and is never registered, so the reference to it reads null,
// just like a default reference.
TEST_F(Registry, AnElementNotRegisteredGivesAnEmptyReference) {
  Probe loose("loose");
  EXPECT_EQ(GUIElementRef<Probe>(&loose).Get(), nullptr);
  EXPECT_EQ(GUIElementRef<Probe>().Get(), nullptr);
}

}  // namespace
