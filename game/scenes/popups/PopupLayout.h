#pragma once
// Pieces the shop and booster pop-ups share: their layout fitted into an area of the screen,
// text buttons whose face, picture and caption come from separate layout controls, and the log
// lines that give scripts each button's screen rectangle.
#include <map>
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/core/gui/GUIElementRef.h"

class BaseScene;
class Button;
class ButtonWithText;

// Keeps the layout rectangles as loaded and places them scaled about the centre of
// "rect_scene_border", so the border fits `area` and sits in its middle. Controls of the
// resource bar ("res_" in the name) stay where they are. When a name is loaded twice, the later
// control (the pop-up's own layout after the shared one) replaces the earlier.
class PopupPlacement {
 public:
  void Place(BaseScene& scene, const FloatRect& area);
  float scale = 1.0f;  // of the last placement, relative to the loaded layout
  Vec2 offset;         // where the border's centre went, minus where it was

 private:
  std::vector<FloatRect> loaded;
  std::vector<FloatRect> placed;
};

// The face rectangles `rect` / `rectHl`, the pictures of `face` / `faceHl` and the caption in
// `textRect` / `textRectHl` (styled by those controls). Creates the button into `button` the
// first time, places it again later.
ButtonWithText* CreateOrPlaceTextButton(BaseScene& scene, GUIElementRef<ButtonWithText>& button, int id,
                                        const std::string& rect, const std::string& rectHl, const std::string& face,
                                        const std::string& faceHl, const WString& text,
                                        const std::string& textRect, const std::string& textRectHl);

// One log line per button whose rectangle changed since it was last logged:
// "<scene>: button <label> at x0,y0 x1,y1".
class ButtonRectLog {
 public:
  void Log(const std::string& scene, const std::string& label, const Button* button);
  // The same for a rectangle of the layout: "<scene>: <label> at ...".
  void LogRect(const std::string& scene, const std::string& label, const FloatRect& rect);
  void Clear() { last.clear(); }
  // While the scene's opening moves its buttons nothing is logged.
  void SetAtRest(bool rest) { atRest = rest; }

 private:
  std::map<std::string, FloatRect> last;
  bool atRest = true;
};

// The text in the control's rectangle with its style, fitted as BaseScene::DrawControlText does;
// nothing when the layout lacks the control.
void DrawFittedText(BaseScene& scene, const std::string& control, const WString& text);

// The part of the screen a pop-up is fitted into so that its panel, ribbon and close button keep
// clear of the diamonds counter the scene shows at the top (all of the screen without it): below
// the counter's back by a margin of a hundredth of the window's smaller side (6 pixels at least).
FloatRect AreaBelowDiamondsCounter(BaseScene& scene);

// Appends the resource bar's layout group "resources" to the scene's groups once the data set
// ships "resources.desc" (until then a missing layout file would be reported on every run).
void AddResourceBarLayoutWhenShipped(BaseScene& scene);

// The text with its first "%i" replaced by the number (or the given text); unchanged when it has
// none.
WString ReplaceFirstPercentI(const WString& text, int number);
WString ReplaceFirstPercentI(const WString& text, const WString& value);
