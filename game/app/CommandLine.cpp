/*
 * Turns main's argument list into CommandLineOptions in one pass: flags set booleans, options with
 * a value take the next argument, and anything unrecognised is handed back in `unknown`. A bad
 * --level, --popup or --stop-at value writes a message to `error` without stopping the scan, so
 * the last bad one is the message kept. The --decal-editor check runs after the loop, so the flags
 * may come in any order.
 */
#include "game/app/CommandLine.h"

#include <cstdlib>

#include "game/core/model/LevelWithType.h"

namespace {
// Only the text form of a board level: main or branch, as the level files name them.
bool IsBoardLevelKey(const std::string& key) {
  // Parsing alone is not enough: the key must be valid, of type 0, 1 or 2, and print back exactly
  // as given, so any text that Parse accepts but writes back differently is turned away.
  const LevelWithType parsed = LevelWithType::Parse(key);
  return parsed.IsValid() && (parsed.type == 0 || parsed.type == 1 || parsed.type == 2) && parsed.ToString() == key;
}
}  // namespace

const char* CommandLineUsage() {
  return "usage: pebblequest [--log-events] [--log-textures] [--log-frame-times] [--trace-draws N] [--no-layer-cache] [--check-layer-cache] [--frames N] [--level KEY [--decal-editor]] [--popup NAME[:ARG]] [--stop-at [N:]TEXT]...  (KEY like level001, "
         "level042branch or alchemy010)";
}

// The whole text must be digits in range: "120" gives 120, while "60fps", "0" and "1001" all give
// 0.
int ParseMaxFrameRate(const char* value) {
  if (!value || !*value) return 0;
  char* end = nullptr;
  const long n = std::strtol(value, &end, 10);
  return end && !*end && n >= 1 && n <= 1000 ? (int)n : 0;
}

CommandLineOptions ParseCommandLine(const std::vector<std::string>& args, std::vector<std::string>& unknown) {
  CommandLineOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--log-events") {
      options.logEvents = true;
    } else if (arg == "--log-textures") {
      options.logTextures = true;
    } else if (arg == "--log-frame-times") {
      options.logFrameTimes = true;
    } else if (arg == "--no-layer-cache") {
      options.noLayerCache = true;
    } else if (arg == "--check-layer-cache") {
      options.checkLayerCache = true;
    } else if ((arg == "--frames" || arg == "--trace-draws") && i + 1 < args.size()) {
      char* end = nullptr;
      long n = std::strtol(args[i + 1].c_str(), &end, 10);
      if (end && !*end && n >= 1 && n <= 100000000) {
        (arg == "--frames" ? options.quitAfterFrames : options.traceDrawsFrame) = (int)n;
        ++i;
      } else {
        unknown.push_back(arg + " " + args[++i]);
      }
    } else if (arg == "--level") {
      // A --level that is the last argument is checked with an empty key, which fails and sets the
      // error.
      const std::string key = i + 1 < args.size() ? args[++i] : std::string();
      if (IsBoardLevelKey(key))
        options.levelKey = key;
      else
        options.error = "--level needs a board level key, not \"" + key + "\"";
    } else if (arg == "--popup") {
      const std::string name = i + 1 < args.size() ? args[++i] : std::string();
      // A name beginning with '-' is rejected, but it has already been consumed and is not read as
      // a flag.
      if (!name.empty() && name[0] != '-')
        options.popup = name;
      else
        options.error = "--popup needs a pop-up name";
    } else if (arg == "--stop-at") {
      // "N:TEXT" stops at the Nth line holding TEXT; a TEXT without a count, at the first.
      const std::string value = i + 1 < args.size() ? args[++i] : std::string();
      // "3:Loaded" stops at the third line holding "Loaded". "Loaded" and "x:Loaded" (no valid
      // count) keep the whole value as the text, with a count of 1. "0:x" also keeps the whole
      // value, since 0 is out of range.
      const size_t colon = value.find(':');
      const std::string count = colon == std::string::npos ? std::string() : value.substr(0, colon);
      char* end = nullptr;
      const long n = count.empty() ? 0 : std::strtol(count.c_str(), &end, 10);
      const bool counted = !count.empty() && end && !*end && n >= 1 && n <= 1000000;
      const LogStopAt stop{counted ? value.substr(colon + 1) : value, counted ? (int)n : 1};
      if (stop.text.empty())
        options.error = "--stop-at needs a log text";
      else
        options.stopAt.push_back(stop);
    } else if (arg == "--decal-editor") {
      options.decalEditor = true;
    } else {
      unknown.push_back(arg);
    }
  }
  // Runs after the loop so that --level may come before or after --decal-editor. It sets the error
  // only if no earlier error was set.
  if (options.decalEditor && options.levelKey.empty() && options.error.empty())
    options.error = "--decal-editor needs --level KEY";
  return options;
}
