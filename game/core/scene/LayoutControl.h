#pragma once
#include <string>
#include <vector>

#include "Platform/Types.h"

struct Texture;

// A named, scaled rectangle of a scene layout with its texture and text colours.
struct SceneLayoutControl {
  std::string name;
  Texture* texture = nullptr;
  Texture* textureHr = nullptr;
  FloatRect rect;
  Color textColor{1, 1, 1, 1};
  Color outlineColor{0, 0, 0, 1};
  float outlineOffsetPctg = 0.0f;

  // The texture as a quad of the control's size centred on `centre`, colour (1, 1, 1, alpha).
  void DrawCentered(Vec2 centre, float alpha) const;
  // The texture stretched over `rect`.
  void DrawInRect(const FloatRect& rect, const Color& color) const;
  // Where the control's picture was last drawn (x0 < x1, y0 < y1), until TakeDrawnRect reads it.
  bool TakeDrawnRect(FloatRect& out) const;

  // Set by the two draws above; read through TakeDrawnRect.
  mutable FloatRect drawnRect{};
  mutable bool drawn = false;
};

// Layouts are authored for 1536 pixels on the shorter screen side.
inline constexpr float kLayoutReferenceSide = 1536.0f;
// min(width, height) / 1536; 0 for an empty screen.
float LayoutScale(Vec2 screen);

// Appends a control for every "<GUIControl>" section of a layout text (other sections are
// ignored), with every rect value multiplied by `scale`.
void ParseLayoutControls(const std::string& text, float scale, std::vector<SceneLayoutControl>& out);

// One "<GUIControl>" section of a ".colors" file.
struct LayoutColorEntry {
  std::string name;
  Color textColor{1, 1, 1, 1};
  Color outlineColor{0, 0, 0, 1};
  float outlineOffsetPctg = 0.0f;
};
void ParseLayoutColors(const std::string& text, std::vector<LayoutColorEntry>& out);

// Shared controls keep their textures when a scene unloads its own: names beginning with
// "common_" or "cmn_", or holding "ls_" or "resources_" anywhere.
bool IsSharedLayoutControl(const std::string& name);
