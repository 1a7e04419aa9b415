#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Shows a message to the player: logged, then handed to the installed handler (the game draws it
// over the current scene; tests record it), or without one to the system's message box.
void ShowMessageBox(const std::string& title, const std::string& text);
void SetMessageBoxHandler(std::function<void(const std::string& title, const std::string& text)> handler);
// The system's message box alone, for messages before the game can draw (or with no window at
// all: a second copy of the game). Tried in order: SDL's own box on X11 (drawn by SDL, no helper
// program), then SDL's box through a helper (zenity); without either the message stays on standard
// error, where the log has put it. Skipped with PQ_NO_MESSAGEBOX or CI set in the environment
// (every test run sets it: a box would wait for a click). False when no box could be shown.
// The box stands on the screen, centred across it a third of the way down, whatever window the
// game has; its text is broken into lines of at most kMessageBoxLineLength characters.
bool ShowSystemMessageBox(const std::string& title, const std::string& text);

// The longest line of a system box: a box as wide as a third of a 1280 pixel screen in SDL's font.
constexpr size_t kMessageBoxLineLength = 60;
// `text` (UTF-8) with its lines broken between words so that none is longer than `width`
// characters; the lines it has stay. A word longer than that (a folder's path) is broken after a
// "/" where it has one, else at the width.
std::string BreakMessageLines(const std::string& text, size_t width = kMessageBoxLineLength);

// One way of showing a system message box: false when it could not.
struct SystemMessageBoxWay {
  const char* name;
  std::function<bool(const std::string& title, const std::string& text, std::string& why)> show;
};
// The ways tried, in order (tests put recorders in their place; empty: the system's own).
void SetSystemMessageBoxWays(std::vector<SystemMessageBoxWay> ways);
std::vector<SystemMessageBoxWay> SystemMessageBoxWays();
