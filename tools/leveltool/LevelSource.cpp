/*
 * Gives the level tool two LevelSource kinds behind the factories Data and Plain. One reads
 * through the game's store after pointing the global DataFolder at the folder. The other indexes
 * every regular file below a folder by its store lookup key and reads it from disk. Each owns a
 * ScratchSaveFolder, so while a source lives the game's SaveFolder points at a fresh temporary
 * folder. LoadPacksAndBalance and LoadLevelFrom then fill the game's globals (packs, gameplay
 * parameters, CurrentLevel) from whichever source they get.
 */
#include "LevelSource.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "Engine/Math/MathUtil.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Folders.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelFile.h"
#include "game/board/level/LevelPack.h"
#include "game/core/model/LevelWithType.h"

namespace fs = std::filesystem;

namespace {

// What a level played from a source saves goes to a folder of its own, removed with the source
// (the game's save folder then names none); a run that cannot make one saves nothing.
class ScratchSaveFolder {
 public:
  // The template must be a writable buffer, since mkdtemp replaces the X's in place. On failure
  // folder_ stays empty and SaveFolder is set empty.
  ScratchSaveFolder() {
    char save[] = "/tmp/pq_leveltool_XXXXXX";
    if (mkdtemp(save)) folder_ = std::string(save) + "/";
    SaveFolder() = folder_;
  }
  // SaveFolder is cleared only if it still names this folder, so a folder set since then is left
  // alone.
  ~ScratchSaveFolder() {
    if (folder_.empty()) return;
    fs::remove_all(folder_);
    if (SaveFolder() == folder_) SaveFolder().clear();
  }
  ScratchSaveFolder(const ScratchSaveFolder&) = delete;
  ScratchSaveFolder& operator=(const ScratchSaveFolder&) = delete;

 private:
  std::string folder_;
};

class StoreSource : public LevelSource {
 public:
  // save_ is built before this body runs, so the save folder is set before the store initialises
  // on the new DataFolder.
  explicit StoreSource(const std::string& folder) {
    DataFolder() = folder;
    GetStore().Init();
  }
  bool Read(const std::string& name, std::string& text) override {
    text.clear();
    return GetStore().ReadText(name, text, true);
  }
  bool Has(const std::string& name) override { return GetStore().Find(name) != nullptr; }

 private:
  ScratchSaveFolder save_;
};

class PlainSource : public LevelSource {
 public:
  explicit PlainSource(const std::string& folder) {
    std::error_code ec;
    // Subfolders are flattened because files are keyed by file name only. Two files with the same
    // key keep whichever the walk meets last, and a walk error stops the index where it is.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file()) files_[Store::LookupKey(it->path().filename().string())] = it->path().string();
  }
  bool Read(const std::string& name, std::string& text) override {
    text.clear();
    auto it = files_.find(Store::LookupKey(name));
    if (it == files_.end()) return false;
    std::ifstream in(it->second, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    // An empty file reads as missing, unlike Has, which counts it.
    return !text.empty();
  }
  bool Has(const std::string& name) override { return files_.count(Store::LookupKey(name)) != 0; }

 private:
  std::map<std::string, std::string> files_;
  ScratchSaveFolder save_;
};

}  // namespace

std::unique_ptr<LevelSource> LevelSource::Data(const std::string& folder) {
  return std::make_unique<StoreSource>(folder);
}

std::unique_ptr<LevelSource> LevelSource::Plain(const std::string& folder) {
  return std::make_unique<PlainSource>(folder);
}

void LoadPacksAndBalance(LevelSource& source) {
  std::string text;
  // Read results are not checked; each Read clears text, so a missing file loads from an empty
  // text.
  source.Read("levelpacks.desc", text);
  ReplaceControlChars(text);
  LoadLevelPacks(ScriptReader(text));
  source.Read("gameplay.desc", text);
  ReplaceControlChars(text);
  LoadGameplayParams(ScriptReader(text));
  ScriptReader noSettings;
  // Progress loads from an empty reader, so no saved settings reach the packs.
  LoadLevelPackProgress(noSettings);
}

bool LoadLevelFrom(LevelSource& source, const std::string& key, bool expert) {
  const LevelWithType parsed = LevelWithType::Parse(key);
  const std::string fileName = key + ".lvl";
  std::string text, decals;
  source.Read(fileName, text);
  // CheckLoadedLevel runs only after a successful board load; alchemy levels skip it.
  const bool found = parsed.type == 1 ? LoadAlchemyLevelFromText(fileName, text)
                                      : LoadLevelFromText(fileName, text, expert) && CheckLoadedLevel(CurrentLevel, fileName);
  // The decals as the game would find them (portrait and landscape are told apart by the gradient only).
  source.Read(fileName + "_d", decals);
  // Decals are parsed even when the level failed to load, from an empty text if the _d file is
  // missing.
  ParseLevelDecals(decals, true, CurrentLevel, fileName + "_d");
  return found;
}
