#pragma once
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Types.h"

// The two start-up folders. Both end without a trailing slash for the data folder and with one
// for the save folder, as their makers return them.
std::string& DataFolder();
std::string& SaveFolder();

// $XDG_DATA_HOME (else $HOME/.local/share) + "/Fernhollow/" + executable base name + "/",
// created when missing.
std::string MakeSaveFolder();

// Base name of the running executable without extension ("default" when unknown).
WString GetExecutableName();
// Folder that holds the executable, with a trailing "/" (empty when unknown).
std::string GetExecutableFolder();
// Pure helper: base name without extension of a path ("default" for an empty path).
std::string ExecutableBaseName(const std::string& path);

struct DirEntry {
  std::string name;
  bool isFolder = false;
  bool isSymlink = false;
};
// Lists a folder's entries (not "." and ".."), sorted by name. Symlinked folders are reported
// with isSymlink set and isFolder false, so callers never descend into them.
void ListDirectory(const std::string& folder, const std::function<void(const DirEntry&)>& visitor);
// Reads a whole file by path (at most `maxBytes`); empty when missing. Only for files the
// platform layer itself opens before the store exists (window icon, cursor).
std::vector<uint8_t> ReadWholeFile(const std::string& path, size_t maxBytes = 16u << 20);
// Creates a folder (and its parents); "\\" separators are accepted.
void CreateFolder(const std::string& path);
