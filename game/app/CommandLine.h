#pragma once
// The game's command line: the developer options (GameOptions.h) parsed once, by main.
#include <string>
#include <vector>

#include "game/core/loop/GameOptions.h"

// The usage line printed for a bad developer option.
const char* CommandLineUsage();

// Unknown arguments (and a --frames without a positive count) are returned in `unknown` and
// otherwise ignored. A --level without a board level key ("level001", "level042branch"), and a
// --decal-editor without a --level, set `error`.
CommandLineOptions ParseCommandLine(const std::vector<std::string>& args, std::vector<std::string>& unknown);

// PQ_MAX_FPS's value (`value` may be null): a whole number of frames a second from 1 to 1000, or 0
// (no cap) for anything else. The end-to-end runs set it so that their games draw half as often.
int ParseMaxFrameRate(const char* value);
