#include "game/app/FrameLoop.h"

#include <cstdio>

#include "Engine/Anim/Animations.h"
#include "Engine/Render/CachedLayer.h"
#include "Engine/Render/HeldLayer.h"
#include "game/effects/GameFXHost.h"
#include "game/board/Board.h"
#include "game/core/control/AppControl.h"
#include "game/core/gui/OnScreenNotice.h"
#include "game/core/loop/CallbackHost.h"
#include "game/core/loop/GameOptions.h"
#include "Platform/ProcessTime.h"
#include "game/app/FrameHooks.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/Meta.h"
#include "game/online/GameNotifications.h"
#include "game/online/Network.h"
#include "game/online/Online.h"
#include "game/scenes/startup/GameLoader.h"
#include "game/scenes/startup/Scenes.h"

namespace {
constexpr float kDailyCheckInterval = 1800000.0f;  // 30 minutes

// A pop-up and what it covers (the scene beneath and its veil) draw the same every frame once
// the pop-up has come to rest: they come from one cached layer then, and only what moves (a
// pop-up's character or counter) is drawn again. The pop-up joins its background there when no
// effect is drawn between them. While it stands at rest, what it covers is held still: drawn once
// into a texture of its own, and again only when it changes more than its skeletons idling in
// place under the veil (a text, a picture, the window's size). The layers are freed once no
// pop-up is up. Their window-sized textures are asked for while the pop-up opens, one a frame from
// its second frame on (the first is the scene's own start): making one touches 4 MB afresh, a few
// ms, done off the frame thread where it can be, and the frames where the pop-up comes to rest copy
// the window into them.
CachedLayer& PopupLayer() {
  static CachedLayer layer;
  return layer;
}
HeldLayer& CoveredLayer() {
  static HeldLayer layer;
  return layer;
}
bool g_sceneInPopupLayer = false;
int g_openingFrames = 0;  // frames drawn of the pop-up's opening

// --log-frame-times: each part's processor time within the frame, kept until the next frame.
struct FrameParts {
  static constexpr int kMax = 24;
  const char* names[kMax];
  double ms[kMax];
  int count = 0;
  double last = 0;
  bool on = false;
  void Start() {
    on = GameOptions().logFrameTimes;
    count = 0;
    if (on) last = ThreadCpuMilliseconds();
  }
  void Mark(const char* name) {
    if (!on || count == kMax) return;
    const double now = ThreadCpuMilliseconds();
    names[count] = name;
    ms[count++] = now - last;
    last = now;
  }
};
FrameParts g_frameParts;

void ReleasePopupLayers() {
  PopupLayer().Release();
  CoveredLayer().Release();
  g_openingFrames = 0;
}

void DrawSceneBackground() {
  const Color white(1, 1, 1, 1);
  g_sceneInPopupLayer = false;
  if (!currentScene->CoversAScene()) {
    ReleasePopupLayers();
    currentScene->DrawBackground(white);
    return;
  }
  CachedLayer& layer = PopupLayer();
  layer.redrawFromClear = true;
  // Opening and closing, the veil fades and the pop-up moves: what it covers is drawn as it goes.
  bool held = false;
  const bool atRest = currentScene->AtRest();
  const bool opening =
      !atRest && (currentScene->state == BaseScene::kAppearing || currentScene->state == BaseScene::kShown);
  if (atRest) {
    g_openingFrames = 0;
    held = CoveredLayer().Update([white] { currentScene->DrawBackground(white); });
    if (!held) {
      // Drawn directly (not kept yet, or it could not be): the pop-up follows it directly too.
      layer.Invalidate();
      return;
    }
  } else if (opening) {
    CoveredLayer().Forget();
  } else {
    CoveredLayer().Release();
  }
  g_sceneInPopupLayer = !EffectsUnderContent();
  layer.Draw([white, held] {
    if (held)
      CoveredLayer().Blit();
    else
      currentScene->DrawBackground(white);
    if (g_sceneInPopupLayer) currentScene->Draw(white);
  });
  if (opening && ++g_openingFrames >= 2 && !layer.Prepare()) CoveredLayer().Prepare();
}

void DrawScene() {
  if (!g_sceneInPopupLayer) currentScene->Draw(Color(1, 1, 1, 1));
  g_sceneInPopupLayer = false;
}
}  // namespace

