// Items at the column bottoms, as they stand until the collected items take over, and the views
// after a settle.
#include "game/board/Level.h"
#include "game/board/PQField.h"

// Each column is scanned upward from its last row, past outside cells. Only the first inside cell
// decides, so an item above a chip is not counted.
bool PQField::ItemAtColumnBottom() const {
  for (int c = 0; c < kBoardSize; ++c)
    for (int r = kBoardSize - 1; r >= 0; --r) {
      const Tile& t = *GetTile(r, c);
      if (t.IsOutside()) continue;
      if (t.IsItem()) return true;
      break;
    }
  return false;
}

void PQField::CollectItems() {
  Level& level = CurrentLevel;
  for (int c = 0; c < kBoardSize; ++c)
    for (int r = kBoardSize - 1; r >= 0; --r) {
      Tile& t = *GetTile(r, c);
      if (t.IsOutside()) continue;
      if (t.IsItem()) {
        // The first drops entry equal to the item's code gets 100 added, which marks it collected.
        // Duplicate codes are therefore collected one at a time.
        const int32_t onBoard = t.kind - kKindItem + 100;
        for (int32_t& drop : level.drops)
          if (drop == onBoard) {
            drop += 100;  // collected
            break;
          }
        t.kind = kKindEmpty;
      }
      break;
    }
}

void PQField::RefreshChangedViews() {
  for (Tile& tile : tiles) {
    // Only tiles whose view shows another kind are rebuilt, and nonzero redirect bits win over the
    // bonus bits.
    if (tile.kind == tile.view->kind) continue;
    tile.path.points.clear();
    tile.view->SetLook(tile.kind, tile.redirectBits ? tile.redirectBits : tile.bonusBits);
    tile.view->SetScale(tile.scale);
    tile.view->PlayLook(kLookStand, true);
  }
}
