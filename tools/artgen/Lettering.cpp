/*
 * Draws a line of UTF-8 text onto a Canvas with FreeType, with an optional outline and an optional
 * blurred drop shadow. The library handle and each font face are opened on first use and cached in
 * process-wide state until ShutdownLettering releases them. DrawText rasterises all glyphs into
 * one coverage mask, makes the outline by dilating that mask and the shadow by blurring the
 * dilated mask. It composites shadow, outline and fill in that order so the fill lands on top.
 */
#include "Lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>

namespace {
FT_Library g_library = nullptr;
std::map<std::string, FT_Face> g_faces;

// The library starts on first call, and faces are cached by file name; a failure to open is not
// cached, so it is retried on the next call.
FT_Face Face(const std::string& file, std::string& error) {
  if (!g_library && FT_Init_FreeType(&g_library) != 0) {
    error = "FreeType does not start";
    return nullptr;
  }
  auto it = g_faces.find(file);
  if (it != g_faces.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_New_Face(g_library, file.c_str(), 0, &face) != 0) {
    error = "cannot read font " + file;
    return nullptr;
  }
  g_faces[file] = face;
  return face;
}

std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = (unsigned char)s[i];
    // The lead byte's top bits give the number of continuation bytes; anything else counts as an
    // invalid lead.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // An invalid lead or a sequence cut short by the end of the string yields U+FFFD and skips one
    // byte; a lone "\xC3" at the end is one such case.
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The lead keeps only its payload bits: 5 bits for two-byte forms, 4 for three-byte, 3 for
    // four-byte.
    char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | ((unsigned char)s[i + k] & 0x3F);
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

// Grows a mask by a disc of `radius` pixels (anti-aliased at the rim).
std::vector<float> Dilate(const std::vector<float>& m, int w, int h, float radius) {
  std::vector<float> out(m.size(), 0.f);
  int r = (int)std::ceil(radius);
  struct Tap {
    int dx, dy;
    float weight;
  };
  std::vector<Tap> taps;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      float d = std::hypot((float)dx, (float)dy);
      // A tap has full weight within radius - 0.5 and fades to 0 at radius + 0.5. With radius 1.5,
      // tap (1, 1) at distance 1.414 weighs 0.586 and tap (2, 0) drops out.
      float weight = std::clamp(radius + 0.5f - d, 0.f, 1.f);
      if (weight > 0) taps.push_back({dx, dy, weight});
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float best = 0;
      for (const Tap& t : taps) {
        int sx = x + t.dx, sy = y + t.dy;
        if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
        // Each output is the strongest weighted neighbour, and the scan stops early once full
        // coverage is reached.
        best = std::max(best, m[(size_t)sy * w + sx] * t.weight);
        if (best >= 1) break;
      }
      out[(size_t)y * w + x] = best;
    }
  return out;
}

// Three box passes approximate a Gaussian.
void Blur(std::vector<float>& m, int w, int h, float radius) {
  // The box radius is the blur radius over 1.7, rounded, and at least 1; radius 6 gives r = 4, a
  // 9-sample window. Samples past the edges count as 0, so coverage fades at the borders.
  int r = std::max(1, (int)std::lround(radius / 1.7f));
  std::vector<float> tmp(m.size());
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      float sum = 0;
      for (int x = -r; x <= r; ++x) sum += (x >= 0 && x < w) ? m[(size_t)y * w + x] : 0;
      for (int x = 0; x < w; ++x) {
        tmp[(size_t)y * w + x] = sum / (2 * r + 1);
        int add = x + r + 1, sub = x - r;
        // The running sum adds the sample entering the window and drops the one leaving it, so
        // each pass is linear in the width.
        sum += (add < w ? m[(size_t)y * w + add] : 0) - (sub >= 0 ? m[(size_t)y * w + sub] : 0);
      }
    }
    for (int x = 0; x < w; ++x) {
      float sum = 0;
      for (int y = -r; y <= r; ++y) sum += (y >= 0 && y < h) ? tmp[(size_t)y * w + x] : 0;
      for (int y = 0; y < h; ++y) {
        m[(size_t)y * w + x] = sum / (2 * r + 1);
        int add = y + r + 1, sub = y - r;
        sum += (add < h ? tmp[(size_t)add * w + x] : 0) - (sub >= 0 ? tmp[(size_t)sub * w + x] : 0);
      }
    }
  }
}
}  // namespace

