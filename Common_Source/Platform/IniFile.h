#pragma once
#include <map>
#include <string>

// A small reader of Windows-style ini files: [Section] lines and key=value pairs.
// Section and key names compare case-insensitively, as the private-profile functions do.
class IniFile {
 public:
  bool Load(const std::string& path);
  void Parse(const std::string& text);
  // Integer value, or `fallback` when missing or not a number (leading digits are taken).
  int GetInt(const std::string& section, const std::string& key, int fallback) const;
  std::string GetString(const std::string& section, const std::string& key, const std::string& fallback = "") const;

 private:
  std::map<std::string, std::string> values_;  // "section\nkey", lower-cased
};
