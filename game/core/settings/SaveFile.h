#pragma once
// Whole-text reads and writes of the player's save files through the resource store, scrambled
// on disk, and the care of saves that do not read:
// - a file that is there and does not read is kept aside as "NAME.bad" (then "NAME.bad.2", ...,
//   up to kBadCopies; the oldest copies are kept: with every name taken nothing more is kept),
//   logged once;
// - every save of a file that loaded cleanly (or was recovered) in this run is also kept as
//   "NAME.prev", the last good save;
// - a save that cannot be written is told to the player on screen, with the folder, and made
//   again until it lands (WriteSaveText).
//
// Every save written ends with a checksum line of its text ("// crc32 1a2b3c4d"). A file whose
// checksum does not match, or that is missing, empty, not a regular file, does not read, lacks
// the checksum line beside a "NAME.prev" that has one (cut at any point), or that its store finds
// damaged, is recovered from "NAME.prev" once: logged, the damaged file kept as "NAME.bad", and the
// recovered text written back at once, so the next start reads it cleanly. "NAME.prev" is usable
// only when it passes the file's own checks (its checksum line, or without one a tagged text that
// reads line by line; its store's reader); one that does not is logged as no usable copy and kept
// aside as "NAME.prev.bad", and what could be read, or the defaults, is used; once the damaged
// file is kept aside, what was read (or the defaults) is saved over it (sealed), so the damage is
// kept aside and said once, the player is told on screen where it is kept, and the next start is
// quiet. A save that is a link naming a regular file is read and saved through it (the link stays);
// a link naming nothing or no file is kept aside as anything else that is no file. A file without a checksum line and no
// usable "NAME.prev" that is not whole (a line cut, a block or list left open) is cut short. A
// folder at "NAME.prev" is said once and moved aside as "NAME.prev.bad". "NAME.prev" is replaced only by saves of a state that loaded
// cleanly or was recovered; never by defaults standing in for a lost file. A file without a
// checksum line beside a last good save without one (both from before the line existed) reads as
// before, and is sealed at once (its store's save).
#include <functional>
#include <string>
#include <vector>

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

// Adds to a tagged text what `previous` (its last good save) holds and the text lacks (values,
// blocks, values inside blocks matched by tag and "Name", else by order); blocks tagged as in
// `settledOnce` are left out. The added keys ("Money", "<LevelPackProgress> ProgressMain") go to
// `added`.
std::string MergeMissingEntries(const std::string& text, const std::string& previous, std::string* added,
                                const std::vector<std::string>& settledOnce = {});

// How a load ended.
enum class SaveLoad {
  Clean,      // the file as saved (or no file and no last good save: a first run)
  Recovered,  // damaged; its last good save was read and written back
  Damaged,    // damaged, no usable last good save: what could be read, or the defaults
};

// What a store made of a text.
enum class TextRead {
  Whole,    // read as it is
  Partly,   // damaged records skipped: what could be read is used when nothing better is there
  Damaged,  // nothing of it is usable
};
// A store's reading of its text: resets the store's state, reads `text` into it and tells how
// it went, with the reason for the log when it is damaged. A blank text is the defaults.
using SaveTextReader = std::function<TextRead(const std::string& text, std::string& why)>;
using SaveTextReaderW = std::function<TextRead(const WString& text, std::string& why)>;

struct SaveLoadOptions {
  // Tagged text (every line "Key=value", "<Tag>", "{" or "}"): a file without a checksum line
  // must be whole, every line read and every block and list closed, or it was cut short.
  bool taggedText = false;
  // Tagged text: a file without a checksum line that lacks values or blocks its last good save
  // holds takes them from there, and a last good save without one must read line by line.
  bool fillMissing = false;
  // Blocks never taken from the last good save: those whose presence means something (a prize
  // not given yet, an offer's state), which a save removes on purpose.
  std::vector<std::string> settledOnce;
  // The store's save of what it holds. A load that mended the file (kept it aside and used what
  // read of it, clamped a value out of range) saves at once, so the next start reads it cleanly
  // and says nothing again; a damaged file that could not be kept aside is not written over.
  std::function<void()> save;
};

// Reads a save file through its store's reader, with the care above. `fileName` is the path in
// the save folder ("levels/level001.lvl_d"). A value out of range (SavedRange.h) is read alone
// from the last good save where that copy holds it in range (else clamped); every other value
// stays the file's, and the file is saved as read at once (options.save), so it is said once.
SaveLoad LoadSave(const std::string& fileName, const SaveTextReader& read, const SaveLoadOptions& options = {});
SaveLoad LoadSaveW(const std::string& fileName, const SaveTextReaderW& read, const SaveLoadOptions& options = {});
// A tagged-text reader's first test: true, with `why` "is damaged", for a text SaveTextIsDamaged
// refuses; the reader then answers TextRead::Damaged.
bool RefuseDamagedSaveText(const std::string& text, std::string& why);

