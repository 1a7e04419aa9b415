// What one window-sized textured draw costs the GL driver, by kind of draw: the sampler (nearest or
// linear, texel for pixel or magnified 1.31 times), the blend (off, the copy pair (one, zero), the
// alpha pair), the vertex colour (opaque white or a tint), the texture's format (RGB, RGBA, grey
// and alpha) and the program (the game's generic one from the data sources, a plain texture read,
// the texture times the colour). Each iteration draws the quad once and waits for the driver
// (glFinish); the CPU column is the whole process's, the rasterizer's threads included. The blits
// copy the texture to the window without a draw of ours. Run under
// xvfb-run on a quiet machine; PQ_BENCH_DEPTH=0 makes the window without a depth buffer.
#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Render/Shader.h"

namespace {

constexpr int kW = 1280, kH = 800;

enum Program { kGameDefault, kPlain, kModulate, kProgramCount };
enum Blend { kBlendOff, kBlendCopy, kBlendAlpha };
enum Format { kRGB, kRGBA, kLA, kBGRA, kFormatCount };

struct Case {
  const char* name;
  Program program;
  bool linear;
  float scale;  // texels to pixels: 1 texel for pixel, 1.31 magnified
  Blend blend;
  bool tinted;
  Format format;
  bool bigTriangle;  // one triangle twice the window's size cut by the scissor, as DrawRectInClip draws
};

// The game's cached copies: default program, nearest, texel for pixel, copy pair, white, RGBA.
const Case kCases[] = {
    // No fragments: what a draw and the wait for the driver cost by themselves.
    {"empty", kGameDefault, false, 0.0f, kBlendCopy, false, kRGBA, false},
    {"default/nearest/1x/copy/white/rgba", kGameDefault, false, 1.0f, kBlendCopy, false, kRGBA, false},
    {"default/nearest/1x/copy/white/rgba/tri", kGameDefault, false, 1.0f, kBlendCopy, false, kRGBA, true},
    {"default/nearest/1x/off/white/rgba", kGameDefault, false, 1.0f, kBlendOff, false, kRGBA, false},
    {"default/nearest/1x/alpha/white/rgba", kGameDefault, false, 1.0f, kBlendAlpha, false, kRGBA, false},
    {"default/linear/1x/copy/white/rgba", kGameDefault, true, 1.0f, kBlendCopy, false, kRGBA, false},
    {"default/linear/1.31x/copy/white/rgba", kGameDefault, true, 1.31f, kBlendCopy, false, kRGBA, false},
    {"default/linear/1.31x/alpha/white/rgba", kGameDefault, true, 1.31f, kBlendAlpha, false, kRGBA, false},
    {"default/linear/1.31x/alpha/tint/rgba", kGameDefault, true, 1.31f, kBlendAlpha, true, kRGBA, false},
    {"default/nearest/1x/copy/tint/rgba", kGameDefault, false, 1.0f, kBlendCopy, true, kRGBA, false},
    {"default/nearest/1x/copy/white/rgb", kGameDefault, false, 1.0f, kBlendCopy, false, kRGB, false},
    {"default/nearest/1x/copy/white/la", kGameDefault, false, 1.0f, kBlendCopy, false, kLA, false},
    {"default/linear/1.31x/alpha/white/la", kGameDefault, true, 1.31f, kBlendAlpha, false, kLA, false},
    {"plain/nearest/1x/copy/white/rgba", kPlain, false, 1.0f, kBlendCopy, false, kRGBA, false},
    {"plain/nearest/1x/copy/white/rgba/tri", kPlain, false, 1.0f, kBlendCopy, false, kRGBA, true},
    {"plain/nearest/1x/off/white/rgba", kPlain, false, 1.0f, kBlendOff, false, kRGBA, false},
    {"plain/nearest/1x/off/white/rgba/tri", kPlain, false, 1.0f, kBlendOff, false, kRGBA, true},
    {"plain/nearest/1x/alpha/white/rgba", kPlain, false, 1.0f, kBlendAlpha, false, kRGBA, false},
    {"plain/linear/1x/off/white/rgba", kPlain, true, 1.0f, kBlendOff, false, kRGBA, false},
    {"plain/linear/1.31x/off/white/rgba", kPlain, true, 1.31f, kBlendOff, false, kRGBA, false},
    {"plain/linear/1.31x/alpha/white/rgba", kPlain, true, 1.31f, kBlendAlpha, false, kRGBA, false},
    {"plain/nearest/1x/off/white/rgb", kPlain, false, 1.0f, kBlendOff, false, kRGB, false},
    {"plain/nearest/1x/off/white/bgra", kPlain, false, 1.0f, kBlendOff, false, kBGRA, false},
    {"plain/nearest/1x/off/white/bgra/tri", kPlain, false, 1.0f, kBlendOff, false, kBGRA, true},
    {"plain/nearest/1x/copy/white/bgra", kPlain, false, 1.0f, kBlendCopy, false, kBGRA, false},
    {"plain/linear/1x/off/white/bgra", kPlain, true, 1.0f, kBlendOff, false, kBGRA, false},
    {"plain/linear/1.31x/alpha/white/bgra", kPlain, true, 1.31f, kBlendAlpha, false, kBGRA, false},
    {"default/nearest/1x/off/white/bgra", kGameDefault, false, 1.0f, kBlendOff, false, kBGRA, false},
    {"modulate/nearest/1x/off/white/bgra", kModulate, false, 1.0f, kBlendOff, false, kBGRA, false},
    {"modulate/linear/1.31x/alpha/tint/bgra", kModulate, true, 1.31f, kBlendAlpha, true, kBGRA, false},
    {"modulate/nearest/1x/copy/white/rgba", kModulate, false, 1.0f, kBlendCopy, false, kRGBA, false},
    {"modulate/nearest/1x/off/white/rgba", kModulate, false, 1.0f, kBlendOff, false, kRGBA, false},
    {"modulate/linear/1.31x/alpha/tint/rgba", kModulate, true, 1.31f, kBlendAlpha, true, kRGBA, false},
};

const char* const kPlainFs =
    "uniform sampler2D texture;\n"
    "varying mediump vec2 v_texcoord;\n"
    "void main() { gl_FragColor = texture2D(texture, v_texcoord); }\n";
const char* const kModulateFs =
    "uniform sampler2D texture;\n"
    "varying lowp vec4 v_color;\n"
    "varying mediump vec2 v_texcoord;\n"
    "void main() { gl_FragColor = v_color * texture2D(texture, v_texcoord); }\n";
const char* const kPlainVs =
    "attribute vec4 a_vertex;\n"
    "attribute vec2 a_texcoord;\n"
    "uniform mat4 mvp;\n"
    "varying mediump vec2 v_texcoord;\n"
    "void main() { gl_Position = mvp * a_vertex; v_texcoord = a_texcoord; }\n";

std::string ReadSource(const std::string& name) {
  const char* root = std::getenv("PQ_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : PQ_DEFAULT_SOURCE_DIR) + "/data-src/files/shaders/" + name,
                   std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

GLuint Compile(GLenum type, const std::string& source) {
  const GLuint s = glCreateShader(type);
  const GLchar* texts[2] = {kShaderPrefix, source.c_str()};
  glShaderSource(s, 2, texts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) std::fprintf(stderr, "bench_fragment: a shader does not compile\n");
  return s;
}

GLuint g_programs[kProgramCount];
GLuint g_textures[kFormatCount];
GLuint g_buffer;

GLuint Link(const std::string& vs, const std::string& fs) {
  const GLuint p = glCreateProgram();
  glAttachShader(p, Compile(GL_VERTEX_SHADER, vs));
  glAttachShader(p, Compile(GL_FRAGMENT_SHADER, fs));
  glBindAttribLocation(p, 0, "a_vertex");
  glBindAttribLocation(p, 1, "a_texcoord");
  glBindAttribLocation(p, 2, "a_color");
  glLinkProgram(p);
  glUseProgram(p);
  // Screen pixels to clip space, origin top-left.
  const float mvp[16] = {2.0f / kW, 0, 0, 0, 0, -2.0f / kH, 0, 0, 0, 0, 0, 0, -1, 1, 0, 1};
  glUniformMatrix4fv(glGetUniformLocation(p, "mvp"), 1, GL_FALSE, mvp);
  glUniform1i(glGetUniformLocation(p, "texture"), 0);
  glUniform1f(glGetUniformLocation(p, "texture_bind"), 1.0f);
  return p;
}

struct V {
  float x, y, z;
  uint8_t c[4];
  float u, v;
};

void SetUp() {
  const std::string vs = ReadSource("default_vs.glsl");
  g_programs[kGameDefault] = Link(vs, ReadSource("default_fs.glsl"));
  g_programs[kPlain] = Link(kPlainVs, kPlainFs);
  g_programs[kModulate] = Link(vs, kModulateFs);
  // A noisy picture of the window's size, partly transparent.
  std::vector<uint8_t> pixels((size_t)kW * kH * 4);
  uint32_t seed = 12345;
  for (uint8_t& b : pixels) b = (uint8_t)((seed = seed * 1664525u + 1013904223u) >> 24);
  // The BGRA texture is stored in the window's own byte order.
  const GLenum formats[kFormatCount] = {GL_RGB, GL_RGBA, GL_LUMINANCE_ALPHA, GL_BGRA};
  const GLenum internal[kFormatCount] = {GL_RGB, GL_RGBA, GL_LUMINANCE_ALPHA, GL_RGBA};
  glGenTextures(kFormatCount, g_textures);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int i = 0; i < kFormatCount; ++i) {
    glBindTexture(GL_TEXTURE_2D, g_textures[i]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, internal[i], kW, kH, 0, formats[i], GL_UNSIGNED_BYTE, pixels.data());
  }
  glGenBuffers(1, &g_buffer);
}

void BM_Fragments(benchmark::State& state, const Case& c) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(g_programs[c.program]);
  glBindTexture(GL_TEXTURE_2D, g_textures[c.format]);
  const GLint filter = c.linear ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  if (c.blend == kBlendOff) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    if (c.blend == kBlendCopy)
      glBlendFunc(GL_ONE, GL_ZERO);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  const uint8_t white[4] = {255, 255, 255, 255}, tint[4] = {230, 200, 160, 255};
  const uint8_t* col = c.tinted ? tint : white;
  const float su = c.scale > 0 ? 1.0f / c.scale : 0.0f, sv = su;
  std::vector<V> v;
  auto vertex = [&](float x, float y) {
    if (c.scale == 0) x = y = 0;
    V a{x, y, 2.0f, {col[0], col[1], col[2], col[3]}, x / kW * su, y / kH * sv};
    v.push_back(a);
  };
  if (c.bigTriangle) {
    vertex(0, 0), vertex(2 * kW, 0), vertex(0, 2 * kH);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kW, kH);
  } else {
    vertex(0, 0), vertex(kW, 0), vertex(0, kH), vertex(kW, 0), vertex(kW, kH), vertex(0, kH);
  }
  glBindBuffer(GL_ARRAY_BUFFER, g_buffer);
  glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(v.size() * sizeof(V)), v.data(), GL_STATIC_DRAW);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), (void*)0);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(V), (void*)12);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), (void*)16);
  for (int i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
  glClearColor(0.2f, 0.4f, 0.6f, 0.8f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDrawArrays(GL_TRIANGLES, 0, (GLsizei)v.size());  // the shader variant is compiled outside the timing
  glFinish();
  if (std::getenv("PQ_BENCH_SUMS")) {
    // What the draw made, to compare between windows and programs: FNV-1a of the window's bytes.
    std::vector<uint8_t> px((size_t)kW * kH * 4);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : px) h = (h ^ b) * 1099511628211ull;
    state.counters["sum"] = (double)(h % 1000000007ull);
  }
  for (auto _ : state) {
    glDrawArrays(GL_TRIANGLES, 0, (GLsizei)v.size());
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kW * kH);
}

