#pragma once
// The game's single global objects (scenes, hosts, registries, data records) are built here in
// one fixed order before the game starts and destroyed in the reverse order after it ends, so
// nothing depends on the order in which the linker happens to run static initialisers.
//
// main() calls ConstructGlobals() first thing and DestroyGlobals() after the loop's shut-down.
#include <functional>
#include <string>
#include <vector>

// Builds every global in order. A second call without DestroyGlobals() does nothing.
void ConstructGlobals();
// Destroys what ConstructGlobals() built, last first. Does nothing when nothing is built.
void DestroyGlobals();
bool GlobalsConstructed();

// Names of the globals in construction order.
std::vector<std::string> GlobalNames();

// Tests watch each construction (true) and destruction (false); nullptr stops it.
void SetGlobalsTrace(std::function<void(const std::string& name, bool constructed)> trace);
