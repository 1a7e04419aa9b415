#pragma once
#include <cstdio>
#include <functional>
#include <string>

// printf-style debug line. Formats into a 1024-byte buffer (longer messages are truncated), ends
// it with a line break when it has none, and writes it to stderr and, once a log file is set, to
// that file. Lines logged before the first log file opens are written at its start.
void LogDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens (truncating) the log file; an empty path closes it. Lines beyond maxBytes are dropped.
// Lines the file cannot take (a full disk) wait, up to 64 KB of them, and are written before the
// next line once it can; the log never stops for good after a failed write.
// Opened as OpenLogFile does; what it had to say is the first line logged after.
void SetLogFile(const std::string& path, size_t maxBytes = 4 * 1024 * 1024);

// Opens `path` for writing, emptied, only as a regular file of its own: never through a link, a
// fifo (without waiting on it), a folder or a file with other names. Anything else is moved aside
// as `path`.bad when that name is free, and a fresh file made; else null (standard error only).
// `note` says what was found and done; empty when the file opened as it was.
FILE* OpenLogFile(const std::string& path, std::string& note);

// A test tool: the process stops itself (SIGSTOP) right after writing the `count`-th line that
// holds `text`, so a script can look at that moment before it sends SIGCONT. Empty text: never.
// Replaces the stops set so far.
void SetLogStop(const std::string& text, int count);
// One more such stop beside those set: each stops the process once, at its own line.
void AddLogStop(const std::string& text, int count);

// Tests capture log lines here; pass nullptr to stop. While set, stderr stays quiet.
void SetLogCapture(std::function<void(const std::string&)> sink);

// Formats into a buffer of `size` bytes with truncation; exposed for tests.
void FormatLogLine(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
