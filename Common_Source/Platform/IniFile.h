#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

// A small reader of Windows-style ini files: [Section] lines and key=value pairs.
// Section and key names compare case-insensitively, as the private-profile functions do.
class IniFile {
 public:
  // The longest line taken: a longer one (no setting is) is skipped, and the rest of the file read.
  static constexpr size_t kMaxLine = 4096;
  // What is read of a file at most: the lines past it are left.
  static constexpr size_t kMaxBytes = 1u << 20;

  // False when the file is missing, unreadable or not a regular file. What was skipped of it is in
  // Problems, a log line each naming the file and the line: a line too long, the lines that are no
  // setting (one line for all of them), or a file that is not text (a control byte, a NUL: none of
  // it is read).
  bool Load(const std::string& path);
  // As Load, from text in memory; `name` names it in Problems.
  void Parse(const std::string& text, const std::string& name = "the text");
  // Integer value, or `fallback` when missing or not a number (leading digits are taken).
  int GetInt(const std::string& section, const std::string& key, int fallback) const;
  std::string GetString(const std::string& section, const std::string& key, const std::string& fallback = "") const;
  // The lines of the last Load or Parse that were skipped, as log lines (ending in a newline).
  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  class LineReader;
  std::map<std::string, std::string> values_;  // "section\nkey", lower-cased
  std::vector<std::string> problems_;
};
