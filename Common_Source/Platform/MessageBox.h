#pragma once
#include <functional>
#include <string>

// Shows a message to the player. In the game an SDL message box; tests and automated runs
// install a recorder instead, and with PQ_NO_MESSAGEBOX set in the environment the box is only logged.
void ShowMessageBox(const std::string& title, const std::string& text);
void SetMessageBoxHandler(std::function<void(const std::string& title, const std::string& text)> handler);
