#pragma once
// Text broken into lines to fit a box at the largest scale (tutorial boxes, notices, pop-up texts).
#include "Platform/Types.h"

// The text broken at blanks into the number of lines (1 to 4) that lets the current font draw it
// largest in `rect`, capped at scale 1; `scale` gets that scale.
WString WrapTutorialText(const WString& text, const FloatRect& rect, float& scale);
// The text wrapped as above and drawn centred in `rect` with the current font and colour.
void DrawWrappedText(const WString& text, const FloatRect& rect);
