#pragma once
// What the parts of the saves share; the game uses SaveFile.h. The parts:
//   SaveFile.cpp      reading a save, the file states of the run, keeping a damaged file aside,
//                     the checksum line;
//   SaveRecovery.cpp  loading a save with recovery from its last good copy (LoadSave);
//   SaveLedger.cpp    handing saves to the store's writer, its results, the owed saves made
//                     again, the notice, the end;
//   SaveBatch.cpp     saves made together (one folder sync, the owed ones made again once).
#include <string>

#include "Engine/Store/Store.h"

namespace save_parts {

// What this run did with each save file, by lookup key (SaveFile.cpp). Damaged is final for the
// run, unless the file is repaired (recovered: its save is then the last good one).
void NoteClean(const std::string& fileName);
void NoteDamaged(const std::string& fileName);
void NoteRepaired(const std::string& fileName);
bool LoadedClean(const std::string& fileName);
void ForgetFileStates();

bool Exists(const std::string& path);
// Why something that is there is no file to read, in the words of the notice for a save folder.
std::string NotAFileWhy(const std::string& path);
// A link in the save folder is the player's choice: one naming a regular file, one step, in a folder
// of the player's alone, is read and written through (the link stays); one naming nothing, a link,
// something that is no file, or into a folder others can write, is no save (Store::FollowSaveLink).
bool IsLinkToNoFile(const std::string& path);
bool IsLinkToFile(const std::string& path);
// "levels/x.lvl_d" as given; a bare name is looked up in the save folder.
std::string RelativeSavePath(const std::string& fileName);
std::string PathInSaveFolder(const std::string& fileName);
// The save-folder entry of a file, or null.
Store::Entry* SaveEntry(const std::string& fileName);
// Keeps a damaged save aside under the first free "NAME.bad" name (moved, or copied when
// `stillUsed`). "" when nothing was kept.
std::string KeepAside(const std::string& fileName, bool stillUsed);
bool AllCopiesTaken(const std::string& fileName);
// "kept as NAME.bad, ", or that it was not kept when every name for a copy is taken, for a log line.
std::string KeptPhrase(const std::string& fileName, const std::string& kept);

// The ledger (SaveLedger.cpp). A run without a save folder saves nothing.
bool SavesNothing();
// Tells how the writer's saves ended; false when a save of `fileName` failed.
bool CollectFailures(const std::string& fileName = std::string());
// Whatever reads a save file, or moves one aside, first lets the queued saves land.
void WaitForQueuedSaves();
// Every file owing a save whose newer save is not on its way is saved again, from its owner's
// state now: once a frame at most, unless `always` (the quit).
void RetryOwedSaves(bool always = false);
// A level's result is on its way: a failure tells the player again.
void ExpectLevelResult();
// Whether this run has saved the file, or the file whose last good copy it is (its text on disk is
// this version's, whatever it was before).
bool SavedThisRun(const std::string& fileName);
// A save set aside as `kept` with no last good copy of it (`partly`: what could be read of it is
// used): the player is told once the loading has ended (ShowPendingSaveNotice).
void NoteSetAside(const std::string& fileName, const std::string& kept, bool partly);
void ForgetLedger();

// The batches open (SaveBatch.cpp).
int OpenBatches();

}  // namespace save_parts
