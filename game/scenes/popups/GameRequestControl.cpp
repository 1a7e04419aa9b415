/*
 * A scrolling list control that shows one of three global request lists chosen by Mode. Rebuild
 * makes one row per request, each pointing at the list's record. Offset is the vertical scroll
 * from Rect.y0: it starts at Top, the gap above the first row, and ClampOffset keeps it in range
 * and derives ScrollFraction. A press inside starts tracking, moves drag the offset, and a release
 * hands the velocity to inertia, which Update applies each frame. Checked rows are acted on
 * together, and answered incoming rows are removed.
 */
#include "game/scenes/popups/GameRequestControl.h"

#include <cmath>

#include "game/core/loop/Frame.h"
#include "game/online/GameRequests.h"
#include "game/online/Players.h"

namespace {
constexpr float kInertiaFactor = 25.0f;
constexpr float kInertiaMaxSpeed = 10.0f;

// An unknown mode gives null, so Rebuild makes no rows.
GameRequestList* ListOf(int mode) {
  switch (mode) {
    case GameRequestControl::kSendLife: return &SendLifeRequests;
    case GameRequestControl::kAskLife: return &AskLifeRequests;
    case GameRequestControl::kIncoming: return &IncomingRequests;
    default: return nullptr;
  }
}
}  // namespace

GameRequestControl::GameRequestControl(BaseScene* owner, FloatRect rect, FloatRect rowRect)
    : Rect(rect), RowRect(rowRect) {
  id = kControlId;
  scene = owner;
  // Example: row y0 120 and list y0 100 give Top 20.
  Offset = Top = rowRect.y0 - rect.y0;
  inertia.factor = kInertiaFactor;
  inertia.maxSpeed = kInertiaMaxSpeed;
}

void GameRequestControl::Rebuild() {
  Rows.clear();
  if (GameRequestList* list = ListOf(Mode))
    for (const auto& request : *list) {
      GRCRow row;
      row.Request = request.get();
      row.Width = RowRect.Width();
      row.Height = RowRect.Height();
      Rows.push_back(std::move(row));
    }
  // A rebuild always scrolls back to the top.
  Offset = Top;
  ClampOffset();
  dragging = pressed = false;
  LayoutRows();
}

bool GameRequestControl::Scrolls() const {
  return std::fabs(RowRect.Height()) * (float)Rows.size() > std::fabs(Rect.Height());
}

void GameRequestControl::ClampOffset() {
  const float content = std::fabs(RowRect.Height()) * (float)Rows.size();
  const float view = std::fabs(Rect.Height());
  if (content > view)
    Offset = std::fmax(std::fmin(Offset, Top), view - content);
  else
    Offset = Top;
  const float range = (view - content) - Top;
  // With Top 0 the range is -180, so Offset -90 gives a fraction of 0.5; a list that fits gives 0.
  ScrollFraction = std::fabs(range) > 1.0f ? (Offset - Top) / range : 0.0f;
}

const std::string& GameRequestControl::RowPlayerId(const GRCRow& row) const {
  return Mode == kIncoming ? row.Request->From : row.Request->To;
}

bool GameRequestControl::CanActOnRow(size_t index) const {
  // Incoming rows and out-of-range indices are always actable.
  if (Mode == kIncoming || index >= Rows.size()) return true;
  const GameRequest& request = *Rows[index].Request;
  return CanSendRequest(request.From, request.To, GameRequestKindOf(request.Type));
}

void GameRequestControl::SetAllChecked(bool checked) {
  for (size_t i = 0; i < Rows.size(); ++i)
    if (CanActOnRow(i)) Rows[i].Checked = checked;
}

int GameRequestControl::ActOnCheckedRows() {
  int acted = 0;
  // Walks backwards, so erasing a row never shifts rows still to be visited.
  for (size_t i = Rows.size(); i-- > 0;) {
    if (!Rows[i].Checked || !CanActOnRow(i)) continue;
    PerformGameRequest(*Rows[i].Request);
    ++acted;
    Rows[i].Checked = false;
    if (Mode == kIncoming) {
      // The list frees the answered record: the row goes with it.
      RemoveIncomingRequest(Rows[i].Request);
      Rows.erase(Rows.begin() + (ptrdiff_t)i);
    }
  }
  if (Mode == kIncoming) {
    ClampOffset();
    LayoutRows();
  }
  return acted;
}

void GameRequestControl::LayoutRows() {
  const float pitch = std::fabs(RowRect.Height());
  for (size_t i = 0; i < Rows.size(); ++i) {
    Rows[i].X = Rect.x0;
    Rows[i].Y = Rect.y0 + Offset + (float)i * pitch;
  }
}

void GameRequestControl::Update() {
  LayoutRows();
  inertia.Update();
  // Inertia adds its velocity each frame; ClampOffset then stops it at either end.
  if (inertia.velocity != 0.0f) Offset += inertia.velocity;
  ClampOffset();
}

bool GameRequestControl::OnTouchDown(float x, float y) {
  // A press outside ends any drag left over from a release outside the list.
  pressed = Rect.Contains(x, y);
  if (!pressed) return false;
  lastPointer = {x, y};
  dragging = false;
  inertia.samples.clear();
  inertia.AddSample({x, y});
  inertia.velocity = 0.0f;
  return true;
}

bool GameRequestControl::OnTouchMove(float x, float y) {
  // A move without a press, or to the same point, is ignored.
  if (!pressed || Vec2(x, y) == lastPointer) return false;
  Offset += y - lastPointer.y;
  ClampOffset();
  lastPointer = {x, y};
  dragging = true;
  inertia.AddSample({x, y});  // keeps the last six
  inertia.velocity = 0.0f;
  return true;
}

bool GameRequestControl::OnTouchUp(float x, float y) {
  // A release outside leaves the press as it is; the result is always false, so the release passes
  // on to other handlers.
  if (!Rect.Contains(x, y)) return false;
  pressed = dragging = false;
  inertia.Release({x, y}, frameStep);
  return false;
}
