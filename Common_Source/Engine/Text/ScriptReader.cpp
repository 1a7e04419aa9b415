/*
 * Implements ScriptReader, its UTF-16 twin ScriptWReader, and the list and vector parsers their
 * getters use. SetText and Parse reset blockCursor and hand the text to tagged_text, which fills
 * sectionLines, values and blocks with entries whose values view the reader's own text. Copy and
 * move therefore rebuild or rebase those views onto the receiving reader. Each getter finds the
 * first entry with the key by a linear scan and converts it with the StringUtils parsers. It
 * reports false, with out untouched, when the key is absent. NextBlock hands out blocks one at a
 * time in document order.
 */
#include "Engine/Text/ScriptReader.h"

#include <algorithm>

#include "Engine/Text/StringUtils.h"
#include "Engine/Text/TaggedTextParser.h"

namespace {
// Copies and moves keep every entry viewing the receiving reader's own text.
template <class Reader>
void CopyReader(Reader& to, const Reader& o) {
  // Assigned first so that to.text.data(), passed to CopyEntries below, is already the buffer the
  // copied entries will view.
  to.text = o.text;
  to.sectionLines = o.sectionLines;
  tagged_text::CopyEntries(to.values, o.values, o.text.data(), o.text.size(), to.text.data());
  tagged_text::CopyEntries(to.blocks, o.blocks, o.text.data(), o.text.size(), to.text.data());
  // The cursor is copied too, so the copy resumes NextBlock where the source stood.
  to.blockCursor = o.blockCursor;
}

template <class Reader>
void MoveReader(Reader& to, Reader& o) {
  // A short text lives inside the string object, so moving it moves the characters.
  const auto* from = o.text.data();
  const size_t size = o.text.size();
  to.text = std::move(o.text);
  to.sectionLines = std::move(o.sectionLines);
  to.values = std::move(o.values);
  to.blocks = std::move(o.blocks);
  to.blockCursor = o.blockCursor;
  tagged_text::RebaseEntries(to.values, from, size, to.text.data());
  tagged_text::RebaseEntries(to.blocks, from, size, to.text.data());
  // Emptied so the source keeps no entries viewing text it has given away; a moved string or
  // vector is only left valid but unspecified.
  o.text.clear();
  o.values.clear();
  o.blocks.clear();
}
}  // namespace

ScriptReader::ScriptReader(std::string_view source) { SetText(source); }

// Members start default-initialised and are then filled by the assignment operator, so the copy
// and move logic exists once.
ScriptReader::ScriptReader(const ScriptReader& o) { *this = o; }
ScriptReader::ScriptReader(ScriptReader&& o) noexcept { *this = std::move(o); }

ScriptReader& ScriptReader::operator=(const ScriptReader& o) {
  // Self-assignment is skipped, because CopyReader and MoveReader read from o while overwriting
  // the same members.
  if (this != &o) CopyReader(*this, o);
  return *this;
}

ScriptReader& ScriptReader::operator=(ScriptReader&& o) noexcept {
  if (this != &o) MoveReader(*this, o);
  return *this;
}

void ScriptReader::SetText(std::string_view source) {
  // Reset before parsing so NextBlock starts again at the first block of the new text.
  blockCursor = 0;
  tagged_text::ParseFrom(source, text, sectionLines, values, blocks);
}

// Unlike SetText, works on text as it already is, so a caller who edited text can call this to
// rebuild every entry and view.
void ScriptReader::Parse() {
  blockCursor = 0;
  tagged_text::Parse(text, sectionLines, values, blocks);
}

// Linear scan, so each lookup costs one pass over values; keys compare exactly, with no case
// folding or trimming.
ScriptReader::VarList::const_iterator ScriptReader::Find(const std::string& key) const {
  return std::find_if(values.begin(), values.end(), [&](const Var& v) { return v.name == key; });
}

const ScriptReader::Var* ScriptReader::NextBlock() {
  // A cursor outside 0..size-1, negative included, yields null instead of an out-of-range index.
  // With two blocks, calls return blocks[0], then blocks[1], then null until SetText or Parse
  // resets the cursor.
  if (blockCursor < 0 || (size_t)blockCursor >= blocks.size()) return nullptr;
  return &blocks[blockCursor++];
}

