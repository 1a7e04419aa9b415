// The match-3 board's effect seams in the game: blasts, chip breaks and diamond flights over the
// board effect functions.
#include "game/board/Board.h"
#include "game/board/FieldSeams.h"
#include "game/board/PQField.h"
#include "game/board/Tile.h"
#include "game/board/TileSize.h"
#include "game/effects/BoardEffects.h"
#include "game/effects/DiamondEffects.h"

namespace {
// The centre of a cell of the current match-3 board; false without one.
bool CellCentre(TileIdx cell, Vec2& out) {
  auto* field = dynamic_cast<PQField*>(CurrentField);
  const Tile* tile = field ? field->GetTile(cell) : nullptr;
  if (!tile) return false;
  out = tile->centre;
  return true;
}
}  // namespace

void GameFieldEvents::BlastFX(int kind, TileIdx source, const TileIdx* targets, int count) {
  Vec2 from;
  if (!CellCentre(source, from)) return;
  if (kind >= 4) AddBombBoomFX(from);
  for (int i = 0; i < count; ++i) {
    Vec2 to;
    if (targets && CellCentre(targets[i], to)) AddLineExplosionFX(from, to);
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
  AddDiamondFlyFX({at.x - h, at.y - h, at.x + h, at.y + h});
}
