#pragma once
// Loader calls into modules that are still thin: fonts, scene layouts, animation lists, the map
// descriptions, comics and the product list.
#include <string>
#include <vector>

namespace loader_hooks {
int MaxTextureSize();
void LoadFonts(const std::vector<std::string>& fonts);
void LoadMapStages();
void LoadAllSceneLayouts();
void SetSkeletonAtlasScale(float scale);
void LoadAnimationsFile(const std::string& fileName);
void LoadMapDescriptions();
void LoadComicsPages();
}  // namespace loader_hooks

// Number of products of the product list (none until the shop lands).
size_t ProductCount();
