#pragma once
// The engine's wrapper of a skeleton's ".atlas" file: finds the file through the store, parses it
// with the skeletal runtime (page images resolve to registered textures) and can release the page
// textures on the device.
#include <string>

struct skAtlas;

// Program-wide text tried between the name and ".atlas" first; empty by default.
extern std::string SkeletonAtlasVariant;

class SkeletonAtlas {
 public:
  explicit SkeletonAtlas(const std::string& name);
  ~SkeletonAtlas();
  SkeletonAtlas(const SkeletonAtlas&) = delete;
  SkeletonAtlas& operator=(const SkeletonAtlas&) = delete;

  // Gives every loaded page texture back to the device; the records reload on next use.
  void ReleaseTextures();
  // Its page textures not on the device go to the background worker to decode (PrefetchTexture).
  void PrefetchTextures();

  std::string name;
  skAtlas* atlas = nullptr;  // owned; null when no file was found
};

// Lets the skeletal runtime resolve atlas page names with FindTexture.
void InstallSkeletonAtlasTextureLookup();
