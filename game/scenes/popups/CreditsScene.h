#pragma once
// The credits pop-up: the lines and pictures of "credits.txt" in a clipped window that starts
// scrolling up by itself one second after the pop-up is shown and can be dragged by hand.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/core/gui/GUIElement.h"
#include "game/core/scene/BaseScene.h"

struct Texture;
class Button;

class CreditsControl : public GUIElement {
 public:
  static constexpr int kControlId = 71;

  struct CreditsRow {
    Texture* image = nullptr;  // not owned; null for a text row
    WString text;
    float scale = 1.0f;  // text size factor
    float x = 0, y = 0;  // top-left, set each frame
    float width = 0, height = 0;
  };

  FloatRect rect;  // the clip window
  bool pressed = false;
  float lastX = 0, lastY = 0;
  bool dragged = false;
  float scroll = 0;       // first row's offset from the top of rect
  float startScroll = 0;  // the rest position
  std::vector<CreditsRow> rows;

  CreditsControl();
  // Reads "credits.txt" into rows; a missing file logs one line and leaves no rows.
  void Load();
  void Layout(const FloatRect& clip, float textLineTop);
  // Keeps the list between its rest position and its last row at the bottom of the window.
  void Clamp();

  void Update() override;
  void Draw() override {}
  bool OnTouchDown(float x, float y) override;
  bool OnTouchMove(float x, float y) override;
  bool OnTouchUp(float x, float y) override;
};

// The line unit of the credits: the board cell size, 120 while that is not computed.
float CreditsLineUnit();
// Rows of a credits text: split at line feeds (the carriage returns are gone by then); a last
// line without a break is a row. `findTexture` names the pictures.
std::vector<CreditsControl::CreditsRow> ParseCreditsText(const WString& text,
                                                         const std::function<Texture*(const std::string&)>& findTexture);

class CreditsScene : public BaseScene {
 public:
  static constexpr int kSceneId = 6;

  GUIElementRef<Button> closeButton;
  GUIElementRef<CreditsControl> control;
  bool autoScroll = true;
  float startDelay = 0;  // ms
  bool restLogged = false;

  CreditsScene();
  void Resume() override;
  void Suspend() override;
  void Update() override;
  void Draw(const Color& tint) override;
  void OnTouchDown(float x, float y) override;
  void OnTouchUp(float x, float y) override;
  bool OnBack() override;
  void UpdateControls() override;

  // A row is drawn when its centre lies inside the clip.
  static bool RowVisible(const FloatRect& clip, const CreditsControl::CreditsRow& row);

 private:
  // The scale the lines of one size factor share: the smallest their bands fit them at.
  float SharedLineScale(float factor, float unit);
  float sharedUnit_ = 0, sharedWidth_ = 0;
  size_t sharedRows_ = 0;
  std::map<float, float> sharedScales_;
};

CreditsScene& GetCreditsScene();
