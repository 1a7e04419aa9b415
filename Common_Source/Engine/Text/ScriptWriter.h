#pragma once
// In-memory writers of the tagged text format. Entries are lines of indent spaces, key, '=' with
// no blanks, value and '\n'; blocks nest by three spaces:
//
//   <Tag>
//   {
//      key=1
//   }
//
// Floats are written in fixed notation with the stream's precision (6 until a float list sets
// it to 2 or 0; it then stays at that value for the floats written after the list).
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Types.h"

class ScriptWriter {
 public:
  explicit ScriptWriter(int32_t indent = 0);

  // Writes the tag line and "{"; returns the writer for the block's entries (indent + 3).
  ScriptWriter BeginBlock(const std::string& tag);
  // Appends the nested writer's text and the closing "}".
  void EndBlock(const ScriptWriter& nested);

  // "{ }" for an empty list, else "{ 1.50, 3, 0.13 }" (two decimals, ties rounded away from
  // zero, whole numbers without decimals). No line break.
  void WriteFloatList(const std::vector<float>& list);
  // "{ }" or "{ 1, 2, 3 }". No line break.
  void WriteIntList(const std::vector<int32_t>& list);

  // Indent spaces, key and '='; the caller writes the value and "\n" into the returned stream.
  std::ostream& Key(const std::string& key);
  void WriteEntry(const std::string& key, const std::string& value);
  void WriteEntry(const std::string& key, const char* value) { WriteEntry(key, std::string(value)); }
  void WriteEntry(const std::string& key, int32_t value);
  void WriteEntry(const std::string& key, int64_t value);
  void WriteEntry(const std::string& key, uint32_t value);
  void WriteEntry(const std::string& key, bool value);  // 0 or 1
  void WriteEntry(const std::string& key, float value);
  void WriteEntry(const std::string& key, const std::vector<int32_t>& value);
  void WriteEntry(const std::string& key, const std::vector<float>& value);

  template <class T>
  ScriptWriter& operator<<(const T& v) {
    stream << v;
    return *this;
  }

  std::string Text() const { return stream.str(); }
  int32_t Indent() const { return indent; }

  std::ostringstream stream;
  int32_t indent = 0;
};

// Wide twin (player names). Numbers are formatted like the narrow writer's, precision included.
class ScriptWWriter {
 public:
  explicit ScriptWWriter(int32_t indent = 0);

  ScriptWWriter BeginBlock(const std::string& tag);
  void EndBlock(const ScriptWWriter& nested);
  void WriteFloatList(const std::vector<float>& list);
  void WriteIntList(const std::vector<int32_t>& list);
  // Narrow text, widened byte by byte. No line break.
  void WriteText(const std::string& text);
  void Write(const WString& text) { out += text; }

  void Key(const std::string& key);  // indent spaces, key and '='
  void WriteEntry(const std::string& key, const WString& value);
  void WriteEntry(const std::string& key, const std::string& value);
  void WriteEntry(const std::string& key, int32_t value);
  void WriteEntry(const std::string& key, int64_t value);
  void WriteEntry(const std::string& key, bool value);
  void WriteEntry(const std::string& key, float value);

  const WString& Text() const { return out; }
  int32_t Indent() const { return indent; }

  WString out;
  int32_t indent = 0;

 private:
  template <class T>
  void WriteNumber(const T& v);
  std::ostringstream numbers_;  // keeps the float format state between writes
};
