#pragma once
// The tutorial's text box: the "tutorial" overlay skeleton placed at a point, the text in its
// "rect_tutorial_text" slot.
#include "Platform/Types.h"

// The tutorial character first (while it shows); then, when a step is current and the text is
// not empty, the panel and the text.
void DrawTutorialText(Vec2 point, const WString& text);
// The tutorial character at the tutorial centre, while it is shown (its leaving included).
void DrawTutorialCharacter();
// The text broken at blanks into the number of lines (1 to 4) that lets the current font draw it
// largest in `rect`, capped at scale 1; `scale` gets that scale.
WString WrapTutorialText(const WString& text, const FloatRect& rect, float& scale);
// The text wrapped as above and drawn centred in `rect` with the current font and colour.
void DrawWrappedText(const WString& text, const FloatRect& rect);
