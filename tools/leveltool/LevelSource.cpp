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

class StoreSource : public LevelSource {
 public:
  explicit StoreSource(const std::string& folder) {
    char save[] = "/tmp/pq_leveltool_XXXXXX";
    if (mkdtemp(save)) save_ = save;
    DataFolder() = folder;
    SaveFolder() = save_ + "/";
    GetStore().Init();
  }
  ~StoreSource() override {
    if (!save_.empty()) fs::remove_all(save_);
  }
  bool Read(const std::string& name, std::string& text) override {
    text.clear();
    return GetStore().ReadText(name, text, true);
  }
  bool Has(const std::string& name) override { return GetStore().Find(name) != nullptr; }

 private:
  std::string save_;
};

class PlainSource : public LevelSource {
 public:
  explicit PlainSource(const std::string& folder) {
    // What a level played from here saves goes to a folder of its own, removed at the end.
    char save[] = "/tmp/pq_leveltool_XXXXXX";
    if (mkdtemp(save)) save_ = save;
    SaveFolder() = save_ + "/";
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file()) files_[Store::LookupKey(it->path().filename().string())] = it->path().string();
  }
  bool Read(const std::string& name, std::string& text) override {
    text.clear();
    auto it = files_.find(Store::LookupKey(name));
    if (it == files_.end()) return false;
    std::ifstream in(it->second, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    return !text.empty();
  }
  bool Has(const std::string& name) override { return files_.count(Store::LookupKey(name)) != 0; }
  ~PlainSource() override {
    if (!save_.empty()) fs::remove_all(save_);
  }

 private:
  std::map<std::string, std::string> files_;
  std::string save_;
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
  source.Read("levelpacks.desc", text);
  ReplaceControlChars(text);
  LoadLevelPacks(ScriptReader(text));
  source.Read("gameplay.desc", text);
  ReplaceControlChars(text);
  LoadGameplayParams(ScriptReader(text));
  ScriptReader noSettings;
  LoadLevelPackProgress(noSettings);
}

bool LoadLevelFrom(LevelSource& source, const std::string& key, bool expert) {
  const LevelWithType parsed = LevelWithType::Parse(key);
  const std::string fileName = key + ".lvl";
  std::string text, decals;
  source.Read(fileName, text);
  const bool found = parsed.type == 1 ? LoadAlchemyLevelFromText(fileName, text)
                                      : LoadLevelFromText(fileName, text, expert) && CheckLoadedLevel(CurrentLevel, fileName);
  // The decals as the game would find them (portrait and landscape are told apart by the gradient only).
  source.Read(fileName + "_d", decals);
  ParseLevelDecals(decals, true, CurrentLevel, fileName + "_d");
  return found;
}
