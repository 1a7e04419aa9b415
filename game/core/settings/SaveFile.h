#pragma once
// Whole-text reads and writes of the player's save files through the resource store, scrambled
// on disk, and the care of saves that do not read:
// - a file that is there and does not read is kept aside as "NAME.bad" (then "NAME.bad.2", ...,
//   up to kBadCopies; an older copy is never replaced), logged once; its reader uses defaults;
// - every save of a file that loaded cleanly in this run is also kept as "NAME.prev", the last
//   good save; a tagged-text load that lacks values or blocks "NAME.prev" holds takes them from
//   there (logged once), so one damaged key never resets the player's progress;
// - a save that cannot be written is told to the player once per run, on screen, with the folder.
#include <string>

#include "Platform/Types.h"

constexpr int kBadCopies = 5;

enum class SaveRead {
  Missing,     // no such save yet (a first run)
  Read,        // the text (may be blank)
  Unreadable,  // there, but not a regular file, too large, or not text of its kind
};

SaveRead ReadSave(const std::string& fileName, std::string& out);
// Wide text (an odd byte count is unreadable).
SaveRead ReadSaveW(const std::string& fileName, WString& out);

// True when the store finds `fileName` in the save folder (not among the data).
bool IsInSaveFolder(const std::string& fileName);

// False (out untouched) when the file is missing, unreadable or empty.
bool ReadSaveText(const std::string& fileName, std::string& out);

// A text that is there but cannot be a tagged-text save: it holds NUL bytes, or it is not blank
// and yields no entry and no block (a damaged or foreign file).
bool SaveTextIsDamaged(const std::string& text);

// A save that is there and does not read, with the reason for the log. Moved aside to the first
// free "NAME.bad" name, or copied there (`stillUsed`) when its reader keeps what it could read.
// From then on this run leaves "NAME.prev" alone. Returns the name it was kept as, or "".
std::string KeepDamagedSave(const std::string& fileName, const std::string& why, bool stillUsed = false);

// Adds to a tagged text what "NAME.prev" holds and the text lacks (values, blocks, values inside
// blocks matched by tag and "Name", else by order). Unchanged when nothing lacks.
void FillFromPreviousSave(const std::string& fileName, std::string& text);
// The merge alone, for tests: the added keys ("Money", "<LevelPackProgress> ProgressMain") go to
// `added`.
std::string MergeMissingEntries(const std::string& text, const std::string& previous, std::string* added);

// The last good save of a file ("NAME.prev") as a whole, for a file that did not read at all;
// one log line when it is used.
bool ReadPreviousSave(const std::string& fileName, std::string& out);
bool ReadPreviousSaveW(const std::string& fileName, WString& out);

// Reads a tagged-text save the whole way: a damaged file is kept aside, then whatever is missing
// is filled in from the last good save. False when nothing was found at all.
bool LoadTaggedSave(const std::string& fileName, std::string& out);

// Write into the save folder; false when the store refused or the write failed.
bool WriteSaveText(const std::string& fileName, const std::string& text);
bool WriteSaveTextW(const std::string& fileName, const WString& text);

// True once a save failed in this run; the first failure leaves a notice for the player.
bool SaveWriteFailed();
// Shows the notice left by a failed save once text can be drawn (the frame calls this).
void ShowPendingSaveNotice();
// The notice's texts for a save folder.
std::string UnwritableSaveTitle();
std::string UnwritableSaveText(const std::string& folder);

// Forgets what this run has loaded, kept and told (tests).
void ResetSaveFileState();
