#pragma once
// One frame: measure the time, advance every per-frame service in a fixed order, then draw.
#include <cstdint>
#include <functional>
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

void tick();
void render();
void StartGame();
void StartSession();
void EndSession();
void ReleaseHosts();
// Resets the frame clock and countdowns (tests; a new run).
void ResetFrameState();

// The services a frame calls, in their order. Each defaults to the real service; tests replace
// entries to record the order or to run without a device.
struct FrameServices {
  std::function<void()> drainCallbacks;
  std::function<void()> applyPendingScene;
  std::function<void()> updateScene;
  std::function<void()> updateGui;
  std::function<void()> updateAnimations;
  std::function<void()> updateEffects;
  std::function<void()> updateProducts;
  std::function<void()> updateLives;
  std::function<void()> updateSound;
  std::function<void()> updateBoosters;
  std::function<void()> unlockDailyBonuses;
  std::function<void()> updateOffers;
  std::function<void()> updateSettings;
  // Drawing.
  std::function<void()> beginDraw;  // viewport, matrices, begin frame, clear to black, counters
  std::function<void()> drawSceneBackground;
  std::function<void()> drawEffects;
  std::function<void()> drawScene;
  std::function<void(int)> drawEffectLayer;
  std::function<void()> endDraw;
};
FrameServices& GetFrameServices();
// Restores the real services.
void ResetFrameServices();

