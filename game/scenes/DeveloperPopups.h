#pragma once
// The pop-ups a test run can ask for with --popup NAME[:ARG]. Each pop-up scene registers an
// opener under its name; the map asks for the next requested one on its first arrival and each
// time a pop-up over it closes.
#include <functional>
#include <string>

class BaseScene;

// `open` gets the text after the first ':' (empty when there is none) and the scene to open
// over; it returns false when it cannot open with that argument.
using DeveloperPopupOpener = std::function<bool(const std::string& arg, BaseScene& over)>;
void RegisterDeveloperPopup(const std::string& name, DeveloperPopupOpener open);

// Opens the pop-up named by `request` over `over`. An unknown name or a refused argument logs
// one line and opens nothing.
bool OpenDeveloperPopup(const std::string& request, BaseScene& over);

// Opens the next pop-up of this run's --popup list (names separated by commas) over `over`: the
// first on the first call, the second on the next, and so on; nothing once the list is done.
bool OpenNextRequestedDeveloperPopup(BaseScene& over);
