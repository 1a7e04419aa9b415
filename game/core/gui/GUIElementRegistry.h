#pragma once
// The one registry of GUI elements. It owns every element from its registration to its deletion
// (queued deletions happen at the end of Update; DestroyAll deletes everything at once). What a
// scene keeps of an element across frames is a GUIElementRef, which reads null once the element
// is deleted; a plain pointer is good for the frame it was got in only.
//
//   GUIElementRef<Button> b = GUIElementRegistry::Add(new Button(...));   // factories do this
//   if (GUIElement* e = GUIElementRegistry::TouchUp(x, y); e && e->scene == this) ...
//
// The pointer walks go from the last registered element back to the first and ignore the
// element's scene: a scene checks `element->scene` itself.
#include <vector>

#include "game/core/gui/GUIElement.h"
#include "game/core/gui/GUIElementRef.h"

class BaseScene;

class GUIElementRegistry {
 public:
  // Appends the element (taking ownership) and returns it.
  template <class T>
  static T* Add(T* element) {
    Register(element);
    return element;
  }
  static void Register(GUIElement* element);

  static void Update();
  static void Draw(BaseScene* scene, int layer);
  static GUIElement* TouchDown(float x, float y);
  static GUIElement* TouchMove(float x, float y);
  static GUIElement* TouchUp(float x, float y);

  // Queues the element for deletion at the end of the next Update (a pointer queued twice, or
  // one that is no longer registered, is skipped then). Null queues nothing, and so does a
  // reference (converted to its element) whose element is gone.
  static void QueueDeletion(GUIElement* element);
  static void RemoveSceneElements(BaseScene* scene);
  static void DestroyAll();

  // Registration order; the deletion queue in queue order.
  static const std::vector<GUIElement*>& Elements();
  static const std::vector<GUIElement*>& DeletionQueue();

 private:
  static void ReleaseSlot(GUIElement* element);
};
