// The scene base's calls into the GUI registry and the resource-bar counters.
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneServices.h"

namespace scene_services {
void RegistryTouchDown(float, float) {}
void RegistryTouchMove(float, float) {}
void HideElement(GUIElement*) {}
void StartResourceCounters(BaseScene&) {}
void HideUnwantedResourceCounters(BaseScene&) {}
bool DiamondsCounterShown() { return false; }
float ResourceBarBottom(BaseScene&) { return 0.0f; }
}  // namespace scene_services
