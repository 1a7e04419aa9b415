#pragma once
// The table of every text the player reads, looked up by key. Filled at load time from the UTF-16
// files "strings.txt", "tutorial.txt", "boosters.txt" and "alchemy.txt" (the Store hands out the
// language variant, e.g. strings_de.txt). Entries are "key = text" lines; "key = { ... }" spans
// lines up to the next '}'; "//" and "/* */" comments are removed first. A later definition
// replaces an earlier one.
#include <string>
#include <utility>
#include <vector>

#include "Platform/Types.h"

// Reads one strings file through the Store (plain, not scrambled) and merges its entries.
void LoadLocalizedStrings(const std::string& fileName);
// Merges the entries of an already decoded text (the parsing half of LoadLocalizedStrings).
void AddLocalizedStrings(WString text);

// The key's text; the key itself (widened) when it is absent.
WString GetLocalizedString(const std::string& key);
// The key's text; empty when it is absent.
WString GetLocalizedStringOrEmpty(const std::string& key);

// The table, sorted by key (byte order, case-sensitive).
const std::vector<std::pair<std::string, WString>>& LocalizedStringTable();
// Empties the table (tests; the game never does).
void ClearLocalizedStrings();
