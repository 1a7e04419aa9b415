#pragma once
// Reader of the tagged text format used by descriptions, layouts, levels and save files:
//
//   key = value              // comments run from "//" to the end of the line, anywhere
//   list = { 1, 2, 3 }       // a list may span lines; it ends at the first '}'
//   [Section]                // kept in sectionLines, does not scope the keys after it
//   <Tag>                    // a block: its body is tagged text again, parsed on demand
//   {
//      inner = 1
//   }
//
// Parsing never fails: malformed lines are skipped. Getters leave their output untouched and
// return false for a missing key (and for an empty number), so callers preset their defaults.
//
// Values and block bodies view the reader's `text` (no copies while parsing); a copy of an entry
// keeps its own characters. Change `text` only through SetText or Parse, which renew the views.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Text/TextValue.h"
#include "Platform/Types.h"

class ScriptReader {
 public:
  struct Var {
    std::string name;  // key, or the block tag with its angle brackets ("<Sprite>")
    TextValue value;   // value text, or the block body
  };
  using VarList = std::vector<Var>;

  std::string text;  // cleaned in place by Parse (CRs and scanned comments removed)
  std::vector<std::string> sectionLines;
  VarList values;  // document order; duplicates kept, the first one wins in Find
  VarList blocks;
  int32_t blockCursor = 0;

  ScriptReader() = default;
  explicit ScriptReader(std::string_view source);
  ScriptReader(const ScriptReader& o);
  ScriptReader(ScriptReader&& o) noexcept;
  ScriptReader& operator=(const ScriptReader& o);
  ScriptReader& operator=(ScriptReader&& o) noexcept;
  void SetText(std::string_view source);
  void Parse();

  VarList::const_iterator Find(const std::string& key) const;
  bool Has(const std::string& key) const { return Find(key) != values.end(); }

  // The next block in document order (advancing blockCursor), or null when all are taken.
  const Var* NextBlock();

  bool GetString(const std::string& key, std::string& out) const;
  bool GetInt(const std::string& key, int32_t& out) const;
  bool GetInt64(const std::string& key, int64_t& out) const;
  bool GetFloat(const std::string& key, float& out) const;
  bool GetBool(const std::string& key, bool& out) const;
  bool GetIntList(const std::string& key, std::vector<int32_t>& out) const;
  bool GetUIntList(const std::string& key, std::vector<uint32_t>& out) const;
  bool GetInt64List(const std::string& key, std::vector<int64_t>& out) const;
  bool GetFloatList(const std::string& key, std::vector<float>& out) const;
  bool GetStringList(const std::string& key, std::vector<std::string>& out) const;
  bool GetVec2(const std::string& key, Vec2& out) const;
  bool GetFloat4(const std::string& key, Color& out) const;
  bool GetFloat4(const std::string& key, FloatRect& out) const;
  bool GetFloat4(const std::string& key, float out[4]) const;
  bool GetVec2List(const std::string& key, std::vector<Vec2>& out) const;
  bool GetColorList(const std::string& key, std::vector<Color>& out) const;
  // "{ r, g, b[, a] }" packed as 0xAARRGGBB; with three numbers the alpha byte is kept.
  bool GetColorARGB(const std::string& key, uint32_t& out) const;

 private:
  const TextValue* Value(const std::string& key) const;
};

// Twin of ScriptReader for UTF-16 text (player names). Tags, keys and section lines are stored
// narrowed (units of 128 and above become '?'); values and block bodies stay wide.
class ScriptWReader {
 public:
  struct Var {
    std::string name;
    WTextValue value;
  };
  using VarList = std::vector<Var>;

  WString text;
  std::vector<std::string> sectionLines;
  VarList values;
  VarList blocks;
  int32_t blockCursor = 0;

  ScriptWReader() = default;
  explicit ScriptWReader(std::u16string_view source);
  ScriptWReader(const ScriptWReader& o);
  ScriptWReader(ScriptWReader&& o) noexcept;
  ScriptWReader& operator=(const ScriptWReader& o);
  ScriptWReader& operator=(ScriptWReader&& o) noexcept;
  void SetText(std::u16string_view source);
  void Parse();

  VarList::const_iterator Find(const std::string& key) const;
  const Var* NextBlock();

  bool GetString(const std::string& key, WString& out) const;
  bool GetInt(const std::string& key, int32_t& out) const;
  bool GetInt64(const std::string& key, int64_t& out) const;
  bool GetFloat(const std::string& key, float& out) const;
};

// List values: tokens split at ',' and ' '; every token converts, so "1 ,2" gives 1, 0, 2.
void ParseIntList(std::string_view text, std::vector<int32_t>& out);
void ParseUIntList(std::string_view text, std::vector<uint32_t>& out);
void ParseInt64List(std::string_view text, std::vector<int64_t>& out);
void ParseFloatList(std::string_view text, std::vector<float>& out);
void ParseStringList(std::string_view text, std::vector<std::string>& out);

// Empty text: false, out untouched. Exactly "0" or "false": out = false. Anything else: true.
bool ParseBool(std::string_view text, bool& out);
bool ParseVec2(std::string_view text, Vec2& out);
bool ParseFloat4(std::string_view text, float out[4]);
bool ParseFloat4(std::string_view text, Color& out);
bool ParseFloat4(std::string_view text, FloatRect& out);
bool ParseVec2List(std::string_view text, std::vector<Vec2>& out);
// Components are 0..255 in the text and 0..1 in the colours.
bool ParseColorList(std::string_view text, std::vector<Color>& out);
bool PackColorARGB(const std::vector<int32_t>& ints, uint32_t& out);
