#pragma once
// The scrolling list of the messages pop-up: one row per game request of the list chosen by
// `Mode`, dragged with inertia. It holds the rows' state only; the scene draws them.
#include <string>
#include <vector>

#include "Engine/Math/DragInertia.h"
#include "Platform/Types.h"
#include "game/core/gui/GUIElement.h"

class BaseScene;
struct GameRequest;

class GameRequestControl : public GUIElement {
 public:
  static constexpr int kControlId = 73;
  // Which list the rows come from; also the scene's tab mode.
  enum ListMode { kSendLife = 0, kAskLife = 1, kIncoming = 2, kInvite = 3 };

  struct GRCRow {
    GameRequest* Request = nullptr;  // owned by its request list
    float X = 0, Y = 0;
    float Width = 0, Height = 0;
    bool Checked = false;
    WString Name;    // first line, fitted
    WString Detail;  // second line, fitted
  };

  int Mode = kIncoming;
  FloatRect Rect;     // the visible area
  FloatRect RowRect;  // one row; its height is the row pitch
  bool pressed = false;
  bool dragging = false;
  Vec2 lastPointer;
  float Offset = 0;          // the first row's top, from the top of Rect
  float Top = 0;             // its resting value
  float ScrollFraction = 0;  // 0 at the top, 1 at the bottom
  std::vector<GRCRow> Rows;
  DragInertia inertia;

  GameRequestControl(BaseScene* owner, FloatRect rect, FloatRect rowRect);

  // One unchecked row per request of the current list (none in the invite mode), scrolled to the top.
  void Rebuild();
  // Keeps the rows covering the view when they are taller than it, else at Top; sets ScrollFraction.
  void ClampOffset();
  // Incoming rows always; outgoing rows once their cooldown has run out; true past the end.
  bool CanActOnRow(size_t index) const;
  // Checks (or unchecks) every row that may be acted on; the others keep their tick.
  void SetAllChecked(bool checked);
  // Acts on every checked, actionable row from the last to the first. Incoming rows are
  // answered and leave the list at once. Returns how many were acted on.
  int ActOnCheckedRows();
  // Whether the rows are taller than the view (the scroll bar shows then).
  bool Scrolls() const;
  // The player the row is about: the sender in the inbox, else the recipient.
  const std::string& RowPlayerId(const GRCRow& row) const;

  void Update() override;
  void Draw() override {}
  bool OnTouchDown(float x, float y) override;
  bool OnTouchMove(float x, float y) override;
  bool OnTouchUp(float x, float y) override;

 private:
  // Rows from the left of Rect, the first at Offset below its top, one row height apart.
  void LayoutRows();
};
