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
  if (g_capture) {
    g_capture(g_logBuffer);
    return;
  }
  fputs(g_logBuffer, stderr);
  if (g_logFile) {
    size_t n = strnlen(g_logBuffer, sizeof g_logBuffer);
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
}

void SetLogCapture(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_capture = std::move(sink);
}
