/*
 * The alchemy log pop-up and the list control that scrolls its rows. UpdateControls creates the
 * control once, registers it with the GUI registry and fills it with one row of three AFElements
 * per reaction key in AlchemyLogReactions; later calls only reset its rects. The control keeps
 * scroll, the first row's offset from the top of the clip, between scrollTop and view − content.
 * Drags move scroll directly, and DragInertia moves it after release. Each Update lays row i at
 * clip.y0 + scroll + i × pitch. The scene draws the visible rows under a scissor of the clip, then
 * a scroll thumb placed by scrollFraction, then its own close button.
 */
#include "game/scenes/popups/AlchemyLogScene.h"

#include <algorithm>
#include <cmath>

#include "Engine/Font/Font.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Platform/Log.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/board/alchemy/AlchemyLog.h"
#include "game/board/level/GameDescTables.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/popups/PopupButtons.h"
#include "Engine/Math/RectUtil.h"

namespace {
constexpr int kControlId = 70;
constexpr int kControlLayer = 256;
constexpr int kCloseButtonId = 0;
constexpr float kInertiaFactor = 25.0f;
constexpr float kInertiaMaxSpeed = 10.0f;
// Space of a fifth of a row left below the last row when scrolled to the bottom.
constexpr float kExtraRows = 0.2f;
// Same order as element1, element2, final in DrawRow.
const char* const kElementControls[3] = {"rect_element1", "rect_element2", "rect_element_final"};

}  // namespace

// ---- The list ----

AlchemyLogControl::AlchemyLogControl(AlchemyLogScene* owner, FloatRect clip, FloatRect row)
    : clipRect(clip), rowRect(row) {
  id = kControlId;
  layer = kControlLayer;
  scene = owner;
  // Starts at the top: scrollTop is the row rect's offset inside the clip.
  scroll = scrollTop = row.y0 - clip.y0;
  inertia.factor = kInertiaFactor;
  inertia.maxSpeed = kInertiaMaxSpeed;
}

void AlchemyLogControl::RebuildRows() {
  rows.clear();
  for (int32_t key : AlchemyLogReactions) {
    const AlchemyReaction* reaction = FindAlchemyReaction(key, 9999);
    if (!reaction) {
      LogDebug("AlchemyLog: reaction %d is no longer in reactions.desc, not listed\n", key);
      continue;
    }
    ALCRow row;
    // A key holds two element ids as key / 1000 and key % 1000, so key 12034 gives elements 12 and
    // 34.
    row.element1 = std::make_unique<AFElement>(FindAlchemyElement(key / 1000), true);
    row.element2 = std::make_unique<AFElement>(FindAlchemyElement(key % 1000), true);
    row.final = std::make_unique<AFElement>(FindAlchemyElement(reaction->element), true);
    for (AFElement* e : {row.element1.get(), row.element2.get(), row.final.get()}) e->count = 1;
    row.size = {rowRect.Width(), rowRect.Height()};
    rows.push_back(std::move(row));
  }
  // The list goes back to the top, and Clamp also sets scrollFraction for the new row count.
  scroll = scrollTop;
  Clamp();
  moved = dragging = false;
}

void AlchemyLogControl::SetRects(FloatRect clip, FloatRect row) {
  clipRect = clip;
  rowRect = row;
  // Scroll is left as it was until the next Clamp, on a drag or inertia step.
  scrollTop = row.y0 - clip.y0;
  for (ALCRow& r : rows) r.size = {row.Width(), row.Height()};
}

void AlchemyLogControl::Clamp() {
  const float content = std::fabs(rowRect.Height()) * ((float)rows.size() + kExtraRows);
  const float view = std::fabs(clipRect.Height());
  if (content > view)
    scroll = std::max(std::min(scroll, scrollTop), view - content);
  else
    scroll = scrollTop;
  const float range = (view - content) - scrollTop;
  // In that example, range = −120 − 20 = −140, so scroll 20 gives 0 and −120 gives 1. A range
  // within 1 pixel of zero gives 0 rather than dividing by it.
  scrollFraction = std::fabs(range) > 1.0f ? (scroll - scrollTop) / range : 0.0f;
}

