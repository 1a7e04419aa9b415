#include "Platform/Log.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace {
char g_logBuffer[1024];
FILE* g_logFile = nullptr;
size_t g_logWritten = 0, g_logMax = 0;
std::function<void(const std::string&)> g_capture;
// Lines logged before the log file opens (the folders and drivers of the run); they start the file.
std::string g_early;
constexpr size_t kEarlyMax = 64 * 1024;
std::mutex g_logMutex;  // the audio thread may log too
// The --stop-at stops still to come: a text and how many more lines holding it before the stop.
std::vector<std::pair<std::string, int>> g_stops;
// Lines the log file could not take (a full disk): they go first once it takes lines again, up
// to kBacklogMax; lines past that are only counted, and the count is written when it resumes.
std::string g_backlog;
size_t g_linesLost = 0;
constexpr size_t kBacklogMax = 64 * 1024;

// Writes what it can of `bytes` to the log file; the count written.
size_t WriteSome(const char* bytes, size_t count) {
  const int fd = fileno(g_logFile);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += (size_t)n;
  }
  g_logWritten += done;
  return done;
}

// Keeps what the file did not take, in order; the first line kept of a failing spell says so on
// standard error, once.
void KeepForLater(const char* bytes, size_t count, bool wholeLine) {
  if (g_backlog.empty() && g_linesLost == 0)
    fprintf(stderr, "Log: the log file cannot be written (%s); its lines wait until it can\n", strerror(errno));
  if (g_backlog.size() + count <= kBacklogMax || !wholeLine)
    g_backlog.append(bytes, count);
  else
    ++g_linesLost;
}

// Once the kept lines are written, the line itself: a write that fails never stops the log for
// good, each line tries again.
void AppendToLogFile(const char* line, size_t length) {
  if (g_logWritten + g_backlog.size() + length > g_logMax) return;
  if (!g_backlog.empty()) {
    g_backlog.erase(0, WriteSome(g_backlog.data(), g_backlog.size()));
    if (!g_backlog.empty()) {
      KeepForLater(line, length, true);
      return;
    }
    if (g_linesLost > 0) {
      char note[160];
      const int n = snprintf(note, sizeof note, "Log: %zu lines were lost while the log file could not be written\n",
                             g_linesLost);
      g_linesLost = 0;
      const size_t noteLength = std::min(sizeof note - 1, (size_t)std::max(n, 0));
      const size_t wrote = WriteSome(note, noteLength);
      if (wrote < noteLength) {
        KeepForLater(note + wrote, noteLength - wrote, false);
        KeepForLater(line, length, true);
        return;
      }
    }
  }
  const size_t wrote = WriteSome(line, length);
  if (wrote < length) KeepForLater(line + wrote, length - wrote, false);
}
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
  if (g_logFile) AppendToLogFile(g_logBuffer, length);
  // A line that reaches several stops at once stops the process once; a stop reached goes.
  bool stop = false;
  for (auto it = g_stops.begin(); it != g_stops.end();) {
    if (strstr(g_logBuffer, it->first.c_str()) && --it->second == 0) {
      stop = true;
      it = g_stops.erase(it);
    } else {
      ++it;
    }
  }
  if (stop) {
    fflush(stderr);
    raise(SIGSTOP);
  }
}

void SetLogStop(const std::string& text, int count) {
  {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_stops.clear();
  }
  AddLogStop(text, count);
}

void AddLogStop(const std::string& text, int count) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  if (!text.empty() && count > 0) g_stops.emplace_back(text, count);
}

namespace {
// What stands at `path` when it is not a file of our own to overwrite; null when it is one.
const char* ForeignKind(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "a link";
  if (S_ISFIFO(st.st_mode)) return "a fifo";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (st.st_nlink > 1) return "a file with other names (a hard link)";
  return nullptr;
}

// Opens for writing without following a link and without waiting on a fifo; -1 unless it is a
// regular file of its own, which is then emptied.
int OpenOwnFile(const std::string& path, const char*& kind) {
  kind = nullptr;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  struct stat st{};
  if (fd < 0) {
    kind = lstat(path.c_str(), &st) == 0 ? ForeignKind(st) : nullptr;
    if (!kind) kind = errno == ELOOP ? "a link" : "not writable";
    return -1;
  }
  if (fstat(fd, &st) != 0 || (kind = ForeignKind(st)) != nullptr || ftruncate(fd, 0) != 0) {
    if (!kind) kind = "not writable";
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}
}  // namespace

FILE* OpenLogFile(const std::string& path, std::string& note) {
  note.clear();
  const char* kind = nullptr;
  int fd = OpenOwnFile(path, kind);
  if (fd < 0) {
    // Moved aside (the entry itself, never what a link points to) when the name is free; the
    // log then starts afresh. Else this run logs to standard error only.
    const std::string aside = path + ".bad";
    struct stat st{};
    const bool moved = lstat(aside.c_str(), &st) != 0 && errno == ENOENT && rename(path.c_str(), aside.c_str()) == 0;
    const char* found = kind;
    if (moved) fd = OpenOwnFile(path, kind);
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    note = "Log: " + path + " was " + (found ? found : "not writable") + "; " +
           (moved && fd >= 0 ? "moved aside as " + name + ".bad, the log starts afresh"
                             : std::string("this run logs to standard error only"));
  }
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, "wb");
  if (!file) close(fd);
  return file;
}

void SetLogFile(const std::string& path, size_t maxBytes) {
  std::string note;
  {
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_logFile) {
      if (!g_backlog.empty()) g_backlog.erase(0, WriteSome(g_backlog.data(), g_backlog.size()));  // a last try
      fclose(g_logFile);
    }
    g_backlog.clear();
    g_linesLost = 0;
    g_logFile = path.empty() ? nullptr : OpenLogFile(path, note);
    g_logWritten = 0;
    g_logMax = maxBytes;
    if (g_logFile && !g_early.empty() && g_early.size() <= g_logMax) AppendToLogFile(g_early.data(), g_early.size());
    std::string().swap(g_early);
  }
  if (!note.empty()) LogDebug("%s\n", note.c_str());
}

void SetLogCapture(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_capture = std::move(sink);
}
