#include <cstdio>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Platform/Log.h"
#include "Platform/QuitSignals.h"
#include "game/app/CommandLine.h"
#include "game/app/MainLoop.h"
#include "game/scenes/level/DecalEditorScene.h"
#include "game/scenes/level/LevelLoader.h"

int main(int argc, char** argv) {
  // First: a SIGTERM or SIGHUP from here on ends the game through its orderly quit.
  InstallQuitSignalHandlers();
#if defined(__GLIBC__)
  // Large blocks (decoded pictures, and a software GL's textures and buffers) are mapped on their
  // own, so freeing one gives its pages back. By default glibc raises this threshold to the size
  // of the first large block freed, after which pictures came from the heap and their pages
  // stayed in the process when the picture was freed (the title's pictures, 8 MB, on the map).
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_TRIM_THRESHOLD, 4 << 20);  // what the heap may keep free at its top, against churn
  // One heap for every thread: a thread of its own (the background decoder) would get a heap
  // whose free top, up to the trim threshold, malloc_trim does not give back (about 1 MB in a
  // level). Every player's game decodes its pictures in the process, whatever the GL renderer,
  // and glibc gives a thread its heap at the thread's first allocation (SDL's and the GL
  // driver's threads start before the renderer is known), so this is set here, for everyone.
  mallopt(M_ARENA_MAX, 1);
#endif
  std::vector<std::string> unknown;
  GameOptions() = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), unknown);
  if (!GameOptions().error.empty()) {
    fprintf(stderr, "%s\n%s\n", GameOptions().error.c_str(), CommandLineUsage());
    return 2;
  }
  if (const char* cap = getenv("PQ_MAX_FPS")) {
    GameOptions().maxFrameRate = ParseMaxFrameRate(cap);
    if (!GameOptions().maxFrameRate) fprintf(stderr, "PQ_MAX_FPS ignored: %s\n", cap);
  }
  SetDevLevelKey(GameOptions().levelKey);
  for (const LogStopAt& stop : GameOptions().stopAt) AddLogStop(stop.text, stop.count);
  if (GameOptions().decalEditor) SetDevSceneAfterLoad(&GetDecalEditorScene());
  for (const std::string& arg : unknown) fprintf(stderr, "Unknown option ignored: %s\n", arg.c_str());
  return mainLoop();
}