// The pointer views an element of values, so it stays valid only until values changes through
// SetText, Parse or an assignment.
const TextValue* ScriptReader::Value(const std::string& key) const {
  auto it = Find(key);
  return it == values.end() ? nullptr : &it->value;
}

bool ScriptReader::GetString(const std::string& key, std::string& out) const {
  const TextValue* v = Value(key);
  if (!v) return false;
  // assign copies the characters, so out outlives a later reparse; an empty value gives an empty
  // string and true.
  out.assign(v->data(), v->size());
  return true;
}

bool ScriptReader::GetInt(const std::string& key, int32_t& out) const {
  const TextValue* v = Value(key);
  // An empty value counts as missing, so "key =" keeps the caller's default instead of giving 0; a
  // non-numeric value such as "abc" still returns true with 0.
  if (!v || v->empty()) return false;
  out = ParseInt(*v);
  return true;
}

bool ScriptReader::GetInt64(const std::string& key, int64_t& out) const {
  const TextValue* v = Value(key);
  if (!v || v->empty()) return false;
  out = ParseInt64(*v);
  return true;
}

bool ScriptReader::GetFloat(const std::string& key, float& out) const {
  const TextValue* v = Value(key);
  if (!v || v->empty()) return false;
  // ParseFloat gives 0 for text with no number and for magnitudes beyond float range, e.g. "1e39".
  out = ParseFloat(*v);
  return true;
}

bool ScriptReader::GetBool(const std::string& key, bool& out) const {
  const TextValue* v = Value(key);
  // Unlike the numeric getters, the empty-value case is left to ParseBool, which returns false for
  // it.
  return v && ParseBool(*v, out);
}

// Each generated getter returns true whenever the key exists, even if the list comes out empty.
// Every parser clears out first, so a present key always replaces the caller's list.
#define PQ_LIST_GETTER(Getter, Parser, Type)                                   \
  bool ScriptReader::Getter(const std::string& key, Type& out) const {         \
    const TextValue* v = Value(key);                                         \
    if (!v) return false;                                                      \
    Parser(*v, out);                                                           \
    return true;                                                               \
  }
PQ_LIST_GETTER(GetIntList, ParseIntList, std::vector<int32_t>)
PQ_LIST_GETTER(GetUIntList, ParseUIntList, std::vector<uint32_t>)
PQ_LIST_GETTER(GetInt64List, ParseInt64List, std::vector<int64_t>)
PQ_LIST_GETTER(GetFloatList, ParseFloatList, std::vector<float>)
PQ_LIST_GETTER(GetStringList, ParseStringList, std::vector<std::string>)
PQ_LIST_GETTER(GetVec2List, ParseVec2List, std::vector<Vec2>)
PQ_LIST_GETTER(GetColorList, ParseColorList, std::vector<Color>)
#undef PQ_LIST_GETTER

bool ScriptReader::GetVec2(const std::string& key, Vec2& out) const {
  // False, with out untouched, unless the value holds exactly two numbers.
  const TextValue* v = Value(key);
  return v && ParseVec2(*v, out);
}

// Needs exactly four numbers; three or five leave out as it was.
bool ScriptReader::GetFloat4(const std::string& key, Color& out) const {
  const TextValue* v = Value(key);
  return v && ParseFloat4(*v, out);
}

bool ScriptReader::GetFloat4(const std::string& key, FloatRect& out) const {
  const TextValue* v = Value(key);
  return v && ParseFloat4(*v, out);
}

bool ScriptReader::GetFloat4(const std::string& key, float out[4]) const {
  const TextValue* v = Value(key);
  return v && ParseFloat4(*v, out);
}

