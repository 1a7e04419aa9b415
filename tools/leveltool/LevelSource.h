#pragma once
// Where the level tool reads files: the built data folder through the store (scrambled files
// unscrambled), or the readable sources below a folder (data-src/files).
#include <memory>
#include <string>

class LevelSource {
 public:
  virtual ~LevelSource() = default;
  // The text of a file by bare name; false when there is none.
  virtual bool Read(const std::string& name, std::string& text) = 0;
  // Whether a file of that bare name exists (pictures included).
  virtual bool Has(const std::string& name) = 0;

  static std::unique_ptr<LevelSource> Data(const std::string& folder);
  static std::unique_ptr<LevelSource> Plain(const std::string& folder);
};

// Loads "levelpacks.desc" and "gameplay.desc", and opens the first level.
void LoadPacksAndBalance(LevelSource& source);
// Loads a level (any type) into CurrentLevel with its decals; false when its file is missing.
bool LoadLevelFrom(LevelSource& source, const std::string& key, bool expert);