void AlchemyLogControl::Update() {
  const float pitch = std::fabs(rowRect.Height());
  // Rows are placed from scroll as it stands before this frame's inertia step.
  for (size_t i = 0; i < rows.size(); ++i) rows[i].pos = {clipRect.x0, clipRect.y0 + scroll + (float)i * pitch};
  inertia.Update();
  if (inertia.velocity != 0.0f) {
    scroll += inertia.velocity;
    Clamp();
  }
}

bool AlchemyLogControl::OnTouchDown(float x, float y) {
  lastPointer = {x, y};
  // Only a touch that starts inside the clip can drag the list.
  dragging = clipRect.Contains(x, y);
  moved = false;
  inertia.samples.clear();
  inertia.AddSample({x, y});
  // A new touch stops any fling still running.
  inertia.velocity = 0.0f;
  return false;
}

bool AlchemyLogControl::OnTouchMove(float x, float y) {
  // Does nothing unless dragging and the pointer has moved.
  if (!dragging || Vec2(x, y) == lastPointer) return false;
  // Only vertical movement scrolls, one pixel of finger for one pixel of list.
  scroll += y - lastPointer.y;
  Clamp();
  lastPointer = {x, y};
  moved = true;
  inertia.AddSample({x, y});  // drops the oldest past five
  // Zeroed so Update adds no inertia on top of the finger during the drag.
  inertia.velocity = 0.0f;
  return false;
}

bool AlchemyLogControl::OnTouchUp(float x, float y) {
  moved = dragging = false;
  // The release point and frame step go to the inertia, whose velocity Update then applies each
  // frame until it is zero.
  inertia.Release({x, y}, frameStep);
  return false;
}

// ---- The scene ----

AlchemyLogScene::AlchemyLogScene() : BaseScene(kSceneId) {
  name = "scene_alchemylog";
  resourceNames = {"common2", "alchemylog", "scroll"};
  RegisterSceneSlot(SceneSlot::kAlchemyLog, this);
}

AlchemyLogScene& GetAlchemyLogScene() {
  static AlchemyLogScene scene;
  return scene;
}


FloatRect AlchemyLogScene::SlotOrControl(const char* controlName) { return GetControlRect(controlName); }

void AlchemyLogScene::UpdateControls() {
  // The pop-up is authored on its own square: centre it on the screen.
  if (const LayoutControl* border = FindControl("rect_scene_border")) {
    const Vec2 screen = SceneScreenSize();
    const Vec2 d = Vec2(screen.x / 2, screen.y / 2) - border->rect.Center();
    // Moves every layout control by the distance between the screen centre and the border's
    // centre, so the panel and its parts stay together.
    if (d.x != 0 || d.y != 0)
      for (LayoutControl& c : layoutControls) c.rect = Moved(c.rect, d);
  }
  const FloatRect clip = SlotOrControl("rect_clip");
  const FloatRect row = SlotOrControl("rect_row");
  CreateOrPlaceButton(closeButton, kCloseButtonId, "cmn_button_close", "cmn_button_close_hl");
  LogButtonRect(*this, "close", closeButton);
  // Rows are built only when the control is created, so the list shows the log as it was at that
  // moment; after Suspend the control is made again with fresh rows.
  if (!control) {
    control = GUIElementRegistry::Add(new AlchemyLogControl(this, clip, row));
    control->RebuildRows();
    for (const auto& r : control->rows)
      LogDebug("AlchemyLogScene: row %s + %s = %s\n", r.element1->element ? r.element1->element->name.c_str() : "?",
               r.element2->element ? r.element2->element->name.c_str() : "?",
               r.final->element ? r.final->element->name.c_str() : "?");
  } else {
    control->SetRects(clip, row);
  }
}

void AlchemyLogScene::Suspend() {
  // The registry deletes both with the scene's elements; the next activation makes them again.
  closeButton = nullptr;
  control = nullptr;
  GUIElementRegistry::RemoveSceneElements(this);
  BaseScene::Suspend();
}

bool AlchemyLogScene::OnBack() {
  // Without a parent the back press is not taken.
  if (!parent) return false;
  SwitchScene(parent);
  return true;
}

void AlchemyLogScene::OnTouchUp(float x, float y) {
  GUIElement* released = GUIElementRegistry::TouchUp(x, y);
  // Close returns before CloseOnTapOutside, so a close tap is not also taken as a tap outside.
  if (released && released == closeButton) {
    OnBack();
    return;
  }
  CloseOnTapOutside({x, y});
}

