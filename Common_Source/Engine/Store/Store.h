#pragma once
// The one gateway between the game and its files. Store::Init indexes the data folder, then the
// save folder, by bare lower-cased file name (sub-folders do not matter); afterwards code asks for
// files by name only ("settings.txt", "Shaders/default_vs.glsl" -> "default_vs.glsl"):
//
//   std::string text;
//   if (GetStore().ReadText("gameplay.desc", text, true)) { ScriptReader r(text); ... }
//   GetStore().WriteText(GetStore().SaveRoot(), "settings.txt", writer.Text(), true);
//
// - A save-folder file hides a data-folder file of the same name; among equal names of one tree
//   the one listed last (folders are listed sorted by name) wins; a written file hides every
//   older entry of its name.
// - Once a language is set (LanguageCode(), Language.h), "name_<code>.ext" is tried first.
// - Saves go to a temporary file in the same folder ("name.saving-XXXXXX"), flushed and renamed
//   over the target, so an interrupted save leaves the previous file intact; Init removes such
//   leftovers of the save folder's own files (AddSaveName) and completes a batch cut short.
// - A save-folder file that is a link naming a regular file (one step, in a folder of the player's
//   alone: FollowSaveLink) is read and written through it (the temporary file beside the file
//   named): the link stays.
// - A file asked for and not found is logged once per name. Texts above kMaxTextBytes, other
//   files above kMaxDataBytes and anything that is not a regular file (a named pipe, a device)
//   are not read, with a log line.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Folders.h"
#include "Platform/Types.h"

class Store {
 public:
  struct Entry {
    Entry* parent = nullptr;
    bool isFile = false;
    std::string name;  // as the file system reports it; the full folder path for a root
    std::string key;   // name lower-cased: the index key
    std::vector<std::unique_ptr<Entry>> children;  // sorted by key
    std::vector<uint8_t> data;                     // loaded bytes; empty when not loaded
    FileRead lastRead = FileRead::Ok;              // result of the last Load that read the disk

    // Root: its path. Otherwise parent path + '/' + name, and a trailing '/' for a folder.
    std::string FullPath() const;
    // Reads the whole file when nothing is loaded. False when the file cannot be read, is not a
    // regular file or is larger than `maxBytes` (logged once per entry).
    bool Load(size_t maxBytes = kMaxDataBytes);
    void Unload();
    // The loaded bytes as text, unscrambled on request; CRs dropped when the text has a CRLF.
    void DecodeText(std::string& out, bool unscramble) const;
    // UTF-16 of either byte order (BOM optional, little-endian without one). CR and NUL units
    // are dropped. False, out untouched, for fewer than 3 or an odd number of bytes.
    bool DecodeTextW(WString& out, bool unscramble) const;
    bool WriteText(const std::string& text, bool scramble) const;
    // Always scrambled, after an unscrambled BOM; little-endian.
    bool WriteTextW(const WString& text) const;
    bool WriteBytes(const void* bytes, size_t count) const;
  };

  static constexpr size_t kMaxTextBytes = 16u << 20;
  static constexpr size_t kMaxDataBytes = 256u << 20;  // pictures and sounds; decoders keep their own limits

  Store();
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Indexes DataFolder() and then SaveFolder() (Platform/Folders.h) afresh.
  void Init();
  bool IsInitialised() const { return initialised_; }

  // The file for `name` (localised variant first); null when absent or for an empty name.
  Entry* Find(const std::string& name) const;
  // "base_<code>.ext" when a language is set, else the name unchanged.
  std::string LocalisedName(const std::string& name) const;

  // Loads the file and returns its bytes (valid until Release). Null with count 0 for an empty
  // file; null with count untouched when not found.
  const uint8_t* GetData(const std::string& name, int& count);
  void Release(const std::string& name);

  // True when the decoded text is not empty; false with `out` untouched when not found.
  bool ReadText(const std::string& name, std::string& out, bool unscramble);
  // As ReadText; also false, `out` untouched, for a file of 1-2 bytes or of odd length.
  bool ReadTextW(const std::string& name, WString& out, bool unscramble);
  // The data list ("files.list", written with the data: path, size and POSIX cksum checksum of
  // every file): names each listed file the data lacks once, and keeps the sizes and checksums,
  // so that a data text read later, or a file given to VerifyDataFile, whose bytes are not those
  // the data was made with is named as damaged. False when there is no list.
  bool CheckDataFileList(const std::string& listName);
  // Reads a listed data file and names it when it is damaged; true when it is as listed.
  bool VerifyDataFile(const std::string& name);

