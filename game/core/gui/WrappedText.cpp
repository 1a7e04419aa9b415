/*
 * Lays text out in a rectangle at the largest scale the current font allows, breaking it at blanks
 * into two to four lines when that draws it larger. Words splits the text, BreakInto packs the
 * words into the narrowest lines within a line count, and FitOne measures a layout at scale 1,
 * then scales it and centres it in the rectangle. The public fitters try one line first, then each
 * line count up to four, and keep the largest result.
 */
#include "game/core/gui/WrappedText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Engine/Font/Font.h"
#include "game/core/gui/ButtonText.h"

namespace {
// The words packed into lines of at most `width` characters (a longer word alone on its line).
std::vector<WString> PackLines(const std::vector<WString>& words, size_t width) {
  std::vector<WString> lines;
  WString line;
  for (const WString& w : words) {
    if (!line.empty() && line.size() + 1 + w.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? u"" : u" ") + w;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Words split at blanks, then at most `lines` lines of about equal length: the narrowest packing
// that needs no more lines.
WString BreakInto(const std::vector<WString>& words, int lines) {
  size_t total = 0;
  for (const WString& w : words) total += w.size() + 1;
  std::vector<WString> packed;
  // Each word counts its size plus one blank, so at width == total every word fits on one line and
  // the loop always stops. For example, "aa bbb cc" gives total 10: for two lines, width 5 packs
  // three lines, and width 6 packs "aa bbb" / "cc".
  for (size_t width = total / (size_t)std::max(lines, 1); width <= total; ++width) {
    packed = PackLines(words, width);
    if (packed.size() <= (size_t)lines) break;
  }
  WString out;
  for (const WString& l : packed) out += (out.empty() ? u"" : u"\n") + l;
  return out;
}

std::vector<WString> Words(const WString& text) {
  std::vector<WString> words;
  WString word;
  for (char16_t c : text) {
    // Only spaces and newlines split words, and runs of them give no empty words. Line breaks
    // already in the text are dropped, so the text is rebroken from scratch.
    if (c == u' ' || c == u'\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Below this share of a height-filling line a single line counts as too small to read.
constexpr float kReadableShare = 0.6f;

// `text` fitted at the largest scale into `r` (normalised); scale 0 when nothing draws.
FittedText FitOne(const Font& font, const WString& text, const FloatRect& r, float limit) {
  FittedText f;
  f.text = text;
  const FloatRect b = font.GetDrawnBox(text, 1.0f, 1.0f);
  const float bw = b.x1 - b.x0, bh = b.y1 - b.y0;
  if (!(bw > 0) || !(bh > 0)) return f;
  // The box is measured at scale 1, so each ratio is the scale that fills that side: a 100×20 box
  // in a 300×30 rectangle gives min(3, 1.5) = 1.5, and with limit 1 the scale becomes 1 and held
  // is set.
  const float fit = std::min((r.x1 - r.x0) / bw, (r.y1 - r.y0) / bh);
  f.scale = std::min(fit, limit);
  f.held = limit < fit;
  if (!(f.scale > 0)) {
    f.scale = 0;
    return f;
  }
  const Vec2 c = r.Center();
  // The glyph box need not be centred on the draw point, so the draw centre is offset by the
  // scaled box midpoint. That puts the drawn glyphs, not the origin, on the rectangle's centre.
  f.centre = Vec2(c.x - f.scale * (b.x0 + b.x1) / 2, c.y - f.scale * (b.y0 + b.y1) / 2);
  f.box = FloatRect(f.centre.x + f.scale * b.x0, f.centre.y + f.scale * b.y0, f.centre.x + f.scale * b.x1,
                    f.centre.y + f.scale * b.y1);
  return f;
}
}  // namespace

WString WrapTutorialText(const WString& text, const FloatRect& rect, float& scale) {
  const std::vector<WString> words = Words(text);
  WString best = text;
  scale = std::min(GetTextScaleToFit(text, rect), 1.0f);
  // Line counts never exceed the word count, and a layout replaces the current one only when it
  // draws strictly larger, so ties keep fewer lines.
  for (int lines = 2; lines <= 4 && lines <= (int)words.size(); ++lines) {
    const WString candidate = BreakInto(words, lines);
    const float s = std::min(GetTextScaleToFit(candidate, rect), 1.0f);
    if (s > scale) {
      scale = s;
      best = candidate;
    }
  }
  return best;
}

void DrawWrappedText(const WString& text, const FloatRect& rect) {
  float scale = 0;
  const WString wrapped = WrapTutorialText(text, rect, scale);
  if (scale > 0) gui_text::DrawCentred(wrapped, rect.Center(), scale, scale);
}

FittedText FitTextInRect(const WString& text, const FloatRect& rect) {
  return FitTextInRect(text, rect, std::numeric_limits<float>::infinity());
}

FittedText FitTextInRect(const WString& text, const FloatRect& rect, float limit) {
  const Font* font = GetCurrentFont();
  if (!font || text.empty() || !(limit > 0)) return {};
  // Corners are sorted, so a rectangle given with swapped corners fits the same way.
  const FloatRect r(std::min(rect.x0, rect.x1), std::min(rect.y0, rect.y1), std::max(rect.x0, rect.x1),
                    std::max(rect.y0, rect.y1));
  FittedText best = FitOne(*font, text, r, limit);
  // The scale at which the text would fill the height, were the rectangle wide enough.
  const FittedText tall = FitOne(*font, text, FloatRect(r.x0, r.y0, r.x0 + 1e9f, r.y1), limit);
  // Wrapping is tried only when one line draws under 60% of the height-filling scale: with tall at
  // 2, a best of 1 tries wrapping, while a best of 1.3 keeps one line.
  if (best.scale < tall.scale * kReadableShare) {
    const std::vector<WString> words = Words(text);
    for (int lines = 2; lines <= 4 && lines <= (int)words.size(); ++lines) {
      FittedText candidate = FitOne(*font, BreakInto(words, lines), r, limit);
      if (candidate.scale > best.scale) best = std::move(candidate);
    }
  }
  if (best.scale > 0) {
    const FloatRect zero = font->GetDrawnBox(u"0", best.scale, best.scale);
    best.size = zero.y1 - zero.y0;
  }
  return best;
}

FittedText FitTextLargest(const WString& text, const FloatRect& rect, float limit) {
  const Font* font = GetCurrentFont();
  if (!font || text.empty() || !(limit > 0)) return {};
  const FloatRect r(std::min(rect.x0, rect.x1), std::min(rect.y0, rect.y1), std::max(rect.x0, rect.x1),
                    std::max(rect.y0, rect.y1));
  FittedText best = FitOne(*font, text, r, limit);
  const std::vector<WString> words = Words(text);
  // Fewest lines first: a layout with more lines replaces it only when it draws larger.
  for (int lines = 2; lines <= 4 && lines <= (int)words.size() && best.scale < limit; ++lines) {
    FittedText candidate = FitOne(*font, BreakInto(words, lines), r, limit);
    // The 0.1% margin keeps float noise from trading a layout for one with more lines at the same
    // size. The loop also ends once the scale reaches limit.
    if (candidate.scale > best.scale * 1.001f) best = std::move(candidate);
  }
  if (best.scale > 0) {
    const FloatRect zero = font->GetDrawnBox(u"0", best.scale, best.scale);
    best.size = zero.y1 - zero.y0;
  }
  return best;
}

void AlignFittedLeft(FittedText& fitted, const FloatRect& rect) {
  if (!(fitted.scale > 0)) return;
  // Only the horizontal position moves, and centre and box shift together, so DrawFitted draws the
  // text where box says.
  const float dx = std::min(rect.x0, rect.x1) - fitted.box.x0;
  fitted.centre.x += dx;
  fitted.box.x0 += dx;
  fitted.box.x1 += dx;
}

void DrawFitted(const FittedText& fitted) {
  if (fitted.scale > 0) gui_text::DrawCentred(fitted.text, fitted.centre, fitted.scale, fitted.scale);
}
