/*
 * Holds the mode atlas name lists, the chip colour lists and the level's chip colour subset, and
 * maps chip kinds and alchemy elements to colours, sprites and pages. A kind goes through
 * ChipSlotOrder to a slot, then through LevelChipColorSubset to a colour number that indexes
 * ChipColors or ChipOutlineColors. A failing step gives a default colour. LoadGameDescLists fills
 * the lists, and SetChipColorSubset sets the subset, which LoadGameDescLists leaves as it is.
 */
#include "game/board/GameDescTables.h"

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Texture/SkeletonAtlas.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "game/board/Board.h"
#include "game/core/graphics/GameTextureHost.h"
#include "skeletal/Atlas.h"

std::vector<std::string> Match3ModeAtlases;
std::vector<std::string> AlchemyModeAtlases;
std::vector<std::string> MapAtlases;
std::vector<Color> ChipColors;
std::vector<Color> ChipOutlineColors;
// Colour numbers 0..8, taken from the digits 1..9, with INT32_MAX for entries that were rejected.
std::vector<int32_t> LevelChipColorSubset;

void LoadGameDescLists(const ScriptReader& reader) {
  // Clearing first makes a reload replace the lists rather than append to them.
  for (auto* list : {&Match3ModeAtlases, &AlchemyModeAtlases, &MapAtlases}) list->clear();
  ChipColors.clear();
  ChipOutlineColors.clear();
  reader.GetStringList("Match3ModeAtlases", Match3ModeAtlases);
  reader.GetStringList("AlchemyModeAtlases", AlchemyModeAtlases);
  reader.GetStringList("MapAtlases", MapAtlases);
  reader.GetColorList("ChipColors", ChipColors);
  reader.GetColorList("ChipOutlineColors", ChipOutlineColors);
}

namespace {
// Index into a colour list of `size` entries, or -1.
int ColorIndex(unsigned kind, size_t size) {
  // For example, with ChipSlotOrder {2,0,1} and subset {4,1,7}, kind 1 picks slot 1, so s=0 and
  // c=4. That colour is used only if the list has more than four entries.
  const size_t n = ChipSlotOrder.size();
  // Kind 100 takes the last slot, and any other kind past the order takes slot n, which the next
  // steps turn into subset entry 0.
  size_t slot = kind < n ? kind : kind == 100 ? n - 1 : n;
  // With an empty order every kind reads subset entry 0.
  if (n == 0) slot = 0;
  size_t s = slot < n ? ChipSlotOrder[slot] : 0;
  if (s >= LevelChipColorSubset.size()) return -1;
  int32_t c = LevelChipColorSubset[s];
  return c >= 0 && (size_t)c < size ? c : -1;
}
}  // namespace

// The index is checked against ChipColors only.
int GetChipColorIndex(unsigned kind) { return ColorIndex(kind, ChipColors.size()); }

Color GetChipColor(unsigned kind) {
  int c = ColorIndex(kind, ChipColors.size());
  // The default is opaque white.
  return c < 0 ? Color(1, 1, 1, 1) : ChipColors[c];
}

Color GetChipOutlineColor(unsigned kind) {
  int c = ColorIndex(kind, ChipOutlineColors.size());
  // The default is opaque mid grey.
  return c < 0 ? Color(0.5f, 0.5f, 0.5f, 1) : ChipOutlineColors[c];
}

// Only the first character counts: "3" gives 2, and "12" gives 0.
void SetChipColorSubset(const std::vector<std::string>& numbers) {
  LevelChipColorSubset.clear();
  for (const std::string& n : numbers) {
    if (n.empty() || n[0] < '1' || n[0] > '9') {
      // Kept out of range, so the look-up gives the default colour.
      LogDebug("Chip colour number not 1..9: '%s'\n", n.c_str());
      LevelChipColorSubset.push_back(INT32_MAX);
      continue;
    }
    LevelChipColorSubset.push_back(n[0] - '1');
  }
}

// The first atlas that has both the region and a texture for its page wins. rect is written for
// every region found, so when none succeeds it holds the last region's coordinates.
Texture* GetAlchemyElementSprite(int element, float rect[4]) {
  const std::vector<std::string>& names = AlchemyElementNames();
  std::string elementName = element >= 0 && (size_t)element < names.size() ? names[element] : std::string();
  const std::string regionName = "Alchemy_Field/elements/ae_" + elementName;
  for (const std::string& atlasName : AlchemyModeAtlases) {
    SkeletonAtlas* atlas = FindSkeletonAtlas(atlasName);
    if (!atlas || !atlas->atlas) continue;
    skAtlasRegion* region = skAtlas_findRegion(atlas->atlas, regionName.c_str());
    if (!region) continue;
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

// Pages that cannot be found are skipped; the list is empty without a renderer.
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

// Only atlases that are found release their textures; unknown names are skipped.
void ReleaseMapAtlasTextures() {
  for (const std::string& name : MapAtlases)
    if (SkeletonAtlas* atlas = FindSkeletonAtlas(name)) atlas->ReleaseTextures();
}
