/*
 * Loads and releases the map water's textures, kept in the shared mapWater state: the water, the
 * bottom and the numbered swarm frames named "00_swarm1_00.png", "00_swarm1_01.png" and so on.
 */
#include "game/core/graphics/MapWater.h"

#include <cstdio>

#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "Engine/Texture/TextureServices.h"

MapWaterState mapWater;

void LoadMapWaterTextures() {
  mapWater.water = RequireTexture("mapwater_water.png");
  mapWater.bottom = RequireTexture("mapwater_bottom.png");
  for (int i = 0; i < kMapWaterSwarmFrames; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "00_swarm1_%02d.png", i);
    mapWater.swarm[i] = RequireTexture(name);
  }
  ForgetMapWaterMesh();
  UploadMapWaterTextures();
}

void ReleaseMapWaterTextures() {
  auto release = [](Texture* t) {
    if (t && !t->atlas && t->glName != kNoGLTexture) {
      GetTextureServices().DeleteTexture(t);
      t->glName = kNoGLTexture;
    }
  };
  release(mapWater.water);
  release(mapWater.bottom);
  for (Texture* t : mapWater.swarm) release(t);
  // Swapping with an empty vector frees the swarm files' bytes, which clear alone would leave
  // allocated.
  for (auto& bytes : mapWater.swarmFiles) std::vector<uint8_t>().swap(bytes);
  mapWater.swarmShown = -1;
}
