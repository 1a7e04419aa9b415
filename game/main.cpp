#include "game/core/loop/MainLoop.h"

int main() { return mainLoop(); }
