#pragma once
#include <functional>
#include <string>

// Shows a message to the player: logged, then handed to the installed handler (the game draws it
// over the current scene; tests record it), or without one to the system's message box.
void ShowMessageBox(const std::string& title, const std::string& text);
void SetMessageBoxHandler(std::function<void(const std::string& title, const std::string& text)> handler);
// The system's message box alone (SDL), for messages before the game can draw. Skipped with
// PQ_NO_MESSAGEBOX or CI set in the environment. False when no box could be shown.
bool ShowSystemMessageBox(const std::string& title, const std::string& text);
