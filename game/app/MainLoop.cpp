#include "game/app/MainLoop.h"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "Engine/Render/CachedLayer.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RendererOpenGL.h"
#include "Engine/Store/Store.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "Platform/MessageBox.h"
#include "Platform/ProcessTime.h"
#include "Platform/QuitSignals.h"
#include "Platform/SaveFolderLock.h"
#include "Platform/Window.h"
#include "game/core/GameVersion.h"
#include "game/core/model/TileSize.h"
#include "game/core/control/AppControl.h"
#include "game/core/events/EventLogListener.h"
#include "game/app/Globals.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/loop/CallbackHost.h"
#include "game/core/loop/Frame.h"
#include "game/app/CommandLine.h"
#include "game/app/FrameLoop.h"
#include "game/app/FrameHooks.h"
#include "game/app/FrameProfiler.h"
#include "game/app/FramePacer.h"
#include "game/app/Input.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SaveFile.h"
#include "game/scenes/startup/Scenes.h"

bool DecodePngRgba(const uint8_t* data, size_t size, int& w, int& h, std::vector<uint8_t>& rgba);

namespace {
FramePacer g_pacer;
int g_framesDrawn = 0;
const BaseScene* g_texturesLoggedFor = nullptr;

// --log-textures: the device's textures, made and deleted, and after the first frame of each
// scene the ones it holds (the scene's own load lazily on that frame).
void LogTexturesOnSceneChange() {
  if (auto* gl = dynamic_cast<RendererOpenGL*>(MainRenderer)) gl->logTextures = true;
  if (currentScene == g_texturesLoggedFor) return;
  g_texturesLoggedFor = currentScene;
  LogDebug("Textures held in %s: %s\n", currentScene ? currentScene->name.c_str() : "no scene",
           DescribeLoadedTextures().c_str());
}
bool g_firstFramePresented = false;


double NowMs() {
  return (double)SDL_GetPerformanceCounter() * 1000.0 / (double)SDL_GetPerformanceFrequency();
}

const FrameWait g_frameWait{
    NowMs, [](double ms) { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); },
    OpeningWaitsForPictures, frame_hooks::TakeInPictures};

int DisplayRefreshRate(SDL_Window* window) {
  SDL_DisplayMode mode{};
  int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

// Without its data the game can only show a black screen with raw keys: say what is missing
// and how to make it, instead.
bool DataFolderPresent(const std::string& folder) {
  if (IsNonEmptyFolder(folder)) return true;
  LogDebug("No game data: %s is missing or empty\n", folder.c_str());
  ShowMessageBox("Pebblequest",
                 "The game data was not found in " + folder +
                     ".\n\n" + DataRebuildAdvice());
  return false;
}

// What the lock had to say, for the log after its first lines.
std::string g_lockNote;

// One copy of the game per save folder: a copy that finds the folder's lock taken says so and
// ends (false) before it writes anything there, its log included. A folder that cannot be locked
// at all is played in without the lock, with a log line; a run that saves nothing needs none.
bool HoldSaveFolder(const std::string& folder) {
  g_lockNote.clear();
  if (folder.empty()) return true;
  std::string why;
  switch (LockSaveFolder(folder, why)) {
    case SaveFolderLock::Held:
      if (!why.empty()) g_lockNote = "Save folder: " + why;
      return true;
    case SaveFolderLock::Unavailable:
      g_lockNote = "Save folder: no lock (" + why + "); a second copy of the game on this folder would not be kept out";
      return true;
    case SaveFolderLock::InUse: break;
  }
  LogDebug("Save folder: %s is in use by another copy of the game, which is already running; this one ends\n",
           folder.c_str());
  ShowMessageBox("Pebblequest", "Pebblequest is already running.\n\nAnother copy of the game is using the save "
                                "folder " + folder + "; only one copy can run at a time. Switch to it, or close it "
                                "before starting the game again.");
  return false;
}

void SetWindowIcon(Window& window, const std::string& path) {
  std::vector<uint8_t> png = ReadWholeFile(path, 1u << 20);
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  if (png.empty() || !DecodePngRgba(png.data(), png.size(), w, h, rgba)) return;
  if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ABGR8888)) {
    SDL_SetWindowIcon(window.sdl, s);
    SDL_FreeSurface(s);
  }
}

std::string CurrentDirectory() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}
void ApplyWindowScreenSize() {
  frame_hooks::SetupScreenProjection();
  ComputeTileSize();
  frame_hooks::ReloadTextureAtlasesIfStoreReady();
  if (GameLoaderFinished())
    for (BaseScene* scene : SceneList()) scene->ReloadLayout();
}

// From the session's start to its end: an exit the loop does not reach still ends it.
bool g_sessionOpen = false;

// The session's end where the loop cannot reach it (the display lost, an exit() from a library):
// the saves already queued land first, then the session's own are made, and all of them are on
// disk before the process goes.
void EndSessionBeforeExit() {
  if (!g_sessionOpen) return;
  g_sessionOpen = false;
  Store::WaitForSaves();
  EndSession();
  FinishSaves();
}

