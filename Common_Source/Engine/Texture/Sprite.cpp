/*
 * Reads "<Sprite>" blocks into heap records kept in one function-static vector, sorted by name so
 * that lookups and inserts use binary search. Read clamps the grid and time and binds the texture
 * by name. AddSprite drops a name already present, so the earliest definition stays across every
 * call. ResolveSpriteTextures re-binds all records after the textures change. DestroySprites frees
 * them all.
 */
#include "Engine/Texture/Sprite.h"

#include <algorithm>

#include "Engine/Text/ScriptReader.h"
#include "Engine/Texture/TextureHost.h"
#include "Engine/Texture/TextureServices.h"

namespace {
std::vector<Sprite*>& Registry() {
  static std::vector<Sprite*> sprites;
  return sprites;
}

std::vector<Sprite*>::iterator LowerBound(const std::string& name) {
  auto& list = Registry();
  // The comparator orders an element against the key by name. Every insert must keep the vector
  // sorted, or this search and FindSprite miss entries.
  return std::lower_bound(list.begin(), list.end(), name, [](const Sprite* s, const std::string& n) { return s->name < n; });
}
}  // namespace

void Sprite::Read(const ScriptReader& block) {
  block.GetString("Name", name);
  block.GetString("Texture", textureName);
  block.GetInt("SizeX", SizeX);
  block.GetInt("SizeY", SizeY);
  block.GetInt("Time", Time);
  // Users divide by the frame count and the cycle time.
  SizeX = std::max(SizeX, 1);
  SizeY = std::max(SizeY, 1);
  Time = std::max(Time, 1);
  // Opaque white stays when the block has no Color key.
  uint32_t argb = 0xFFFFFFFFu;
  block.GetColorARGB("Color", argb);
  colour = Color::FromARGB(argb);
  // Null when no texture of that name is registered.
  texture = RequireTexture(textureName);
}

Sprite* AddSprite(const ScriptReader& block) {
  // The name is known only after parsing, so a duplicate is read in full and then deleted.
  Sprite* sprite = new Sprite;
  sprite->Read(block);
  auto it = LowerBound(sprite->name);
  if (it != Registry().end() && (*it)->name == sprite->name) {
    delete sprite;
    return nullptr;
  }
  Registry().insert(it, sprite);
  return sprite;
}

void ReadSpritesFromText(const std::string& text) {
  ScriptReader file(text);
  // One reader is reused: SetText replaces its text for each block.
  ScriptReader body;
  for (const ScriptReader::Var& block : file.blocks) {
    if (block.name != "<Sprite>") continue;
    body.SetText(block.value);
    // A duplicate's null result is ignored, so it is dropped without notice.
    AddSprite(body);
  }
}

void readSprites(const std::string& fileName) {
  std::string text;
  if (GetTextureServices().ReadTextFile(fileName, text, true)) ReadSpritesFromText(text);
}

void LoadSpriteFiles(const std::vector<std::string>& fileNames) {
  for (const std::string& f : fileNames) readSprites(f);
}

Sprite* FindSprite(const std::string& name) {
  // An empty name never matches, even if a sprite has an empty name.
  if (name.empty()) return nullptr;
  auto it = LowerBound(name);
  return it != Registry().end() && (*it)->name == name ? *it : nullptr;
}

void ResolveSpriteTextures(const std::string& suffix) {
  for (Sprite* s : Registry()) {
    // Re-binds to the base texture first, so a variant chosen by an earlier call is not kept when
    // this suffix has none. For example, with suffix "_hd", "hero.png" becomes "hero_hd.png" when
    // that texture exists.
    s->texture = RequireTexture(s->textureName);
    if (Texture* variant = FindTextureVariant(s->textureName, suffix)) s->texture = variant;
  }
}

void DestroySprites() {
  for (Sprite* s : Registry()) delete s;
  // Swapping with an empty vector frees the capacity, not just the elements.
  std::vector<Sprite*>().swap(Registry());
}

const std::vector<Sprite*>& Sprites() { return Registry(); }
