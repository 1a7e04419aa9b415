#pragma once
// Lists read from "animations.desc": the atlases of each game mode, and the chip colours (kept with
// their look-ups in core/model/ChipColors).
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Types.h"

class ScriptReader;
struct Texture;

extern std::vector<std::string> Match3ModeAtlases;
extern std::vector<std::string> AlchemyModeAtlases;
extern std::vector<std::string> MapAtlases;

void LoadGameDescLists(const ScriptReader& reader);
// The icon of an alchemy element from the alchemy atlases: its page texture, rect = (u, v, u2, v2).
Texture* GetAlchemyElementSprite(int element, float rect[4]);
void BindMatch3ModeAtlases();
void BindAlchemyModeAtlases();
// The textures those bind (none without a renderer), for a load spread over frames.
std::vector<Texture*> Match3ModeAtlasPages();
std::vector<Texture*> AlchemyModeAtlasPages();
void ReleaseMapAtlasTextures();
