#pragma once
// Drawing helpers outside the scene class.
#include <string>

#include "Platform/Types.h"

struct Texture;
class BaseScene;
struct FittedText;
class SkeletalAnimation;

// The rectangle of an animation's slot with the given texture, or the texture named by the slot
// name followed by ".png" when none is given.
void DrawAnimationSlotTextured(SkeletalAnimation* animation, const std::string& slot, Texture* texture);

// The picture stretched over `rect` but for its corners: each corner (`corner`: its width and
// height as shares of the picture's) keeps its shape, a quarter of the rectangle's shorter side
// wide, so a rounded panel drawn long, tall or across keeps round corners.
void DrawPictureWithCorners(Texture* texture, const FloatRect& rect, Vec2 corner, const Color& color);

// Draws the text fitted into the rectangle with the current font and style, and logs where it
// went under `control` (see LogTextPlacement).
void DrawTextInControl(const BaseScene& scene, const std::string& control, const WString& text, const FloatRect& rect);
// The same, never larger than `limit` (see FitTextInRect).
void DrawTextInControl(const BaseScene& scene, const std::string& control, const WString& text, const FloatRect& rect,
                       float limit);
// A pop-up's title in its control (its "rect_header", on the ribbon): every pop-up's in one style
// and at one size for the window (PopupTitleSize), one too long for its control shrunk to fit.
void DrawPopupTitle(BaseScene& scene, const WString& text, const std::string& control = "rect_header");
// The height of a "0" of the pop-ups' titles in a window of `screen`: a share of its smaller side,
// at which a title with descenders fills the title box the pop-ups' common layout has there.
float PopupTitleSize(Vec2 screen);
// "<scene>: panel mount at x0,y0,x1,y1": the face of the pop-up's panel `control` (its picture one
// of the known panels) inside its rim, as last drawn; logged once the scene is shown and again
// when it moves, for the layout check to keep the texts and buttons on it off the rim.
void LogPanelFace(const BaseScene& scene, const std::string& control);
// "<scene>: text CONTROL at x0,y0,x1,y1 in control x0,y0,x1,y1 size S": the drawn text's box, the
// rectangle (the shape) it was fitted into and the height a "0" takes at its scale (followed by
// " held" when a limit kept it smaller than the rectangle allows), logged once the
// scene is shown (each time it opens) and again when any of them changes.
void LogTextPlacement(const BaseScene& scene, const std::string& control, const FittedText& text, const FloatRect& rect);
// The same for a text drawn outside any scene (a notice, a tutorial step), under `owner`.
void LogTextPlacement(const std::string& owner, const std::string& control, const FittedText& text,
                      const FloatRect& rect);