bool DrawText(Canvas& canvas, const std::string& utf8, float x, float y, const TextStyle& style, std::string& error) {
  FT_Face face = Face(style.fontFile, error);
  if (!face) return false;
  const float s = canvas.Scale();
  // The font is set in canvas pixels, so the same recipe size scales with the canvas.
  const int pixelSize = std::max(1, (int)std::lround(style.size * s));
  if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)pixelSize) != 0) {
    error = "font size not available";
    return false;
  }
  std::u32string text = DecodeUtf8(utf8);

  // Lay the glyphs out on a baseline at 0 (pixels, 26.6 fixed point for the pen).
  struct Placed {
    std::vector<uint8_t> bits;
    int w, h, left, top;  // top is the distance above the baseline
    long penX;
  };
  std::vector<Placed> glyphs;
  long pen = 0;
  FT_UInt prev = 0;
  const long trackingFixed = std::lround(style.tracking * s * 64);
  for (char32_t cp : text) {
    FT_UInt index = FT_Get_Char_Index(face, cp);
    // Kerning applies only between two glyphs the font maps, and it is added to the pen in the
    // same 26.6 units.
    if (prev && index && FT_HAS_KERNING(face)) {
      FT_Vector k;
      if (FT_Get_Kerning(face, prev, index, FT_KERNING_DEFAULT, &k) == 0) pen += k.x;
    }
    // A glyph that fails to load is skipped without advancing the pen or becoming `prev`.
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) continue;
    FT_GlyphSlot g = face->glyph;
    Placed p{{}, (int)g->bitmap.width, (int)g->bitmap.rows, g->bitmap_left, g->bitmap_top, pen};
    p.bits.resize((size_t)p.w * p.h);
    for (int row = 0; row < p.h; ++row)
      for (int col = 0; col < p.w; ++col) p.bits[(size_t)row * p.w + col] = g->bitmap.buffer[row * g->bitmap.pitch + col];
    glyphs.push_back(std::move(p));
    pen += g->advance.x + trackingFixed;
    prev = index;
  }
  // Text with no drawable glyphs succeeds without drawing anything.
  if (glyphs.empty()) return true;

  // The bounds are in pixels relative to the pen origin, with y downward, which is why the glyph
  // tops are negated.
  int minX = 1 << 30, maxX = -(1 << 30), minY = 1 << 30, maxY = -(1 << 30);
  for (const Placed& p : glyphs) {
    int gx = (int)(p.penX >> 6) + p.left;
    minX = std::min(minX, gx);
    maxX = std::max(maxX, gx + p.w);
    minY = std::min(minY, -p.top);
    maxY = std::max(maxY, -p.top + p.h);
  }
  // The advance leaves out the tracking added after the last glyph, so alignment uses the width of
  // the ink run.
  const float advance = (float)(pen - trackingFixed) / 64.f;
  const float outline = style.outline ? style.outlineWidth * s : 0;
  const float blur = style.shadow ? style.shadowBlur * s : 0;
  // The padding leaves room for the outline and twice the shadow blur so neither is clipped by the
  // mask edge.
  const int pad = (int)std::ceil(outline + blur * 2 + 2);
  const int w = maxX - minX + 2 * pad, h = maxY - minY + 2 * pad;
  std::vector<float> mask((size_t)w * h, 0.f);
  for (const Placed& p : glyphs) {
    int ox = (int)(p.penX >> 6) + p.left - minX + pad, oy = -p.top - minY + pad;
    for (int row = 0; row < p.h; ++row)
      for (int col = 0; col < p.w; ++col) {
        float& m = mask[(size_t)(oy + row) * w + ox + col];
        // Overlapping glyphs add up and are capped at full coverage.
        m = std::min(1.f, m + p.bits[(size_t)row * p.w + col] / 255.f);
      }
  }

  // Where the baseline origin lands on the canvas (pixels).
  float originX = x * s;
  // An alignment of 0 centres the text on x, a positive one ends it at x, and a negative one
  // starts it there.
  if (style.align == 0) originX -= advance * 0.5f;
  if (style.align > 0) originX -= advance;
  float originY = y * s;
  if (style.centreVertically) {
    // The middle of the capitals: half the height of "H".
    FT_UInt hIndex = FT_Get_Char_Index(face, 'H');
    float cap = pixelSize * 0.72f;
    // Cap height falls back to 0.72 of the pixel size when "H" is unavailable; horiBearingY is in
    // 26.6, hence the division by 64.
    if (hIndex && FT_Load_Glyph(face, hIndex, FT_LOAD_DEFAULT) == 0) cap = face->glyph->metrics.horiBearingY / 64.f;
    originY += cap * 0.5f;
  }
  // This is the canvas pixel where the mask's top-left corner lands: the rounded origin, shifted
  // by the ink bounds minus the padding.
  const int left = (int)std::lround(originX) + minX - pad, top = (int)std::lround(originY) + minY - pad;

  // The dilated mask is the outline, and it is also the source of the shadow, so the shadow
  // includes the outline.
  std::vector<float> body = outline > 0 ? Dilate(mask, w, h, outline) : mask;
  if (style.shadow) {
    std::vector<float> shade = body;
    if (blur > 0) Blur(shade, w, h, blur);
    Paint p;
    p.c0 = style.shadowColor;
    canvas.DrawMask(shade, w, h, left + (int)std::lround(style.shadowDx * s), top + (int)std::lround(style.shadowDy * s), p);
  }
  if (outline > 0) {
    Paint p;
    p.c0 = style.outlineColor;
    canvas.DrawMask(body, w, h, left, top, p);
  }
  // The fill uses the undilated mask and is drawn last, over the outline.
  canvas.DrawMask(mask, w, h, left, top, style.fill);
  return true;
}

// All faces are released before the library, and the handle is reset so a later DrawText starts
// FreeType again.
void ShutdownLettering() {
  for (auto& [name, face] : g_faces) FT_Done_Face(face);
  g_faces.clear();
  if (g_library) FT_Done_FreeType(g_library);
  g_library = nullptr;
}
