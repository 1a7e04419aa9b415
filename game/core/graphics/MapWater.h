#pragma once
// The level map's animated water: a full-screen grid drawn with its own program ("water_low")
// over three textures (water surface, sea bottom, one frame of a 30-frame swarm), scrolled with
// the map at two rates.
#include <array>
#include <cstdint>
#include <vector>

#include "Engine/Render/Shader.h"
#include "Platform/Types.h"

struct Texture;

struct MapWaterVertex {
  float x, y, u, v;
};

struct MapWaterMesh {
  int columns = 0, rows = 0;
  std::vector<MapWaterVertex> vertices;
  std::vector<uint16_t> indices;
};

// The grid for a screen of width x height; empty for a degenerate size.
MapWaterMesh BuildMapWaterMesh(float width, float height);
// What is drawn: the grid's columns and rows (they scale the swarm) with one triangle over all of
// the grid in place of its quads. The water's colour depends on the pixel's position only, and the
// software rasterizer shades a 4x4 block cut by an edge once for each triangle touching it.
MapWaterMesh BuildMapWaterCover(float width, float height);

struct MapWaterParams {
  float g_Swarm[4] = {0, 0, 0, 0};
  float g_Bottom[4] = {0, 0, 0, 0};
  float g_Alpha = 0;
};
// The program's parameters for a grid, screen size, scroll value and colour alpha.
MapWaterParams ComputeMapWaterParams(int columns, int rows, float width, float height, float scroll, float alpha);

class MapWaterShader : public GLShaderImpl {
 public:
  void Bind() override;
  void* GetParams() override { return &params; }
  void BindAttributes() override;
  void GetUniformLocations() override;

  MapWaterParams params;
  int32_t swarmTextureLocation = -1, bottomTextureLocation = -1, waterTextureLocation = -1;
  int32_t bottomLocation = -1, swarmLocation = -1, alphaLocation = -1;
};

constexpr int kMapWaterSwarmFrames = 30;

struct MapWaterState {
  Texture* water = nullptr;
  Texture* bottom = nullptr;
  std::array<Texture*, kMapWaterSwarmFrames> swarm{};
  int swarmFrame = 0;  // 0..29, advanced by the map scene
  // Only frame 0's texture is made; it takes each frame's pixels, decoded from the file bytes kept
  // here, when that frame is drawn (30 textures would hold 2 MB, the files 40 KB).
  std::array<std::vector<uint8_t>, kMapWaterSwarmFrames> swarmFiles{};
  int swarmShown = -1;  // the frame whose pixels frame 0's texture holds; -1 = none
  int columns = 0, rows = 0;
  uint32_t vertexBuffer = 0, indexBuffer = 0;  // 0 = not built
};
extern MapWaterState mapWater;

// Lets the shader host create the "water_low" program; call before the shaders load.
void RegisterMapWaterShader();
void LoadMapWaterTextures();
// Deletes the mesh buffers; the next draw builds the grid again from the screen size.
void ForgetMapWaterMesh();
void UploadMapWaterTextures();
// The water's pictures one at a time, for a loader that spreads them over frames: i from 0 to
// MapWaterTextureCount() - 1. Returns the texture (null for a missing one).
constexpr int MapWaterTextureCount() { return 2 + kMapWaterSwarmFrames; }
Texture* MapWaterTexture(int i);
void UploadMapWaterTexture(int i);
void ReleaseMapWaterTextures();
// `unused` is accepted for the callers' sake; the water does not read it.
void DrawMapWater(const Color& color, float unused, float scroll);
// The water drawn once in a corner of the screen, before a frame clears it: the software
// rasterizer builds the code for the program's first draw then (several ms), not in the map's
// first frame. Needs its textures on the device.
void WarmMapWater();
