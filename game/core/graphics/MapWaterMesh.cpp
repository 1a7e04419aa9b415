// The water grid and program parameters: plain arithmetic, no GL.
#include <algorithm>
#include <cmath>

#include "game/core/graphics/MapWater.h"

namespace {
// Keeps the index type (16 bits) valid for any window shape.
constexpr int kMaxGridSide = 200;
}  // namespace

// Returns an empty mesh for a zero, negative, NaN or infinite size. Otherwise the grid has 6
// cells' worth of vertices on its shorter side and proportionally more on the longer one. For
// 1920x1080 the aspect is 1.78, so columns = (int)10.67 = 10 and rows = 6. Every vertex gets the
// texture coordinate (0.7, 0.7).
MapWaterMesh BuildMapWaterMesh(float width, float height) {
  MapWaterMesh mesh;
  if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return mesh;
  const float aspect = width / height;
  int columns = 6, rows = 6;
  if (aspect > 1.0f) columns = (int)(aspect * 6.0f);
  else rows = (int)(6.0f / aspect);
  // At least 2 per side keeps the steps' divisor nonzero. At most 200 keeps 200 * 200 = 40000
  // vertex indices inside uint16_t.
  columns = std::min(std::max(columns, 2), kMaxGridSide);
  rows = std::min(std::max(rows, 2), kMaxGridSide);
  // The margin is taken from the width on both axes. For 1920x1080 it is 384, so stepX = 2688 / 9
  // = 298.7 and stepY = 1848 / 5 = 369.6.
  const float margin = 0.2f * width;
  const float stepX = (width + 2 * margin) / (float)(columns - 1);
  const float stepY = (height + 2 * margin) / (float)(rows - 1);
  mesh.columns = columns;
  mesh.rows = rows;
  mesh.vertices.reserve((size_t)columns * rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) mesh.vertices.push_back({-margin + c * stepX, -margin + r * stepY, 0.7f, 0.7f});
  mesh.indices.reserve((size_t)6 * (columns - 1) * (rows - 1));
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < columns; ++c) {
      // `a` is the vertex below `b` in the next row. The cell becomes triangles (a, b, b+1) and
      // (b+1, a+1, a).
      const uint16_t a = (uint16_t)((r + 1) * columns + c), b = (uint16_t)(r * columns + c);
      for (uint16_t i : {a, b, (uint16_t)(b + 1), (uint16_t)(b + 1), (uint16_t)(a + 1), a}) mesh.indices.push_back(i);
    }
  return mesh;
}

MapWaterMesh BuildMapWaterCover(float width, float height) {
  MapWaterMesh mesh = BuildMapWaterMesh(width, height);
  if (mesh.vertices.empty()) return mesh;
  // The screen is the triangle's corner; a larger triangle would be cut by the rasterizer's
  // clipping into several, their edges on screen.
  const float u = mesh.vertices.front().u, v = mesh.vertices.front().v;
  // The grid's columns and rows are kept in the mesh for ComputeMapWaterParams. Only its vertices
  // and indices are replaced by this single triangle.
  mesh.vertices = {{-16, -16, u, v}, {3 * width + 32, -16, u, v}, {-16, 3 * height + 32, u, v}};
  mesh.indices = {0, 1, 2};
  return mesh;
}

// The swarm offset follows the scroll fully and the bottom at 0.6 of it: a scroll of 2 gives -2
// and -1.2. The scales are per pixel, e.g. 10 columns over 1920 pixels gives 0.0052.
MapWaterParams ComputeMapWaterParams(int columns, int rows, float width, float height, float scroll, float alpha) {
  MapWaterParams p;
  p.g_Swarm[0] = 0;
  p.g_Swarm[1] = -scroll;
  p.g_Swarm[2] = (float)columns / width;
  p.g_Swarm[3] = (float)rows / height;
  p.g_Bottom[0] = 0;
  p.g_Bottom[1] = -0.6f * scroll;
  p.g_Bottom[2] = 1.0f / width;
  p.g_Bottom[3] = 1.0f / height;
  p.g_Alpha = alpha;
  return p;
}

