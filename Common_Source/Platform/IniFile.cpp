#include "Platform/IniFile.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "Platform/Folders.h"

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

bool IniFile::Load(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (ReadRegularFile(path, 1u << 20, bytes) != FileRead::Ok) return false;
  Parse(std::string(bytes.begin(), bytes.end()));
  return true;
}

void IniFile::Parse(const std::string& text) {
  std::istringstream in(text);
  std::string line, section;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      size_t end = line.find(']');
      section = Lower(Trim(line.substr(1, end == std::string::npos ? std::string::npos : end - 1)));
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = Lower(Trim(line.substr(0, eq)));
    std::string value = Trim(line.substr(eq + 1));
    if (!values_.count(section + "\n" + key)) values_[section + "\n" + key] = value;
  }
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
