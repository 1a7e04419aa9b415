#pragma once
// A floating-point RGBA canvas (premultiplied alpha) and the shapes the recipes draw on it.
// Shapes are signed distance functions in recipe units; a canvas may be rendered at a scale
// (the cursor is drawn once per size), so distances are turned into pixels before the
// anti-aliased coverage is taken.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct RGBA {
  float r = 0, g = 0, b = 0, a = 0;  // straight (not premultiplied), 0..1
};

// "#rrggbb" or "#rrggbbaa"; false for anything else.
bool ParseColor(const std::string& text, RGBA& out);
RGBA Mix(const RGBA& a, const RGBA& b, float t);
RGBA Lighter(const RGBA& c, float amount);  // towards white
RGBA Darker(const RGBA& c, float amount);   // towards black

// What a shape is filled with: a flat colour or a two-stop gradient.
struct Paint {
  enum Kind { Solid, Linear, Radial } kind = Solid;
  RGBA c0, c1;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // linear: from (x0,y0) to (x1,y1); radial: centre (x0,y0), radius x1
  RGBA At(float x, float y) const;
};
// "#color", "linear:x0,y0,x1,y1:#c0:#c1" or "radial:cx,cy,r:#c0:#c1".
bool ParsePaint(const std::string& text, Paint& out);

struct Box {
  float x0, y0, x1, y1;
};

class Canvas {
 public:
  Canvas(int width, int height, float scale);
  int Width() const { return width_; }
  int Height() const { return height_; }
  float Scale() const { return scale_; }

  void FillAll(const Paint& paint);
  // Draws a shape given by its signed distance (recipe units, negative inside) over a box (recipe
  // units). `soft` widens the edge fade (recipe units; 0 = one pixel); `stroke` > 0 draws only a
  // band of that width centred on the edge.
  void DrawShape(const std::function<float(float, float)>& distance, const Box& box, const Paint& paint,
                 float soft = 0, float stroke = 0, float opacity = 1);
  // Composites a coverage mask (0..1, `maskW` x `maskH` pixels, placed at pixel `left`,`top`).
  void DrawMask(const std::vector<float>& mask, int maskW, int maskH, int left, int top, const Paint& paint,
                float opacity = 1);
  // Adds deterministic noise of the given strength (breaks up gradient banding in JPEGs).
  void Grain(float amount, uint32_t seed);
  // Darkens the corners.
  void Vignette(float amount);

  // 8-bit straight RGBA, rows top to bottom.
  std::vector<uint8_t> ToRGBA8() const;

 private:
  void Blend(int x, int y, const RGBA& c, float coverage);
  int width_, height_;
  float scale_;
  std::vector<float> px_;  // premultiplied RGBA
};

// Signed distances, in the units of their arguments.
float SdRoundRect(float px, float py, float cx, float cy, float hw, float hh, float radius);
float SdEllipse(float px, float py, float cx, float cy, float rx, float ry);
float SdCapsule(float px, float py, float ax, float ay, float bx, float by, float radius);
// A closed polygon of points (x0, y0, x1, y1, ...), signed by the even-odd rule.
float SdPolygon(float px, float py, const std::vector<float>& xy);
// A pointed leaf (two circular arcs) from a to b, `width` across at its middle.
float SdLeaf(float px, float py, float ax, float ay, float bx, float by, float width);