static void DefaultServices(FrameServices& s) {
  s.drainCallbacks = [] { CallbackHost::Drain(); };
  s.applyPendingScene = [] { ApplyPendingScene(); };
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
  s.drawSceneBackground = [] { DrawSceneBackground(); };
  s.drawEffects = [] { DrawEffects(); };
  s.drawScene = [] { DrawScene(); };
  s.drawEffectLayer = [](int layer) { DrawEffectLayer(layer); };
  s.endDraw = [] { frame_hooks::EndDraw(); };
}

FrameServices& GetFrameServices() {
  static FrameServices services = [] {
    FrameServices s;
    DefaultServices(s);
    return s;
  }();
  return services;
}

void ResetFrameServices() { DefaultServices(GetFrameServices()); }

void tick() {
  FrameParts& parts = g_frameParts;
  parts.Start();
  AdvanceFrameTime();

  FrameServices& s = GetFrameServices();
  s.drainCallbacks();
  parts.Mark("callbacks");
  s.applyPendingScene();
  parts.Mark("switch");
  s.updateScene();
  parts.Mark("scene");
  s.updateGui();
  s.updateAnimations();
  parts.Mark("gui+animations");
  s.updateEffects();
  parts.Mark("effects");
  s.updateProducts();
  s.updateLives();
  s.updateSound();
  parts.Mark("sound");
  s.updateBoosters();
  dailyCheckCountdown -= frameStep;
  if (dailyCheckCountdown < 0) {
    s.unlockDailyBonuses();
    dailyCheckCountdown = kDailyCheckInterval;
  }
  s.updateOffers();
  s.updateSettings();
  parts.Mark("meta");
  s.updateLoads();
  notice::Update(frameStep);
  parts.Mark("loads");
}

void render() {
  FrameParts& parts = g_frameParts;
  FrameServices& s = GetFrameServices();
  s.beginDraw();
  parts.Mark("begin draw");
  s.drawSceneBackground();
  parts.Mark("draw background");
  s.drawEffects();
  parts.Mark("draw effects");
  s.drawScene();
  parts.Mark("draw scene");
  s.drawEffectLayer(7);
  s.drawEffectLayer(8);
  notice::Draw();  // over everything, even pop-ups
  parts.Mark("draw top");
  s.endDraw();
  parts.Mark("end draw");
}

std::string LastFrameParts() {
  std::string text;
  char item[64];
  for (int i = 0; i < g_frameParts.count; ++i) {
    if (g_frameParts.ms[i] < 0.05) continue;
    std::snprintf(item, sizeof item, "%s%s %.2f", text.empty() ? "" : ", ", g_frameParts.names[i], g_frameParts.ms[i]);
    text += item;
  }
  return text;
}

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
  if (statistics.sessionCount > 0) frame_hooks::NotifySessionCount(statistics.sessionCount);
  frame_hooks::NotifySessionStart();
  if (!Offers.empty()) TryStartOffer();
}

void EndSession() {
  const SaveBatch saves;  // the last saves: one folder sync
  FXHostInstance.SettleAll();  // diamonds still in the air land before the last saves
  if (currentScene) currentScene->OnAppExit();
  rfmHost.UpdatePlayingDays();
  rfmHost.Save();
  if (statistics.sessionCount > 0) frame_hooks::WriteStatistics();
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

void ReleaseHosts() {
  DeleteCurrentField();
  FXHostInstance.DeleteAll();
  if (gameNotifications) gameNotifications->Release();
  Network::Shutdown();
  if (gameFacebook) gameFacebook->Release();
  if (productHost) productHost->Release();
  ReleasePopupLayers();
  frame_hooks::ReleaseGraphicsAndSound();  // fonts, obstacles, sprites, animations, textures, renderer
}
