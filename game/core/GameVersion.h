#pragma once
// The game's version, as the log's first line, the settings and the credits show it.
inline constexpr const char* kGameVersion = "1.0";
