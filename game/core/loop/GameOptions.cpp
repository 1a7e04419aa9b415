/*
 * Holds the run's one options object, built at its first call.
 */
#include "game/core/loop/GameOptions.h"

CommandLineOptions& GameOptions() {
  static CommandLineOptions options;
  return options;
}
