/*
 * Frame hooks, all empty except two. ReleaseGraphicsAndSound frees obstacle descriptions,
 * animations and atlases, in that order. OpenLogFile passes its path to SetLogFile.
 */
#include "game/core/loop/FrameHooks.h"

#include "Engine/Anim/Animations.h"
#include "Platform/Log.h"
#include "game/board/Board.h"

namespace frame_hooks {
void UpdateGui() {}
void UpdateSound(float) {}
void UpdateSettings(float) {}
void BeginDraw() {}
void EndDraw() {}
void NotifyInitializeOnce() {}
void NotifySessionCount(int32_t) {}
void NotifySessionStart() {}
void NotifySessionEnd(int, int64_t) {}
void BroadcastSessionClosed() {}
void WriteStatistics(const std::string&) {}
void ReleaseGraphicsAndSound() {
  FreeObstacleDescs();
  FreeAnimations();
  FreeAtlases();
}
void PauseSound() {}
void SetupScreenProjection() {}
void ReloadTextureAtlasesIfStoreReady() {}
void ChooseLanguage() {}
void OpenLogFile(const std::string& path) { SetLogFile(path); }
}  // namespace frame_hooks
