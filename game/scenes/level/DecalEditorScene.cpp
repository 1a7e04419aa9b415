/*
 * Edits a level's decals on top of the in-game scene. GameScene draws the board, and the
 * DecalEditor member handles the pickers, dragging, keys and selection. This scene feeds the
 * editor the picker and gradient rects from layout controls and moves the board clear of the
 * pickers after a layout reload. Touches go to the GUI buttons first and then to the editor. The
 * scene draws a help note, the level name and a short-lived status note. Save writes the decals
 * into the loaded level's file. Enter and both layout loads re-run PlaceEditor so the editor's
 * rects follow the layout.
 */
#include "game/scenes/level/DecalEditorScene.h"

#include <algorithm>

#include "Engine/Font/Font.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelDecal.h"
#include "game/board/level/LevelDecals.h"
#include "game/board/match3/PQField.h"
#include "game/core/model/TileSize.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/gui/WrappedText.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/scenes/tutorial/TutorialHost.h"

namespace {
// The same keys, drawn either as one line below the board or as one key per line beside it.
constexpr const char* kHelpText = "Q/A - scale, W/S - z-order, F - flip, DEL - delete";
constexpr const char* kHelpLines = "Q/A - scale\nW/S - z-order\nF - flip\nDEL - delete";

// Null when the layout has no control of that name.
Texture* ControlTexture(BaseScene& scene, const char* name) {
  const BaseScene::LayoutControl* c = scene.GetControl(name);
  return c ? c->texture : nullptr;
}

// The level file the editor saves into: the loaded level's file name.
std::string LevelFileName() { return CurrentLevel.snapshot.levelKey; }

// Drops only the last extension, so "a.b.lvl" becomes "a.b"; a name without a dot is kept whole.
std::string LevelKeyText() {
  std::string key = LevelFileName();
  const size_t dot = key.rfind('.');
  return dot == std::string::npos ? key : key.substr(0, dot);
}

// The scale of a note's line: its glyphs 0.4 of a cell high, in a band 0.3 of a cell tall.
float NoteScale(const WString& line) {
  // The width is effectively unbounded, so only the band's height limits the scale.
  return FitTextInRect(line, FloatRect(0, 0, 1e9f, 0.3f * DecalCellSize())).scale;
}

// A fitted note drawn left-aligned in `band` and logged under `name`.
void DrawNoteIn(const BaseScene& scene, const char* name, FittedText fitted, const FloatRect& band) {
  AlignFittedLeft(fitted, band);
  DrawFitted(fitted);
  LogTextPlacement(scene, name, fitted, band);
}

// Text fitted into a band 0.3 of a cell tall from `pos` (its top-left corner) to a quarter cell
// from the window's right edge, left-aligned, and logged under `name`.
void DrawNote(const BaseScene& scene, const char* name, const std::string& text, Vec2 pos, const Color& colour) {
  if (!FontsLoaded || text.empty()) return;
  SetFont(0, colour);
  const float cell = DecalCellSize();
  // The right edge is at least one cell past pos.x. With ScreenWidth 1000 and cell 100, pos.x 950
  // gives max(1050, 975) = 1050.
  const FloatRect band(pos.x, pos.y, std::max(pos.x + cell, ScreenWidth - cell / 4), pos.y + 0.3f * cell);
  DrawNoteIn(scene, name, FitTextInRect(Widen(text), band), band);
}

// The keys' help, clear of the board's frame and of the window's edges: one line in the band below
// the frame, or one key a line in the column right of it, whichever draws it larger (up to a
// note's size).
void DrawHelp(const BaseScene& scene, const FloatRect& frame) {
  if (!FontsLoaded) return;
  SetFont(0, Color(1, 1, 1, 1));
  const float cell = DecalCellSize(), gap = cell / 32, line = 0.3f * cell;
  const WString oneLine = Widen(kHelpText);
  // The one-line help at note size caps both fits, so the help never draws larger than a note.
  const float limit = NoteScale(oneLine);
  // The top sits a gap below the frame but no higher than one line above the bottom margin; a
  // frame reaching the bottom leaves the band empty.
  const FloatRect below(cell / 4, std::max(frame.y1 + gap, ScreenHeight - cell / 4 - line), ScreenWidth - cell / 4,
                        ScreenHeight - gap);
  // The column keeps the notes' margin from the window's edge, and half that from the frame.
  const FloatRect column(frame.x1 + cell / 8, std::max(frame.y1 - 5.5f * line, gap), ScreenWidth - cell / 4,
                         ScreenHeight - cell / 4);
  // A side with no room gets a default FittedText.
  const FittedText under = below.Height() > 0 ? FitTextInRect(oneLine, below, limit) : FittedText{};
  const FittedText beside = column.Width() > 0 ? FitTextInRect(Widen(kHelpLines), column, limit) : FittedText{};
  // On equal scales the band below wins.
  if (under.scale >= beside.scale)
    DrawNoteIn(scene, "help", under, below);
  else
    DrawNoteIn(scene, "help", beside, column);
}
}  // namespace

