#pragma once
// Text broken into lines to fit a box at the largest scale (tutorial boxes, notices, pop-up texts).
#include "Platform/Types.h"

// The text broken at blanks into the number of lines (1 to 4) that lets the current font draw it
// largest in `rect`, capped at scale 1; `scale` gets that scale.
WString WrapTutorialText(const WString& text, const FloatRect& rect, float& scale);
// The text wrapped as above and drawn centred in `rect` with the current font and colour.
void DrawWrappedText(const WString& text, const FloatRect& rect);

// A text laid out in a rectangle: `text` (maybe broken into lines) drawn centred on `centre` at
// `scale` covers `box` (measured from the glyphs the current font and style draw).
struct FittedText {
  WString text;
  float scale = 0;  // 0: nothing to draw
  Vec2 centre;
  FloatRect box;
  float size = 0;  // the height a "0" takes at `scale` (outline included): how large the text reads
  bool held = false;  // kept smaller than the rectangle allows by a limit (a reference text's scale)
};
// The largest scale at which the current font and style draw the text inside `rect`, centred
// in it: a short text grows to the rectangle's height, a long one shrinks to its width. When one
// line comes out smaller than a readable share of a line that fills the height, the text broken
// at blanks into up to four lines, if that draws it larger.
FittedText FitTextInRect(const WString& text, const FloatRect& rect);
// The same, never larger than `limit`: texts that keep one size (the counters of a panel, the
// lines of a paragraph, a ticking clock) pass the scale their reference text fits at.
FittedText FitTextInRect(const WString& text, const FloatRect& rect, float limit);
// The layout (one line, or broken at blanks into up to four) that draws the text largest in
// `rect`, up to `limit`, the fewest lines of those that reach it. Texts that share one size (the
// steps of a tutorial) each reach the smallest of their scales this way, whatever their length.
FittedText FitTextLargest(const WString& text, const FloatRect& rect, float limit);
// Moves a fitted text to the left edge of `rect` (names in a list row).
void AlignFittedLeft(FittedText& fitted, const FloatRect& rect);
// Draws a fitted text with the current font and style.
void DrawFitted(const FittedText& fitted);