  // Renames the save-folder file `name` to `name` + `suffix` beside it, replacing an older one
  // of that name, and updates the index. False when the file is not in the save folder or the
  // rename failed.
  bool RenameAside(const std::string& name, const std::string& suffix);
  // Copies the save-folder file `name` to `name` + `suffix` beside it (written as a save is,
  // replacing an older copy; the test seam is not asked). False when the file is not in the save
  // folder, does not read or is empty, or the copy failed.
  bool CopyAside(const std::string& name, const std::string& suffix);

  // Renames a folder (or anything else the index does not hold as a file) at `path` in the save
  // folder to `path` + `suffix`, and forgets it and what it held. False when nothing is there or
  // the rename failed.
  bool RenameFolderAside(const std::string& path, const std::string& suffix);

  // True for a temporary file name the store's saves use ("settings.txt.saving-Ab12Cd").
  static bool IsSaveTempName(const std::string& name);
  // Names a file the game keeps in the save folder, as a path in it ("settings.txt",
  // "levels/*.lvl_d", '*' standing for any part of one name), registered by its owner before
  // Init; Init removes leftover temporary files of these names (and of their ".prev") only.
  static void AddSaveName(const std::string& pattern);
  static bool IsOwnSaveName(const std::string& pathInSaveFolder);
  // The record of a batch of saves whose renames are under way, in the save folder.
  static constexpr const char* kBatchRecordName = "saves.batch";

  // A save-folder file that is a link, followed one step and never further. A link naming a
  // regular file in a folder of the player's alone (owned by the player, and not writable by
  // others unless it has the sticky bit) is the player's choice: read and saved through.
  enum class SaveLink {
    NotALink,
    File,       // a regular file
    LinkThere,  // another link: a save replaces it, never follows it
    Gone,       // nothing there, or its folder is gone
    NoFile,     // a folder, a fifo, ...
    Unsafe,     // its folder belongs to another user or others can write it
  };
  // `landing`: the file named, its folder made absolute; `why`, when it is no File: what the link
  // is ("is a link to nothing", "is a link into /x, which other users can write").
  static SaveLink FollowSaveLink(const std::string& path, std::string* landing = nullptr, std::string* why = nullptr);

  // Names of every indexed image (webp, png, jpg, pvr) in index order.
  void ListImages(std::vector<std::string>& out) const;

  // Write a file inside `folder` (normally SaveRoot()). Names come from callers and may hold
  // sub-folders ("levels/pack1.lvl", "\\" accepted); "..", absolute names and NUL are refused.
  // Refused too: an empty name or text, a file `folder`. The new file is indexed at once.
  bool WriteText(Entry* folder, const std::string& name, const std::string& text, bool scramble);
  bool WriteTextW(Entry* folder, const std::string& name, const WString& text);
  bool WriteData(Entry* folder, const std::string& name, const void* bytes, int count);

  Entry* DataRoot() { return &dataRoot_; }
  Entry* SaveRoot() { return &saveRoot_; }
  const std::vector<Entry*>& Index() const { return index_; }

  // Lower-cased name after its last '/' or '\\'.
  static std::string LookupKey(const std::string& name);

  // A rename (a save's last step, or a file kept aside) is on disk for good only once its folder
  // is synced: each changed folder is noted, and synced by this call (once for all the files a
  // save wrote together).
  static void SyncChangedFolders();

