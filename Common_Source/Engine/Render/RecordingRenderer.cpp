/*
 * Each draw call keeps its own copy of the vertices (and indices) in `draws` and adds to the
 * global draw and triangle counters as a device draw would; deleting a texture only marks it as
 * having no GL name.
 */
#include "Engine/Render/RecordingRenderer.h"

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Texture/Texture.h"

namespace {
// Every draw that reaches this renderer is one device draw.
void Count(int triangles) {
  // Adds one draw per call even when it holds no whole triangle.
  DrawCallCount += 1;
  TriangleCount += (uint32_t)triangles;
}
}  // namespace

void RecordingRenderer::DeleteTexture(Texture* texture) {
  // Atlas textures keep their name; any other loses it, and nothing is freed.
  if (texture && !texture->atlas) texture->glName = kNoGLTexture;
}

uint8_t* RecordingRenderer::PackColor(uint8_t out[4], const Color* color) {
  PackColorBytes(out, *color);
  return out;
}

uint8_t* RecordingRenderer::SwapRedBlue(uint8_t out[4], const uint8_t in[4]) {
  // Copied through a temporary first, so `in` and `out` may be the same bytes.
  const uint8_t t[4] = {in[2], in[1], in[0], in[3]};
  for (int i = 0; i < 4; ++i) out[i] = t[i];
  return out;
}

void RecordingRenderer::DrawTriangleStrip(const Vertex* v, int count, int shaderId) {
  draws.push_back({Draw::kStrip, std::vector<Vertex>(v, v + count), {}, shaderId});
  // A strip of n vertices makes n - 2 triangles: 5 vertices count 3, and fewer than 3 count none.
  Count(count > 2 ? count - 2 : 0);
}

void RecordingRenderer::DrawIndexed(const Vertex* v, const uint16_t* indices, int vertexCount,
                                    int triangleCount, int shaderId) {
  // Three indices per triangle are copied: 4 triangles keep 12 indices.
  draws.push_back({Draw::kIndexed, std::vector<Vertex>(v, v + vertexCount),
                   std::vector<uint16_t>(indices, indices + triangleCount * 3), shaderId});
  Count(triangleCount);
}

void RecordingRenderer::DrawTriangles(const Vertex* v, int count, int shaderId) {
  draws.push_back({Draw::kTriangles, std::vector<Vertex>(v, v + count), {}, shaderId});
  // Truncates: 7 vertices count 2 triangles, though all 7 are kept in the draw.
  Count(count / 3);
}
