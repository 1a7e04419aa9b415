/*
 * Renders recipe pictures into a float RGBA buffer kept in premultiplied form, and parses the
 * colour and paint strings recipes use. FillAll, DrawShape and DrawMask evaluate a Paint at each
 * pixel centre converted to recipe units (pixel / scale) and pass the result to Blend, which
 * composites source-over. Grain and Vignette post-process the buffer, and ToRGBA8 converts it back
 * to straight 8-bit values. The Sd* functions return signed distances, negative inside, which
 * DrawShape turns into anti-aliased coverage.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Every comma-separated token must be consumed entirely by strtof, so "1,,2", a trailing comma and
// empty text all fail.
bool ParseFloats(const std::string& text, std::vector<float>& out) {
  out.clear();
  size_t p = 0;
  while (p <= text.size()) {
    size_t q = text.find(',', p);
    std::string tok = text.substr(p, q == std::string::npos ? std::string::npos : q - p);
    char* end = nullptr;
    float v = std::strtof(tok.c_str(), &end);
    if (tok.empty() || *end != '\0') return false;
    out.push_back(v);
    if (q == std::string::npos) break;
    p = q + 1;
  }
  return true;
}

// Empty parts are kept: "a::b" gives three parts, and text with no colon gives one.
std::vector<std::string> SplitColon(const std::string& text) {
  std::vector<std::string> parts;
  size_t p = 0;
  for (;;) {
    size_t q = text.find(':', p);
    parts.push_back(text.substr(p, q == std::string::npos ? std::string::npos : q - p));
    if (q == std::string::npos) break;
    p = q + 1;
  }
  return parts;
}
}  // namespace

bool ParseColor(const std::string& text, RGBA& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  int v[4] = {0, 0, 0, 255};
  // Hex digit pairs start at index 1 and fill v in order. For "#ff8000" this gives 255, 128, 0,
  // and alpha keeps its default of 255 unless a fourth pair is present.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int hi = Hex(text[i + 1]), lo = Hex(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    v[i / 2] = hi * 16 + lo;
  }
  out = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
  return true;
}

RGBA Mix(const RGBA& a, const RGBA& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
RGBA Lighter(const RGBA& c, float amount) {
  // The white target carries the colour's own alpha, so lightening changes only r, g and b. Darker
  // does the same with black.
  RGBA w{1, 1, 1, c.a};
  return Mix(c, w, amount);
}
RGBA Darker(const RGBA& c, float amount) {
  RGBA k{0, 0, 0, c.a};
  return Mix(c, k, amount);
}

RGBA Paint::At(float x, float y) const {
  switch (kind) {
    case Solid:
      return c0;
    case Linear: {
      float dx = x1 - x0, dy = y1 - y0;
      float len2 = dx * dx + dy * dy;
      // t is the point's projection onto the gradient axis as a fraction of the axis length. With
      // the axis from x 0 to 10, x = 5 gives t = 0.5. A zero-length axis gives c0.
      float t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
      return Mix(c0, c1, Clamp01(t));
    }
    case Radial: {
      float d = std::hypot(x - x0, y - y0);
      // A radius of 0 or less gives t = 1, so the whole paint is c1.
      return Mix(c0, c1, Clamp01(x1 > 0 ? d / x1 : 1));
    }
  }
  return c0;
}

bool ParsePaint(const std::string& text, Paint& out) {
  if (!text.empty() && text[0] == '#') {
    out.kind = Paint::Solid;
    return ParseColor(text, out.c0);
  }
  // Gradients need exactly four colon parts. When false is returned, `out` may already hold the
  // parsed colours.
  std::vector<std::string> parts = SplitColon(text);
  if (parts.size() != 4) return false;
  std::vector<float> nums;
  if (!ParseFloats(parts[1], nums)) return false;
  if (!ParseColor(parts[2], out.c0) || !ParseColor(parts[3], out.c1)) return false;
  if (parts[0] == "linear" && nums.size() == 4) {
    out.kind = Paint::Linear;
    out.x0 = nums[0], out.y0 = nums[1], out.x1 = nums[2], out.y1 = nums[3];
    return true;
  }
  if (parts[0] == "radial" && nums.size() == 3) {
    out.kind = Paint::Radial;
    out.x0 = nums[0], out.y0 = nums[1], out.x1 = nums[2];
    return true;
  }
  return false;
}

Canvas::Canvas(int width, int height, float scale)
    : width_(width), height_(height), scale_(scale), px_((size_t)width * height * 4, 0.f) {}

// This is source-over onto premultiplied pixels. The colour is premultiplied here by its alpha
// times coverage, so a = 0.5 over an opaque pixel keeps the alpha at 1.
void Canvas::Blend(int x, int y, const RGBA& c, float coverage) {
  float a = c.a * coverage;
  if (a <= 0) return;
  float* d = &px_[((size_t)y * width_ + x) * 4];
  float k = 1 - a;
  d[0] = c.r * a + d[0] * k;
  d[1] = c.g * a + d[1] * k;
  d[2] = c.b * a + d[2] * k;
  d[3] = a + d[3] * k;
}

void Canvas::FillAll(const Paint& paint) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) Blend(x, y, paint.At((x + 0.5f) / scale_, (y + 0.5f) / scale_), 1);
}

void Canvas::DrawShape(const std::function<float(float, float)>& distance, const Box& box, const Paint& paint,
                       float soft, float stroke, float opacity) {
  // The box is grown by the fade, the stroke and two pixels (in recipe units) so the edge ramp is
  // never cut off; the +1 on the far sides covers the pixel that ceil lands on.
  float margin = soft + stroke + 2 / scale_;
  int x0 = std::max(0, (int)std::floor((box.x0 - margin) * scale_));
  int y0 = std::max(0, (int)std::floor((box.y0 - margin) * scale_));
  int x1 = std::min(width_, (int)std::ceil((box.x1 + margin) * scale_) + 1);
  int y1 = std::min(height_, (int)std::ceil((box.y1 + margin) * scale_) + 1);
  // This is the width of the edge ramp in pixels, never below one pixel.
  float fade = std::max(1.f, soft * scale_);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      float qx = (x + 0.5f) / scale_, qy = (y + 0.5f) / scale_;
      float d = distance(qx, qy);
      // With a stroke, the distance is measured to a band of that width centred on the outline
      // instead of to the filled shape.
      if (stroke > 0) d = std::fabs(d) - stroke * 0.5f;
      // Coverage is 0.5 exactly on the edge. With fade 1, a pixel centre 0.5 px inside gives 1 and
      // one 0.5 px outside gives 0. With soft 2 at scale 2, fade is 4 and the ramp spans ±2 px.
      float cov = Clamp01(0.5f - d * scale_ / fade) * opacity;
      if (cov > 0) Blend(x, y, paint.At(qx, qy), cov);
    }
}

// The mask is in canvas pixels and is not scaled; mask cells that fall off the canvas are skipped.
void Canvas::DrawMask(const std::vector<float>& mask, int maskW, int maskH, int left, int top, const Paint& paint,
                      float opacity) {
  for (int my = 0; my < maskH; ++my) {
    int y = top + my;
    if (y < 0 || y >= height_) continue;
    for (int mx = 0; mx < maskW; ++mx) {
      int x = left + mx;
      if (x < 0 || x >= width_) continue;
      float cov = mask[(size_t)my * maskW + mx] * opacity;
      if (cov > 0) Blend(x, y, paint.At((x + 0.5f) / scale_, (y + 0.5f) / scale_), cov);
    }
  }
}

void Canvas::Grain(float amount, uint32_t seed) {
  // This is an xorshift32 stream, which never leaves zero, so a seed of 0 is replaced by 1. The
  // same seed always gives the same noise.
  uint32_t s = seed ? seed : 1;
  for (size_t i = 0; i < px_.size(); i += 4) {
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    float n = ((s & 0xFFFF) / 65535.f - 0.5f) * amount;
    // The noise is scaled by the pixel's alpha and clamped to 0..alpha so the colour stays a valid
    // premultiplied value; transparent pixels are left unchanged.
    for (int c = 0; c < 3; ++c) px_[i + c] = std::max(0.f, std::min(px_[i + 3], px_[i + c] + n * px_[i + 3]));
  }
}

void Canvas::Vignette(float amount) {
  float cx = width_ * 0.5f, cy = height_ * 0.5f, rmax = std::hypot(cx, cy);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      float r = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / rmax;
      // r is 0 at the centre and 1 at a corner, so the corners are scaled by 1 - amount and the
      // centre not at all. Only the colour channels are scaled, which in premultiplied form
      // darkens without changing coverage.
      float k = 1 - amount * r * r;
      float* d = &px_[((size_t)y * width_ + x) * 4];
      for (int c = 0; c < 3; ++c) d[c] *= k;
    }
}

std::vector<uint8_t> Canvas::ToRGBA8() const {
  std::vector<uint8_t> out(px_.size());
  for (size_t i = 0; i < px_.size(); i += 4) {
    float a = px_[i + 3];
    for (int c = 0; c < 3; ++c) {
      // Dividing by alpha undoes the premultiplication; fully transparent pixels come out black.
      float v = a > 0 ? px_[i + c] / a : 0;
      out[i + c] = (uint8_t)std::lround(Clamp01(v) * 255);
    }
    out[i + 3] = (uint8_t)std::lround(Clamp01(a) * 255);
  }
  return out;
}

float SdRoundRect(float px, float py, float cx, float cy, float hw, float hh, float radius) {
  // The radius is capped at the smaller half-size, so a radius too large for the box turns the
  // short ends into full semicircles.
  radius = std::min(radius, std::min(hw, hh));
  float qx = std::fabs(px - cx) - hw + radius, qy = std::fabs(py - cy) - hh + radius;
  float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
  return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.f) - radius;
}

float SdEllipse(float px, float py, float cx, float cy, float rx, float ry) {
  // Scaled circle distance: exact on the outline, close enough near it for anti-aliasing.
  float nx = (px - cx) / rx, ny = (py - cy) / ry;
  float len = std::hypot(nx, ny);
  // At the centre the distance is approximated by the smaller radius, which avoids dividing by
  // zero.
  if (len < 1e-6f) return -std::min(rx, ry);
  float gx = nx / rx, gy = ny / ry;  // gradient of len, up to the factor 1/len
  float grad = std::hypot(gx, gy) / len;
  // This is the first-order distance, the field value divided by its gradient length; the gradient
  // has a floor so it never divides by zero.
  return (len - 1) / std::max(grad, 1e-6f);
}

float SdCapsule(float px, float py, float ax, float ay, float bx, float by, float radius) {
  float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
  float len2 = bax * bax + bay * bay;
  // h is the clamped position of the nearest point along the segment. A zero-length segment gives
  // h = 0, so the result is the distance to a circle around a.
  float h = len2 > 0 ? std::max(0.f, std::min(1.f, (pax * bax + pay * bay) / len2)) : 0;
  return std::hypot(pax - bax * h, pay - bay * h) - radius;
}

float SdPolygon(float px, float py, const std::vector<float>& xy) {
  const size_t n = xy.size() / 2;
  // With fewer than three points there is no area, and every point reads as far outside.
  if (n < 3) return 1e30f;
  float best = 1e30f;
  bool inside = false;
  for (size_t i = 0; i < n; ++i) {
    float ax = xy[2 * i], ay = xy[2 * i + 1];
    float bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
    best = std::min(best, SdCapsule(px, py, ax, ay, bx, by, 0));
    // This is the even-odd crossing test with a ray towards +x. The division only runs when the
    // edge straddles py, so by never equals ay there.
    if ((ay > py) != (by > py) && px < (bx - ax) * (py - ay) / (by - ay) + ax) inside = !inside;
  }
  return inside ? -best : best;
}

float SdLeaf(float px, float py, float ax, float ay, float bx, float by, float width) {
  float dx = bx - ax, dy = by - ay;
  float len = std::hypot(dx, dy);
  if (len < 1e-6f || width <= 0) return 1e30f;
  float ux = dx / len, uy = dy / len;
  // Local coordinates: u along the leaf from its middle, v across.
  float mx = (ax + bx) * 0.5f, my = (ay + by) * 0.5f;
  float u = (px - mx) * ux + (py - my) * uy;
  float v = -(px - mx) * uy + (py - my) * ux;
  float half = len * 0.5f, sag = width * 0.5f;
  // Each arc's radius follows from the half chord and the sag. A length of 10 and width of 4 give
  // half 5, sag 2, r = (25 + 4) / 4 = 7.25 and off = 5.25.
  float r = (half * half + sag * sag) / (2 * sag);
  float off = r - sag;  // the arcs' centres sit this far to either side of the axis
  float d1 = std::hypot(u, v - off) - r;
  float d2 = std::hypot(u, v + off) - r;
  // The leaf is the overlap of the two discs, so its distance is the larger of the two.
  return std::max(d1, d2);
}
