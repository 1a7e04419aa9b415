#include "game/core/scene/SceneServices.h"

#include "game/core/scene/BaseScene.h"

namespace scene_services {
void BroadcastSceneShown(int) {}
void PlayTransitionSound(const std::string&) {}
void DrawDimmingQuad(float) {}
}  // namespace scene_services