DecalEditorScene::DecalEditorScene() : GameScene(kSceneId, "decaleditor") {
  resourceNames = {"decaleditor"};
  hudShown = false;  // the pickers take the HUD's place
}

DecalEditorScene& GetDecalEditorScene() {
  static DecalEditorScene scene;
  return scene;
}

// ---- Protocol ----

FloatRect DecalEditorScene::BoardFrame() const {
  // The frame comes from the PQField when there is one.
  if (const auto* field = dynamic_cast<const PQField*>(CurrentField)) return field->FrameBounds();
  // No board: the band at the window's bottom stays free.
  return FloatRect(0, 0, ScreenWidth, ScreenHeight - DecalCellSize() / 2);
}

void DecalEditorScene::Enter() {
  // Cleared before the base Enter, so no tutorial runs over the editor.
  TutorialHost::Clear();
  GameScene::Enter();
  // The rects must be placed before Rebuild, which the picker slot read below depends on.
  PlaceEditor();
  editor.viewOffset = Vec2(0, 0);
  // The last argument is true for a landscape or square window.
  editor.Rebuild(gameTextureHost.decalTextures, gameTextureHost.fieldGradients, ScreenHeight <= ScreenWidth);
  status.clear();
  statusTimeLeft = 0;
  // Where things are, for following a run from the log.
  const Vec2 first = editor.PickerSlot(0).Center(), save = GetControlRect("de_save").Center();
  const FloatRect frame = BoardFrame();
  LogDebug("DecalEditorScene: %zu decal textures, %zu gradients; picker slot 1 at %.0f,%.0f; board at %.0f,%.0f, "
           "cell %.0f; save at %.0f,%.0f; frame at %.0f,%.0f,%.0f,%.0f; pickers end at %.0f\n",
           editor.pickerDecals.size(), editor.gradientNames.size() - 1, first.x, first.y, editor.boardCentre.x,
           editor.boardCentre.y, DecalCellSize(), save.x, save.y, frame.x0, frame.y0, frame.x1, frame.y1,
           PickersRight());
}

void DecalEditorScene::Leave(bool returningToParent) {
  GUIElementRegistry::RemoveSceneElements(this);
  saveButton = decalsLeftButton = decalsRightButton = gradientsLeftButton = gradientsRightButton = nullptr;
  // A later Enter starts with nothing picked or selected.
  editor.pickedSlot = editor.selectedDecal = DecalEditor::kNone;
  GameScene::Leave(returningToParent);
}

