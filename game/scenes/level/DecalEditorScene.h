#pragma once
// The decal editor, a developer scene ("--level KEY --decal-editor"): the level's board as the
// in-game scene shows it, with a picker of decal textures and one of gradients beside it.
// Templates are dragged from the picker onto the level; a press selects the topmost decal opaque
// under the pointer, a drag moves it, A/Q scale it, F mirrors it, S/W move it down or up in the
// drawing order and Delete removes it; the arrows move the pickers. "de_save" writes the level's
// companion file into the save folder. Escape goes back to the board view of the same level,
// the edits kept until the level is loaded again.
#include <string>

#include "game/board/editor/DecalEditor.h"
#include "game/scenes/level/GameScene.h"

class Button;

class DecalEditorScene : public GameScene {
 public:
  static constexpr int kSceneId = 40;
  enum ControlId { kSaveButton = 1, kDecalsLeft, kDecalsRight, kGradientsLeft, kGradientsRight };
  static constexpr float kStatusTime = 3000.0f;  // ms the save result stays on screen

  DecalEditorScene();
  void Enter() override;
  void Leave(bool returningToParent) override;
  void Update() override;
  void Draw(const Color& tint) override;
  void OnTouchDown(float x, float y) override;
  void OnTouchMove(float x, float y) override;
  void OnTouchUp(float x, float y) override;
  bool OnBack() override;
  void OnKeyDown(int virtualKey) override;
  void LoadLayout(bool initial) override;
  // The board placed as the in-game scene places it, then moved right clear of the pickers.
  void ReloadLayout() override;
  // Where the pickers, their arrows and the save button end on the right.
  float PickersRight() const;
  void UpdateControls() override;

  // Writes the level's decals and gradient; the result is logged and shown.
  void Save();
  // The picker and gradient slots from the layout, the board centre from the board.
  void PlaceEditor();
  // The board's frame as drawn, which the notes keep clear of.
  FloatRect BoardFrame() const;

  DecalEditor editor;
  GUIElementRef<Button> saveButton;
  GUIElementRef<Button> decalsLeftButton;
  GUIElementRef<Button> decalsRightButton;
  GUIElementRef<Button> gradientsLeftButton;
  GUIElementRef<Button> gradientsRightButton;
  std::string status;          // "saved" or "save failed"
  float statusTimeLeft = 0.0f;  // ms
};

DecalEditorScene& GetDecalEditorScene();
