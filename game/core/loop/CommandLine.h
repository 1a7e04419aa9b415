#pragma once
// The developer options of the game's command line (test tools; see the README). Parsed once,
// by main, before anything else runs.
#include <string>
#include <vector>

struct CommandLineOptions {
  bool logEvents = false;  // --log-events: one log line per game event
  bool logTextures = false;  // --log-textures: device textures made and deleted, and those held per scene
  int quitAfterFrames = 0;  // --frames N: quit cleanly after N drawn frames; 0 runs on
  std::string levelKey;     // --level KEY: the title hands over straight to this board level
  bool decalEditor = false;  // --decal-editor (with --level): that level opens in the decal editor
  std::string popup;         // --popup NAME[:ARG]: the map opens this pop-up over itself on arrival
  std::string error;        // a bad value of an option that must not be ignored; main exits on it
};

// The usage line printed for a bad developer option.
const char* CommandLineUsage();

// Unknown arguments (and a --frames without a positive count) are returned in `unknown` and
// otherwise ignored. A --level without a board level key ("level001", "level042branch"), and a
// --decal-editor without a --level, set `error`.
CommandLineOptions ParseCommandLine(const std::vector<std::string>& args, std::vector<std::string>& unknown);

// The options of this run.
CommandLineOptions& GameOptions();
