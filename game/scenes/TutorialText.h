#pragma once
// The tutorial's text box: the "tutorial" overlay skeleton placed at a point, the text in its
// "rect_tutorial_text" slot.
#include "Platform/Types.h"

// The tutorial character first (while it shows); then, when a step is current and the text is
// not empty, the panel and the text.
void DrawTutorialText(Vec2 point, const WString& text);
// The tutorial character at the tutorial centre, while it is shown (its leaving included).
void DrawTutorialCharacter();
