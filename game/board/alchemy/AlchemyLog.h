#pragma once
// The alchemy log: the reaction keys the player has made, in the order made, kept in
// "alchemylog.txt" in the save folder (scrambled):
//
//   Reactions={ 1002, 2003 }
//   AllowDuplicateReactions=0
#include <cstdint>
#include <string>
#include <vector>

#include "game/board/level/AlchemyDesc.h"

extern std::vector<int32_t> AlchemyLogReactions;
extern bool AllowDuplicateReactions;

// Absent keys, or a missing file, leave the values as they are.
void LoadAlchemyLog(const std::string& fileName);
void ParseAlchemyLog(const std::string& text);
// The exact text SaveAlchemyLog stores.
std::string AlchemyLogText();
// Saves "alchemylog.txt" (the file the log registered, made from it as it stands). False (and
// one log line) when the store refuses the file; the previous file then stays.
bool SaveAlchemyLog(const std::string& fileName);
// Records the key and saves "alchemylog.txt". False, nothing changed, for a key already recorded
// while duplicates are off. A failed save is logged; the key stays for the next save.
bool AddReactionToLog(int32_t key);
// True when a recorded reaction takes the element as an input or makes it.
bool IsElementKnown(AEType element);
