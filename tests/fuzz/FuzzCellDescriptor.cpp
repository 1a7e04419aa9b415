// One "Field" row of cell descriptors, split and applied to tiles as a level's board does, with
// the shipped obstacles.
#include <cstdlib>
#include <string>

#include "Engine/Text/ScriptReader.h"
#include "FuzzStore.h"
#include "game/board/tiles/CellDescriptor.h"
#include "game/board/DescObstacle.h"
#include "game/board/level/Level.h"
#include "game/board/tiles/Tile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzFolders({"obstacles.desc"});
  LoadObstacleDescs(ScriptReader(FuzzDataText("obstacles.desc")));
  std::atexit(FreeObstacleDescs);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string row(reinterpret_cast<const char*>(data), size);
  Level level;
  level.ColourBag = {4, 2, 5};
  level.drops = {3, 107, 5};
  const float factor = size % 3 == 0 ? 0.5f : 1.0f;
  for (const std::string& cell : SplitFieldRow(row)) {
    Tile tile;
    ApplyCellDescriptor(tile, cell, level, ObstacleDescs(), factor);
  }
  return 0;
}
