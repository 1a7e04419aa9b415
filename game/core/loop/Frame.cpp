/*
 * AdvanceFrameTime feeds the time of day to one FrameClock and copies its results into the frame
 * globals, and ResetFrameState clears both. Log lines queue without duplicates until the loop logs
 * them after its buffer swap.
 */
#include "game/core/loop/Frame.h"

#include <algorithm>
#include <vector>

#include "Platform/Log.h"

uint32_t timeNow = 0;
uint32_t lastTime = 0;
uint32_t elapsedMs = 0;
float frameStep = 0.0f;
float dailyCheckCountdown = 0.0f;

namespace {
FrameClock g_clock;
std::vector<std::string> g_presentedLines;
}  // namespace

void LogWhenPresented(const std::string& line) {
  if (std::find(g_presentedLines.begin(), g_presentedLines.end(), line) == g_presentedLines.end())
    g_presentedLines.push_back(line);
}

void LogPresentedLines() {
  std::vector<std::string> lines;
  // Taking the queue by swap empties it before logging, so the next frame starts a fresh list.
  lines.swap(g_presentedLines);
  for (const std::string& line : lines) LogDebug("%s\n", line.c_str());
}

void FrameClock::Advance(const TimeOfDay& now) {
  if (!started) {
    start = now;
    started = true;
  }
  // Here these names are the members, which shadow the globals. Time counts from the first call,
  // so the first frame gets elapsed 1. A 200 ms gap gives elapsed 200 but step 66, and a clock
  // going backwards wraps d and gives 10000.
  timeNow = (uint32_t)((now.seconds - start.seconds) * 1000 + (now.microseconds - start.microseconds) / 1000);
  uint32_t d = timeNow - lastTime;
  elapsedMs = d < 10000 ? d : 10000;
  if (elapsedMs < 1) elapsedMs = 1;
  lastTime = timeNow;
  frameStep = elapsedMs < 66 ? (float)elapsedMs : 66.0f;
}

void ResetFrameState() {
  g_clock = FrameClock();
  timeNow = lastTime = elapsedMs = 0;
  frameStep = 0;
  dailyCheckCountdown = 0;
}

void AdvanceFrameTime() {
  g_clock.Advance(GetTimeOfDay());
  timeNow = g_clock.timeNow;
  lastTime = g_clock.lastTime;
  elapsedMs = g_clock.elapsedMs;
  frameStep = g_clock.frameStep;
}
