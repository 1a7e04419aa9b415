#pragma once
// Named rectangles packed into one page image. Each sprite is registered with the texture host as
// a texture of its own whose `atlas` link points here.
#include <cstdint>
#include <string>
#include <vector>

class ScriptReader;
struct Texture;

class TextureAtlas {
 public:
  struct TextureAtlasSprite {
    std::string texture;  // the name the packed image is known under
    int32_t OffsetX = 0, OffsetY = 0;
    int32_t Width = 0, Height = 0;
    void Read(const ScriptReader& block);
  };

  std::string name;
  std::string textureName;  // the page image
  Texture* page = nullptr;  // not owned; null when the page image is unknown
  std::vector<TextureAtlasSprite> sprites;  // sorted by `texture`, names unique

  // Fills the atlas from the file (variant first, then page suffix, then the plain name).
  void readAtlases(const std::string& fileName, const std::string& variant, const std::string& pageSuffix);
  // Fills the atlas from already-read text; the first top-level block must be <TextureAtlas>.
  void ReadFromText(const std::string& text);
  void ReadSprites(const ScriptReader& atlasBlock);
  // Inserts a sprite at its sorted place; a name already present keeps its first rectangle.
  bool AddSprite(const TextureAtlasSprite& sprite);
  void AddSprite(const ScriptReader& spriteBlock);
  void GetSpriteNames(std::vector<std::string>& out) const;
  const TextureAtlasSprite* FindSprite(const std::string& texture) const;
  // Recomputes the page transform and the UV offset, scale and size of every registered sprite.
  void UpdateSpriteUVs();
};
