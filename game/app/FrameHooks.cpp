/*
 * Thin wrappers that let the frame loop and the session steps reach the GUI registry, sound host,
 * settings store, texture loading, renderer, event bus and statistics. Most check MainRenderer or
 * the store's initialisation first, so they do nothing when there is no device or the store is not
 * ready yet. A frame's drawing is bracketed by BeginDraw and EndDraw. ReleaseGraphicsAndSound
 * tears the graphics and sound resources down in dependency order.
 */
#include "game/app/FrameHooks.h"

#include "Engine/Anim/Animations.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "Engine/Font/Font.h"
#include "Engine/Render/CachedLayer.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Sound/SoundHost.h"
#include "Engine/Store/Language.h"
#include "Engine/Store/Store.h"
#include "Engine/Texture/Sprite.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "game/board/DescObstacle.h"
#include "game/board/level/LevelPack.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/settings/SettingsStore.h"
#include "game/online/Statistics.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/scenes/startup/GameLoader.h"
#include "game/scenes/startup/LoadingScene.h"
#include "game/scenes/startup/TitleScreen.h"

namespace frame_hooks {
namespace {
// A frame's share of uploading prefetched pictures (bands of 64 rows, the clock read between).
constexpr int64_t kPrefetchUploadMs = 2;
}  // namespace

void UpdateGui() { GUIElementRegistry::Update(); }

void UpdateSound(float frameStep) { g_soundHost.Update(frameStep); }

// Also false while a scene switch is pending, so a notice is not shown on a scene that is about to
// leave.
bool PlayerSceneShown() {
  return GameLoaderFinished() && currentScene && !pendingScene && currentScene != TitleScene() &&
         currentScene != &GetLoadingScene();
}

void UpdateSettings(float frameStep) {
  SettingsStore::Update(frameStep);
  CollectSaveFailures();  // the save writer's, told on the frame
  // Shown while loading, the notice of a save folder that cannot be written would be gone before
  // the map appears: it waits for the scene the player plays in.
  if (PlayerSceneShown()) ShowPendingSaveNotice();
}

void TakeInPictures() {
  // The pump gets an absolute deadline: with the clock at 1000 ms, it uploads until 1002 ms.
  if (MainRenderer && PendingTexturePrefetches() > 0) PumpTexturePrefetches(ClockMilliseconds() + kPrefetchUploadMs);
}

void UpdateLoads() {
  TakeInPictures();
  // Pictures are taken in first, then textures that are due are released, then the cached layers'
  // retired targets are freed.
  if (MainRenderer) ReleaseDueTextures();
  CachedLayer::FreeRetiredTargets();
}

void BeginDraw() {
  if (!MainRenderer) return;
  MainRenderer->SetFullViewport();
  MainRenderer->SetViewMatrix(&ViewMatrix);
  MainRenderer->SetProjectionMatrix(&ProjectionMatrix);
  MainRenderer->BeginFrame();
  Color black(0, 0, 0, 1);
  MainRenderer->Clear(&black);
  // Reset on every frame, so the counters hold only this frame's draws.
  TriangleCount = 0;
  DrawCallCount = 0;
}

void EndDraw() {
  if (MainRenderer) MainRenderer->EndFrame();
}

void NotifyInitializeOnce() { GameEventBus::NotifyInitialize(); }
void NotifySessionCount(int32_t count) { GameEventBus::NotifySessionCount(count); }
void NotifySessionStart() { GameEventBus::NotifySessionStart(); }

void NotifySessionEnd(int sceneId, int64_t sessionSeconds, int32_t sessionCount, int32_t levelsStarted) {
  LevelWithType level;
  GetLastOpenLevelKey(level);
  // Sends the current lives count along with the session figures. The session length is narrowed
  // to 32 bits.
  GameEventBus::NotifySessionEnd(level, sessionCount, (int32_t)sessionSeconds, levelsStarted, sceneId,
                                 SettingsStore::Money[kMoneyLives]);
}

void BroadcastSessionClosed() { GameEventBus::BroadcastSessionClosed(); }

void WriteStatistics() {
  if (GetStore().IsInitialised()) statistics.WriteFile();
}

void ReleaseGraphicsAndSound() {
  DestroyFonts();
  FreeObstacleDescs();
  // The list of playing animations is emptied before the animations themselves are freed. The
  // renderer is released only after every texture and atlas, and sound is shut down last.
  ClearPlayingAnimations();
  FreeAnimations();
  FreeAtlases();
  DestroySprites();  // sprites point at textures
  DestroyTextures();
  DestroyTextureAtlases();
  CachedLayer::FreeRetiredTargets(true);
  if (MainRenderer) MainRenderer->Release();
  g_soundHost.Shutdown();
}

// The global scope qualifier is needed: inside this namespace, the bare name would call this
// wrapper itself.
void SetupScreenProjection() { ::SetupScreenProjection(); }

void ReloadTextureAtlasesIfStoreReady() {
  if (GetStore().IsInitialised()) LoadTextureAtlases("", "");
}

// Same as above: the bare name here would call this wrapper itself.
void ChooseLanguage() { ::ChooseLanguage(); }
}  // namespace frame_hooks
