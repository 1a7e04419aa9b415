/*
 * Forwards the loader's calls to engine and scene functions and adds fixed arguments: 8192 for the
 * device's texture size query, the outline font after the fonts load, and fixed description file
 * names for the map decals, the level icons and the comics.
 */
#include "game/scenes/startup/LoaderHooks.h"

#include "Engine/Font/Font.h"
#include "Engine/Render/DeviceLimits.h"
#include "Engine/Anim/AnimationPool.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/effects/AnimationNames.h"
#include "game/scenes/startup/ComicsScene.h"
#include "game/scenes/map/MapScene.h"

namespace loader_hooks {
int MaxTextureSize() { return QueryMaxTextureSize(8192); }
void LoadFonts(const std::vector<std::string>& fonts) {
  ::LoadFonts(fonts);
  // Runs only after ::LoadFonts has read the list it was given.
  SetOutlineFont(0, 1);
}
void LoadMapStages() {
  // Runs on the map scene in this order: stage files are discovered first, then missing layout
  // groups are dropped.
  DiscoverMapStageFiles(*MapScene());
  DropMissingLayoutGroups(*MapScene());
}
void LoadAllSceneLayouts() { ::LoadAllSceneLayouts(); }
void SetSkeletonAtlasScale(float scale) { SkeletonAtlasScale = scale; }
void LoadAnimationsFile(const std::string& fileName) { ::LoadAnimationsFile(fileName); }
void LoadMapDescriptions() {
  // Each list is cleared before its file is read.
  ClearMapDrawableDescs();
  LoadMapDrawableDescs("mapdecals.desc");
  ClearMapLevelIcons();
  LoadMapLevelIcons("maplevelicons.desc");
}
void LoadComicsPages() { ::LoadComicsPages("comics.desc"); }
}  // namespace loader_hooks

// Always zero, so anything sized by the product count gets no entries.
size_t ProductCount() { return 0; }