void OnDisplayLost(const char* why) {
  LogDebug("Window: %s; the last saves are made before the game ends\n", why);
  EndSessionBeforeExit();
}

// After the session's end on an exit(): the process ends with the caller's status at once, the
// static destructors left alone while the audio and GL threads still run.
void LeaveWithStatus(int status, void*) {
  fflush(stderr);
  _exit(status);
}

// An exit() on the main thread destroys this thread's objects before any static one, so the
// session's end made here finds everything it reaches still standing (the scenes, the store,
// the saves' tables, all built when first used). Registered once it is done, the handler that
// ends the process is the newest, and runs before every other.
struct SessionEndOnExit {
  ~SessionEndOnExit() {
    if (!g_sessionOpen) return;  // the loop's own end, or the display lost
    LogDebug("exit() called during the session: its end is made before the game ends\n");
    EndSessionBeforeExit();
    on_exit(LeaveWithStatus, nullptr);
  }
};

void EndSessionOnExit() {
  thread_local SessionEndOnExit guard;
  (void)guard;
}

// An exit() on another thread: this thread goes on and the static objects are destroyed, some
// before this runs, so the session's end cannot be made; the saves queued still land (the
// writer's own handler).
void SessionOpenAtExit() {
  if (g_sessionOpen)
    LogDebug("exit() called on another thread during the session: the saves queued land, the session's end is not made\n");
}

void SwitchWindowFullScreen(bool on) {
  if (!g_mainWindow) return;
  g_mainWindow->SwitchFullScreen(on);
  ApplyWindowScreenSize();
  g_mainWindow->SetCursorSize(CursorSizeForCell(TileSize));
}
}  // namespace

void InstallScreenHandlers() {
  ScreenHandlers handlers;
  handlers.setFullScreen = SwitchWindowFullScreen;
  handlers.applyScreenSize = ApplyWindowScreenSize;
  SetScreenHandlers(handlers);
}

void RunLoopPass() {
  EndSessionIfDisplayLostElsewhere();  // a GL worker met the display lost first
  // --log-frame-times: the input handled since the last frame counts in the next one, which it
  // delays (a tap that opens a scene does its work here).
  static double inputMs = 0.0, inputCpu = 0.0;
  SDL_Event event;
  if (SDL_PollEvent(&event)) {
    const bool timedInput = GameOptions().logFrameTimes;
    const double ms = timedInput ? NowMs() : 0.0, cpu = timedInput ? ThreadCpuMilliseconds() : 0.0;
    HandleEvent(event);
    if (timedInput) {
      inputMs += NowMs() - ms;
      inputCpu += ThreadCpuMilliseconds() - cpu;
    }
    return;
  }
  const bool timed = GameOptions().logFrameTimes && currentScene;
  const double startMs = timed ? NowMs() - inputMs : 0.0;
  const double startCpu = timed ? ThreadCpuMilliseconds() - inputCpu : 0.0;
  if (timed) frame_profiler::CarryInput(inputCpu);
  inputMs = inputCpu = 0.0;
  double drawnMs = startMs, drawnCpu = startCpu;
  bool drawn = false;
  if (currentScene) {
    tick();
    // While a pop-up waits for its pictures the last frame stays on screen: drawing the scene
    // beneath again would take the processor time the pictures' decoding needs, and wait on the
    // texture maker's uploads.
    const bool held = OpeningWaitsForPictures();
    // Nothing is drawn without a GL context (it may have failed to start).
    if (SDL_GL_GetCurrentContext() && !held) {
      drawn = true;
      // --trace-draws N: frame N-1 is traced silently, for N to say what changed since.
      const int frame = g_framesDrawn + 1, traced = GameOptions().traceDrawsFrame;
      auto* gl = dynamic_cast<RendererOpenGL*>(MainRenderer);
      const bool trace = gl && traced > 0 && (frame == traced || frame == traced - 1);
      if (trace) gl->BeginDrawTrace(frame == traced);
      render();
      if (trace) gl->EndDrawTrace();
    }
    if (GameOptions().logTextures) LogTexturesOnSceneChange();
    ++g_framesDrawn;
    if (timed) {
      drawnMs = NowMs();
      drawnCpu = ThreadCpuMilliseconds();
    }
    int quitAfter = GameOptions().quitAfterFrames;
    if (quitAfter > 0 && g_framesDrawn >= quitAfter) {
      LogDebug("Quitting after %d frames\n", g_framesDrawn);
      RequestQuit();
    }
  } else {
    CallbackHost::Drain();
  }
  if (g_renderWindow && g_renderWindow->sdl && SDL_GL_GetCurrentContext() && (drawn || !currentScene)) {
    SDL_GL_SwapWindow(g_renderWindow->sdl);
    LogPresentedLines();
    // The start-up figure bench/startup/first-frame.sh reads.
    if (currentScene && !g_firstFramePresented) {
      g_firstFramePresented = true;
      LogDebug("First frame presented %.0f ms after start\n", MillisecondsSinceProcessStart());
    }
  }
  // --log-frame-times: the frame thread's processor time and wall time for the update and the
  // draws, and the swap's, after the lines this frame presented.
  if (timed) {
    LogDebug("Frame %d: cpu %.2f ms, busy %.2f ms, swap %.2f ms (cpu %.2f ms)\n", g_framesDrawn, drawnCpu - startCpu,
             drawnMs - startMs, NowMs() - drawnMs, ThreadCpuMilliseconds() - drawnCpu);
    // What a frame over 6 ms spent its time on (the bench's limit is 8).
    if (drawnCpu - startCpu > 6.0) LogDebug("Frame %d parts: %s\n", g_framesDrawn, frame_profiler::LastFrameParts().c_str());
  }
  double delay = g_pacer.DelayAfterFrame(NowMs());
  if (delay > 0.2) WaitBeforeNextFrame(delay, g_frameWait);
}

