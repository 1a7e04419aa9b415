// The GL renderer's developer aids: the trace of its draws (--trace-draws: what each draw of a
// frame shades and whether it is the same as in the frame before) and a read-back of the screen.
#include <GL/glew.h>

#include <algorithm>
#include <cstring>

#include "Engine/Render/RendererOpenGL.h"
#include "Engine/Render/ShaderHost.h"
#include "Platform/Log.h"

namespace {
// FNV-1a over a run of bytes; passing a previous result as `h` chains several fields into one
// 64-bit hash.
uint64_t Hash(const void* data, size_t bytes, uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}
}  // namespace

// Flushing first keeps batched draws from before the trace out of it. Queries are made once and
// kept; without the pipeline statistics extension the shaded query stays 0 and every draw reports
// 0 shaded.
void RendererOpenGL::BeginDrawTrace(bool log) {
  Flush();
  if (traceQuery_ == 0 && glGenQueries) glGenQueries(1, &traceQuery_);
  if (traceShadedQuery_ == 0 && glGenQueries && GLEW_ARB_pipeline_statistics_query)
    glGenQueries(1, &traceShadedQuery_);
  tracing_ = true;
  traceLog_ = log;
  traceFragments_ = traceShaded_ = 0;
  traceFrame_.clear();
  if (log) LogDebug("Draw trace: frame begins\n");
}

// Draws are matched by position: draw i is compared with draw i of the frame before, and any draw
// beyond that frame's count counts as differing.
void RendererOpenGL::EndDrawTrace() {
  Flush();
  if (traceLog_) {
    size_t changed = 0;
    for (size_t i = 0; i < traceFrame_.size(); ++i) {
      const bool same = i < tracePrevious_.size() && tracePrevious_[i].verticesHash == traceFrame_[i].verticesHash &&
                        tracePrevious_[i].stateHash == traceFrame_[i].stateHash;
      changed += !same;
    }
    LogDebug("Draw trace: frame ends, %zu draws (%zu differ from the frame before), %llu fragments, %llu shaded\n",
             traceFrame_.size(), changed, (unsigned long long)traceFragments_, (unsigned long long)traceShaded_);
  }
  // This frame becomes the one compared against next time; the old list lands in traceFrame_,
  // which BeginDrawTrace clears.
  tracePrevious_.swap(traceFrame_);
  tracing_ = traceLog_ = false;
}

// Must be paired with TraceDrawEnd around a single draw, since a query of one target cannot be
// begun twice.
void RendererOpenGL::TraceDrawBegin() {
  if (traceQuery_) glBeginQuery(GL_SAMPLES_PASSED, traceQuery_);
  if (traceShadedQuery_) glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, traceShadedQuery_);
}

void RendererOpenGL::TraceDrawEnd(const Vertex* vertices, size_t count, int shaderId) {
  GLuint fragments = 0;
  if (traceQuery_) {
    glEndQuery(GL_SAMPLES_PASSED);
    // GL_QUERY_RESULT waits until the GPU has finished the draw, so tracing stalls on every draw.
    glGetQueryObjectuiv(traceQuery_, GL_QUERY_RESULT, &fragments);
  }
  traceFragments_ += fragments;
  GLuint shaded = 0;
  if (traceShadedQuery_) {
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    glGetQueryObjectuiv(traceShadedQuery_, GL_QUERY_RESULT, &shaded);
  }
  traceShaded_ += shaded;
  GLint target = 0, scissorOn = 0, scissor[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &target);
  scissorOn = glIsEnabled(GL_SCISSOR_TEST);
  glGetIntegerv(GL_SCISSOR_BOX, scissor);
  const GLboolean blendOn = glIsEnabled(GL_BLEND);
  TracedDraw draw;
  // The state hash covers the tracked state, shader, blending, target framebuffer, MVP matrix and
  // texture name; the scissor is only logged, so a change in it alone still reads as "same".
  draw.verticesHash = Hash(vertices, count * sizeof(Vertex));
  uint64_t state = Hash(&tracked, sizeof(tracked));
  state = Hash(&shaderId, sizeof(shaderId), state);
  state = Hash(&blendOn, sizeof(blendOn), state);
  state = Hash(&target, sizeof(target), state);
  state = Hash(g_shaderHost.mvpMatrix.m, sizeof(g_shaderHost.mvpMatrix.m), state);
  state = Hash(traceTextureName_.data(), traceTextureName_.size(), state);
  draw.stateHash = state;
  const size_t index = traceFrame_.size();
  traceFrame_.push_back(draw);
  // Hashes are kept even when not logging, so the next logged frame has something to compare with.
  if (!traceLog_) return;
  const char* change = "new";
  if (index < tracePrevious_.size()) {
    const bool sameVertices = tracePrevious_[index].verticesHash == draw.verticesHash;
    const bool sameState = tracePrevious_[index].stateHash == draw.stateHash;
    // For example, equal vertex hashes with a new MVP matrix give "state differs".
    change = sameVertices && sameState ? "same" : sameVertices ? "state differs" : sameState ? "vertices differ" : "both differ";
  }
  const Shader* shader = g_shaderHost.CurrentShader();
  LogDebug("Draw %zu: texture #%u \"%s\", shader %s, blend %s %u,%u, %s%s, %zu vertices, %u fragments, %u shaded, %s\n", index,
           tracked.texture0, traceTextureName_.c_str(), shader ? shader->name.c_str() : "?", blendOn ? "on" : "off",
           tracked.blend[0], tracked.blend[1], target ? "into a texture" : "on screen", scissorOn ? ", scissored" : "",
           count, fragments, shaded, change);
}

std::vector<uint8_t> RendererOpenGL::ReadFramebuffer(int width, int height) {
  Flush();
  // A negative size clamps to 0, giving an empty vector that returns before any read; 640 by 480
  // gives 1,228,800 bytes.
  std::vector<uint8_t> pixels((size_t)std::max(width, 0) * (size_t)std::max(height, 0) * 4);
  if (pixels.empty()) return pixels;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Rows come back bottom row first, as GL's origin is the lower left.
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}
