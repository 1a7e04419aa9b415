#pragma once
// The running level score of the game HUD: one digit box per layout rectangle, each digit rolling
// upwards, one 150 ms step at a time, towards the level score.
#include <cstdint>
#include <deque>
#include <vector>

#include "Platform/Types.h"
#include "game/core/gui/GUIElement.h"

class BaseScene;

class ScoreControl : public GUIElement {
 public:
  static constexpr int32_t kId = 72;
  static constexpr float kStepMs = 150.0f;

  struct Digit {
    FloatRect rect;
    float timer = 0;  // ms spent on the current roll step
    int32_t value = 0;
    std::deque<int32_t> pending;  // digits still to roll to, oldest first; at most 2

    void SetTarget(int32_t d);
    // The digit shown now: part-way between `value` and the oldest pending digit, counting up.
    int32_t ShownDigit() const;
    void Draw() const;
  };

  ScoreControl(BaseScene* owner, const std::vector<FloatRect>& rects);

  void Update() override;  // reads the level score and the frame step
  void Draw() override;
  // One update with the given score and step (what Update does with the frame's values).
  void Advance(int32_t score, float stepMs);

  int32_t shownScore = 0;
  Color color;
  Color outlineColor{0, 0, 0, 1};
  float outlineWidth = 0;
  std::vector<Digit> digits;  // most significant first
};

// Creates the control and registers it (the first argument is not used).
ScoreControl* CreateScoreControl(void* unused, BaseScene* owner, const std::vector<FloatRect>& rects);
