#pragma once
// Calls from the frame and the session steps into services that live in other modules
// (GUI registry, sound host, settings store, event broadcast, renderer, store).
#include <cstdint>
#include <string>

namespace frame_hooks {
void UpdateGui();
void UpdateSound(float frameStep);
void UpdateSettings(float frameStep);
// The pictures prefetched for a coming scene go to the device, a couple of milliseconds a frame.
void UpdateLoads();
// Takes in the pictures the workers have finished (a share of UpdateLoads, also run between frames).
void TakeInPictures();
// Loading is over and a scene the player plays in is on screen (not the title nor the loading
// scene): where a notice about their progress is seen.
bool PlayerSceneShown();
void BeginDraw();
void EndDraw();
void NotifyInitializeOnce();
void NotifySessionCount(int32_t count);
void NotifySessionStart();
void NotifySessionEnd(int sceneId, int64_t sessionSeconds, int32_t sessionCount, int32_t levelsStarted);
void BroadcastSessionClosed();
void WriteStatistics();
void ReleaseGraphicsAndSound();
void SetupScreenProjection();
void ReloadTextureAtlasesIfStoreReady();
void ChooseLanguage();
}  // namespace frame_hooks
