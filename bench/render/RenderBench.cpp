// A frame of 20,000 textured quads through the drawing helpers, against the same vertices
// uploaded and drawn with one raw GL call. Needs a display (run under xvfb-run).
#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "../common/RatioReporter.h"

#include <cstdio>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Texture/Texture.h"
#include "Platform/Window.h"

namespace {

constexpr int kQuads = 20000;
constexpr int kW = 1280, kH = 720;
Texture* g_texture = nullptr;

struct QuadSpec {
  float x, y, size;
  Color color;
};

std::vector<QuadSpec> MakeQuads() {
  std::vector<QuadSpec> q;
  q.reserve(kQuads);
  for (int i = 0; i < kQuads; ++i)
    q.push_back({(float)((i * 37) % kW), (float)((i * 91) % kH), 8.0f + (float)(i % 24),
                 Color((i % 7) / 7.0f, (i % 5) / 5.0f, (i % 3) / 3.0f, 0.8f)});
  return q;
}

const std::vector<QuadSpec>& Quads() {
  static const std::vector<QuadSpec> q = MakeQuads();
  return q;
}

void BeginFrame() {
  Color black(0, 0, 0, 1);
  MainRenderer->Clear(&black);
  SetTexture(nullptr);
  SetTexture(g_texture);
}

// Every quad its own DrawQuad call: what scenes and controls do.
void BM_EngineQuadPerCall(benchmark::State& state) {
  for (auto _ : state) {
    BeginFrame();
    for (const QuadSpec& q : Quads())
      DrawQuadCentered({q.x, q.y}, {q.size, q.size}, FloatRect(0, 0, 1, 1), q.color);
    FlushDrawing();
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_EngineQuadPerCall)->Unit(benchmark::kMillisecond);

// The vertex batch: all quads in one DrawRenderCache, as text and sprite batches do.
void BM_EngineRenderCache(benchmark::State& state) {
  std::vector<RenderCacheStruct> cache(kQuads);
  for (auto _ : state) {
    BeginFrame();
    for (size_t i = 0; i < cache.size(); ++i) {
      const QuadSpec& q = Quads()[i];
      cache[i].rect = FloatRect(q.x - q.size / 2, q.y - q.size / 2, q.x + q.size / 2, q.y + q.size / 2);
      cache[i].texRect = FloatRect(0, 0, 1, 1);
      cache[i].color = q.color;
    }
    DrawRenderCache(cache, {1, 1});
    FlushDrawing();
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_EngineRenderCache)->Unit(benchmark::kMillisecond);

// Baseline: the same 6 x 20,000 vertices, prepared once, uploaded and drawn with one GL call.
void BM_RawGLOneCall(benchmark::State& state) {
  std::vector<Vertex> v;
  v.reserve(6 * kQuads);
  for (const QuadSpec& q : Quads()) {
    uint8_t c[4];
    PackColorBytes(c, q.color);
    const float x0 = q.x - q.size / 2, x1 = q.x + q.size / 2, y0 = q.y - q.size / 2, y1 = q.y + q.size / 2;
    const float corners[6][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x0, y1, 0, 1},
                                 {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
    for (const auto& k : corners) {
      Vertex vx;
      vx.x = k[0];
      vx.y = k[1];
      vx.z = 2.0f;
      vx.u = k[2];
      vx.v = k[3];
      vx.r = c[0];
      vx.g = c[1];
      vx.b = c[2];
      vx.a = c[3];
      v.push_back(vx);
    }
  }
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  for (auto _ : state) {
    BeginFrame();
    g_shaderHost.UseShader(g_shaderHost.defaultShaderId);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(v.size() * sizeof(Vertex)), v.data(), GL_DYNAMIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)16);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(Vertex), (void*)12);
    for (int i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    glDrawArrays(GL_TRIANGLES, 0, (GLsizei)v.size());
    for (int i = 0; i < 3; ++i) glDisableVertexAttribArray(i);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glFinish();
  }
  glDeleteBuffers(1, &buffer);
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_RawGLOneCall)->Unit(benchmark::kMillisecond);

// Keeps each run's time so the ratios can be printed at the end: the median of the repetitions
// when there are several (run with --benchmark_repetitions=N
// --benchmark_enable_random_interleaving=true on a busy machine), else the single run.
bool ReadSource(const std::string& name, std::string& text) {
  const char* root = std::getenv("PQ_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : PQ_DEFAULT_SOURCE_DIR) + "/data-src/files/shaders/" + name,
                   std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Freed heap stays in the process. Mesa allocates and frees a few megabytes per large draw;
  // with glibc's own trimming, whether those pages go back to the system (and fault in again, a
  // tenth of the frame) depends on the heap's layout, which differed between the three ways of
  // drawing and decided the ratios. Kept, every way costs the same main-thread time as raw GL.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
  setenv("SDL_VIDEODRIVER", "x11", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_render needs a display: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  Window window;
  window.sdl = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  window.width = kW;
  window.height = kH;
  g_renderWindow = &window;
  if (!window.sdl || !InitRenderer()) {
    std::fprintf(stderr, "bench_render: no GL context\n");
    return 1;
  }
  LoadShaderList({"default", "multiply"}, &ReadSource);
  std::vector<uint8_t> pixels(64 * 64 * 4, 255);
  Texture texture("bench.png");
  texture.imageWidth = texture.textureWidth = 64;
  texture.imageHeight = texture.textureHeight = 64;
  texture.glName = MainRenderer->CreateTexture(64, 64, pixels.data(), 2, 0, 0);
  g_texture = &texture;

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double raw = reporter.times["BM_RawGLOneCall"];
  if (raw > 0) {
    for (const char* name : {"BM_EngineQuadPerCall", "BM_EngineRenderCache"}) {
      const double t = reporter.times[name];
      if (t > 0)
        std::fprintf(reporter.SummaryStream(), "%-22s %10.3f ms  raw GL %10.3f ms  ratio %.2f\n", name, t, raw, t / raw);
    }
  }
  SetTexture(nullptr);
  MainRenderer->DeleteTexture(&texture);
  MainRenderer->Release();
  SDL_DestroyWindow(window.sdl);
  SDL_Quit();
  benchmark::Shutdown();
  return 0;
}
