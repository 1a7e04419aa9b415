// The views after a settle.
#include "game/board/match3/PQField.h"

// Rebuilds only the tiles whose view no longer shows the tile's kind; every other tile keeps its
// current look and animation.
void PQField::RefreshChangedViews() {
  for (Tile& tile : tiles) {
    if (tile.kind == tile.view->kind) continue;
    tile.path.points.clear();
    // A nonzero redirect bit set takes precedence over the bonus bits in the new look.
    tile.view->SetLook(tile.kind, tile.redirectBits ? tile.redirectBits : tile.bonusBits);
    tile.view->SetScale(tile.scale);
    tile.view->PlayLook(kLookStand, true);
  }
}
