// The board's own step: updates while waiting for input, and whole moves (drawn, released,
// resolved, settled, back to waiting) in fast mode with 66 ms steps, with allocations per move.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "Platform/Log.h"
#include "Platform/Random.h"
#include "game/board/BoardServices.h"
#include "game/board/autoplay/HeadlessLevel.h"
#include "game/board/level/Level.h"
#include "game/board/running/LevelRunning.h"
#include "../../tests/common/CountingNew.h"
#include "../../tests/common/SilentFieldSeams.h"

namespace {

constexpr float kStep = 66.0f;

// Three colours drawn from the bag, as a first level has them.
const char* kSampleLevel = R"(<Level>
{
   Mode = {0}
   Subset = {red, amber, green}
   FullMoves = {1000}
   CompleteScore = {300}
   SilverScore = {600}
   GoldScore = {900}
   Field = {0 0 0 0 0 0 0
0 0 0 0 0 0 0
0 0 0 0 0 0 0
0 0 0 0 0 0 0
0 0 0 0 0 0 0
0 0 0 0 0 0 0
0 0 0 0 0 0 0}
}
)";

SilentBoardServices silent;
NullFieldTutorial silentTutorial;
SilentFieldEvents silentEvents;

std::unique_ptr<PQField> StartSample() {
  SetLogCapture([](const std::string&) {});
  SetBoardServices(&silent);
  GameSrand(7);
  HeadlessStart start;
  start.fastMode = true;
  start.tutorial = &silentTutorial;
  start.events = &silentEvents;
  std::unique_ptr<PQField> field = StartHeadlessLevel(kSampleLevel, start);
  for (int i = 0; i < 1000 && field->State() != kStateWaitInput; ++i) StepHeadless(kStep);
  return field;
}

bool Joins(const PQField& f, TileIdx a, TileIdx b) {
  const Tile* ta = f.GetTile(a);
  const Tile* tb = f.GetTile(b);
  return tb && a != b && TileIdx::IsNeighbour(a, b) && tb->IsSelectable() && !tb->IsOutside() &&
         (ta->kind == tb->kind || ta->kind == kKindWildcard || tb->kind == kKindWildcard);
}

// Some chain of three on the board, found without allocating.
bool FindChain(const PQField& f, TileIdx (&out)[3]) {
  for (int i = 0; i < kCellCount; ++i) {
    const TileIdx a(i / kBoardSize, i % kBoardSize);
    const Tile* ta = f.GetTile(a);
    if (ta->IsOutside() || !ta->IsSelectable()) continue;
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        const TileIdx b(a.row + dr, a.column + dc);
        if (!Joins(f, a, b)) continue;
        for (int er = -1; er <= 1; ++er)
          for (int ec = -1; ec <= 1; ++ec) {
            const TileIdx c(b.row + er, b.column + ec);
            if (c != a && Joins(f, b, c) && f.GetTile(c)->kind == ta->kind) {
              out[0] = a, out[1] = b, out[2] = c;
              return true;
            }
          }
      }
  }
  return false;
}

void BM_WaitingUpdates(benchmark::State& state) {
  std::unique_ptr<PQField> field = StartSample();
  for (int i = 0; i < 200; ++i) StepHeadless(kStep);
  CountedAllocations() = 0;
  for (auto _ : state) StepHeadless(kStep);
  state.counters["allocs"] = (double)CountedAllocations();
  state.counters["updates/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
  if (field->State() != kStateWaitInput) state.SkipWithError("left the waiting state");
}

// A fresh level every few hundred moves, so every sample plays a level of the same age.
constexpr long kMovesPerLevel = 300;

void BM_WholeMoves(benchmark::State& state) {
  std::unique_ptr<PQField> field = StartSample();
  long moves = 0, updates = 0, warmAllocations = -1, restartAllocations = 0;
  for (auto _ : state) {
    if (moves > 0 && moves % kMovesPerLevel == 0) {
      state.PauseTiming();
      const long before = CountedAllocations();
      field.reset();
      field = StartSample();
      restartAllocations += CountedAllocations() - before;
      state.ResumeTiming();
    }
    TileIdx chain[3];
    if (!FindChain(*field, chain)) {
      state.SkipWithError("no chain on the board");
      break;
    }
    const Vec2 p0 = field->GetTile(chain[0])->centre;
    field->OnTouchDown(p0.x, p0.y);
    for (int k = 1; k < 3; ++k) field->OnTouchMove(field->GetTile(chain[k])->centre.x, field->GetTile(chain[k])->centre.y);
    field->OnTouchUp(0, 0);
    if (field->State() != kStateResolve) {
      state.SkipWithError("chain refused");
      break;
    }
    // Stepped as the headless runner steps a level: the effects land the score and chip
    // flights the settle state waits for.
    do {
      StepHeadless(kStep);
      ++updates;
    } while (field->State() != kStateWaitInput && field->IsPlaying());
    if (!field->IsPlaying()) {
      state.SkipWithError("the level ended");
      break;
    }
    if (++moves == 1) warmAllocations = CountedAllocations();  // the first move warms the board up
  }
  state.counters["moves/s"] = benchmark::Counter((double)moves, benchmark::Counter::kIsRate);
  state.counters["updates/move"] = moves ? (double)updates / (double)moves : 0;
  state.counters["allocs/move"] =
      moves > 1 ? (double)(CountedAllocations() - warmAllocations - restartAllocations) / (double)(moves - 1) : 0;
}

}  // namespace

BENCHMARK(BM_WaitingUpdates);
BENCHMARK(BM_WholeMoves);
BENCHMARK_MAIN();
