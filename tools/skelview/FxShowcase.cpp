/*
 * Plays a fixed timeline of game effects on a board-sized grid without a running game.
 * RunFxShowcase sets the tile size and loads data, then builds a Stage with a 7x7 board and a
 * three-part goal panel, a fresh level and a current field. Each frame, Script fires the effects
 * due at that frame number, and animations and the effect host advance by kStep. The grid, effects
 * and effect layers 7 and 8 are then drawn before present ends the frame. Once the loop ends, the
 * globals pointed at the local panel and board are cleared again.
 */
#include "FxShowcase.h"

#include <vector>

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Font/Font.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Text/ScriptReader.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/core/model/ChipColors.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelGoalPanel.h"
#include "game/core/model/TileSize.h"
#include "game/core/loop/Frame.h"
#include "game/core/settings/SettingsStore.h"
#include "game/effects/AnimationNames.h"
#include "game/board/running/BoardFlights.h"
#include "game/effects/BoardEffects.h"
#include "game/effects/DiamondEffects.h"
#include "game/effects/GameFXHost.h"
#include "game/scenes/startup/GameLoader.h"

namespace {
// Frame length in milliseconds, passed to both update calls and stored as the global frame step.
constexpr float kStep = 16.0f;

// Screen-space layout shared by Script and DrawStage; tile is the game's tile size.
struct Stage {
  float w, h, tile;
  Vec2 origin;  // the board's top-left corner
  LevelGoalPanel panel;

  // Centre of a cell, with row growing downward. Cell (3, 3) sits 3.5 tiles right of and below
  // origin.
  Vec2 Cell(int row, int column) const {
    return {origin.x + (column + 0.5f) * tile, origin.y + (row + 0.5f) * tile};
  }
  FloatRect CellRect(int row, int column) const {
    Vec2 c = Cell(row, column);
    return {c.x - tile / 2, c.y - tile / 2, c.x + tile / 2, c.y + tile / 2};
  }
};

// Loads the three animation lists, then the fonts named in fonts.desc. The outline font is set
// only when that list is non-empty.
void LoadShowcaseData() {
  for (const char* list : {"game.ani", "common.ani", "characters.ani"}) LoadAnimationsFile(list);
  ScriptReader reader;
  std::vector<std::string> fonts;
  if (ReadLoaderDescription("fonts.desc", reader)) reader.GetStringList("Fonts", fonts);
  if (!fonts.empty()) {
    LoadFonts(fonts);
    SetOutlineFont(0, 1);
  }
}

// What happens at which frame.
void Script(int frame, const Stage& s) {
  // Frame numbers are absolute, so each case fires once and all other frames do nothing. The bomb
  // path started at frame 24 ends on cell (4, 3), the cell where frame 62's boom goes off.
  switch (frame) {
    case 1:
      AddFieldTextFX(u"+120", s.Cell(3, 3), 0);
      AddFieldTextFX(u"+60", s.Cell(5, 1), 2);
      break;
    case 4:
      for (int c = 0; c < 4; ++c) AddScoreFlyFX(30, 0, s.CellRect(6, c));
      break;
    case 8:
      for (int part = 0; part < 3; ++part) AddChipFlyFX(part, 0, s.CellRect(1 + part, 5), part, true, part);
      break;
    case 24: {
      std::vector<Vec2> path = {s.Cell(6, 6), s.Cell(2, 6), s.Cell(2, 1), s.Cell(4, 3)};
      AddBombFlyFX({4, 3}, 1, path, 600);
      AddBombBirthFX(s.Cell(6, 6));
      break;
    }
    case 62:
      AddBombBoomFX(s.Cell(4, 3));
      break;
    case 66: {
      Vec2 from = s.Cell(3, 3);
      for (Vec2 to : {s.Cell(3, 6), s.Cell(0, 3), s.Cell(6, 0), s.Cell(1, 5)}) AddLineExplosionFX(from, to);
      break;
    }
    // A row of six ordinary breaks, then one more on the last cell of the row, where the diamond
    // flight starts.
    case 90:
      for (int c = 0; c < 6; ++c) AddChipBreakFX(s.Cell(5, c), c);
      AddChipBreakFX(s.Cell(5, 6), 250);
      AddDiamondFlyFX(s.CellRect(5, 6), CurrentField->bounds);
      break;
    case 110:
      AddShopDiamondFlyFX(25);
      break;
    default:
      break;
  }
}

// Draws the 7x7 cell outlines untextured, then outlines the goal panel's three part rects.
void DrawStage(const Stage& s) {
  SetTexture(nullptr);
  Color grid(1, 1, 1, 0.25f), panel(1, 0.9f, 0.4f, 1);
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      FloatRect cell = s.CellRect(r, c);
      DrawRectFrame({cell.x0, cell.y0}, {cell.x1, cell.y1}, grid, 1.0f);
    }
  std::vector<FloatRect> parts;
  s.panel.GetPartRects(3, parts);
  for (const FloatRect& p : parts) DrawRectFrame({p.x0, p.y0}, {p.x1, p.y1}, panel, 3.0f);
}
}  // namespace

void RunFxShowcase(int frames, float width, float height, const std::function<bool(int frame)>& present) {
  TileSize = ComputeTileSizeFor((int)width, (int)height);
  LoadShowcaseData();
  Stage s{width, height, TileSize, {}, {}};
  // Centres the board horizontally and leaves half a tile under it: 7.5 tiles up from the bottom,
  // and 7 tiles tall.
  s.origin = {width / 2 - 3.5f * s.tile, height - 7.5f * s.tile};
  float pw = s.tile * 1.2f;
  std::vector<FloatRect> mounts;
  // Three mounts 1.2 tiles square, their centres 1.3 mount widths apart around the screen centre,
  // 0.2 tiles from the top.
  for (int i = 0; i < 3; ++i) {
    float x = width / 2 + (i - 1) * pw * 1.3f;
    mounts.push_back({x - pw / 2, s.tile * 0.2f, x + pw / 2, s.tile * 0.2f + pw});
  }
  s.panel.Place(std::move(mounts));
  // A fresh level in chain-task mode with three goal parts, one per mount.
  CurrentLevel = Level();
  CurrentLevel.mode = kModeChainTasks;
  CurrentLevel.goal.parts.resize(3);
  SetFlightGoalPanel(&s.panel);
  BaseField board;  // the diamonds' path runs along its lower edge
  board.bounds = {s.origin.x, s.origin.y, s.origin.x + 7 * s.tile, s.origin.y + 7 * s.tile};
  SetCurrentField(&board);
  ResetChipSlotOrder((unsigned)CurrentLevel.chipColourNames.size(), CurrentLevel.mode == kModeAlchemy);
  SetChipColorSubset({"1", "2", "3", "4", "5", "6"});
  frameStep = kStep;
  const Color background(0.16f, 0.3f, 0.21f, 1);
  // When present returns false the loop stops early, and the cleanup after it still runs.
  for (int frame = 0; frame < frames; ++frame) {
    Script(frame, s);
    UpdateAnimations(kStep);
    FXHostInstance.Update(kStep);
    MainRenderer->BeginFrame();
    MainRenderer->Clear(&background);
    DrawStage(s);
    DrawEffects();
    if (DiamondFieldAnimation && DiamondFieldAnimation->playing) DiamondFieldAnimation->Draw(false, Color(1, 1, 1, 1));
    DrawEffectLayer(7);
    DrawEffectLayer(8);
    if (!present(frame)) break;
  }
  FXHostInstance.DeleteAll();
  SetCurrentField(nullptr);
  SetFlightGoalPanel(nullptr);
  DestroyFonts();
}
