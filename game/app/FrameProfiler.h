#pragma once
// --log-frame-times: the frame thread's processor time of each part of a tick and render.
#include <string>

namespace frame_profiler {
// The processor time of the input handled before the next frame begins, its first part ("input").
void CarryInput(double ms);
// A frame begins: the parts marked from here on are its own.
void Start();
// The part that just ended, named (a static string), timed since the last mark.
void Mark(const char* name);
// The last frame's parts over 0.05 ms ("scene 0.40, gui 0.02, ..."), for the slow frames' log lines.
std::string LastFrameParts();
}  // namespace frame_profiler
