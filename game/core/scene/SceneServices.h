#pragma once
// What the scene base calls in the rest of the game: the GUI registry, the event broadcast, the
// sound host, the drawing helpers and the resource counters. Kept in one place so the base
// scene stays testable with fakes.
#include <string>

class BaseScene;
class GUIElement;

namespace scene_services {
// The element the press landed on (null: none).
GUIElement* RegistryTouchDown(float x, float y);
void RegistryTouchMove(float x, float y);
void BroadcastSceneShown(int sceneId);
void PlayTransitionSound(const std::string& fileName);
// A sound the data holds, decoded ahead of its first play (SoundHost::PrefetchSound).
void PrefetchSound(const std::string& fileName);
// Full-screen quad with "tilelocked.png" at the given alpha.
void DrawDimmingQuad(float alpha);
// The first level background as a full-screen cover, when it is loaded.
void DrawLevelBackground();
// Resource-bar counters fading with the scenes.
void StartResourceCounters(BaseScene& scene);
void HideUnwantedResourceCounters(BaseScene& scene);
bool DiamondsCounterShown();
float ResourceBarBottom(BaseScene& scene);
void HideElement(GUIElement* element);
bool ResourceBarNeedsTransition(const BaseScene& scene);
// Reads the counters' progress, then stops and forgets both counters.
void TakeResourceCounters(float& diamondsProgress, float& livesProgress);
// Sets the progress of the counters that exist again.
void RestoreResourceCounterProgress(float diamondsProgress, float livesProgress);
}  // namespace scene_services
