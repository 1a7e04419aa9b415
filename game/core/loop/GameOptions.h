#pragma once
// The developer options of this run (test tools; see docs/developer-options.md), set once by main
// from the command line before anything else runs, read by whoever they steer.
#include <string>
#include <vector>

// --stop-at [N:]TEXT: the game stops itself after the Nth log line holding TEXT.
struct LogStopAt {
  std::string text;
  int count = 1;
};

struct CommandLineOptions {
  bool logEvents = false;  // --log-events: one log line per game event
  bool logTextures = false;  // --log-textures: device textures made and deleted, and those held per scene
  int traceDrawsFrame = 0;  // --trace-draws N: log every device draw of frame N
  bool logFrameTimes = false;  // --log-frame-times: one log line per frame with its times
  bool noLayerCache = false;  // --no-layer-cache: static bottom layers drawn afresh every frame
  bool checkLayerCache = false;  // --check-layer-cache: cached frames compared with direct drawing
  int quitAfterFrames = 0;  // --frames N: quit cleanly after N drawn frames; 0 runs on
  std::string levelKey;     // --level KEY: the title hands over straight to this board level
  bool decalEditor = false;  // --decal-editor (with --level): that level opens in the decal editor
  std::string popup;         // --popup NAME[:ARG]: the map opens this pop-up over itself on arrival
  std::vector<LogStopAt> stopAt;  // each --stop-at given, in order; each stops the game once
  int maxFrameRate = 0;      // PQ_MAX_FPS=N in the environment: at most N frames a second
  std::string error;        // a bad value of an option that must not be ignored; main exits on it
};

// The options of this run.
CommandLineOptions& GameOptions();