  // ---- Saves written in order by one writer thread ----
  // Once StartSaveWriter has run, QueueSave hands a save's file work to one writer thread that
  // does it in the order the saves were queued; before that (and after StopSaveWriter) the work
  // is done at once on the calling thread. A save queued while the one before it, of the same
  // file, is still waiting (not started) takes its place: the older text is never written.
  // Whatever reads or moves a save-folder file through the store (Load, Init, the renames and
  // copies aside) waits for the queued saves first.
  static void StartSaveWriter();
  // Waits for every queued save, then ends the thread.
  static void StopSaveWriter();
  static bool SaveWriterRunning();
  // The bytes WriteText and WriteTextW write.
  static std::string EncodeText(const std::string& text, bool scramble);
  static std::string EncodeTextW(const WString& text);
  // Writes `bytes` to the file `name` in `folder` as WriteData does (a temporary file synced and
  // renamed over it); once that is done, the same bytes to `name` + `copySuffix` beside it when
  // the suffix is not empty; then, when `syncFolders`, the changed folders are synced. The file
  // and its copy are indexed at once. False when refused (as WriteData refuses); a failed write
  // is told later by TakeSaveResults.
  bool QueueSave(Entry* folder, const std::string& name, std::string bytes, const std::string& copySuffix,
                 bool syncFolders);
  // Syncs the changed folders once the saves queued so far are done.
  static void QueueFolderSync();
  // Saves queued between these (nested: the outermost pair counts) land as one: the writer writes
  // each file and copy to its temporary file, syncs them, writes a batch record naming them, then
  // renames them all, syncs the folders and removes the record; a kill at any moment leaves every
  // file of the batch new or every one old (Init completes the renames a record names). A failure
  // before the renames leaves all old and fails every save of the batch; a rename that fails keeps
  // the record, and the renames left are done before the next save or read (or by Init). The batch is handed to
  // the writer, and the folders synced, at its end, or earlier when something waits for the saves.
  static void BeginSaveBatch();
  void EndSaveBatch();
  // Blocks until every queued save is done (at once when none is).
  static void WaitForSaves();
  // True while a queued save is not done.
  static bool SavesWaiting();
  // How each queued save ended, since the last call, in the order they were done. A file or copy
  // that a failed first save left absent leaves the index, unless a newer save of it still waits.
  struct SaveResult {
    std::string name;  // as queued
    bool landed = false;
  };
  std::vector<SaveResult> TakeSaveResults();

  // Test seam: asked before each step of a save; returning false fails that step (a folder sync
  // asked for is then left out). A batch asks BatchRecord before its record is written (false:
  // the batch fails, nothing renamed) and BatchDone before the record is removed (false: it
  // stays, as a kill there leaves it).
  enum class SaveStep { Write, Rename, SyncFolder, BatchRecord, BatchDone };
  static void SetSaveFaultHook(std::function<bool(SaveStep)> hook);
  static bool SaveStepAllowed(SaveStep step);

 private:
  void ScanDirectory(Entry* folder);
  // Removes a save-folder file from the index when it is not on disk. False, nothing done, while
  // a save of it waits or is being done (it is looked at again later).
  bool ForgetIfGone(const std::string& path);
  void AddToIndex(Entry* entry);
  // Lists a file NAME written beside PARENT's others (unloaded), or unloads the one listed.
  void ListWrittenFile(Entry* parent, const std::string& name);
  void RemoveFromIndex(const Entry* entry);
  void RemoveTreeFromIndex(const Entry* entry);
  // The entry, or null with one log line per name.
  Entry* FindOrLog(const std::string& name);
  Entry* FindInIndex(const std::string& key) const;
  // One log line per data file whose text looks damaged (TextDamage).
  void NoteDamagedDataText(const Entry& entry, const std::string& text);
  // The data list's damage for the entry's loaded bytes (their size or checksum differ), or null.
  const char* ListedDamage(const Entry& entry) const;
  // The same for a wide text; `decoded` false when its bytes are no UTF-16 text at all.
  void NoteDamagedDataTextW(const Entry& entry, const WString& text, bool decoded);
  void LogDamagedData(const Entry& entry, const char* damage);
  Entry* ResolveWriteTarget(Entry* folder, const std::string& name, std::unique_ptr<Entry>& created);
  bool Write(Entry* folder, const std::string& name, const std::function<bool(const Entry&)>& write);

  std::string dataPath_, savePath_;
  Entry dataRoot_, saveRoot_;
  std::vector<Entry*> index_;
  std::vector<std::string> loggedMissing_;  // sorted lookup keys
  struct ListedFile {
    uint64_t size = 0;
    uint32_t checksum = 0;
  };
  std::map<std::string, ListedFile> listed_;  // the data list, by lookup key
  bool initialised_ = false;
};

// The game's one store.
Store& GetStore();
