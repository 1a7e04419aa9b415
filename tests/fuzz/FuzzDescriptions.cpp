// The description files the loader reads at start, each through its own reader: the first byte
// picks the file, the rest is its plain text, written scrambled as the data build writes it.
// Each reader starts from empty tables, as at start; what the game frees at exit is freed after
// each input, so a leak shows at once.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Text/ScriptReader.h"
#include "FuzzStore.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/board/autoplay/AutoTest.h"
#include "game/board/DescObstacle.h"
#include "game/board/level/GameDescTables.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/LevelPack.h"
#include "game/meta/AchievementRegistry.h"
#include "game/meta/Offers.h"
#include "game/online/CrossPromo.h"
#include "game/scenes/startup/ComicsScene.h"
#include "game/scenes/startup/GameLoader.h"
#include "game/scenes/map/MapAvatars.h"
#include "game/scenes/map/MapDrawables.h"

namespace {

ScriptReader Read(const char* name) {
  ScriptReader reader;
  ReadLoaderDescription(name, reader);
  return reader;
}

struct Reader {
  const char* file;
  void (*read)(const char* file);
};

// The seeds (tools/fuzz-run.sh) follow this order.
const Reader kReaders[] = {
    {"levelpacks.desc", [](const char* f) { ClearLevelPacks(), LoadLevelPacks(Read(f)); }},
    {"gameplay.desc", [](const char* f) { ResetGameplayParams(), LoadGameplayParams(Read(f)); }},
    {"offers.desc", [](const char* f) { LoadOffers(Read(f)), ReleaseOffers(); }},
    {"animations.desc", [](const char* f) { LoadGameDescLists(Read(f)); }},
    {"obstacles.desc", [](const char* f) { LoadObstacleDescs(Read(f)), FreeObstacleDescs(); }},
    {"crosspromo.desc", [](const char* f) { LoadCrossPromoDesc(Read(f)), ReleaseCrossPromo(); }},
    {"autotests.desc", [](const char* f) { AutoTests.clear(), LoadAutoTests(f); }},
    {"elements.desc",
     [](const char* f) {
       ClearAlchemyTables();
       std::vector<std::string> names;
       Read(f).GetStringList("Elements", names);
       for (size_t i = 0; i < names.size() && i < 43; ++i) RegisterAlchemyElement((int)i, names[i]);
     }},
    {"reactions.desc", [](const char* f) { ClearAlchemyTables(), LoadAlchemyDesc(f); }},
    {"alchemylevels.desc", [](const char* f) { ClearAlchemyTables(), LoadAlchemyDesc(f); }},
    {"bezier.desc", [](const char* f) { ClearAlchemyTables(), LoadAlchemyDesc(f); }},
    {"ad.desc", [](const char*) { CreateAchievements(); }},
    {"mapdecals.desc", [](const char* f) { ClearMapDrawableDescs(), LoadMapDrawableDescs(f); }},
    {"maplevelicons.desc",
     [](const char* f) {
       ClearMapLevelIcons();
       LoadMapLevelIcons(f);
       for (const MapLevelIcon& icon : std::vector<MapLevelIcon>(MapLevelIcons())) {
         StartLevelIconReveal(icon.level, false);
         for (int i = 0; i < 20; ++i) UpdateLevelIconReveal(0.5f);
       }
     }},
    {"comics.desc", [](const char* f) { ComicsPages().clear(), LoadComicsPages(std::string(f)); }},
};
constexpr size_t kReaderCount = sizeof(kReaders) / sizeof(kReaders[0]);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzFolders();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Reader& r = kReaders[data[0] % kReaderCount];
  FuzzSaveFile(r.file, data + 1, size - 1);
  r.read(r.file);
  return 0;
}
