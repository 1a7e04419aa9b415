#pragma once
// Lists read from "animations.desc": the atlases of each game mode and the chip colours, plus the
// current level's chip colour subset and the look-ups that go with them.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Types.h"

class ScriptReader;
struct Texture;

extern std::vector<std::string> Match3ModeAtlases;
extern std::vector<std::string> AlchemyModeAtlases;
extern std::vector<std::string> MapAtlases;
extern std::vector<Color> ChipColors;
extern std::vector<Color> ChipOutlineColors;
extern std::vector<int32_t> LevelChipColorSubset;

void LoadGameDescLists(const ScriptReader& reader);
// Index into ChipColors of a chip kind (slot order, then the level's subset); -1 when the kind
// has no colour.
int GetChipColorIndex(unsigned kind);
Color GetChipColor(unsigned kind);
Color GetChipOutlineColor(unsigned kind);
// The level's colour digits, 1-based ("1" is ChipColors entry 0).
void SetChipColorSubset(const std::vector<std::string>& numbers);
// The icon of an alchemy element from the alchemy atlases: its page texture, rect = (u, v, u2, v2).
Texture* GetAlchemyElementSprite(int element, float rect[4]);
void BindMatch3ModeAtlases();
void BindAlchemyModeAtlases();
// The textures those bind (none without a renderer), for a load spread over frames.
std::vector<Texture*> Match3ModeAtlasPages();
std::vector<Texture*> AlchemyModeAtlasPages();
void ReleaseMapAtlasTextures();
