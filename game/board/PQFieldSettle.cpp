// Resolving a chain and settling the board, as simple as they can be until the falls, the
// destruction rules, the bonuses and the collected items take over: a destroyed cell empties,
// the settle fills every free empty cell in place from the level's colour bag.
#include "game/board/Level.h"
#include "game/board/PQField.h"

bool PQField::CanSlideDiagonally() const { return false; }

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

void PQField::RunDestructionCountdown(float dt) {
  for (Tile& tile : tiles) {
    if (tile.destroyDelay == kDelayUnset) continue;
    tile.destroyDelay -= dt;
    if (tile.destroyDelay > 0) continue;
    tile.destroyDelay = kDelayUnset;
    if (tile.IsItem() || tile.IsOutside()) continue;  // items stay in the chain's path
    tile.kind = kKindEmpty;
    tile.bonusBits = tile.redirectBits = 0;
    tile.mayFireAlone = 0;
  }
}

void PQField::SettleBoard() {
  ClearChainMarks(false);
  for (Tile& tile : tiles)
    if (tile.kind == kKindEmpty && !tile.obstacle) {
      tile.kind = CurrentLevel.NextBagColour();
      tile.fell = 1;
    }
}

void PQField::CollectItems() {
  Level& level = CurrentLevel;
  for (int c = 0; c < kBoardSize; ++c)
    for (int r = kBoardSize - 1; r >= 0; --r) {
      Tile& t = *GetTile(r, c);
      if (t.IsOutside()) continue;
      if (t.IsItem()) {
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
    if (tile.kind == tile.view->kind) continue;
    tile.path.points.clear();
    tile.view->SetLook(tile.kind, tile.redirectBits ? tile.redirectBits : tile.bonusBits);
    tile.view->SetScale(tile.scale);
    tile.view->PlayLook(kLookStand, true);
  }
}
