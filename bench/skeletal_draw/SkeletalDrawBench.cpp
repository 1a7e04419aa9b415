// 200 shipped skeletons (the board's list) updated and drawn per frame: with the recording
// renderer (CPU only), and on the GL renderer when a display is there (run under xvfb-run).
// Needs the data folder: $PQ_SOURCE_DIR/data (tools/build-data.sh build data).
#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Store/Store.h"
#include "Platform/Window.h"
#include "SkelGrid.h"

namespace {
constexpr int kSkeletons = 200;
constexpr int kW = 1280, kH = 720;
// Filled in main before any benchmark runs; both benchmarks draw the same instances through Frame.
std::vector<SkeletalAnimation*> g_instances;

void Frame() {
  // All animations are advanced once, and then every instance is drawn in opaque white.
  UpdateAnimations(16);
  const Color white(1, 1, 1, 1);
  for (SkeletalAnimation* a : g_instances) a->Draw(false, white);
}

void BM_UpdateAndDrawRecording(benchmark::State& state) {
  RecordingRenderer recording;
  Renderer* saved = MainRenderer;
  // The recording renderer stands in for the main one only during this run; the old renderer is
  // restored afterwards, and the bound texture is reset on both sides.
  MainRenderer = &recording;
  BoundTexture = nullptr;
  size_t vertices = 0;
  for (auto _ : state) {
    Frame();
    vertices = 0;
    // vertices and draws are reset each iteration, so the counters report the last frame, not a
    // total.
    for (const auto& d : recording.draws) vertices += d.vertices.size();
    state.counters["draws"] = (double)recording.draws.size();
    // Clearing the recordings each frame keeps memory from growing across iterations.
    recording.draws.clear();
    recording.boundTextures.clear();
    recording.blendCalls.clear();
  }
  state.counters["vertices"] = (double)vertices;
  MainRenderer = saved;
  BoundTexture = nullptr;
}
BENCHMARK(BM_UpdateAndDrawRecording)->Unit(benchmark::kMillisecond);

bool g_gl = false;
void BM_UpdateAndDrawGL(benchmark::State& state) {
  // g_gl is set in main only when a window was created and the GL renderer started.
  if (!g_gl) {
    state.SkipWithError("no display");
    return;
  }
  const Color black(0, 0, 0, 1);
  for (auto _ : state) {
    MainRenderer->Clear(&black);
    Frame();
    // glFinish waits until the GPU has finished the frame, so its time counts in the iteration.
    glFinish();
  }
}
BENCHMARK(BM_UpdateAndDrawGL)->Unit(benchmark::kMillisecond);

bool ReadShader(const std::string& name, std::string& text) { return GetStore().ReadText(name, text, false); }
}  // namespace

int main(int argc, char** argv) {
  const char* root = std::getenv("PQ_SOURCE_DIR");
  std::string data = std::string(root ? root : PQ_DEFAULT_SOURCE_DIR) + "/data";
  if (!OpenDataFolder(data)) {
    std::fprintf(stderr, "bench_skeletal_draw: no data folder at %s (run tools/build-data.sh build data)\n",
                 data.c_str());
    return 1;
  }
  ScreenWidth = kW, ScreenHeight = kH;
  Window window;
  // An overwrite flag of 0 keeps any video driver already set in the environment.
  setenv("SDL_VIDEODRIVER", "x11", 0);
  if (SDL_Init(SDL_INIT_VIDEO) == 0) {
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    window.sdl = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    window.width = kW;
    window.height = kH;
    g_renderWindow = &window;
    g_gl = window.sdl && InitRenderer();
    if (g_gl) LoadShaderList({"default", "multiply"}, &ReadShader);
  }
  // Lives to the end of main, so the layout pass and the recording benchmark's restore both find a
  // live renderer.
  RecordingRenderer setup;  // for the layout pass when there is no GL renderer
  if (!g_gl) MainRenderer = &setup;
  // Instances are created and laid out before benchmark::Initialize, so no benchmark times their
  // loading.
  g_instances = StartListSkeletons("game.ani", kSkeletons);
  std::printf("%zu skeletons\n", g_instances.size());
  LayOutGrid(g_instances, (float)kW, (float)kH);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  FreeAnimations();
  FreeAtlases();
  if (window.sdl) {
    if (g_gl) MainRenderer->Release();
    SDL_DestroyWindow(window.sdl);
  }
  SDL_Quit();
  return 0;
}