// The same texel-for-pixel copy without a draw: the texture blitted to the window from a
// framebuffer object (RGBA texture, or BGRA as the window stores its pixels; scissored or not).
void BM_Blit(benchmark::State& state, Format format, bool scissor) {
  GLuint fb = 0;
  glGenFramebuffersEXT(1, &fb);
  glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, fb);
  glFramebufferTexture2DEXT(GL_READ_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, g_textures[format], 0);
  glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, 0);
  if (scissor) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kW / 2, kH);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  for (auto _ : state) {
    glBlitFramebufferEXT(0, 0, kW, kH, 0, 0, kW, kH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glFinish();
  }
  glDisable(GL_SCISSOR_TEST);
  glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, 0);
  glDeleteFramebuffersEXT(1, &fb);
  state.SetItemsProcessed(state.iterations() * kW * kH);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "x11", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_fragment needs a display: %s\n", SDL_GetError());
    return 1;
  }
  const char* depth = std::getenv("PQ_BENCH_DEPTH");
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth ? std::atoi(depth) : 16);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context || glewInit() != GLEW_OK) {
    std::fprintf(stderr, "bench_fragment: no GL context\n");
    return 1;
  }
  SetUp();
  for (const Case& c : kCases)
    benchmark::RegisterBenchmark(c.name, BM_Fragments, c)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
  benchmark::RegisterBenchmark("blit/rgba", BM_Blit, kRGBA, false)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
  benchmark::RegisterBenchmark("blit/bgra", BM_Blit, kBGRA, false)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
  benchmark::RegisterBenchmark("blit/bgra/half-scissor", BM_Blit, kBGRA, true)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  benchmark::Shutdown();
  return 0;
}
