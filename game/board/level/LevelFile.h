#pragma once
// Level files (".lvl", scrambled in the data folder): a "<Level>" block, then optionally a
// "<LevelExpert>" block whose keys override it when the level is replayed after completion.
//
//   <Level>
//   {
//      Mode = {2}
//      Subset = {red, green, blue, yellow}
//      Random = {25, 25, 25, 25}
//      FullMoves = {20}
//      CompleteScore = {1000}
//      ...
//      Field = {0 0 0 0 0 0 0
//               ... seven rows of seven blank-separated cell descriptors}
//      <Tutorial>
//      { ... }
//   }
//   <LevelExpert>
//   {
//      FullMoves = {16}
//   }
#include <string>
#include <vector>

class ScriptReader;
struct Level;

// Loads a match-3 level into CurrentLevel. False (one log line naming the file) when the file is
// missing or empty, or does not read as a level (no leading <Level> block, no "Field" rows or no
// "Subset" colours: a damaged file).
bool LoadLevel(const std::string& fileName, bool expert);
// The reading part of LoadLevel over a text already read (no check that it is playable).
bool LoadLevelFromText(const std::string& fileName, const std::string& text, bool expert);
// After LoadLevelFromText: false, with one line naming the file, when what was read into `level`
// is no playable level (no leading <Level> block, no "Field" rows or no "Subset" colours).
bool CheckLoadedLevel(const Level& level, const std::string& fileName);
// An alchemy level: always mode 6 with 2 moves; only its tutorials and background are read.
bool LoadAlchemyLevelFile(const std::string& fileName);
bool LoadAlchemyLevelFromText(const std::string& fileName, const std::string& text);

// Applies the keys of one "<Level>" or "<LevelExpert>" body; absent keys leave fields as they are.
void ParseLevelSection(const ScriptReader& body, Level& level);
// Every "<Tutorial>" block of the reader, in order, replaces the level tutorial (LevelTutorials.h).
void ParseLevelTutorials(const ScriptReader& reader);
void ReadLevelBackground(const ScriptReader& reader, Level& level);
// Description fields and the running part back to their load-time values.
void ResetLevelDescription(Level& level);
// "Field" text into rows: split at '\n' when it holds one, else at '\r'; empty pieces kept.
void SplitFieldRows(const std::string& field, std::vector<std::string>& rows);
