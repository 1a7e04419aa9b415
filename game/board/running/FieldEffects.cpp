// The match-3 board's effect seams in the game: blasts, chip breaks and diamond flights over the
// board effect functions.
#include <algorithm>
#include <cstdlib>

#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/running/FieldSeams.h"
#include "game/board/tiles/Tile.h"
#include "game/core/model/TileSize.h"
#include "game/effects/BoardEffects.h"
#include "game/effects/DiamondEffects.h"

namespace {
// The centre of a cell of the current match-3 board; false without one.
bool CellCentre(TileIdx cell, Vec2& out) {
  return CurrentField && CurrentField->CellCentre(cell, out);
}
}  // namespace

// A line blast explodes once towards each far end of its line; a bomb once towards each cell it
// takes around its source.
void GameFieldEvents::BlastFX(int kind, TileIdx source, const TileIdx* targets, int count) {
  Vec2 from;
  if (!CellCentre(source, from) || !targets) return;
  if (kind >= 4) {
    AddBombBoomFX(from);
    for (int i = 0; i < count; ++i) {
      Vec2 to;
      if (targets[i] != source && CellCentre(targets[i], to)) AddLineExplosionFX(from, to);
    }
    return;
  }
  // The farthest target in each of the eight directions from the source.
  TileIdx ends[8];
  int reach[8] = {};
  for (int i = 0; i < count; ++i) {
    const int dr = targets[i].row - source.row, dc = targets[i].column - source.column;
    if (dr == 0 && dc == 0) continue;
    const int direction = (dr > 0) - (dr < 0) + 1 + 3 * ((dc > 0) - (dc < 0) + 1);
    const int distance = std::max(std::abs(dr), std::abs(dc));
    const int slot = direction > 4 ? direction - 1 : direction;  // 4 is the source itself
    if (distance <= reach[slot]) continue;
    reach[slot] = distance;
    ends[slot] = targets[i];
  }
  for (int slot = 0; slot < 8; ++slot) {
    Vec2 to;
    if (reach[slot] > 0 && CellCentre(ends[slot], to)) AddLineExplosionFX(from, to);
  }
}

void GameFieldEvents::ChipBreakFX(TileIdx cell, int kind) {
  Vec2 at;
  if (CellCentre(cell, at)) AddChipBreakFX(at, kind);
}

void GameFieldEvents::DiamondFlight(TileIdx cell) {
  Vec2 at;
  if (!CellCentre(cell, at)) return;
  float h = TileSize / 2;
  AddDiamondFlyFX({at.x - h, at.y - h, at.x + h, at.y + h}, CurrentField->bounds);
}
