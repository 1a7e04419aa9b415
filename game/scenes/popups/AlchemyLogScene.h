#pragma once
// The alchemy log pop-up: every reaction found so far, one row "element1 + element2 = final"
// with the three element icons, in a list scrolled by dragging (with inertia).
#include <memory>
#include <vector>

#include "Engine/Math/DragInertia.h"
#include "Platform/Types.h"
#include "game/board/alchemy/AFElement.h"
#include "game/core/gui/GUIElement.h"
#include "game/core/scene/BaseScene.h"

class AlchemyLogScene;
class Button;

class AlchemyLogControl : public GUIElement {
 public:
  struct ALCRow {
    std::unique_ptr<AFElement> element1;
    std::unique_ptr<AFElement> element2;
    std::unique_ptr<AFElement> final;
    Vec2 pos;   // top-left on the screen
    Vec2 size;  // of "rect_row"
  };

  FloatRect clipRect;  // the visible area
  FloatRect rowRect;   // one row; its height is the row pitch
  bool dragging = false;
  Vec2 lastPointer;
  bool moved = false;
  float scroll = 0;      // first row's offset from the top of clipRect
  float scrollTop = 0;   // the largest scroll
  float scrollFraction = 0;  // 0 at the top, 1 at the bottom
  std::vector<ALCRow> rows;
  DragInertia inertia;

  AlchemyLogControl(AlchemyLogScene* scene, FloatRect clip, FloatRect row);
  // One row per recorded reaction, in the log's order; a key whose reaction is gone is skipped.
  void RebuildRows();
  void SetRects(FloatRect clip, FloatRect row);
  // Keeps the rows (plus a fifth of a row) covering the view; sets scrollFraction.
  void Clamp();

  void Update() override;
  bool OnTouchDown(float x, float y) override;
  bool OnTouchMove(float x, float y) override;
  bool OnTouchUp(float x, float y) override;
};

class AlchemyLogScene : public BaseScene {
 public:
  static constexpr int kSceneId = 21;

  AlchemyLogScene();
  void Suspend() override;
  void Draw(const Color& tint) override;
  void OnTouchUp(float x, float y) override;
  bool OnBack() override;
  void UpdateControls() override;

  void DrawRow(const AlchemyLogControl::ALCRow& row);
  // A row shows when its horizontal centre lies in the clip's x range and its top or bottom in its y range.
  static bool RowVisible(const FloatRect& clip, const FloatRect& row);

  GUIElementRef<AlchemyLogControl> control;
  GUIElementRef<Button> closeButton;

 private:
  FloatRect SlotOrControl(const char* controlName);
};

AlchemyLogScene& GetAlchemyLogScene();
