#pragma once
// Whole-text reads and writes of the player's save files through the resource store, scrambled
// on disk.
#include <string>

// False (out untouched) when the file is missing or empty.
bool ReadSaveText(const std::string& fileName, std::string& out);
// Writes into the save folder; false when the store refused or the write failed.
bool WriteSaveText(const std::string& fileName, const std::string& text);
