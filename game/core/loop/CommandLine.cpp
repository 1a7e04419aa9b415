#include "game/core/loop/CommandLine.h"

CommandLineOptions ParseCommandLine(const std::vector<std::string>& args, std::vector<std::string>& unknown) {
  CommandLineOptions options;
  for (const std::string& arg : args) {
    if (arg == "--log-events")
      options.logEvents = true;
    else
      unknown.push_back(arg);
  }
  return options;
}

CommandLineOptions& GameOptions() {
  static CommandLineOptions options;
  return options;
}
