#pragma once
// A short message drawn over whatever scene is on screen (a missing network, a video that cannot
// play): a dark banner near the top with a title and a text, which fades after a few seconds. It
// takes no input, so the scene under it goes on as before.
#include <string>
#include <vector>

#include "Platform/Types.h"

namespace notice {
constexpr float kShowMs = 3500.0f;
constexpr float kFadeMs = 400.0f;

// Replaces the notice shown (title and text in UTF-8).
void Show(const std::string& title, const std::string& text);
void Clear();
void Update(float stepMs);
// The panel and its text, over everything drawn so far; nothing when no notice is up or no font
// is loaded.
void Draw();
bool Shown();
// Whether the notice shown has had its first frame drawn; whether a notice can be drawn at all
// (a font is loaded).
bool Drawn();
bool Drawable();
// 1 while the notice stands, down to 0 over its last kFadeMs.
float Alpha(float msLeft);
// The panel for a screen of that size: centred across, 70% of the width (at most 900), 20% of
// the height (at most 180), 4% of the height below the top.
FloatRect PanelRect(float screenWidth, float screenHeight);
// The panel moved down the screen to the highest place where it covers none of the buttons (and
// the title of the scene on screen, which Draw adds to them), so that every control stays in
// reach; where none is free, the panel's own place.
FloatRect PanelClearOf(const FloatRect& panel, float screenHeight, const std::vector<FloatRect>& buttons);
// Sends the game's message boxes here once fonts are loaded, to the system box before that.
void InstallAsMessageBoxHandler();
}  // namespace notice
