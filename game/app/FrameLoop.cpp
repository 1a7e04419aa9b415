/*
 * Runs one frame as tick() then render(). Each calls the entries of one FrameServices table in a
 * fixed order and marks the profiler between groups. The table is built with the real services on
 * first use; tests swap entries, and ResetFrameServices writes the real ones back into the same
 * object. StartGame, StartSession, EndSession and ReleaseHosts are the start, session and shutdown
 * steps around the loop.
 */
#include "game/app/FrameLoop.h"

#include "Engine/Anim/Animations.h"
#include "game/effects/GameFXHost.h"
#include "game/board/Board.h"
#include "game/core/control/AppControl.h"
#include "game/core/gui/OnScreenNotice.h"
#include "game/core/loop/CallbackHost.h"
#include "game/app/FrameHooks.h"
#include "game/app/FrameProfiler.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/Meta.h"
#include "game/online/GameNotifications.h"
#include "game/online/Network.h"
#include "game/online/Online.h"
#include "game/scenes/PopupBackdrop.h"
#include "game/scenes/startup/GameLoader.h"
#include "game/scenes/startup/Scenes.h"

namespace {
constexpr float kDailyCheckInterval = 1800000.0f;  // 30 minutes
}  // namespace

static void DefaultServices(FrameServices& s) {
  s.drainCallbacks = [] { CallbackHost::Drain(); };
  s.applyPendingScene = [] { ApplyPendingScene(OpeningWait::kForPictures); };
  s.updateScene = [] {
    if (currentScene) currentScene->Update();
  };
  s.updateGui = [] { frame_hooks::UpdateGui(); };
  s.updateAnimations = [] { UpdateAnimations(frameStep); };
  s.updateEffects = [] { FXHostInstance.Update(frameStep); };
  s.updateProducts = [] {
    if (productHost) productHost->Update();
  };
  s.updateLives = [] { livesRefillTimer.Update(); };
  s.updateSound = [] { frame_hooks::UpdateSound(frameStep); };
  s.updateBoosters = [] { boosterHost.Update(); };
  s.unlockDailyBonuses = [] { UnlockDueDailyBonuses(); };
  s.updateOffers = [] { UpdateOffers(); };
  s.updateSettings = [] { frame_hooks::UpdateSettings(frameStep); };
  s.updateLoads = [] { frame_hooks::UpdateLoads(); };
  s.beginDraw = [] { frame_hooks::BeginDraw(); };
  s.drawSceneBackground = [] { popup_backdrop::DrawBackground(); };
  s.drawEffects = [] { DrawEffects(); };
  s.drawScene = [] { popup_backdrop::DrawScene(); };
  s.drawEffectLayer = [](int layer) { DrawEffectLayer(layer); };
  s.endDraw = [] { frame_hooks::EndDraw(); };
}

FrameServices& GetFrameServices() {
  // Built once, on the first call. ResetFrameServices refills this same object, so references
  // taken earlier stay valid.
  static FrameServices services = [] {
    FrameServices s;
    DefaultServices(s);
    return s;
  }();
  return services;
}

void ResetFrameServices() { DefaultServices(GetFrameServices()); }

void tick() {
  // Start comes first so that the input time carried from before the frame becomes its first part.
  frame_profiler::Start();
  AdvanceFrameTime();

  FrameServices& s = GetFrameServices();
  // Callbacks are drained before the pending scene is applied, and the scene is updated after the
  // switch. A scene that opens here therefore gets its first update in this same tick.
  s.drainCallbacks();
  frame_profiler::Mark("callbacks");
  s.applyPendingScene();
  frame_profiler::Mark("switch");
  s.updateScene();
  frame_profiler::Mark("scene");
  s.updateGui();
  s.updateAnimations();
  frame_profiler::Mark("gui+animations");
  s.updateEffects();
  frame_profiler::Mark("effects");
  s.updateProducts();
  s.updateLives();
  s.updateSound();
  frame_profiler::Mark("sound");
  s.updateBoosters();
  // Counts down by frame time: at 16 ms a frame, the bonuses are checked about every 112,500
  // frames.
  dailyCheckCountdown -= frameStep;
  if (dailyCheckCountdown < 0) {
    s.unlockDailyBonuses();
    dailyCheckCountdown = kDailyCheckInterval;
  }
  s.updateOffers();
  s.updateSettings();
  frame_profiler::Mark("meta");
  s.updateLoads();
  // Not in the services table, so tests cannot replace it.
  notice::Update(frameStep);
  frame_profiler::Mark("loads");
}

