// A level file ("level001.lvl", scrambled) started as the board tools start one: through the
// store, with the shipped obstacles and balance values, then played for a few seconds without
// input. The same file read as an alchemy level too.
#include <cstdlib>

#include "Engine/Text/ScriptReader.h"
#include "FuzzStore.h"
#include "Platform/Random.h"
#include "game/board/DescObstacle.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/autoplay/HeadlessLevel.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzFolders({"obstacles.desc", "gameplay.desc"});
  LoadObstacleDescs(ScriptReader(FuzzDataText("obstacles.desc")));
  std::atexit(FreeObstacleDescs);
  LoadGameplayParams(ScriptReader(FuzzDataText("gameplay.desc")));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSaveFile("level001.lvl", data, size);
  GameSrand(1);
  for (bool expert : {false, true}) {
    CurrentLevel = Level{};
    HeadlessStart start;
    start.expert = expert;
    std::unique_ptr<PQField> field = StartHeadlessLevel("level001", start);
    for (int frame = 0; field && frame < 120 && field->IsPlaying(); ++frame) StepHeadless(1.0f / 30);
  }
  CurrentLevel = Level{};
  LoadAlchemyLevelFile("level001.lvl");
  return 0;
}
