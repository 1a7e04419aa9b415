#include "game/core/gui/GUIElementRegistry.h"

#include <algorithm>

#include "game/core/events/GameEventBus.h"
#include "game/core/scene/BaseScene.h"

namespace {
// Function-local statics: elements may be registered from other globals' constructors.
std::vector<GUIElement*>& ElementList() {
  static std::vector<GUIElement*> list;
  return list;
}
std::vector<GUIElement*>& Queue() {
  static std::vector<GUIElement*> queue;
  return queue;
}

// Deletes what is left at program exit. Touching both lists first makes them outlive this
// object, whose destructor then runs before theirs.
struct ExitTeardown {
  ExitTeardown() {
    ElementList();
    Queue();
  }
  ~ExitTeardown() { GUIElementRegistry::DestroyAll(); }
} exitTeardown;
}  // namespace

void GUIElementRegistry::Register(GUIElement* element) {
  if (element) ElementList().push_back(element);
}

const std::vector<GUIElement*>& GUIElementRegistry::Elements() { return ElementList(); }
const std::vector<GUIElement*>& GUIElementRegistry::DeletionQueue() { return Queue(); }

bool GUIElementRegistry::Contains(const GUIElement* element) {
  const auto& list = ElementList();
  return std::find(list.begin(), list.end(), element) != list.end();
}

void GUIElementRegistry::Update() {
  auto& list = ElementList();
  // Elements appended during the pass wait for the next frame. An element's Update may also
  // destroy elements, so the index is checked against the live size at every step.
  size_t n = list.size();
  for (size_t i = 0; i < n && i < list.size(); ++i)
    if (list[i]->visible) list[i]->Update();

  // Swap the queue out first: a destructor that queues again lands in the next frame's queue.
  std::vector<GUIElement*> queued;
  queued.swap(Queue());
  for (GUIElement* e : queued) {
    // Only compared, never dereferenced, until it is found among the live elements.
    auto it = std::find(list.rbegin(), list.rend(), e);
    if (it == list.rend()) continue;
    list.erase(std::next(it).base());
    delete e;
  }
}

void GUIElementRegistry::Draw(BaseScene* scene, int layer) {
  auto& list = ElementList();
  for (size_t i = 0; i < list.size(); ++i) {
    GUIElement* e = list[i];
    if (e->visible && e->scene == scene && e->layer == layer) e->Draw();
  }
}

GUIElement* GUIElementRegistry::TouchDown(float x, float y) {
  auto& list = ElementList();
  for (size_t i = list.size(); i-- > 0;) {
    GUIElement* e = list[i];
    if (!e->visible || !e->OnTouchDown(x, y)) continue;
    if (e->oneShot) Queue().push_back(e);
    return e;
  }
  return nullptr;
}

GUIElement* GUIElementRegistry::TouchMove(float x, float y) {
  auto& list = ElementList();
  for (size_t i = list.size(); i-- > 0;) {
    GUIElement* e = list[i];
    if (e->visible && e->OnTouchMove(x, y)) return e;
  }
  return nullptr;
}

GUIElement* GUIElementRegistry::TouchUp(float x, float y) {
  auto& list = ElementList();
  for (size_t i = list.size(); i-- > 0;) {
    GUIElement* e = list[i];
    if (!e->visible || !e->OnTouchUp(x, y)) continue;
    GameEventBus::NotifyControlPressed(e->scene ? e->scene->sceneId : 0, e->id);
    return e;
  }
  return nullptr;
}

void GUIElementRegistry::QueueDeletion(GUIElement* element) {
  if (element) Queue().push_back(element);
}

void GUIElementRegistry::RemoveSceneElements(BaseScene* scene) {
  for (GUIElement* e : ElementList())
    if (e->scene == scene) Queue().push_back(e);
}

void GUIElementRegistry::DestroyAll() {
  // Detach first so a destructor that looks at the registry sees it empty.
  std::vector<GUIElement*> list;
  list.swap(ElementList());
  for (GUIElement* e : list) delete e;
  std::vector<GUIElement*>().swap(Queue());
}