void render() {
  FrameServices& s = GetFrameServices();
  s.beginDraw();
  frame_profiler::Mark("begin draw");
  s.drawSceneBackground();
  frame_profiler::Mark("draw background");
  s.drawEffects();
  frame_profiler::Mark("draw effects");
  s.drawScene();
  frame_profiler::Mark("draw scene");
  s.drawEffectLayer(7);
  s.drawEffectLayer(8);
  notice::Draw();  // over everything, even pop-ups
  frame_profiler::Mark("draw top");
  s.endDraw();
  frame_profiler::Mark("end draw");
}

// Only a start with no current scene runs the first loader step. If that step entered no scene,
// the title is made current and entered at once. If it entered another scene, the title is queued,
// and the next tick's applyPendingScene switches to it.
void StartGame() {
  notice::InstallAsMessageBoxHandler();
  frame_hooks::NotifyInitializeOnce();
  if (!currentScene) {
    GameLoaderStep();
    // A start that stopped in its first step (damaged data, no GL) enters no scene: the title's
    // layout would look up pictures whose atlas never loaded, and name them as missing files.
    if (QuitRequested()) return;
    BaseScene* title = TitleScene();
    if (!currentScene) {
      currentScene = title;
      title->Enter();
    } else if (currentScene != title) {
      pendingScene = title;
    }
  }
}

void StartSession() {
  rfmHost.AddActivation(GetTimeNow());
  statistics.OnSessionStart();
  // The count is only sent once at least one session is counted.
  if (statistics.sessionCount > 0) frame_hooks::NotifySessionCount(statistics.sessionCount);
  frame_hooks::NotifySessionStart();
  if (!Offers.empty()) TryStartOffer();
}

void EndSession() {
  // Lives until the function returns, so every save below falls within the one batch.
  const SaveBatch saves;  // the last saves: one folder sync
  FXHostInstance.SettleAll();  // diamonds still in the air land before the last saves
  if (currentScene) currentScene->OnAppExit();
  rfmHost.UpdatePlayingDays();
  rfmHost.Save();
  if (statistics.sessionCount > 0) frame_hooks::WriteStatistics();
  // Sends 32 as the scene id when there is no current scene.
  frame_hooks::NotifySessionEnd(currentScene ? currentScene->sceneId : 32,
                                (int64_t)(GetTimeNow() - statistics.sessionStartTime), statistics.sessionCount,
                                statistics.levelsThisSession);
  frame_hooks::BroadcastSessionClosed();
  WriteAchievementProgress();
  // The settings as the player leaves them (a quit before the loading ended has nothing to keep),
  // and every file whose save failed in this run, made again now that the quit waits for them.
  if (GameLoaderFinished()) SettingsStore::Save();
  MakeOwedSaves();
}

// The field, the effects and the online hosts go first; the graphics and sound are released last,
// after every host that draws or plays.
void ReleaseHosts() {
  DeleteCurrentField();
  FXHostInstance.DeleteAll();
  if (gameNotifications) gameNotifications->Release();
  Network::Shutdown();
  if (gameFacebook) gameFacebook->Release();
  if (productHost) productHost->Release();
  popup_backdrop::Release();
  frame_hooks::ReleaseGraphicsAndSound();  // fonts, obstacles, sprites, animations, textures, renderer
}
