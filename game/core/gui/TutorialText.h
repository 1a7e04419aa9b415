#pragma once
// The tutorial's text box: the "tutorial" overlay skeleton placed at a point, the text in its
// "rect_tutorial_text" slot.
#include "Platform/Types.h"

// The tutorial character first (while it shows); then, when a step is current and the text is
// not empty, the panel and the text, placed clear of `target` (what the step asks the player to
// touch; an empty rectangle for none).
void DrawTutorialText(Vec2 point, const WString& text, const FloatRect& target = {});
// Where the panel stands when drawn for `point` and `target` (empty without the overlay).
FloatRect TutorialPanelRect(Vec2 point, const FloatRect& target);
// The point moved so that `panel` (the panel's rectangle when drawn at `point`) clears `target`:
// above or below it, else beside it, the nearest side with room (the roomiest when none has),
// then kept on a `screen` sized screen.
Vec2 PlaceTutorialPanel(const FloatRect& panel, Vec2 point, const FloatRect& target, Vec2 screen);
// The tutorial character at the tutorial centre, while it is shown (its leaving included).
void DrawTutorialCharacter();
// The text broken at blanks into the number of lines (1 to 4) that lets the current font draw it
// largest in `rect`, capped at scale 1; `scale` gets that scale.
WString WrapTutorialText(const WString& text, const FloatRect& rect, float& scale);
// The text wrapped as above and drawn centred in `rect` with the current font and colour.
void DrawWrappedText(const WString& text, const FloatRect& rect);
