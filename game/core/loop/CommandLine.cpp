/*
 * Parses the arguments into CommandLineOptions, knowing only --log-events and --frames N; all
 * others go to unknown.
 */
#include "game/core/loop/CommandLine.h"

#include <cstdlib>

CommandLineOptions ParseCommandLine(const std::vector<std::string>& args, std::vector<std::string>& unknown) {
  CommandLineOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--log-events") {
      options.logEvents = true;
    } else if (arg == "--frames" && i + 1 < args.size()) {
      char* end = nullptr;
      long n = std::strtol(args[i + 1].c_str(), &end, 10);
      // A value that is not wholly a base-10 number in 1..100000000 ("0", "5x") is still consumed,
      // joined to its flag as one unknown entry.
      if (end && !*end && n >= 1 && n <= 100000000) {
        options.quitAfterFrames = (int)n;
        ++i;
      } else {
        unknown.push_back(arg + " " + args[++i]);
      }
    } else {
      unknown.push_back(arg);
    }
  }
  return options;
}

CommandLineOptions& GameOptions() {
  static CommandLineOptions options;
  return options;
}
