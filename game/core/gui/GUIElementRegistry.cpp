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

// The slots references name elements by. A slot's generation goes up as its element is deleted,
// so no reference made before names the slot's next element. Never destroyed: scenes, global
// objects themselves, may read their references until the very end.
struct Slot {
  GUIElement* element = nullptr;
  uint32_t generation = 0;
};
std::vector<Slot>& Slots() {
  static auto* slots = new std::vector<Slot>;
  return *slots;
}
std::vector<uint32_t>& FreeSlots() {
  static auto* free = new std::vector<uint32_t>;
  return *free;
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
  if (!element || element->registrySlot_ != GUIElementId::kNoSlot) return;  // registered once only
  auto& slots = Slots();
  auto& free = FreeSlots();
  if (free.empty()) {
    element->registrySlot_ = (uint32_t)slots.size();
    slots.emplace_back();
  } else {
    element->registrySlot_ = free.back();
    free.pop_back();
  }
  slots[element->registrySlot_].element = element;
  ElementList().push_back(element);
}

void GUIElementRegistry::ReleaseSlot(GUIElement* element) {
  Slot& slot = Slots()[element->registrySlot_];
  slot.element = nullptr;
  ++slot.generation;
  FreeSlots().push_back(element->registrySlot_);
  element->registrySlot_ = GUIElementId::kNoSlot;
}

GUIElementId gui_element_ids::IdOf(const GUIElement* element) {
  if (!element || element->RegistrySlot() == GUIElementId::kNoSlot) return {};
  return {element->RegistrySlot(), Slots()[element->RegistrySlot()].generation};
}

GUIElement* gui_element_ids::Find(GUIElementId id) {
  const auto& slots = Slots();
  if (id.slot >= slots.size() || slots[id.slot].generation != id.generation) return nullptr;
  return slots[id.slot].element;
}

const std::vector<GUIElement*>& GUIElementRegistry::Elements() { return ElementList(); }
const std::vector<GUIElement*>& GUIElementRegistry::DeletionQueue() { return Queue(); }

void GUIElementRegistry::Update() {
  auto& list = ElementList();
  // Elements appended during the pass wait for the next frame. An element's Update may also
  // destroy elements, so the index is checked against the live size at every step.
  size_t n = list.size();
  for (size_t i = 0; i < n && i < list.size(); ++i)
    if (list[i]->visible) list[i]->Update();

  // Swap the queue out first: a destructor that queues again lands in the next frame's queue.
  // A queued pointer is only compared, never dereferenced, until it is found among the live
  // elements; from then on the element is named by its id, so that one deleted meanwhile (queued
  // twice, or by a destructor that destroys all) is skipped even if a new one took its address.
  std::vector<GUIElement*> queued;
  queued.swap(Queue());
  std::vector<GUIElementId> ids;
  for (GUIElement* e : queued)
    if (std::find(list.rbegin(), list.rend(), e) != list.rend()) ids.push_back(gui_element_ids::IdOf(e));
  for (GUIElementId id : ids) {
    GUIElement* e = gui_element_ids::Find(id);
    if (!e) continue;
    list.erase(std::next(std::find(list.rbegin(), list.rend(), e)).base());
    ReleaseSlot(e);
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
  for (GUIElement* e : list) ReleaseSlot(e);
  for (GUIElement* e : list) delete e;
  std::vector<GUIElement*>().swap(Queue());
}
