// Laying text out with a Font: line splitting, measuring, glyph quads per page, outlines and
// shadows, the immediate and batch caches, and the fitting helpers the labels use.
#include <algorithm>
#include <cmath>

#include "Engine/Font/Font.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/Texture.h"

namespace {
constexpr float kLineStep = 0.8f;  // lines sit 0.8 line heights apart
}

// Splits at a real newline (an "\r" right after it is skipped too) or at the two characters
// backslash and n. A text with no separator gives one line, and an empty stretch is never pushed.
// Nothing is tested right after a separator, so "a\n\nb" gives "a" and then a line that starts
// with the second newline, not an empty line between them.
void SplitTextLines(const WString& text, std::vector<WString>& lines) {
  lines.clear();
  // The text ends at its terminating zero, as the strings of the tables do.
  const size_t n = std::min(text.size(), text.find(u'\0'));
  size_t start = 0, i = 0;
  bool testable = true;  // the first character after a separator is never one itself
  auto emit = [&](size_t end) {
    if (end > start) lines.push_back(text.substr(start, end - start));
  };
  while (i < n) {
    if (testable && text[i] == u'\n') {
      emit(i);
      i += (i + 1 < n && text[i + 1] == u'\r') ? 2 : 1;
      start = i;
      testable = false;
      continue;
    }
    if (testable && text[i] == u'\\' && i + 1 < n && text[i + 1] == u'n') {
      emit(i);
      i += 2;
      start = i;
      testable = false;
      continue;
    }
    testable = true;
    ++i;
  }
  if (start < n) emit(n);
  for (WString& line : lines) TrimRightW(line);
}

// Adds the pen advance (kerning with the next character, xadvance and spacing.x) of every
// character but the last, then the last glyph's width rather than its advance; characters without
// a glyph add nothing. At sx 2, "ab" with a advancing 10, no kerning, spacing 1 and b 8 wide gives
// (10 + 1) * 2 + 8 * 2 = 38.
float Font::GetLineWidth(const WString& line, float sx) const {
  if (line.empty()) return 0;
  float width = 0;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const CharInfo* g = GetCharInfo(line[i]);
    if (g) width += (GetKerning(line[i], line[i + 1]) + g->xadvance + spacing.x) * sx;
  }
  if (const CharInfo* last = GetCharInfo(line.back())) width += last->width * sx;
  return width;
}

// Vertical ink extent of every glyph in the whole text, from the highest yoffset to the lowest
// bottom, with line breaks ignored; 0 when no character has a glyph.
float Font::GetTextHeight(const WString& text, float sy) const {
  bool any = false;
  float top = 0, bottom = 0;
  for (WChar c : text) {
    const CharInfo* g = GetCharInfo(c);
    if (!g) continue;
    if (!any || g->yoffset < top) top = g->yoffset;
    if (!any || g->yoffset + g->height > bottom) bottom = g->yoffset + g->height;
    any = true;
  }
  return any ? (bottom - top) * sy : 0;
}

// Width is that of the widest line. Height is the glyph extent plus 0.8 line heights for each line
// after the first: three lines at lineHeight 40 and scale 1 give extent + 64.
void Font::MeasureText(const WString& text, float scale, float& width, float& height) const {
  std::vector<WString> lines;
  SplitTextLines(text, lines);
  width = 0;
  for (const WString& line : lines) width = std::max(width, GetLineWidth(line, scale));
  height = GetTextHeight(text, scale) + ((float)lines.size() - 1) * lineHeight * scale * kLineStep;
}

// Grows box by the ink of each glyph that has a valid page and a non-zero size. The caller shares
// `any` over every call, so the first such glyph replaces the box rather than joining (0,0,0,0).
// The pen advances as in GetLineWidth, also past glyphs that add no ink.
void Font::AddLineBox(const WString& line, Vec2 pos, float sx, float sy, FloatRect& box, bool& any) const {
  float x = pos.x;
  for (size_t i = 0; i < line.size(); ++i) {
    const CharInfo* g = GetCharInfo(line[i]);
    if (!g) continue;
    if (g->page >= 0 && (size_t)g->page < pages.size() && g->width > 0 && g->height > 0) {
      const float x0 = x + g->xoffset * sx, y0 = pos.y + g->yoffset * sy;
      const float x1 = x0 + g->width * sx, y1 = y0 + g->height * sy;
      if (!any) box = FloatRect(x0, y0, x1, y1);
      box = FloatRect(std::min(box.x0, x0), std::min(box.y0, y0), std::max(box.x1, x1), std::max(box.y1, y1));
      any = true;
    }
    if (i + 1 < line.size()) x += (GetKerning(line[i], line[i + 1]) + g->xadvance + spacing.x) * sx;
  }
}

