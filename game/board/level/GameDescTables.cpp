/*
 * Holds the atlas name lists of the three game modes and turns them into textures.
 * GetAlchemyElementSprite finds an element's icon region in the alchemy atlases. The Bind
 * functions make a mode's pages resident through SetTexture, and the AtlasPages functions list the
 * same textures so loading can be spread over frames. ReleaseMapAtlasTextures frees the map
 * atlases' textures. All of these depend on LoadGameDescLists having filled the lists first.
 */
#include "game/board/level/GameDescTables.h"

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Texture/SkeletonAtlas.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/core/model/ChipColors.h"
#include "skeletal/Atlas.h"

std::vector<std::string> Match3ModeAtlases;
std::vector<std::string> AlchemyModeAtlases;
std::vector<std::string> MapAtlases;

void LoadGameDescLists(const ScriptReader& reader) {
  // Cleared first, so a key missing from the text leaves its list empty instead of holding entries
  // from an earlier load.
  for (auto* list : {&Match3ModeAtlases, &AlchemyModeAtlases, &MapAtlases}) list->clear();
  ChipColors.clear();
  ChipOutlineColors.clear();
  reader.GetStringList("Match3ModeAtlases", Match3ModeAtlases);
  reader.GetStringList("AlchemyModeAtlases", AlchemyModeAtlases);
  reader.GetStringList("MapAtlases", MapAtlases);
  reader.GetColorList("ChipColors", ChipColors);
  reader.GetColorList("ChipOutlineColors", ChipOutlineColors);
}

Texture* GetAlchemyElementSprite(int element, float rect[4]) {
  const std::vector<std::string>& names = AlchemyElementNames();
  // An out-of-range index or an unregistered element gives an empty name. For example, an element
  // named "steam" searches for "Alchemy_Field/elements/ae_steam".
  std::string elementName = element >= 0 && (size_t)element < names.size() ? names[element] : std::string();
  const std::string regionName = "Alchemy_Field/elements/ae_" + elementName;
  for (const std::string& atlasName : AlchemyModeAtlases) {
    SkeletonAtlas* atlas = FindSkeletonAtlas(atlasName);
    if (!atlas || !atlas->atlas) continue;
    skAtlasRegion* region = skAtlas_findRegion(atlas->atlas, regionName.c_str());
    if (!region) continue;
    // rect is written as soon as a region matches, even when its page texture is then not found. A
    // later atlas may overwrite it, and a null result can leave the last match's coordinates in
    // rect.
    rect[0] = region->u, rect[1] = region->v, rect[2] = region->u2, rect[3] = region->v2;
    if (Texture* t = region->page ? FindTexture(region->page->name) : nullptr) return t;
  }
  return nullptr;
}

namespace {
// Makes every page of the mode resident: "X", then "X.png". SetTexture keeps the cached bound
// texture, loads what is not on the device and unbinds for a missing one.
void BindAtlases(const std::vector<std::string>& atlases) {
  // Without a renderer nothing is bound.
  if (!MainRenderer) return;
  for (const std::string& name : atlases) {
    Texture* t = FindTexture(name);
    SetTexture(t ? t : FindTexture(name + ".png"));
  }
}

// Resolves names the same way as BindAtlases but collects textures instead. Names with neither
// texture are skipped, so the result can be shorter than the list.
std::vector<Texture*> ModeAtlasPages(const std::vector<std::string>& atlases) {
  std::vector<Texture*> pages;
  if (!MainRenderer) return pages;
  for (const std::string& name : atlases) {
    Texture* t = FindTexture(name);
    if (!t) t = FindTexture(name + ".png");
    if (t) pages.push_back(t);
  }
  return pages;
}
}  // namespace

std::vector<Texture*> Match3ModeAtlasPages() { return ModeAtlasPages(Match3ModeAtlases); }
std::vector<Texture*> AlchemyModeAtlasPages() { return ModeAtlasPages(AlchemyModeAtlases); }

void BindMatch3ModeAtlases() { BindAtlases(Match3ModeAtlases); }
void BindAlchemyModeAtlases() { BindAtlases(AlchemyModeAtlases); }

void ReleaseMapAtlasTextures() {
  // Only atlases that FindSkeletonAtlas knows are released; other names are skipped.
  for (const std::string& name : MapAtlases)
    if (SkeletonAtlas* atlas = FindSkeletonAtlas(name)) atlas->ReleaseTextures();
}
