#pragma once
// Named frame-grid images read from "<Sprite>" blocks, kept in one registry sorted by name.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Types.h"

class ScriptReader;
struct Texture;

struct Sprite {
  std::string name;
  int32_t SizeX = 1, SizeY = 1;  // frame columns and rows; never below 1
  int32_t Time = 500;            // one animation cycle in ms; never below 1
  std::string textureName;
  Texture* texture = nullptr;    // not owned
  Color colour;                  // white by default

  void Read(const ScriptReader& block);
  int FrameCount() const { return SizeX * SizeY; }
};

// Reads every file in order; the first definition of a name wins across all files.
void LoadSpriteFiles(const std::vector<std::string>& fileNames);
void readSprites(const std::string& fileName);
// Adds every top-level "<Sprite>" block of already-read text.
void ReadSpritesFromText(const std::string& text);
// Reads one sprite; returns it, or null when a sprite of that name was already registered.
Sprite* AddSprite(const ScriptReader& block);
Sprite* FindSprite(const std::string& name);
// Re-binds every sprite to its texture, preferring the variant with `suffix` when it exists.
void ResolveSpriteTextures(const std::string& suffix);
void DestroySprites();
const std::vector<Sprite*>& Sprites();
