#pragma once
// The base of every on-screen control. The registry (GUIElementRegistry.h) owns every element,
// updates and draws it and routes the pointer to it; scenes hold them by GUIElementRef.
#include <cstdint>

class BaseScene;

class GUIElement {
 public:
  int32_t id = 0;
  bool oneShot = false;  // queued for deletion as soon as it takes a press
  bool visible = true;   // invisible elements are skipped for update, draw and the pointer
  BaseScene* scene = nullptr;
  int32_t layer = 0;

  GUIElement() = default;
  GUIElement(const GUIElement&) = delete;
  GUIElement& operator=(const GUIElement&) = delete;
  virtual ~GUIElement() = default;

  virtual void Update() {}
  virtual void Draw() {}
  // True means "taken": the registry offers the event to nobody else.
  virtual bool OnTouchDown(float x, float y) { (void)x, (void)y; return false; }
  virtual bool OnTouchMove(float x, float y) { (void)x, (void)y; return false; }
  virtual bool OnTouchUp(float x, float y) { (void)x, (void)y; return false; }

  // Its slot in the registry (GUIElementRef.h), set by the registry alone.
  uint32_t RegistrySlot() const { return registrySlot_; }

 private:
  friend class GUIElementRegistry;
  uint32_t registrySlot_ = UINT32_MAX;
};
