#pragma once
#include <string>

#include "Platform/Types.h"

// Minimal conversions the platform layer needs; the full set lives in the engine's string utilities.
WString AsciiToWide(const std::string& s);
std::string WideToAscii(const WString& s);  // units >= 128 become '?'
