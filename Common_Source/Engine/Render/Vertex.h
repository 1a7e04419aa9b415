#pragma once
// One vertex of a drawn batch, laid out as the vertex buffer expects it.
#include <cstdint>

struct Vertex {
  float x = 0, y = 0, z = 0;        // bytes 0..11
  uint8_t r = 0, g = 0, b = 0, a = 0;  // byte 12; the shaders receive 0..255
  float u = 0, v = 0;               // bytes 16..23
};
static_assert(sizeof(Vertex) == 24, "vertex layout is shared with the GL attribute set-up");
