// Start-up loading work on the shipped data set: the nineteen loader stages from a fresh store to
// "done", with a recording renderer (no GPU uploads) and a recording sound back end (decoding
// still runs). The splash pictures' deliberate pauses are not part of it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Sound/RecordingSoundBackend.h"
#include "Engine/Sound/SoundHost.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "game/core/loop/Frame.h"
#include "game/scenes/startup/GameLoader.h"

namespace fs = std::filesystem;

static void BM_GameLoaderToDone(benchmark::State& state) {
  const fs::path data = fs::path(PQ_SOURCE_DIR) / "data";
  if (!fs::exists(data)) {
    state.SkipWithError("no data folder: run tools/build-data.sh build data");
    return;
  }
  const fs::path save = fs::temp_directory_path() / "pq_bench_startup";
  RecordingRenderer renderer;
  renderer.width = 1280;
  renderer.height = 1024;
  MainRenderer = &renderer;
  g_soundHost.SetBackendFactory([] { return std::make_unique<RecordingSoundBackend>(); });
  SetLogCapture([](const std::string&) {});
  DataFolder() = data.string();
  frameStep = 16.0f;
  int steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(save);
    fs::create_directories(save);
    SaveFolder() = save.string() + "/";
    GameLoader loader;
    state.ResumeTiming();
    while (!loader.IsDone()) {
      loader.LoadStep();
      ++steps;
    }
    state.PauseTiming();
    g_soundHost.Shutdown();
    SetLogFile("");
    state.ResumeTiming();
  }
  state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
  SetLogCapture(nullptr);
  fs::remove_all(save);
}
BENCHMARK(BM_GameLoaderToDone)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