// Ink box of the text laid out as DrawText lays it out with both centring flags, around the
// origin, including the outline and offset copies; (0,0,0,0) when no glyph has ink.
FloatRect Font::GetDrawnBox(const WString& text, float sx, float sy) const {
  std::vector<WString> lines;
  SplitTextLines(text, lines);
  const size_t n = lines.size();
  Vec2 pos{0, 0};
  // One line is centred on a full line height; several lines are centred on their measured extent
  // plus the line steps, as DrawText does.
  const float h = n == 1 ? lineHeight * sy : GetTextHeight(text, sy) + ((float)n - 1) * lineHeight * sy * kLineStep;
  pos.y -= h / 2;
  const bool outlined = outlineOn && outlineFont;
  FloatRect box(0, 0, 0, 0);
  bool any = false;
  for (const WString& line : lines) {
    Vec2 p = pos;
    p.x -= GetLineWidth(line, sx) / 2;
    // Taking off the first glyph's xoffset centres the ink rather than the pen origin, as DrawLine
    // does.
    if (const CharInfo* first = GetCharInfo(line[0])) p.x -= first->xoffset * sx;
    if (outlined) {
      outlineFont->AddLineBox(line, p, sx, sy, box, any);
      // The second outline pass moves down by outlineOffset percent of a line height:
      // outlineOffset 10, lineHeight 40 and sy 1 move it 4 pixels.
      if (outlineOffset != 0)
        outlineFont->AddLineBox(line, {p.x, p.y + sy * lineHeight * outlineOffset / 100}, sx, sy, box, any);
    }
    AddLineBox(line, p, sx, sy, box, any);
    pos.y += lineHeight * sy * kLineStep;
  }
  return box;
}

// Appends one quad per glyph to the immediate cache of its page. A glyph whose page has no cache
// is skipped but still moves the pen; a character without a glyph moves nothing.
void Font::AddLineQuads(const WString& line, const Color& colour, Vec2 pos, float sx, float sy) {
  float x = pos.x;
  for (size_t i = 0; i < line.size(); ++i) {
    const CharInfo* g = GetCharInfo(line[i]);
    if (!g) continue;
    if (g->page >= 0 && (size_t)g->page < immediateCache.size()) {
      RenderCacheStruct q;
      q.rect.x0 = x + g->xoffset * sx;
      q.rect.y0 = pos.y + g->yoffset * sy;
      q.rect.x1 = q.rect.x0 + g->width * sx;
      q.rect.y1 = q.rect.y0 + g->height * sy;
      q.texRect = g->texRect;
      q.angle = 0;
      q.color = colour;
      immediateCache[g->page].quads.push_back(q);
    }
    if (i + 1 < line.size()) x += (GetKerning(line[i], line[i + 1]) + g->xadvance + spacing.x) * sx;
  }
}

// Outline quads are added before the text's own, so in a shared cache they draw first and lie
// underneath.
void Font::DrawLine(const WString& line, Vec2 pos, float sx, float sy, bool centreX) {
  if (centreX) {
    pos.x -= GetLineWidth(line, sx) / 2;
    if (!line.empty())
      if (const CharInfo* first = GetCharInfo(line[0])) pos.x -= first->xoffset * sx;
  }
  if (outlineOn && outlineFont) {
    outlineFont->AddLineQuads(line, outlineColour, pos, sx, sy);
    if (outlineOffset != 0)
      outlineFont->AddLineQuads(line, outlineColour, {pos.x, pos.y + sy * lineHeight * outlineOffset / 100}, sx, sy);
  }
  AddLineQuads(line, colour, pos, sx, sy);
}

