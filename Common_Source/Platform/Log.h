#pragma once
#include <functional>
#include <string>

// printf-style debug line. Formats into a 1024-byte buffer (longer messages are truncated), ends
// it with a line break when it has none, and writes it to stderr and, once a log file is set, to
// that file. Lines logged before the first log file opens are written at its start.
void LogDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens (truncating) the log file; an empty path closes it. Lines beyond maxBytes are dropped.
void SetLogFile(const std::string& path, size_t maxBytes = 4 * 1024 * 1024);

// Tests capture log lines here; pass nullptr to stop. While set, stderr stays quiet.
void SetLogCapture(std::function<void(const std::string&)> sink);

// Formats into a buffer of `size` bytes with truncation; exposed for tests.
void FormatLogLine(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
