#include <cstdio>

#include "game/app/CommandLine.h"
#include "game/app/MainLoop.h"
#include "game/scenes/DecalEditorScene.h"
#include "game/scenes/LevelLoader.h"

int main(int argc, char** argv) {
  std::vector<std::string> unknown;
  GameOptions() = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), unknown);
  if (!GameOptions().error.empty()) {
    fprintf(stderr, "%s\n%s\n", GameOptions().error.c_str(), CommandLineUsage());
    return 2;
  }
  SetDevLevelKey(GameOptions().levelKey);
  if (GameOptions().decalEditor) SetDevSceneAfterLoad(&GetDecalEditorScene());
  for (const std::string& arg : unknown) fprintf(stderr, "Unknown option ignored: %s\n", arg.c_str());
  return mainLoop();
}
