// CPU time of each stage of the level loader (level 1) and the map loader, on the shipped data
// with the recording renderer: every step gets a frame of its own (a stage that waits for pictures
// or sounds the background worker decodes takes several), so each should stay under half a 16 ms
// frame. The first run of each loader (files read, pictures and sounds decoded) is timed once and
// printed before the benchmarks: the frame thread's own processor time per step, each step given
// a 16 ms frame (the worker decodes meanwhile). The benchmarks then time each stage a few times; the map's pictures are dropped
// before each map stage, so its texture stage decodes them every time.
// Needs the data folder: $PQ_SOURCE_DIR/data (tools/build-data.sh build data).
#include <benchmark/benchmark.h>

#include "../common/ShippedGame.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <string>
#include <thread>
#include <type_traits>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Sound/SoundHost.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/core/model/TileSize.h"
#include "game/core/loop/Frame.h"
#include "game/scenes/startup/FlowScenes.h"
#include "game/scenes/startup/GameLoader.h"
#include "game/scenes/level/LevelLoader.h"
#include "game/scenes/startup/LoadingScene.h"
#include "game/scenes/map/MapLoader.h"

namespace {
constexpr int kW = 1280, kH = 720;
RecordingRenderer g_renderer;
bool g_ready = false;

bool LoadGameData() {
  if (!StartShippedGame(g_renderer, kW, kH, "levels/level001.lvl", "loading_save")) return false;
  return PrepareLevelStart({1, 0});
}

// The calling thread's processor time: the frame thread's, not the worker's beside it.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// One cold pass: each stage's CPU time, and the slowest.
template <class Loader>
void TimeFirstRun(const char* name) {
  Loader loader;
  int slowest = 0;
  double slowestMs = -1;
  while (!loader.IsDone()) {
    const int stage = loader.currentStage;
    const auto frame = std::chrono::steady_clock::now() + std::chrono::milliseconds(16);
    const double start = CpuMs();
    loader.LoadStep();
    const double ms = CpuMs() - start;
    std::printf("%s first run, stage %2d: %7.3f ms\n", name, stage, ms);
    if (ms > slowestMs) slowestMs = ms, slowest = stage;
    std::this_thread::sleep_until(frame);
  }
  std::printf("%s first run: slowest step %.3f ms, in stage %d (goal: under 8 ms)\n", name, slowestMs, slowest);
}

// Runs the loader's stages before `stage` untimed, then times the stage itself.
template <class Loader>
void RunStage(benchmark::State& state) {
  if (!g_ready) {
    state.SkipWithError("game data did not load");
    return;
  }
  const int stage = static_cast<int>(state.range(0));
  Loader loader;
  for (auto _ : state) {
    state.PauseTiming();
    loader.Reset();
    if (std::is_same_v<Loader, MapLoader>) MapScene()->UnloadTextures();
    while (loader.currentStage < stage) loader.LoadStep();
    state.ResumeTiming();
    loader.LoadStep();
  }
}

void BM_LevelLoaderStage(benchmark::State& state) { RunStage<LevelLoader>(state); }
void BM_MapLoaderStage(benchmark::State& state) { RunStage<MapLoader>(state); }
// A fixed count: the untimed stages before the timed one cost far more than it, and the
// library's own stopping rule only counts the timed part.
constexpr int kRuns = 5;
BENCHMARK(BM_LevelLoaderStage)->DenseRange(0, LevelLoader::kStageCount - 1)->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapLoaderStage)->DenseRange(0, MapLoader::kStageCount - 1)->Iterations(kRuns)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // the sound host is made by the game loader
  g_ready = LoadGameData();
  if (g_ready) {
    TimeFirstRun<MapLoader>("MapLoader");
    TimeFirstRun<LevelLoader>("LevelLoader");
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DeleteCurrentField();
  SetLogCapture(nullptr);
  return g_ready ? 0 : 1;
}
