#include "game/board/level/LevelFile.h"

#include <algorithm>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelTutorials.h"

void ResetLevelDescription(Level& level) {
  level.ResetRunning();
  level.timeLimit = 0.0f;
  level.moveLimit = 0;
  level.completeScore = level.silverScore = level.goldScore = 0;
  // The colour names, tasks and field are reset too: a file without them must not play on the
  // board or the tasks of the level loaded before.
  level.chipColourNames.clear();
  level.colourShares.clear();
  level.chipTaskCounts.clear();
  level.chainTaskCounts.clear();
  level.taskCodes.clear();
  level.fieldRows.clear();
  level.drops.clear();
  level.diamondMoves.clear();
  level.maxDropsOnField = 0;
  level.scoreRequired = false;
  level.shuffleColours = true;
  level.decals.clear();
  level.backgroundTexture = nullptr;
  level.gradientTexture = nullptr;
  level.gradientName.clear();
  level.bonusesOnFieldEnabled = true;
  level.scoreEnabled = true;
  level.fieldTexture.clear();
  level.tasksToShow = 0;
  level.mode = -1;
  level.expert = false;
}

void SplitFieldRows(const std::string& field, std::vector<std::string>& rows) {
  rows.clear();
  const char separator = field.find('\n') != std::string::npos ? '\n' : '\r';
  size_t start = 0;
  for (;;) {
    const size_t end = field.find(separator, start);
    std::string piece = field.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (char& c : piece)
      if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    rows.push_back(piece);
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

void ParseLevelTutorials(const ScriptReader& reader) {
  LevelTutorials* tutorials = GetLevelTutorials();
  if (!tutorials) return;
  for (const ScriptReader::Var& block : reader.blocks) {
    if (block.name != "<Tutorial>") continue;
    tutorials->LoadBlock(ScriptReader(block.value));
  }
}

void ReadLevelBackground(const ScriptReader& reader, Level& level) {
  std::string name;
  if (!reader.GetString("Background", name)) return;
  // Only the record: the level loader has the picture decoded and made off the frame thread (a
  // level read where it is not played, a tap on the map or a headless run, decodes nothing).
  level.backgroundTexture = RequireTexture(name);
}

void ParseLevelSection(const ScriptReader& body, Level& level) {
  body.GetStringList("Subset", level.chipColourNames);
  body.GetIntList("Random", level.colourShares);
  body.GetIntList("ChipsToCut", level.chipTaskCounts);
  body.GetIntList("ChainsToCut", level.chainTaskCounts);
  if (body.GetIntList("ColorsToCut", level.taskCodes))
    for (int32_t& code : level.taskCodes)
      if (code < 7) --code;  // plain colours are written 1-based
  body.GetInt("TasksToShow", level.tasksToShow);
  body.GetIntList("DropsToFall", level.drops);
  body.GetInt("MaxDropsOnField", level.maxDropsOnField);
  body.GetIntList("DiamondsToFall", level.diamondMoves);
  body.GetInt("CompleteScore", level.completeScore);
  body.GetInt("SilverScore", level.silverScore);
  body.GetInt("GoldScore", level.goldScore);
  body.GetInt("Mode", level.mode);
  body.GetFloat("FullTime", level.timeLimit);
  body.GetInt("FullMoves", level.moveLimit);
  body.GetBool("ScoreRequired", level.scoreRequired);
  body.GetBool("ShuffleColors", level.shuffleColours);
  std::string field;
  if (body.GetString("Field", field)) SplitFieldRows(field, level.fieldRows);
  ParseLevelTutorials(body);
  ReadLevelBackground(body, level);
  int32_t lightning = 0;
  if (body.GetInt("LightningBonusIdx", lightning)) {
    gameplayParams.LightningBonusSelector = lightning;
    gameplayParams.BombBonusSelector = 0;
    gameplayParams.WildcardAtStartSelector = -1;
    gameplayParams.BombAtStartSelector = -1;
    gameplayParams.LightningAtStartSelector = -1;
    gameplayParams.LevelFactor = 1.0f;
  }
  body.GetBool("BonusesOnFieldEnabled", level.bonusesOnFieldEnabled);
  body.GetBool("ScoreEnabled", level.scoreEnabled);
  body.GetString("FieldTextures", level.fieldTexture);
}

namespace {

bool g_lastHadLevelBlock = false;

// What makes the loaded level unplayable, or null: a damaged file would otherwise start as an
// empty board that is lost at once.
const char* LevelDamage(const Level& level) {
  if (!g_lastHadLevelBlock) return "no <Level> block first";
  const bool anyRow = std::any_of(level.fieldRows.begin(), level.fieldRows.end(), [](const std::string& row) {
    return row.find_first_not_of(' ') != std::string::npos;
  });
  if (!anyRow) return "no \"Field\" rows";
  if (level.chipColourNames.empty()) return "no \"Subset\" colours";
  return nullptr;
}

void NameSnapshot(Level& level, const std::string& fileName) {
  level.snapshot.levelKey = fileName;
  level.snapshot.startBoosters.clear();
}

}  // namespace

bool LoadLevelFromText(const std::string& fileName, const std::string& text, bool expert) {
  Level& level = CurrentLevel;
  ResetLevelDescription(level);
  if (LevelTutorials* tutorials = GetLevelTutorials()) tutorials->Reset();
  level.expert = expert;
  NameSnapshot(level, fileName);
  g_lastHadLevelBlock = false;
  if (text.empty()) {
    LogDebug("LoadLevel: %s is missing or empty\n", fileName.c_str());
    return false;
  }
  const ScriptReader reader(text);
  // Only the first block may be the level, only the second its expert variant.
  const bool hasLevel = !reader.blocks.empty() && reader.blocks[0].name == "<Level>";
  if (hasLevel) ParseLevelSection(ScriptReader(reader.blocks[0].value), level);
  if (expert && reader.blocks.size() > 1 && reader.blocks[1].name == "<LevelExpert>")
    ParseLevelSection(ScriptReader(reader.blocks[1].value), level);
  g_lastHadLevelBlock = hasLevel;
  BuildLevelBoosterList(level);
  LoadLevelDecals(fileName);
  return true;
}

bool LoadLevel(const std::string& fileName, bool expert) {
  std::string text;
  // A missing level is named by the level reader's own line; the store's would repeat it.
  if (GetStore().Find(fileName)) GetStore().ReadText(fileName, text, true);
  if (!LoadLevelFromText(fileName, text, expert)) return false;
  // Flipped bytes may land in a cell or a goal: a damaged file is never played.
  if (const char* damage = TextDamage(text)) {
    LogDebug("LoadLevel: \"%s\" is damaged (%s); not started\n", fileName.c_str(), damage);
    return false;
  }
  return CheckLoadedLevel(CurrentLevel, fileName);
}

bool CheckLoadedLevel(const Level& level, const std::string& fileName) {
  const char* damage = LevelDamage(level);
  if (!damage) return true;
  LogDebug("LoadLevel: \"%s\" does not read as a level (%s); it is damaged and not started\n", fileName.c_str(),
           damage);
  return false;
}

bool LoadAlchemyLevelFromText(const std::string& fileName, const std::string& text) {
  Level& level = CurrentLevel;
  ResetLevelDescription(level);
  level.mode = kModeAlchemy;
  level.moveLimit = 2;
  NameSnapshot(level, fileName);
  LoadLevelDecals(fileName);
  if (LevelTutorials* tutorials = GetLevelTutorials()) tutorials->Reset();
  if (text.empty()) {
    LogDebug("LoadAlchemyLevelFile: %s is missing or empty\n", fileName.c_str());
    return false;
  }
  const ScriptReader reader(text);
  ParseLevelTutorials(reader);
  ReadLevelBackground(reader, level);
  return true;
}

bool LoadAlchemyLevelFile(const std::string& fileName) {
  std::string text;
  GetStore().ReadText(fileName, text, true);
  return LoadAlchemyLevelFromText(fileName, text);
}
