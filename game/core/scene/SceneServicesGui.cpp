// The scene base's calls into the GUI registry and the resource-bar counters.
#include "Engine/Anim/Animations.h"
#include "game/core/gui/GUIElement.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneServices.h"

namespace scene_services {
GUIElement* RegistryTouchDown(float x, float y) { return GUIElementRegistry::TouchDown(x, y); }
void RegistryTouchMove(float x, float y) { GUIElementRegistry::TouchMove(x, y); }
// A null element is ignored; otherwise only its visible flag is cleared.
void HideElement(GUIElement* element) {
  if (element) element->visible = false;
}
void StartResourceCounters(BaseScene& scene) { scene.ShowResourceCounters(); }
void HideUnwantedResourceCounters(BaseScene& scene) { scene.HideUnwantedResourceCounters(); }
// The diamonds counter counts as shown exactly while its animation object exists.
bool DiamondsCounterShown() { return diamondsCounterAnimation != nullptr; }
float ResourceBarBottom(BaseScene& scene) {
  // With no diamonds counter there is no bar, so 0 is the bottom.
  if (!diamondsCounterAnimation) return 0.0f;
  // The bottom is the lower edge (y1) of the counter's "rect_res_bounds" slot, placed at the
  // scene's diamonds-bar position.
  return diamondsCounterAnimation->GetSlotRect("rect_res_bounds", scene.GetDiamondsBarPosition()).y1;
}
// The global qualifier reaches the free function of the same name outside this namespace; without
// it this call would recurse into itself.
bool ResourceBarNeedsTransition(const BaseScene& scene) { return ::ResourceBarNeedsTransition(scene); }

void TakeResourceCounters(float& diamondsProgress, float& livesProgress) {
  // Progress is read first because the hide that follows stops and forgets both counters.
  GetResourceCounterProgress(diamondsProgress, livesProgress);
  HideResourceCounters(true, true);
}

void RestoreResourceCounterProgress(float diamondsProgress, float livesProgress) {
  SetResourceCounterProgress(diamondsProgress, livesProgress);
}
}  // namespace scene_services
