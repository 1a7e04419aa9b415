#include "Platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {
char g_logBuffer[1024];
FILE* g_logFile = nullptr;
size_t g_logWritten = 0, g_logMax = 0;
std::function<void(const std::string&)> g_capture;
// Lines logged before the log file opens (the folders and drivers of the run); they start the file.
std::string g_early;
constexpr size_t kEarlyMax = 64 * 1024;
std::mutex g_logMutex;  // the audio thread may log too
}  // namespace

void FormatLogLine(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (size) vsnprintf(buffer, size, format, args);
  va_end(args);
}

void LogDebug(const char* format, ...) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  va_list args;
  va_start(args, format);
  vsnprintf(g_logBuffer, sizeof g_logBuffer, format, args);  // truncates, always terminated
  va_end(args);
  // Every line ends with a line break, so a message without one never glues the next onto it.
  size_t length = strnlen(g_logBuffer, sizeof g_logBuffer);
  if (length == 0 || g_logBuffer[length - 1] != '\n') {
    if (length + 1 < sizeof g_logBuffer) ++length;
    g_logBuffer[length - 1] = '\n';
    g_logBuffer[length] = 0;
  }
  if (g_capture) {
    g_capture(g_logBuffer);
    return;
  }
  fputs(g_logBuffer, stderr);
  if (!g_logFile && g_early.size() + length <= kEarlyMax) g_early.append(g_logBuffer, length);
  if (g_logFile) {
    size_t n = length;
    if (g_logWritten + n <= g_logMax) {
      fwrite(g_logBuffer, 1, n, g_logFile);
      fflush(g_logFile);
      g_logWritten += n;
    }
  }
}

void SetLogFile(const std::string& path, size_t maxBytes) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  if (g_logFile) fclose(g_logFile);
  g_logFile = path.empty() ? nullptr : fopen(path.c_str(), "wb");
  g_logWritten = 0;
  g_logMax = maxBytes;
  if (g_logFile && !g_early.empty() && g_early.size() <= g_logMax) {
    fwrite(g_early.data(), 1, g_early.size(), g_logFile);
    fflush(g_logFile);
    g_logWritten = g_early.size();
  }
  std::string().swap(g_early);
}

void SetLogCapture(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_capture = std::move(sink);
}
