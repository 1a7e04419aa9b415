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

// $XDG_DATA_HOME (else $HOME/.local/share, else /tmp, which is logged) + "/Fernhollow/" +
// executable base name + "/", made absolute and created when missing. Under /tmp, shared with
// every user, both folders must be this user's alone (MakePrivateFolders); when they are not,
// the result is empty, the run saves nothing, and `refused` (when given) says why.
std::string MakeSaveFolder(std::string* refused = nullptr);
// The same rule on given values, without creating anything; `fellBack` tells when neither
// variable was usable.
std::string SaveFolderFor(const char* xdgDataHome, const char* home, const std::string& exeBase, bool& fellBack);

// Makes `parts`, one inside the other, in the existing folder `base`, as folders of this user
// alone: each is made here (mode 0700), or found as a folder of this user (a link is never
// followed) that no one else can write into; one that others can read is closed to them (0700).
// Else false, nothing made past the refused part, with `why` naming it ("/tmp/Fernhollow is a
// link").
bool MakePrivateFolders(const std::string& base, const std::vector<std::string>& parts, std::string& why);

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
// Reads a whole regular file. Never blocks on a named pipe or device: anything that is not a
// regular file is refused, and so is a file above `maxBytes` (nothing is read then).
enum class FileRead { Ok, Missing, NotRegular, TooLarge, Failed };
FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out);
// Words for a FileRead result, for log lines ("not a regular file", ...).
const char* FileReadText(FileRead result);
// ReadRegularFile for files the platform layer itself opens before the store exists (window
// icon, cursor, ini file): empty when missing, refused or above `maxBytes`.
std::vector<uint8_t> ReadWholeFile(const std::string& path, size_t maxBytes = 16u << 20);
// True for an existing folder (a link to one counts) that holds at least one entry.
bool IsNonEmptyFolder(const std::string& path);
// `path` when absolute, else the working directory + "/" + path.
std::string AbsolutePath(const std::string& path);
// Creates a folder (and its parents); "\\" separators are accepted.
void CreateFolder(const std::string& path);