void DecalEditorScene::PlaceEditor() {
  for (int k = 0; k < DecalEditor::kPickerSlots; ++k)
    editor.pickerRects[k] = GetControlRect("rect_de_decal" + std::to_string(k + 1));
  for (int k = 0; k < DecalEditor::kGradientSlots; ++k)
    editor.gradientRects[k] = GetControlRect("rect_de_gradient" + std::to_string(k + 1));
  // Without a field, the board centre falls back to the screen centre.
  editor.boardCentre = CurrentField ? CurrentField->bounds.Center() : Vec2(ScreenWidth / 2, ScreenHeight / 2);
}

void DecalEditorScene::LoadLayout(bool initial) {
  GameScene::LoadLayout(initial);
  // The "res_" controls stand relative to the screen centre, which rect_de_decal3's centre marks.
  const LayoutControl* anchor = FindControl("rect_de_decal3");
  if (!anchor) return;
  const Vec2 s = SceneScreenSize();
  const Vec2 c = anchor->rect.Center();
  // The offset that moves the anchor's centre to the screen's. For a 1280x720 screen and an anchor
  // centred at 600,300, d is 40,60 and each "res_" control moves by it.
  const Vec2 d(s.x / 2 - c.x, s.y / 2 - c.y);
  for (LayoutControl& control : layoutControls) {
    // "res_" may appear anywhere in the name, not only at its start.
    if (control.name.find("res_") == std::string::npos) continue;
    control.rect = FloatRect(control.rect.x0 + d.x, control.rect.y0 + d.y, control.rect.x1 + d.x, control.rect.y1 + d.y);
  }
  // Re-placed because the picker rects may have moved.
  PlaceEditor();
}

float DecalEditorScene::PickersRight() const {
  float right = 0;
  for (const LayoutControl& control : layoutControls)
    if (control.name.rfind("rect_de_", 0) == 0 || control.name.rfind("de_", 0) == 0) {
      if (control.name.find("res_") != std::string::npos) continue;  // the status note, over the board
      right = std::max(right, std::max(control.rect.x0, control.rect.x1));
    }
  return right;
}

void DecalEditorScene::ReloadLayout() {
  GameScene::ReloadLayout();
  auto* field = dynamic_cast<PQField*>(CurrentField);
  if (!field) return;
  // The selection's outline reaches a little past its slot.
  const float shift =
      BoardShiftClearOfPickers(field->FrameBounds(), PickersRight(), ScreenWidth, DecalCellSize() / 8);
  // The board moves only right, and only when it overlaps. The decals are laid out around the new
  // centre before the field is told.
  if (shift > 0) {
    const Vec2 centre = field->bounds.Center() + Vec2(shift, 0);
    field->SetCenter(centre);
    LayoutLevelDecals(centre);
    field->OnLayoutChanged();
  }
  PlaceEditor();
}

void DecalEditorScene::UpdateControls() {
  GameScene::UpdateControls();
  // The buttons are created or placed only while the editor is the current scene.
  if (currentScene != this) return;
  // Every button is offset by the editor's view offset.
  const Vec2 o = editor.viewOffset;
  CreateOrPlaceButton(saveButton, kSaveButton, "de_save", "de_save_hl", {}, o);
  CreateOrPlaceButton(decalsLeftButton, kDecalsLeft, "de_scroll_left", {}, {}, o);
  CreateOrPlaceButton(decalsRightButton, kDecalsRight, "de_scroll_right", {}, {}, o);
  CreateOrPlaceButton(gradientsLeftButton, kGradientsLeft, "rect_de_gr_scroll_left", {}, {}, o);
  CreateOrPlaceButton(gradientsRightButton, kGradientsRight, "rect_de_gr_scroll_right", {}, {}, o);
  // The gradient arrows reuse the decal arrows' textures for both normal and highlighted looks.
  gradientsLeftButton->texture = gradientsLeftButton->highlightedTexture = ControlTexture(*this, "de_scroll_left");
  gradientsRightButton->texture = gradientsRightButton->highlightedTexture = ControlTexture(*this, "de_scroll_right");
}

