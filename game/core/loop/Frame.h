#pragma once
// The frame's time: written once per frame by the loop, read by everything that moves.
#include <cstdint>
#include <string>

#include "Platform/Clock.h"

// Frame-time globals, written only by tick.
extern uint32_t timeNow;
extern uint32_t lastTime;
extern uint32_t elapsedMs;
extern float frameStep;  // ms, at most 66
extern float dailyCheckCountdown;

// Pure clock rules: elapsed = (now - last) as unsigned 32 bits, 10000 when not below 10000, at least 1;
// the step is min(66, elapsed).
struct FrameClock {
  bool started = false;
  TimeOfDay start;
  uint32_t timeNow = 0, lastTime = 0, elapsedMs = 0;
  float frameStep = 0;
  void Advance(const TimeOfDay& now);
};

// Resets the frame clock and countdowns (tests; a new run).
void ResetFrameState();
// Advances the frame clock to the time of day and copies it into the frame-time globals.
void AdvanceFrameTime();

// A line for the log once the frame being drawn is on the screen (after its buffer swap), for a
// script to take its picture of what the line names ("OnScreenNotice: on screen at ..."); a line
// already waiting for this frame is not queued twice.
void LogWhenPresented(const std::string& line);
// Logs the lines queued for the frame just presented, in order (the loop, after its swap).
void LogPresentedLines();
