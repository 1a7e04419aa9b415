#pragma once
// The tutorial's text box: the "tutorial" overlay skeleton placed at a point, the text in its
// "rect_tutorial_text" slot.
#include "Platform/Types.h"

// Draws nothing when no tutorial step is current or the text is empty.
void DrawTutorialText(Vec2 point, const WString& text);
// The text broken at blanks into the number of lines (1 to 4) that lets the current font draw it
// largest in `rect`, capped at scale 1; `scale` gets that scale.
WString WrapTutorialText(const WString& text, const FloatRect& rect, float& scale);
