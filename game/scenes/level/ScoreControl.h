#pragma once
// The running level score of the game HUD: one digit box per layout rectangle. The number counts
// up towards the level score as a whole, so it never shows less than it showed before (digits
// rolling each on its own would show "190", then "100" on the way to "210").
#include <cstdint>
#include <vector>

#include "Platform/Types.h"
#include "game/core/gui/GUIElement.h"

class BaseScene;

class ScoreControl : public GUIElement {
 public:
  static constexpr int32_t kId = 72;
  // What is left to count shrinks each step by the step's share of this (at least one point).
  static constexpr float kCatchUpMs = 75.0f;

  struct Digit {
    FloatRect rect;
    int32_t value = 0;
    void Draw() const;
  };

  ScoreControl(BaseScene* owner, const std::vector<FloatRect>& rects);

  void Update() override;  // reads the level score and the frame step
  void Draw() override;
  // One update with the given score and step (what Update does with the frame's values): a
  // higher score is counted up to (kCatchUpMs); a lower one (a level started again) shows at once.
  void Advance(int32_t score, float stepMs);
  // The boxes show `score` (as many of its low digits as there are boxes; below 0 as zeros).
  void Show(int32_t score);

  int32_t shownScore = 0;   // the number the boxes show now
  int32_t targetScore = 0;  // the score it counts up to
  Color color;
  Color outlineColor{0, 0, 0, 1};
  float outlineWidth = 0;
  std::vector<Digit> digits;  // most significant first
};

// Creates the control and registers it (the first argument is not used).
ScoreControl* CreateScoreControl(void* unused, BaseScene* owner, const std::vector<FloatRect>& rects);
