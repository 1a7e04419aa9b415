#pragma once
// Shared by the fuzz targets that read through the store: a private data and save folder in
// /dev/shm (or /tmp), the log kept quiet, and one input written as a file the way the game
// writes it, so the reader unscrambles and decodes it on the game's own path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Once per run: makes the folders, copies `dataFiles` (bare names) from the built data folder
// ($PQ_DATA, else ./data) into the data folder, points the store at them and silences the log.
void FuzzFolders(const std::vector<std::string>& dataFiles = {});

// Empties the save folder, writes `name` there and indexes both folders again. `scramble`: the
// bytes are the plain text and are scrambled as the game's saves are.
void FuzzSaveFile(const std::string& name, const uint8_t* data, size_t size, bool scramble = true);
// A wide save ("players.txt"): the bytes are plain little-endian UTF-16, written scrambled after
// the byte-order mark as the game writes them; an odd last byte is kept, unscrambled.
void FuzzSaveFileW(const std::string& name, const uint8_t* data, size_t size);

// The whole plain text of a data-folder file (for set-up), empty when it is not there.
std::string FuzzDataText(const std::string& name);