void Font::DrawText(const WString& text, Vec2 pos, float sx, float sy, bool centreX, bool centreY, bool batch) {
  std::vector<WString> lines;
  SplitTextLines(text, lines);
  const size_t n = lines.size();
  if (centreY) {
    const float h = n == 1 ? lineHeight * sy : GetTextHeight(text, sy) + ((float)n - 1) * lineHeight * sy * kLineStep;
    pos.y -= h / 2;
  }
  // The outline font may be this font itself: then its quads simply join ours.
  const bool outlined = outlineOn && outlineFont;
  // Only the immediate caches are cleared; the batch caches keep gathering until ClearFontBatches.
  ClearCache(true);
  if (outlined && outlineFont != this) outlineFont->ClearCache(true);
  for (const WString& line : lines) {
    DrawLine(line, pos, sx, sy, centreX);
    pos.y += lineHeight * sy * kLineStep;
  }
  if (outlined && outlineFont != this) outlineFont->DrawCache(true);  // underneath, even when batching
  // The outline holds for one DrawText call only and must be switched on again for the next.
  outlineOn = false;
  if (!batch) {
    DrawCache(true);
    return;
  }
  // When batching, the quads are not drawn now but appended, page by page, to the batch caches
  // that DrawCache(false) draws.
  for (size_t i = 0; i < immediateCache.size() && i < batchCache.size(); ++i) batchCache[i].Append(immediateCache[i]);
}

void Font::ClearCache(bool immediate) {
  for (RenderCache& cache : immediate ? immediateCache : batchCache) cache.Clear();
}

// Binds each page's texture and draws that page's quads. Caches and pages pair by index, nothing
// happens without a renderer, and the caches are not cleared here.
void Font::DrawCache(bool immediate) {
  if (!MainRenderer) return;
  std::vector<RenderCache>& caches = immediate ? immediateCache : batchCache;
  for (size_t i = 0; i < caches.size() && i < pages.size(); ++i) {
    if (caches[i].quads.empty() || !pages[i]) continue;  // an unknown page image never draws
    SetTexture(pages[i]);
    DrawRenderCache(caches[i].quads, Vec2(1, 1));
  }
}

void ClearFontBatches() {
  for (Font* font : Fonts) font->ClearCache(false);
}

namespace {
// a / b, but 0 instead of inf or NaN when b is 0.
float SafeRatio(float a, float b) { return b == 0 ? 0.0f : a / b; }

// Scale at which the text, measured at scale 1, fits the rectangle both ways: a 200x50 rectangle
// and a 400x20 text give min(2.5, 0.5) = 0.5.
float FitScale(const Font& font, const WString& text, const FloatRect& r) {
  float w, h;
  font.MeasureText(text, 1.0f, w, h);
  return std::min(SafeRatio(std::fabs(r.y0 - r.y1), h), SafeRatio(std::fabs(r.x0 - r.x1), w));
}
}  // namespace

float GetTextScaleToFit(const WString& text, const FloatRect& r) {
  const Font* font = GetCurrentFont();
  return font ? FitScale(*font, text, r) : 0.0f;
}

// Cuts characters from the end until the text's fit scale reaches the one `probe` gets, so the
// result shows at least as large as the probe would. scale returns the last candidate's fit scale,
// or 100 without a font.
WString EllipsizeTextToFit(const WString& text, const WString& probe, const FloatRect& r, float& scale) {
  scale = 100;
  const Font* font = GetCurrentFont();
  if (!font) return text;
  const float target = FitScale(*font, probe, r);
  WString result = text;
  // len runs from text.size() down to 0, so the first candidate is the whole text.
  for (size_t len = text.size() + 1; len-- > 0;) {
    const WString candidate = text.substr(0, len);
    scale = FitScale(*font, candidate, r);
    if (scale >= target) {
      result = candidate;
      break;
    }
  }
  // The length test counts as unsigned, so the empty text also gets "...".
  if (text.empty() || result.size() + 1 < text.size()) return result + u"...";
  return text;  // also when it would lose only its last character
}
