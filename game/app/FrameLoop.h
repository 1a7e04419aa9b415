#pragma once
// One frame: measure the time, advance every per-frame service in a fixed order, then draw.
#include <functional>

#include "game/core/loop/Frame.h"

void tick();
void render();
void StartGame();
void StartSession();
void EndSession();
void ReleaseHosts();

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
  std::function<void()> updateLoads;  // prefetched pictures onto the device, a few bands a frame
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

