/*
 * Game-side loader hooks with empty bodies, except that the texture size limit is asked of the
 * device, and a product count of zero.
 */
#include "game/scenes/LoaderHooks.h"

#include "Engine/Render/DeviceLimits.h"

namespace loader_hooks {
// 8192 is the value handed to QueryMaxTextureSize.
int MaxTextureSize() { return QueryMaxTextureSize(8192); }
void LoadFonts(const std::vector<std::string>&) {}
void LoadMapStages() {}
void LoadAllSceneLayouts() {}
void SetSkeletonAtlasScale(float) {}
void LoadAnimationsFile(const std::string&) {}
void LoadMapDescriptions() {}
void LoadComicsPages() {}
}  // namespace loader_hooks

size_t ProductCount() { return 0; }