bool AlchemyLogScene::RowVisible(const FloatRect& clip, const FloatRect& row) {
  const float cx = row.Center().x;
  const bool inX = cx >= clip.x0 && cx <= clip.x1;
  const bool topIn = row.y0 >= clip.y0 && row.y0 <= clip.y1;
  // Example: with clip y 100..500, a row at 480..580 shows (its top is inside) and a row at 40..90
  // does not.
  const bool bottomIn = row.y1 >= clip.y0 && row.y1 <= clip.y1;
  return inX && (topIn || bottomIn);
}

void AlchemyLogScene::DrawRow(const AlchemyLogControl::ALCRow& row) {
  const LayoutControl* rowControl = FindControl("rect_row");
  if (!rowControl) return;
  // Offset from the row's layout position to its scrolled position; every element, plus and equal
  // rect is moved by it.
  const Vec2 d = row.pos - Vec2(rowControl->rect.x0, rowControl->rect.y0);
  if (!RowVisible(control->clipRect, Moved(rowControl->rect, d))) return;
  AFElement* elements[3] = {row.element1.get(), row.element2.get(), row.final.get()};
  for (int i = 0; i < 3; ++i) {
    const LayoutControl* c = FindControl(kElementControls[i]);
    if (!c) continue;
    const FloatRect r = Moved(c->rect, d);
    // Full-texture coordinates, which the sprite lookup may overwrite with the icon's part of its
    // texture.
    float uv[4] = {0, 0, 1, 1};
    if (Texture* icon = GetAlchemyElementSprite(elements[i]->Index(), uv)) {
      SetTexture(icon);
      const Color k = c->textColor;
      // Only the alpha of the layout's text colour is used; the icon keeps its own colours.
      DrawQuadCentered(r.Center(), {r.Width(), r.Height()}, FloatRect(uv[0], uv[1], uv[2], uv[3]), Color(1, 1, 1, k.a));
    }
    // The name under the icon (a log row has no skeleton of its own).
    const float h = r.Height() * 0.28f;
    elements[i]->DrawName(FloatRect(r.x0, r.y1, r.x1, r.y1 + h), c->textColor, true);
  }
  DrawControlAt("plus", d);
  DrawControlAt("equal", d);
}

void AlchemyLogScene::Draw(const Color&) {
  DrawControl("cmn_mount_medium");
  LogPanelFace(*this, "cmn_mount_medium");
  DrawControl("cmn_mount_ribbon");
  DrawPopupTitle(*this, GetLocalizedString("alchemy_log"));
  // An empty log says how it fills, where its rows would stand.
  if (control && control->rows.empty()) DrawControlText("rect_empty", GetLocalizedString("alchemy_log_empty"));
  if (control) {
    const FloatRect clip = control->clipRect;
    // The scissor is set only for a non-empty clip; the previous one is restored after the rows.
    const FloatRect previous = clip.Width() != 0 || clip.Height() != 0 ? SetScissorRect(clip) : ScissorRect;
    for (const auto& row : control->rows) DrawRow(row);
    // Fonts are flushed while the scissor still holds, so queued row names are cut at the clip
    // too.
    for (Font* font : Fonts)
      if (font) {
        font->DrawCache(false);
        font->ClearCache(false);
      }
    SetScissorRect(previous);
    // The scroll bar shows only when the rows are taller than the clip.
    if (std::fabs(clip.Height()) < std::fabs(control->rowRect.Height()) * (float)control->rows.size()) {
      DrawControlInRect("sc_lower_clip_border", "rect_lower_clip_border");
      DrawControlInRect("sc_scroll_line", "rect_scroll_line");
      const LayoutControl* top = FindControl("rect_scroll");
      const LayoutControl* bottom = FindControl("rect_scroll_bottom");
      const LayoutControl* thumb = FindControl("sc_scroll");
      if (top && bottom && thumb) {
        const Vec2 a = top->rect.Center(), b = bottom->rect.Center();
        const float f = control->scrollFraction;
        // The thumb moves from the top centre to the bottom centre: a fraction of 0.5 puts it
        // halfway.
        thumb->DrawCentered(a + (b - a) * f, 1.0f);
      }
    }
  }
  // The frame does not draw the registry's elements: the close button is the scene's to draw.
  if (closeButton) closeButton->Draw();
}
