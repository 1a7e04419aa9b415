#pragma once
// Auto-test mode on screen: the scene that picks the next run and loads its level, and the
// in-game scene that lets the automatic player play it, showing only two status lines. When
// every test is done (or the "pause" button stopped them) the program quits. The same level
// start serves the runs without a window (RunAutoLevel).
#include <cstdint>
#include <string>
#include <vector>

#include "game/board/autoplay/AutoTest.h"
#include "game/board/autoplay/AutoTestRun.h"
#include "game/core/scene/BaseScene.h"
#include "game/scenes/level/GameScene.h"

class StartAutoTestScene : public BaseScene {
 public:
  static constexpr int kSceneId = 40;
  StartAutoTestScene();
  void Enter() override;
  void Update() override;
  bool runReady = false;  // a run's level is loaded; the loader starts on the next update
};

class RunAutoTestScene : public GameScene {
 public:
  RunAutoTestScene();
  void Enter() override;
  void Leave(bool returningToParent) override;
  void Update() override;
  void Draw(const Color& tint) override;
  void DrawBackground(const Color& tint) override;
  void OnTouchUp(float x, float y) override;

  // The two status lines.
  static std::string StatusLine();
  static std::string HintsLine();
};

StartAutoTestScene& GetStartAutoTestScene();
RunAutoTestScene& GetRunAutoTestScene();

// Loads the test's level and chooses its start boosters (numbers below 13); with `graphics` the
// game textures are reloaded for it. False when it is no board level that loads.
bool PrepareAutoTestRun(const AutoTest& test, bool graphics);
// What a run sets on the started board and level: the hint share, the end-of-level bonus, no
// tutorial.
void ApplyAutoTestRunSetup(int32_t goodHintsPctg, bool addEndLevelBonus);

// One run without a window: the level loaded (by key, or from text holding "<Level>"), the level
// loader's stages without graphics, the run's set-up, then fixed 66 ms frames until the board
// stops playing, under the set-up's frame cap.
AutoRunOutcome RunAutoLevel(const std::string& keyOrText, uint32_t seed, const AutoRunSetup& setup);
