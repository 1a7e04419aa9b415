#include <cstdio>

#include "game/core/loop/CommandLine.h"
#include "game/core/loop/MainLoop.h"

int main(int argc, char** argv) {
  std::vector<std::string> unknown;
  GameOptions() = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), unknown);
  for (const std::string& arg : unknown) fprintf(stderr, "Unknown option ignored: %s\n", arg.c_str());
  return mainLoop();
}