// Unlike the list getters, a present key with the wrong count of numbers returns false. Each int
// is masked to its low byte, so 256 becomes 0 and -1 becomes 255.
bool ScriptReader::GetColorARGB(const std::string& key, uint32_t& out) const {
  const TextValue* v = Value(key);
  if (!v) return false;
  std::vector<int32_t> ints;
  ParseIntList(*v, ints);
  // For ints {255, 128, 0} and an out of 0x80FFFFFF, the alpha byte 0x80 is kept, giving
  // 0x80FF8000.
  return PackColorARGB(ints, out);
}

// ---- wide twin ----

ScriptWReader::ScriptWReader(std::u16string_view source) { SetText(source); }

ScriptWReader::ScriptWReader(const ScriptWReader& o) { *this = o; }
ScriptWReader::ScriptWReader(ScriptWReader&& o) noexcept { *this = std::move(o); }

ScriptWReader& ScriptWReader::operator=(const ScriptWReader& o) {
  if (this != &o) CopyReader(*this, o);
  return *this;
}

ScriptWReader& ScriptWReader::operator=(ScriptWReader&& o) noexcept {
  if (this != &o) MoveReader(*this, o);
  return *this;
}

void ScriptWReader::SetText(std::u16string_view source) {
  blockCursor = 0;
  tagged_text::ParseFrom(source, text, sectionLines, values, blocks);
}

void ScriptWReader::Parse() {
  blockCursor = 0;
  tagged_text::Parse(text, sectionLines, values, blocks);
}

// Keys are stored narrowed, so the lookup compares plain std::string keys exactly as the narrow
// reader does.
ScriptWReader::VarList::const_iterator ScriptWReader::Find(const std::string& key) const {
  return std::find_if(values.begin(), values.end(), [&](const Var& v) { return v.name == key; });
}

const ScriptWReader::Var* ScriptWReader::NextBlock() {
  if (blockCursor < 0 || (size_t)blockCursor >= blocks.size()) return nullptr;
  return &blocks[blockCursor++];
}

// Reads the entry directly rather than through a Value helper; the wide value is copied unit for
// unit.
bool ScriptWReader::GetString(const std::string& key, WString& out) const {
  auto it = Find(key);
  if (it == values.end()) return false;
  out.assign(it->value.data(), it->value.size());
  return true;
}

bool ScriptWReader::GetInt(const std::string& key, int32_t& out) const {
  auto it = Find(key);
  if (it == values.end() || it->value.empty()) return false;
  // ParseIntW narrows the value first, so any unit of 128 or above turns into '?' and ends the
  // number there.
  out = ParseIntW(it->value);
  return true;
}

bool ScriptWReader::GetInt64(const std::string& key, int64_t& out) const {
  auto it = Find(key);
  if (it == values.end() || it->value.empty()) return false;
  out = ParseInt64W(it->value);
  return true;
}

bool ScriptWReader::GetFloat(const std::string& key, float& out) const {
  auto it = Find(key);
  if (it == values.end() || it->value.empty()) return false;
  out = ParseFloatW(it->value);
  return true;
}

// ---- list values ----

// Splits at ',' and ' ' the way every list reader does: an empty token between a blank and a
// comma (or two commas) still counts, a trailing comma adds nothing.
template <class Fn>
static void ForEachToken(std::string_view text, Fn&& fn) {
  // Only ' ' is skipped around tokens, so a tab or newline stays inside a token and is left to the
  // number parser or to the trimming in ParseStringList.
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && *p == ' ') ++p;
  while (p != end) {
    const char* q = p;
    while (q != end && *q != ',' && *q != ' ') ++q;
    // For "1 ,2", "1" ends at the blank and the skip stops at the comma, so an empty token comes
    // before "2". For "1, 2", the blank after the comma is skipped and no empty token appears.
    fn(std::string_view(p, (size_t)(q - p)));
    // This exit makes a trailing comma add nothing: in "1,2,", p reaches end just after the last
    // comma and the loop stops.
    if (q == end) return;
    p = q + 1;
    while (p != end && *p == ' ') ++p;
  }
}

void ParseIntList(std::string_view text, std::vector<int32_t>& out) {
  out.clear();
  ForEachToken(text, [&](std::string_view t) { out.push_back(ParseInt(t)); });
}

