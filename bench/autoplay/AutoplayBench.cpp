// Whole sample levels played by the automatic player, headless and seeded, in 66 ms frames:
// levels per second on one core and frames per level; and the hint search's share of the time,
// from a shadow search timed alone on each board the player searched.
// Run from the source folder (or set PQ_SOURCE_DIR): ./build/bench/autoplay/bench_autoplay
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Engine/Text/ScriptReader.h"
#include "Platform/Log.h"
#include "Platform/Random.h"
#include "game/board/autoplay/AutoPlayField.h"
#include "game/scenes/level/AutoTestScenes.h"
#include "game/board/BoardServices.h"
#include "game/board/DescObstacle.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/autoplay/HeadlessLevel.h"
#include "game/board/level/Level.h"
#include "game/board/running/LevelRunning.h"
#include "../../tests/common/SilentFieldSeams.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The board levels of data-src, with their descriptions loaded once.
const std::vector<std::string>& SampleLevels() {
  static const std::vector<std::string> levels = [] {
    const char* root = std::getenv("PQ_SOURCE_DIR");
    const fs::path files = fs::path(root ? root : ".") / "data-src/files";
    SetLogCapture([](const std::string&) {});
    static SilentBoardServices silent;
    SetBoardServices(&silent);
    LoadObstacleDescs(ScriptReader(ReadFile(files / "desc/obstacles.desc")));
    LoadGameplayParams(ScriptReader(ReadFile(files / "desc/gameplay.desc")));
    std::vector<fs::path> paths;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(files / "levels", ec))
      if (e.path().extension() == ".lvl" && e.path().filename().string().rfind("level", 0) == 0) paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> texts;
    for (const fs::path& p : paths) texts.push_back(ReadFile(p));
    return texts;
  }();
  return levels;
}

void BM_AutoplayLevels(benchmark::State& state) {
  const std::vector<std::string>& levels = SampleLevels();
  if (levels.empty()) {
    state.SkipWithError("no sample levels (run from the source folder or set PQ_SOURCE_DIR)");
    return;
  }
  size_t next = 0;
  int64_t frames = 0, played = 0;
  uint32_t seed = 1;
  for (auto _ : state) {
    const AutoRunOutcome out = RunAutoLevel(levels[next], seed, AutoRunSetup{});
    frames += out.frames;
    ++played;
    if (++next == levels.size()) next = 0, ++seed;
  }
  state.SetItemsProcessed(played);
  state.counters["frames_per_level"] = benchmark::Counter((double)frames / (double)std::max<int64_t>(1, played));
}
BENCHMARK(BM_AutoplayLevels)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Each level once per iteration. Every time the board enters the wait for a chain, a shadow
// search of that board is timed alone (it leaves the board as it was); the share is that time
// over the level time with it.
struct ShadowSearch : SilentFieldEvents {
  HintChainHost* shadow = nullptr;
  double seconds = 0;
  void StateEntered(int, int to, float) override {
    if (to != kStateWaitInput || !shadow) return;
    const Clock::time_point s = Clock::now();
    shadow->Search();
    seconds += std::chrono::duration<double>(Clock::now() - s).count();
  }
};

void BM_HintSearchShare(benchmark::State& state) {
  const std::vector<std::string>& levels = SampleLevels();
  if (levels.empty()) {
    state.SkipWithError("no sample levels");
    return;
  }
  double searchSeconds = 0, totalSeconds = 0;
  uint32_t seed = 1;
  for (auto _ : state) {
    for (const std::string& text : levels) {
      GameSrand(seed);
      ShadowSearch events;
      NullFieldTutorial tutorial;
      HeadlessStart start;
      start.fastMode = true;
      start.autoPlay = true;
      start.events = &events;
      start.tutorial = &tutorial;
      std::unique_ptr<PQField> field = StartHeadlessLevel(text, start);
      if (!field) continue;
      HintChainHost shadow(*field);
      events.shadow = &shadow;
      const Clock::time_point begin = Clock::now();
      int frames = 0;
      PlayAutoRun(*field, 20000, frames);
      totalSeconds += std::chrono::duration<double>(Clock::now() - begin).count() - events.seconds;
      searchSeconds += events.seconds;
    }
    ++seed;
  }
  const double all = searchSeconds + totalSeconds;
  state.counters["search_share"] = all > 0 ? searchSeconds / all : 0;
}
BENCHMARK(BM_HintSearchShare)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
