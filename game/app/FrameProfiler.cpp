/*
 * Times the parts of a frame in thread processor milliseconds. Start opens a frame with the
 * carried input time as its first part, each Mark records the time since the previous mark, and
 * LastFrameParts formats the frame last marked. Nothing is timed unless logFrameTimes is set when
 * Start runs.
 */
#include "game/app/FrameProfiler.h"

#include <cstdio>

#include "Platform/ProcessTime.h"
#include "game/core/loop/GameOptions.h"

namespace frame_profiler {
namespace {
// Each part's time within the frame, kept until the next frame.
struct FrameParts {
  // At most 24 parts a frame; once full, further marks are dropped.
  static constexpr int kMax = 24;
  const char* names[kMax];
  double ms[kMax];
  int count = 0;
  double last = 0;
  bool on = false;
};
FrameParts g_parts;
double g_inputMs = 0;
}  // namespace

void CarryInput(double ms) { g_inputMs = ms; }

void Start() {
  g_parts.on = GameOptions().logFrameTimes;
  g_parts.count = 0;
  if (g_parts.on) {
    g_parts.names[0] = "input";
    g_parts.ms[0] = g_inputMs;
    g_parts.count = 1;
    g_parts.last = ThreadCpuMilliseconds();
  }
  // Cleared even when timing is off, so input time carried then never appears in a later frame.
  g_inputMs = 0;
}

void Mark(const char* name) {
  if (!g_parts.on || g_parts.count == FrameParts::kMax) return;
  const double now = ThreadCpuMilliseconds();
  g_parts.names[g_parts.count] = name;
  g_parts.ms[g_parts.count++] = now - g_parts.last;
  g_parts.last = now;
}

std::string LastFrameParts() {
  std::string text;
  char item[64];
  for (int i = 0; i < g_parts.count; ++i) {
    // Parts under 0.05 ms are left out, and the separator is added only after the first part
    // printed, e.g. "input 0.30, scene 0.40".
    if (g_parts.ms[i] < 0.05) continue;
    std::snprintf(item, sizeof item, "%s%s %.2f", text.empty() ? "" : ", ", g_parts.names[i], g_parts.ms[i]);
    text += item;
  }
  return text;
}
}  // namespace frame_profiler
