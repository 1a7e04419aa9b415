/*
 * These plain value types have public fields and no invariants. Vec2 is a point, Color holds 0..1
 * floats that are turned into bytes only when read, and FloatRect is given by its corners.
 * Equality is exact float comparison.
 */
#pragma once
// Small value types shared by every layer.
#include <cstdint>
#include <string>

using WChar = char16_t;
using WString = std::u16string;  // shown text is UTF-16 on every platform

struct Vec2 {
  float x = 0, y = 0;
  Vec2() = default;
  Vec2(float x_, float y_) : x(x_), y(y_) {}
  Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  Color() = default;
  Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  // Data files pack colours as 0xAARRGGBB.
  static Color FromARGB(uint32_t argb) {
    // For 0x80FF0000 this gives r = 1, g = 0, b = 0, a = 128/255, about 0.502.
    return {((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f,
            ((argb >> 24) & 255) / 255.0f};
  }
  uint8_t R8() const { return ToByte(r); }
  uint8_t G8() const { return ToByte(g); }
  uint8_t B8() const { return ToByte(b); }
  uint8_t A8() const { return ToByte(a); }
  // Out-of-range values are clamped and the rest truncated, so 0.5 gives 127, not 128.
  static uint8_t ToByte(float v) { return (uint8_t)(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f); }
  bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// A rectangle given by two corners.
struct FloatRect {
  // No corner order is kept: with x1 < x0, Width is negative and Contains is never true. Contains
  // includes every edge.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  FloatRect() = default;
  FloatRect(float a, float b, float c, float d) : x0(a), y0(b), x1(c), y1(d) {}
  float Width() const { return x1 - x0; }
  float Height() const { return y1 - y0; }
  Vec2 Center() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
  bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  bool operator==(const FloatRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};
