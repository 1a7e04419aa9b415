#include "Platform/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}
}  // namespace

// Takes a file's bytes as they come, a line at a time: a line longer than kMaxLine is passed over
// (never held whole), and nothing past kMaxBytes is taken.
class IniFile::LineReader {
 public:
  LineReader(IniFile& ini, const std::string& name) : ini_(ini), name_(name) {}

  // False once the file's limit is reached, or it is found not to be text: nothing more is taken.
  bool Take(const char* bytes, size_t size) {
    for (size_t i = 0; i < size && !full_; ++i) {
      if (bytes[i] == '\n') {
        EndLine();
        continue;
      }
      if (NotText((unsigned char)bytes[i])) {
        // Binary bytes: nothing of such a file is a setting, whatever its '=' and '[' happen to make.
        Say("not a text file (byte 0x%02x on line %zu); nothing of it is read", (unsigned char)bytes[i], number_ + 1);
        ini_.values_.clear();
        full_ = true;
        break;
      }
      if (tooLong_) continue;
      line_ += bytes[i];
      if (line_.size() > kMaxLine) {
        tooLong_ = true;
        line_.clear();
        line_.shrink_to_fit();
      }
    }
    return !full_;
  }

  void Finish() {
    if (!full_ && (tooLong_ || !line_.empty())) EndLine();
    if (full_ || strayLines_ == 0) return;
    if (strayLines_ == 1)
      Say("line %zu is no setting (neither [Section] nor KEY=VALUE); it is skipped", firstStray_);
    else
      Say("%zu lines are no setting (neither [Section] nor KEY=VALUE), the first line %zu; they are skipped",
          strayLines_, firstStray_);
  }

 private:
  void EndLine() {
    ++number_;
    if (tooLong_) {
      Say("line %zu is longer than %zu bytes; it is skipped, the rest of the file is read", number_, kMaxLine);
    } else if ((taken_ += line_.size() + 1) > kMaxBytes) {
      Say("more than %zu bytes; it is read up to line %zu", kMaxBytes, number_ - 1);
      full_ = true;
    } else {
      ParseLine();
    }
    line_.clear();
    tooLong_ = false;
  }

  // Control bytes no text holds (a tab, a CR and a form feed are text).
  static bool NotText(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\r' && c != '\f') || c == 0x7f; }

  void ParseLine() {
    // A UTF-8 byte order mark (an editor's) before the first line is no part of it.
    if (number_ == 1 && line_.compare(0, 3, "\xEF\xBB\xBF") == 0) line_.erase(0, 3);
    const std::string line = Trim(line_);
    if (line.empty() || line[0] == ';' || line[0] == '#') return;
    if (line[0] == '[') {
      size_t end = line.find(']');
      section_ = Lower(Trim(line.substr(1, end == std::string::npos ? std::string::npos : end - 1)));
      return;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      if (strayLines_++ == 0) firstStray_ = number_;
      return;
    }
    std::string key = Lower(Trim(line.substr(0, eq)));
    std::string value = Trim(line.substr(eq + 1));
    ini_.values_.emplace(section_ + "\n" + key, value);  // the first of a key holds
  }

  template <typename... Args>
  void Say(const char* format, Args... args) {
    char text[256];
    snprintf(text, sizeof text, format, args...);
    ini_.problems_.push_back(name_ + ": " + text + "\n");
  }

  IniFile& ini_;
  const std::string name_;
  std::string line_, section_;
  size_t number_ = 0, taken_ = 0;
  size_t strayLines_ = 0, firstStray_ = 0;  // lines that are no setting, and the first of them
  bool tooLong_ = false, full_ = false;
};

bool IniFile::Load(const std::string& path) {
  problems_.clear();
  // O_NONBLOCK: opening a named pipe must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  LineReader reader(*this, path);
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !reader.Take(buffer, (size_t)n)) break;
  }
  reader.Finish();
  ::close(fd);
  return true;
}

void IniFile::Parse(const std::string& text, const std::string& name) {
  problems_.clear();
  LineReader reader(*this, name);
  reader.Take(text.data(), text.size());
  reader.Finish();
}

std::string IniFile::GetString(const std::string& section, const std::string& key, const std::string& fallback) const {
  auto it = values_.find(Lower(section) + "\n" + Lower(key));
  return it == values_.end() ? fallback : it->second;
}

int IniFile::GetInt(const std::string& section, const std::string& key, int fallback) const {
  auto it = values_.find(Lower(section) + "\n" + Lower(key));
  if (it == values_.end()) return fallback;
  const std::string& v = it->second;
  size_t i = 0;
  bool neg = false;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) neg = v[i++] == '-';
  if (i >= v.size() || v[i] < '0' || v[i] > '9') return fallback;
  long long n = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
    n = n * 10 + (v[i] - '0');
    if (n > 2147483647LL) n = 2147483648LL;
  }
  n = neg ? -n : n;
  if (n > 2147483647LL) n = 2147483647LL;
  return (int)n;
}
