/*
 * Keeps every text in one vector of key and text pairs sorted by key, so lookups are binary
 * searches. AddLocalizedStrings strips comments, parses a batch, sorts it and keeps one entry per
 * key, then merges it into the table in one linear pass, new entries winning. The two getters
 * differ only in falling back to the widened key or to an empty text.
 */
#include "Engine/Store/LocalizedStrings.h"

#include <algorithm>

#include "Engine/Store/Store.h"
#include "Platform/Log.h"
#include "Engine/Text/StringUtils.h"

namespace {
using Table = std::vector<std::pair<std::string, WString>>;

Table& TheTable() {
  static Table table;
  return table;
}

bool KeyLess(const std::pair<std::string, WString>& a, const std::pair<std::string, WString>& b) {
  return a.first < b.first;
}

// A line with no '=' before its end is skipped; the key is narrowed and right-trimmed, and a value
// starting with '{' runs to the next '}' across lines. Text with no '\n' is one line.
void ParseEntries(const WString& text, Table& out) {
  const size_t n = text.size();
  const bool hasBreaks = text.find(u'\n') != WString::npos;
  size_t p = 0;
  size_t nextEq = 0;  // first '=' at or after the last search start: keeps long '='-less runs linear
  bool eqKnown = false;
  while (true) {
    while (p < n && IsBlank(text[p])) ++p;
    if (p >= n) return;
    size_t lineEnd = hasBreaks ? text.find(u'\n', p) : WString::npos;
    if (lineEnd == WString::npos) lineEnd = n;
    // The cached '=' is searched for again only once parsing has moved past it; after a search
    // finds none (npos), it is never repeated.
    if (!eqKnown || (nextEq != WString::npos && nextEq < p)) {
      nextEq = text.find(u'=', p);
      eqKnown = true;
    }
    size_t eq = nextEq;
    // npos lands here too: the next round then finds p past the end and returns.
    if (eq >= lineEnd) {
      p = lineEnd + 1;
      continue;
    }
    std::string key = Narrow(text.data() + p, eq - p);
    TrimRight(key);
    size_t v = eq + 1;
    while (v < lineEnd && IsBlank(text[v])) ++v;
    WString value;
    if (v < lineEnd && text[v] == u'{') {
      size_t close = text.find(u'}', v + 1);
      if (close == WString::npos) {
        // An unclosed brace takes the whole rest of the text as its value and ends parsing.
        out.emplace_back(std::move(key), text.substr(v + 1));
        return;
      }
      value = text.substr(v + 1, close - v - 1);
      // The rest of the closing line is ignored.
      lineEnd = hasBreaks ? text.find(u'\n', close) : WString::npos;
      if (lineEnd == WString::npos) lineEnd = n;
    } else {
      value = text.substr(v, lineEnd - v);
    }
    out.emplace_back(std::move(key), std::move(value));
    if (lineEnd >= n) return;
    p = lineEnd + 1;
  }
}
}  // namespace

void AddLocalizedStrings(WString text) {
  StripCommentsW(text);
  Table batch;
  ParseEntries(text, batch);
  if (batch.empty()) return;
  // Sort the file's entries once and merge, keeping the last definition of each key; inserting
  // one by one would be quadratic on a large (or hostile) file.
  std::stable_sort(batch.begin(), batch.end(), KeyLess);
  Table unique;
  unique.reserve(batch.size());
  // The stable sort keeps equal keys in file order, so the last overwrites the earlier: "a = 1, b
  // = 2, a = 3" ends as a = 3, b = 2.
  for (auto& entry : batch) {
    if (!unique.empty() && unique.back().first == entry.first)
      unique.back().second = std::move(entry.second);
    else
      unique.push_back(std::move(entry));
  }
  Table& table = TheTable();
  Table merged;
  merged.reserve(table.size() + unique.size());
  size_t i = 0, j = 0;
  // A two-pointer merge of two sorted tables; on equal keys the new entry is kept and the old one
  // skipped.
  while (i < table.size() || j < unique.size()) {
    if (j == unique.size() || (i < table.size() && table[i].first < unique[j].first)) {
      merged.push_back(std::move(table[i++]));
    } else {
      if (i < table.size() && table[i].first == unique[j].first) ++i;  // replaced
      merged.push_back(std::move(unique[j++]));
    }
  }
  table.swap(merged);
}

void LoadLocalizedStrings(const std::string& fileName) {
  WString text;
  if (!GetStore().ReadTextW(fileName, text, false)) {
    LogDebug("Strings: %s not loaded; its texts show as their keys\n", fileName.c_str());
    return;
  }
  AddLocalizedStrings(std::move(text));
}

static const WString* FindText(const std::string& key) {
  const Table& table = TheTable();
  auto at = std::lower_bound(table.begin(), table.end(), key,
                             [](const std::pair<std::string, WString>& e, const std::string& k) { return e.first < k; });
  return at != table.end() && at->first == key ? &at->second : nullptr;
}

WString GetLocalizedString(const std::string& key) {
  const WString* text = FindText(key);
  return text ? *text : Widen(key);
}

WString GetLocalizedStringOrEmpty(const std::string& key) {
  const WString* text = FindText(key);
  return text ? *text : WString();
}

const std::vector<std::pair<std::string, WString>>& LocalizedStringTable() { return TheTable(); }

void ClearLocalizedStrings() { TheTable().clear(); }
