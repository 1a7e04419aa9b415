#pragma once
// A scene's hold on an element the registry owns. It names the element by its registry slot and
// that slot's generation, never by address: once the element is deleted (queued, or with
// DestroyAll, maybe by another scene) the reference reads null, even when a later element stands
// at the same address or in the same slot.
//
//   GUIElementRef<Button> closeButton = CreateButton(...);
//   if (closeButton) closeButton->visible = false;   // null once the registry deleted it
//   GUIElementRegistry::QueueDeletion(closeButton);   // a gone element queues nothing
//
// Make a reference only from an element the registry holds now (a factory's result, the element a
// pointer event returned): a pointer kept from an earlier frame may already be stale.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/core/gui/GUIElement.h"

struct GUIElementId {
  static constexpr uint32_t kNoSlot = UINT32_MAX;
  uint32_t slot = kNoSlot;
  uint32_t generation = 0;
  bool operator==(const GUIElementId&) const = default;
  auto operator<=>(const GUIElementId&) const = default;
};

// The registry's side (GUIElementRegistry.cpp).
namespace gui_element_ids {
// The id of a registered element; none for null or an element not (or no longer) registered.
GUIElementId IdOf(const GUIElement* element);
// The element the id names while it is registered, else null.
GUIElement* Find(GUIElementId id);
}  // namespace gui_element_ids

// T may be incomplete where the reference is declared (a scene's header). The typed pointer is
// kept beside the id (buttons reach GUIElement through a virtual base, so it cannot be cast back
// from the registry's pointer) and is handed out only while the id still names the element.
template <class T>
class GUIElementRef {
 public:
  GUIElementRef() = default;
  GUIElementRef(std::nullptr_t) {}
  GUIElementRef(T* element) : element_(element), id_(gui_element_ids::IdOf(element)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  GUIElementRef(const GUIElementRef<U>& other) : GUIElementRef(other.Get()) {}

  T* Get() const { return gui_element_ids::Find(id_) ? element_ : nullptr; }
  operator T*() const { return Get(); }
  T* operator->() const { return Get(); }
  GUIElementId Id() const { return id_; }
  // It named an element, which the registry has deleted since.
  bool Dropped() const { return id_.slot != GUIElementId::kNoSlot && !gui_element_ids::Find(id_); }

 private:
  T* element_ = nullptr;
  GUIElementId id_;
};
