#pragma once
// The rules of the decal editor, without a window: the picker of decal templates, the gradient
// picker, selecting, moving, scaling, mirroring, reordering and deleting the level's decals. The
// editor scene feeds it the layout and the pointer and draws what it holds.
//
// Picker and gradient slots are given as laid out; everything on screen is shifted by
// viewOffset (the arrow keys), so the pickers can be moved off a part of the board.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/board/level/LevelDecal.h"

struct Level;
struct Texture;

class DecalEditor {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  static constexpr int kPickerSlots = 5;
  static constexpr int kGradientSlots = 3;
  static constexpr float kViewStep = 20.0f;     // pixels per arrow key
  static constexpr float kResizeStep = 0.05f;   // cells of width per A / Q
  static constexpr float kNewDecalDivisor = 256.0f;  // texture pixels per cell of a new decal

  // ---- Layout (screen pixels before viewOffset) and the level edited ----
  FloatRect pickerRects[kPickerSlots];
  FloatRect gradientRects[kGradientSlots];
  Vec2 boardCentre{0, 0};
  Level* level = nullptr;  // CurrentLevel unless a test gives its own

  // ---- State ----
  Vec2 viewOffset{0, 0};
  std::vector<LevelDecal> pickerDecals;  // one template per decal texture, in that list's order
  uint32_t pickerStart = 0;
  uint32_t pickedSlot = kNone;     // picker slot pressed
  uint32_t selectedDecal = kNone;  // index into the level's decals
  Vec2 grabOffset{0, 0};           // selected decal's centre minus the pointer at the press
  Vec2 pointer{0, 0};
  std::vector<std::string> gradientNames;  // entry 0 is "no gradient" (an empty name)
  std::vector<Texture*> gradientTextures;  // null for "no gradient" and for a missing picture
  uint32_t gradientStart = 0;
  uint32_t currentGradient = 0;

  DecalEditor();

  // New templates, each fitted into a square as wide as picker slot 1 (in cells) keeping its
  // texture's aspect; the gradient list (its textures in the screen's variant) and the level's
  // gradient found in it by name; the picker and selection reset.
  void Rebuild(const std::vector<Texture*>& decalTextures, const std::vector<std::string>& gradients, bool landscape);

  Level& EditedLevel() const;
  // The selected decal, or null (a stale index is dropped).
  LevelDecal* Selected();

  // ---- Geometry ----
  FloatRect PickerSlot(int k) const;
  FloatRect GradientSlot(int k) const;
  // Template shown in slot k, null with no templates.
  const LevelDecal* PickerTemplate(int k) const;
  // The template of slot k at its own size, centred in the slot.
  FloatRect TemplateRect(int k) const;
  // The square a press picks slot k in: side = the larger of the template's sides.
  FloatRect PickerSquare(int k) const;
  int PickableSlots() const;
  bool OverPicker(Vec2 p) const;
  // The decal a release would add: the picked texture at its own size (texture pixels / 256),
  // centred on the pointer.
  LevelDecal PlaceNewDecal() const;

  // ---- Input ----
  void TouchDown(Vec2 p);
  void TouchMove(Vec2 p);
  // The end of every release: a picked template lands on the level unless it is over the picker.
  void DropPicked();
  void ScrollPicker(int step);
  void ScrollGradients(int step);
  void ChooseGradient(uint32_t index);
  // Platform virtual-key codes; false for keys the editor does not use.
  bool KeyDown(int virtualKey);
  // Exchanges the selected decal with its neighbour `step` away in drawing order, wrapping
  // around the ends; the selection follows it.
  void StepZOrder(int step);
  void DeleteSelected();

  // Picker slots, gradient slots and the red outlines (needs a renderer).
  void DrawPickers() const;
};

// How far right the board moves so that its frame keeps `gap` clear of the pickers, which end at
// `pickersRight`: nothing when it is clear already, and never so far that the frame comes nearer
// than `gap` to the window's right edge (`screenWidth`).
float BoardShiftClearOfPickers(const FloatRect& frame, float pickersRight, float screenWidth, float gap);
