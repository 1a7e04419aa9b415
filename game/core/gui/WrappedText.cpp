#include "game/core/gui/WrappedText.h"

#include <algorithm>
#include <vector>

#include "Engine/Font/Font.h"
#include "game/core/gui/ButtonText.h"

namespace {
// Words split at blanks, then `lines` lines of about equal length.
WString BreakInto(const std::vector<WString>& words, int lines) {
  size_t total = 0;
  for (const WString& w : words) total += w.size() + 1;
  const size_t target = total / (size_t)lines + 1;
  WString out, line;
  for (const WString& w : words) {
    if (!line.empty() && line.size() + 1 + w.size() > target) {
      out += line + u"\n";
      line.clear();
    }
    line += (line.empty() ? u"" : u" ") + w;
  }
  return out + line;
}
}  // namespace

WString WrapTutorialText(const WString& text, const FloatRect& rect, float& scale) {
  std::vector<WString> words;
  WString word;
  for (char16_t c : text) {
    if (c == u' ' || c == u'\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  WString best = text;
  scale = std::min(GetTextScaleToFit(text, rect), 1.0f);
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