int mainLoop() {
  // Diagnostics for checked runs: the globals' construction and destruction order.
  if (const char* trace = getenv("PQ_TRACE_GLOBALS"); trace && *trace)
    SetGlobalsTrace([](const std::string& name, bool built) {
      LogDebug("global %s: %s\n", built ? "built" : "destroyed", name.c_str());
    });
  InstallScreenHandlers();
  InstallInputSceneHook();
  std::string cwd = CurrentDirectory();
  if (!DataFolderPresent(cwd + "/data")) return 1;
  // The save folder before anything else: a second copy on it ends here, having written nothing.
  std::string refused;
  SaveFolder() = MakeSaveFolder(&refused);
  if (!HoldSaveFolder(SaveFolder())) return 1;
  ConstructGlobals();
  if (GameOptions().logEvents) AttachEventLog();  // after the listener list is built
  CachedLayer::allowed = !GameOptions().noLayerCache;
  CachedLayer::check = GameOptions().checkLayerCache;
  ResetQuit();
  g_framesDrawn = 0;
  g_firstFramePresented = false;
  // The quit signals are the game's own (main installed them): SDL leaves them alone.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The display lost from its opening on (the X server ending as the game starts) ends the game
  // as later: status 1, its message.
  WatchDisplayFromStart(OnDisplayLost);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    LogDebug("Window: Window Creation Error! %s\n", SDL_GetError());
    return 1;
  }
  DataFolder() = cwd + "/data";
  // The first lines of the log file (it opens later, in the loader's first stage).
  LogDebug("Pebblequest %s\n", kGameVersion);
  LogDebug("Data folder: %s\n", DataFolder().c_str());
  LogDebug("Save folder: %s\n", SaveFolder().empty() ? "none (this run saves nothing)" : SaveFolder().c_str());
  if (!g_lockNote.empty()) LogDebug("%s\n", g_lockNote.c_str());
  const char* video = SDL_GetCurrentVideoDriver();
  LogDebug("Video driver: %s\n", video ? video : "none");
  Window window;
  bool created = window.Create();
  if (created) {
    SetWindowIcon(window, cwd + "/data/icon.png");
    g_renderWindow = g_mainWindow = &window;
    SDL_ShowWindow(window.sdl);
  }
  if (!refused.empty())
    ShowMessageBox("Pebblequest", "There is no safe folder to save in: " + refused +
                                      " (neither XDG_DATA_HOME nor HOME is set).\n\nThe game runs, but this run's "
                                      "progress is not saved.");
  g_pacer.SetRefreshRate(DisplayRefreshRate(created ? window.sdl : nullptr), GameOptions().maxFrameRate);
  if (GameOptions().maxFrameRate)
    LogDebug("Frames held to %d a second (PQ_MAX_FPS)\n", GameOptions().maxFrameRate);

  if (created) {
    StartSaveWriter();
    SetDisplayLostHandler(OnDisplayLost, window.sdl);
    EndSessionOnExit();
    static const bool toldAtExit = std::atexit(SessionOpenAtExit) == 0;
    (void)toldAtExit;
    StartGame();
    frame_hooks::ChooseLanguage();
    StartSession();
    g_sessionOpen = true;
    while (!QuitRequested()) RunLoopPass();
    if (int signal = QuitSignalReceived()) LogDebug("Quitting on %s\n", QuitSignalName(signal));
    g_sessionOpen = false;
    EndSession();
    ReleaseHosts();
    FinishSaves();  // every save made is on disk before the game ends
  } else {
    ShowMessageBox("Pebblequest", "The game window could not be created.");
    SetExitStatus(1);
  }
  g_renderWindow = g_mainWindow = nullptr;
  window.Destroy();
  SetLogFile("");  // the loader opened it in its first stage
  SDL_Quit();
  DestroyGlobals();
  if (getenv("PQ_TRACE_GLOBALS")) LogDebug("GUI elements left: %zu\n", GUIElementRegistry::Elements().size());
  return ExitStatus();
}