void DecalEditorScene::Update() {
  UpdateCommon();
  // The timer is clamped at zero, so the status note's check in Draw turns false exactly once.
  if (statusTimeLeft > 0) statusTimeLeft = std::max(statusTimeLeft - frameStep, 0.0f);
}

void DecalEditorScene::Draw(const Color& tint) {
  GameScene::Draw(tint);
  editor.DrawPickers();
  GUIElementRegistry::Draw(this, 0);
  const float cell = DecalCellSize();
  const Color white(1, 1, 1, 1);
  DrawHelp(*this, BoardFrame());
  DrawNote(*this, "level", LevelKeyText(), Vec2(cell / 4, cell / 4), white);
  if (statusTimeLeft > 0) {
    const FloatRect r = GetControlRect("rect_de_res_status");
    // Any status other than "saved" is drawn red.
    DrawNote(*this, "status", status, Vec2(r.x0, r.y0), status == "saved" ? white : Color(1, 0.3f, 0.3f, 1));
  }
}

// ---- Input ----

void DecalEditorScene::OnTouchDown(float x, float y) {
  // A button under the touch takes it and the editor never sees it.
  if (GUIElementRegistry::TouchDown(x, y)) return;
  editor.TouchDown(Vec2(x, y));
  // The slot is logged one-based to match the rect_de_decal names.
  if (editor.pickedSlot != DecalEditor::kNone)
    LogDebug("DecalEditorScene: picker slot %u picked\n", editor.pickedSlot + 1);
  else if (editor.selectedDecal != DecalEditor::kNone)
    LogDebug("DecalEditorScene: decal %u selected\n", editor.selectedDecal);
}

void DecalEditorScene::OnTouchMove(float x, float y) {
  if (GUIElementRegistry::TouchMove(x, y)) return;
  editor.TouchMove(Vec2(x, y));
}

void DecalEditorScene::OnTouchUp(float x, float y) {
  GUIElement* element = GUIElementRegistry::TouchUp(x, y);
  // Only this scene's elements act; a release elsewhere still reaches DropPicked below.
  if (element && element->scene == this) {
    switch (element->id) {
      case kPauseId: OnBack(); break;  // the in-game scene's pause: back to the board view
      case kSaveButton: Save(); break;
      case kDecalsLeft: editor.ScrollPicker(-1); break;
      case kDecalsRight: editor.ScrollPicker(1); break;
      case kGradientsLeft: editor.ScrollGradients(-1); break;
      case kGradientsRight: editor.ScrollGradients(1); break;
      default: break;
    }
  }
  // A new decal is detected by the list growing; its index equals the old count.
  const size_t before = CurrentLevel.decals.size();
  editor.DropPicked();
  if (CurrentLevel.decals.size() > before) {
    const LevelDecal& d = CurrentLevel.decals.back();
    LogDebug("DecalEditorScene: decal %zu added, %s at %.2f,%.2f (screen %.0f,%.0f)\n", before, d.name.c_str(), d.pos.x,
             d.pos.y, d.rect.Center().x, d.rect.Center().y);
  }
}

bool DecalEditorScene::OnBack() {
  LogDebug("DecalEditorScene: back to the board view\n");
  SwitchScene(&GetGameScene());
  return true;
}

void DecalEditorScene::OnKeyDown(int virtualKey) {
  // Nothing is logged for keys the editor does not handle.
  if (!editor.KeyDown(virtualKey)) return;
  if (const LevelDecal* d = editor.Selected())
    LogDebug("DecalEditorScene: key %d, decal %u size %.2f,%.2f%s\n", virtualKey, editor.selectedDecal, d->scale.x,
             d->scale.y, d->flipX ? " flipped" : "");
}

void DecalEditorScene::Save() {
  // Writes into the loaded level's key; the status note then shows for kStatusTime.
  const bool ok = SaveLevelDecals(LevelFileName());
  status = ok ? "saved" : "save failed";
  statusTimeLeft = kStatusTime;
}