// A save file that has neither a file nor a last good save yet, read as a first run without a
// word: its first save starts its last good copies.
void NoteNewSave(const std::string& fileName);

// The checksum line: added to a text before it is written, and taken off a text read.
enum class SaveChecksum { None, Matches, Differs };
std::string WithChecksum(const std::string& text);
WString WithChecksum(const WString& text);
SaveChecksum TakeChecksum(std::string& text);
SaveChecksum TakeChecksum(WString& text);

// Write into the save folder. The caller's thread only makes the text; the file work goes to the
// store's save writer (Store::QueueSave), which writes and syncs the file, then its last good
// copy, then syncs the folder (their renames), in the order the saves were made, so a power loss
// keeps the save and a kill leaves each file whole, older or newer. False when the store refused;
// with the writer thread running a failed write is told later (the frame, a read, WaitForSave),
// without it at once, by a false return.
bool WriteSaveText(const std::string& fileName, const std::string& text);
bool WriteSaveTextW(const std::string& fileName, const WString& text);
// The same, with the text made by the file's owner from its state: called now, and again when
// a failed save of the file is made again. A file whose save failed owes a save until one lands:
// the next save of any file (once a frame at most, or after a WaitForSave; a batch's saves, once
// at its end), the level
// end and the quit make it again (the text given with its last save when that was a plain text),
// and the log says when it lands. A run without a save folder saves nothing: no attempt, nothing
// owed, false.
bool WriteSaveText(const std::string& fileName, std::function<std::string()> makeText);
bool WriteSaveTextW(const std::string& fileName, std::function<WString()> makeText);
// An owner whose state lives as long as the game registers once, beside that state, how its
// file's text is made; a save of the file is then its name (SaveOwnedFile), and a failed save of
// it, by name or given as a text, is made again from the owner's state then (a save given its own
// maker is made again from that maker). True, for a registration made as the program starts.
bool RegisterSaveMaker(const std::string& fileName, std::function<std::string()> makeText);
bool RegisterSaveMakerW(const std::string& fileName, std::function<WString()> makeText);
// Saves `fileName` as its owner registered it is made, as WriteSaveText does. A file no owner
// registered is not saved: logged, false.
bool SaveOwnedFile(const std::string& fileName);
// The quit: once the saves on their way are done, every file that owes a save is saved again.
void MakeOwedSaves();
// The files that owe a save, by name.
std::vector<std::string> OwedSaves();

// Starts the save writer thread (the game, at its start). Until then saves are written at once.
void StartSaveWriter();
// Waits until every save made so far is on disk (or failed) and tells the failures; false when a
// save of `fileName` failed.
bool WaitForSave(const std::string& fileName);
// The game's end: every save made is written, the thread ends, failures are told; a last log
// line names the files that still could not be written.
void FinishSaves();
// Tells the saves that failed since the last look, and lets the owed saves be made again once
// more (the frame calls this, once a frame).
void CollectSaveFailures();
// Calls `then` once every save made so far is done: at the first look at the saves' results that
// finds the writer idle and no batch open (the frame's, a wait, the quit's), at once when that holds
// now. `landed`: no save failed after the call (false too in a run that saves nothing), so the call
// is made inside the batch of the saves it is about, before any of them can be done. For a log line
// that says a save is on disk: the callers' lines come in the order they asked.
void AfterSavesLand(std::function<void(bool landed)> then);

// Saves written together (a level's end) land as one when the outermost batch ends: a kill at any
// moment leaves all of them new or all old (Store::BeginSaveBatch), with one folder sync. A file
// that cannot be written fails the whole batch: every file of it owes a save. A level's result
// that cannot be saved tells the player again, who may have missed the notice.
enum class BatchOf { Saves, LevelResult };
class SaveBatch {
 public:
  explicit SaveBatch(BatchOf kind = BatchOf::Saves);
  ~SaveBatch();
  SaveBatch(const SaveBatch&) = delete;
  SaveBatch& operator=(const SaveBatch&) = delete;
};

// True once a save failed in this run. The failure that makes the first file owe a save leaves
// a notice for the player, and so does a level's result that cannot be saved, and so does a save
// a start set aside with no last good copy of it.
bool SaveWriteFailed();
// Shows the notice left by a failed save once text can be drawn (the frame calls this).
void ShowPendingSaveNotice();
// The notice's texts for a save folder.
std::string UnwritableSaveTitle();
std::string UnwritableSaveText(const std::string& folder);
// The notice's texts for saves a start set aside with no last good copy: their names, their
// damaged copies as paths in the save folder `folder`.
std::string DamagedSaveTitle();
std::string DamagedSaveText(const std::vector<std::string>& names, const std::vector<std::string>& kept,
                            const std::string& folder, bool partly);

// Forgets what this run has loaded, kept and told (tests).
void ResetSaveFileState();
