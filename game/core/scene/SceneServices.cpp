#include "game/core/scene/SceneServices.h"

#include "game/core/scene/BaseScene.h"

namespace scene_services {
void RegistryTouchDown(float, float) {}
void RegistryTouchMove(float, float) {}
void BroadcastSceneShown(int) {}
void PlayTransitionSound(const std::string&) {}
void DrawDimmingQuad(float) {}
void StartResourceCounters(BaseScene&) {}
void HideUnwantedResourceCounters(BaseScene&) {}
bool DiamondsCounterShown() { return false; }
float ResourceBarBottom(BaseScene&) { return 0.0f; }
void HideElement(GUIElement*) {}
}  // namespace scene_services
