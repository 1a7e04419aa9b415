#include "game/board/level/LevelDecals.h"

#include <cctype>

#include "Engine/Math/MathUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "game/board/level/Level.h"
#include "game/core/model/TileSize.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/settings/SavedRange.h"

namespace {
// The decal editor's saves, kept in the save folder's "levels" folder.
const bool g_decalSaveNamed = (Store::AddSaveName("levels/*.lvl_d"), true);

bool IsBlank(const std::string& text) {
  for (char c : text)
    if (!std::isspace((unsigned char)c)) return false;
  return true;
}
}  // namespace

std::string GradientNameFor(const std::string& name, bool landscape) {
  if (!landscape || name.empty()) return name;
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return name + "_h";
  return name.substr(0, dot) + "_h" + name.substr(dot);
}

void ParseLevelDecals(const std::string& text, bool landscape, Level& level, const std::string& source) {
  level.decals.clear();
  level.gradientName.clear();
  level.gradientTexture = nullptr;
  ScriptReader reader(text);
  if (reader.values.empty() && reader.blocks.empty() && !IsBlank(text)) {
    LogDebug("Level decals %s: nothing readable, no decals\n", source.c_str());
    return;
  }
  // The name is kept as written: the file and the editor's list use it, the screen its variant.
  if (reader.GetString("Gradient", level.gradientName) && !IsStorableDecalName(level.gradientName)) {
    LogDebug("Level decals %s: Gradient with a line break, brace or comment, ignored\n", source.c_str());
    level.gradientName.clear();
  }
  if (!level.gradientName.empty()) {
    level.gradientTexture = RequireTexture(GradientNameFor(level.gradientName, landscape));
    if (level.gradientTexture) SetTexture(level.gradientTexture);
  }
  int number = 0;
  for (const ScriptReader::Var& block : reader.blocks) {
    ++number;
    if (block.name != "<Decal>") {
      LogDebug("Level decals %s: block %d %s is not a decal, skipped\n", source.c_str(), number, block.name.c_str());
      continue;
    }
    LevelDecal decal;
    std::string problems;
    const bool usable = decal.Read(ScriptReader(block.value), &problems);
    // Said once: a saved file is saved again as read (SaveFile.h).
    if (!problems.empty())
      saved::Refuse(source, "Level decals " + source + ": <Decal> " + std::to_string(number) + (usable ? "" : " skipped") +
                                ": " + problems);
    if (!usable) continue;
    // A decal far off the board or larger than any screen would only cost drawing.
    const std::string key = "<Decal> " + std::to_string(number) + " ";
    const float far = LevelDecal::kMaxCells;
    saved::Clamp(source, key + "Pos[0]", decal.pos.x, -far, far);
    saved::Clamp(source, key + "Pos[1]", decal.pos.y, -far, far);
    saved::Clamp(source, key + "Scale[0]", decal.scale.x, 0, far);
    saved::Clamp(source, key + "Scale[1]", decal.scale.y, 0, far);
    level.decals.push_back(decal);
  }
}

void LoadLevelDecals(const std::string& fileName) {
  const std::string name = fileName + "_d";
  const bool landscape = ScreenHeight <= ScreenWidth;
  // A decal file the editor saved is a save file: a damaged or lost one comes back from its last
  // good save. Without one the shipped decals, if any, stand in.
  if (IsInSaveFolder(name) || IsInSaveFolder(name + ".prev")) {
    SaveLoadOptions options;
    options.fillMissing = true;
    options.save = [&] { WriteSaveText("levels/" + name, BuildLevelDecalsText(CurrentLevel)); };
    const SaveLoad how = LoadSave(
        "levels/" + name,
        [&](const std::string& text, std::string& why) {
          if (RefuseDamagedSaveText(text, why)) return TextRead::Damaged;
          ParseLevelDecals(text, landscape, CurrentLevel, name);
          return TextRead::Whole;
        },
        options);
    if (how != SaveLoad::Damaged || IsInSaveFolder(name)) return;
  } else {
    NoteNewSave(name);
  }
  // Most levels have no decal file: its absence is no news.
  Store& store = GetStore();
  std::string text;
  if (store.Find(name)) store.ReadText(name, text, true);
  ParseLevelDecals(text, landscape, CurrentLevel, name);
}

std::string BuildLevelDecalsText(const Level& level) {
  ScriptWriter writer;
  std::string gradient = level.gradientName;
  if (gradient.empty() && level.gradientTexture) gradient = level.gradientTexture->name;
  if (!gradient.empty()) writer.WriteEntry("Gradient", gradient);
  for (const LevelDecal& d : level.decals) {
    ScriptWriter block = writer.BeginBlock("<Decal>");
    d.Write(block);
    writer.EndBlock(block);
  }
  std::string text = writer.Text();
  // The store refuses an empty text, and the older file would then come back on the next load.
  return text.empty() ? "\n" : text;
}

bool SaveLevelDecals(const std::string& fileName) {
  const std::string name = "levels/" + fileName + "_d";
  // The editor's line says the file is on disk.
  const bool ok = WriteSaveText(name, BuildLevelDecalsText(CurrentLevel)) && WaitForSave(name);
  LogDebug("SaveLevelDecals: %s %s\n", name.c_str(), ok ? "saved" : "save failed");
  return ok;
}

void RemoveLevelDecal(Level& level, size_t index) {
  if (index < level.decals.size()) level.decals.erase(level.decals.begin() + (ptrdiff_t)index);
}

void RemoveLevelDecal(size_t index) { RemoveLevelDecal(CurrentLevel, index); }

void LayoutLevelDecals(std::vector<LevelDecal>& decals, const Vec2& origin, float cellSize) {
  for (LevelDecal& d : decals) {
    d.UpdateRect(origin, cellSize);
    if (d.texture) SetTexture(d.texture);
  }
}

void LayoutLevelDecals(const Vec2& origin) { LayoutLevelDecals(CurrentLevel.decals, origin, DecalCellSize()); }

void DrawLevelDecals(const std::vector<LevelDecal>& decals) {
  std::vector<RenderCacheStruct> batch;
  Texture* batchTexture = nullptr;
  auto flush = [&] {
    if (batch.empty()) return;
    SetTexture(batchTexture);
    // The quads carry the page coordinates already.
    DrawRenderCache(batch, Vec2(1, 1));
    batch.clear();
  };
  for (const LevelDecal& d : decals) {
    // A decal whose picture is missing is left out; the others still draw.
    if (!d.texture) continue;
    if (d.texture != batchTexture) {
      flush();
      batchTexture = d.texture;
    }
    d.AddToBatch(batch);
  }
  flush();
}

void DrawLevelDecals() { DrawLevelDecals(CurrentLevel.decals); }

void DrawLevelGradient() {
  if (!CurrentLevel.gradientTexture) return;
  SetTexture(CurrentLevel.gradientTexture);
  const float w = ScreenWidth, h = ScreenHeight;
  const Color white(1, 1, 1, 1);
  DrawQuad({0, 0, 2.0f}, {w, 0, 2.0f}, {0, h, 2.0f}, {w, h, 2.0f}, FloatRect(0, 0, 1, 1), white, white, white, white);
}