void ParseUIntList(std::string_view text, std::vector<uint32_t>& out) {
  out.clear();
  // Each token goes through the signed 32-bit parse and is then cast, so "-1" becomes 4294967295
  // and "4000000000" saturates at 2147483647.
  ForEachToken(text, [&](std::string_view t) { out.push_back((uint32_t)ParseInt(t)); });
}

void ParseInt64List(std::string_view text, std::vector<int64_t>& out) {
  out.clear();
  ForEachToken(text, [&](std::string_view t) { out.push_back(ParseInt64(t)); });
}

void ParseFloatList(std::string_view text, std::vector<float>& out) {
  out.clear();
  ForEachToken(text, [&](std::string_view t) { out.push_back(ParseFloat(t)); });
}

void ParseStringList(std::string_view text, std::vector<std::string>& out) {
  out.clear();
  // Tokens are already split at spaces, so a string can never hold one; the trimming removes
  // whatever else IsBlank accepts at either end.
  ForEachToken(text, [&](std::string_view t) {
    while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
    while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
    out.emplace_back(t);
  });
}

bool ParseBool(std::string_view text, bool& out) {
  if (text.empty()) return false;
  // Case-sensitive: "False", "no" and "off" all give true.
  out = !(text == "0" || text == "false");
  return true;
}

// Exactly `n` numbers, or false with `out` untouched.
static bool ParseFloats(std::string_view text, float* out, size_t n) {
  // Tokens past n are counted but not stored, so three numbers for a Vec2 fail rather than being
  // cut to two. out is written only once the count matches.
  float f[4];
  size_t count = 0;
  ForEachToken(text, [&](std::string_view t) {
    if (count < n) f[count] = ParseFloat(t);
    ++count;
  });
  if (count != n) return false;
  std::copy(f, f + n, out);
  return true;
}

bool ParseVec2(std::string_view text, Vec2& out) {
  float f[2];
  if (!ParseFloats(text, f, 2)) return false;
  out = Vec2(f[0], f[1]);
  return true;
}

bool ParseFloat4(std::string_view text, float out[4]) { return ParseFloats(text, out, 4); }

bool ParseFloat4(std::string_view text, Color& out) {
  float f[4];
  if (!ParseFloat4(text, f)) return false;
  out = Color(f[0], f[1], f[2], f[3]);
  return true;
}

bool ParseFloat4(std::string_view text, FloatRect& out) {
  float f[4];
  if (!ParseFloat4(text, f)) return false;
  out = FloatRect(f[0], f[1], f[2], f[3]);
  return true;
}

bool ParseVec2List(std::string_view text, std::vector<Vec2>& out) {
  std::vector<float> f;
  ParseFloatList(text, f);
  out.clear();
  // Pairs are taken from the front and an odd last number is dropped: "1,2,3" gives one Vec2 (1,
  // 2). Always returns true.
  for (size_t i = 0; i + 1 < f.size(); i += 2) out.emplace_back(f[i], f[i + 1]);
  return true;
}

bool ParseColorList(std::string_view text, std::vector<Color>& out) {
  std::vector<float> f;
  ParseFloatList(text, f);
  out.clear();
  // Groups of four, with any leftover numbers dropped; each component is divided by 255 in double,
  // so "255,0,0,255" gives (1, 0, 0, 1).
  for (size_t i = 0; i + 3 < f.size(); i += 4)
    out.emplace_back((float)(f[i] / 255.0), (float)(f[i + 1] / 255.0), (float)(f[i + 2] / 255.0), (float)(f[i + 3] / 255.0));
  return true;
}

bool PackColorARGB(const std::vector<int32_t>& ints, uint32_t& out) {
  if (ints.size() != 3 && ints.size() != 4) return false;
  // With three ints the alpha comes from out's current top byte, so callers preset out to choose
  // it.
  uint32_t alpha = ints.size() == 4 ? (uint32_t)(ints[3] & 255) : (out >> 24) & 255;
  out = (alpha << 24) | ((uint32_t)(ints[0] & 255) << 16) | ((uint32_t)(ints[1] & 255) << 8) | (uint32_t)(ints[2] & 255);
  return true;
}
