/*
 * Reads an atlas text whose first block is <TextureAtlas>, naming the page image and listing
 * <Sprite> rectangles in page pixels. The page resolves through RequireTexture, and sprites are
 * kept sorted by name with later duplicates dropped. UpdateSpriteUVs converts each rectangle into
 * the page's UV space. It writes the result into the registered texture of that name, as long as
 * that texture links back to this atlas.
 */
#include "Engine/Texture/TextureAtlas.h"

#include <algorithm>
#include <cmath>

#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "Engine/Texture/TextureServices.h"
#include "Platform/Log.h"

bool TextureAtlas::AddSprite(const TextureAtlasSprite& sprite) {
  // Binary search by name. It relies on `sprites` staying sorted, which only inserting at this
  // position keeps.
  auto it = std::lower_bound(sprites.begin(), sprites.end(), sprite.texture,
                             [](const TextureAtlasSprite& s, const std::string& n) { return s.texture < n; });
  if (it != sprites.end() && it->texture == sprite.texture) return false;  // the first definition wins
  sprites.insert(it, sprite);
  return true;
}

const TextureAtlas::TextureAtlasSprite* TextureAtlas::FindSprite(const std::string& texture) const {
  auto it = std::lower_bound(sprites.begin(), sprites.end(), texture,
                             [](const TextureAtlasSprite& s, const std::string& n) { return s.texture < n; });
  // The pointer refers into the vector, so a later AddSprite that inserts may invalidate it.
  return it != sprites.end() && it->texture == texture ? &*it : nullptr;
}

void TextureAtlas::GetSpriteNames(std::vector<std::string>& out) const {
  // Cleared first, so one vector can be reused across atlases.
  out.clear();
  for (const TextureAtlasSprite& s : sprites) out.push_back(s.texture);
}

void TextureAtlas::UpdateSpriteUVs() {
  // The page transform is updated first because the sprite UVs below are composed with it.
  if (page) page->UpdateUVTransform();
  // Until the page is loaded its size is unknown: sprite transforms would divide by zero.
  const bool pageReady = page && page->imageWidth > 0 && page->imageHeight > 0;
  for (const TextureAtlasSprite& s : sprites) {
    Texture* t = FindTexture(s.texture);
    // Skips names with no record, or whose record now links to a different atlas.
    if (!t || t->atlas != this) continue;
    if (!page) {
      t->uvOffset = Vec2(0, 0);
      t->uvScale = Vec2(1, 1);
      continue;
    }
    if (!pageReady) continue;
    const float pw = (float)page->imageWidth, ph = (float)page->imageHeight;
    // For example, on a 1024x512 page, offset (256,128) with size 128x64 gives x0 = y0 = 0.25 and
    // x1 = y1 = 0.375.
    float x0 = (float)s.OffsetX / pw, y0 = (float)s.OffsetY / ph;
    float x1 = (float)(s.OffsetX + s.Width) / pw, y1 = (float)(s.OffsetY + s.Height) / ph;
    // Composed with the page's transform because the page may be padded on the device. With scale
    // 1, the example gives offset (0.25, 0.25) and scale (0.125, 0.125).
    x0 = page->uvScale.x * x0 + page->uvOffset.x;
    x1 = page->uvScale.x * x1 + page->uvOffset.x;
    y0 = page->uvScale.y * y0 + page->uvOffset.y;
    y1 = page->uvScale.y * y1 + page->uvOffset.y;
    t->uvOffset = Vec2(x0, y0);
    t->uvScale = Vec2(std::fabs(x0 - x1), std::fabs(y0 - y1));
    // The size goes back to page pixels, truncated: 1024 * 0.125 = 128.
    t->imageWidth = (int32_t)(pw * t->uvScale.x);
    t->imageHeight = (int32_t)(ph * t->uvScale.y);
  }
}

// Missing keys keep their defaults of an empty name and zero rectangle.
void TextureAtlas::TextureAtlasSprite::Read(const ScriptReader& block) {
  block.GetString("Texture", texture);
  block.GetInt("OffsetX", OffsetX);
  block.GetInt("OffsetY", OffsetY);
  block.GetInt("Width", Width);
  block.GetInt("Height", Height);
}

void TextureAtlas::AddSprite(const ScriptReader& spriteBlock) {
  TextureAtlasSprite sprite;
  sprite.Read(spriteBlock);
  // The duplicate result is ignored: a second definition of a name is dropped without notice.
  AddSprite(sprite);
}

void TextureAtlas::ReadSprites(const ScriptReader& atlasBlock) {
  ScriptReader inner;
  for (const ScriptReader::Var& block : atlasBlock.blocks) {
    // Only <Sprite> blocks count; other blocks are skipped.
    if (block.name != "<Sprite>") continue;
    inner.SetText(block.value);
    AddSprite(inner);
  }
}

void TextureAtlas::ReadFromText(const std::string& text) {
  ScriptReader file(text);
  // Any other first block leaves the atlas unread, with no page and no sprites.
  if (file.blocks.empty() || file.blocks[0].name != "<TextureAtlas>") return;
  ScriptReader body(file.blocks[0].value);
  body.GetString("Name", name);
  body.GetString("Texture", textureName);
  // Null when the page image is not registered.
  page = RequireTexture(textureName);
  ReadSprites(body);
}

void TextureAtlas::readAtlases(const std::string& fileName, const std::string& variant, const std::string& pageSuffix) {
  std::string base, ext;
  SplitExtension(fileName, base, ext);
  TextureServices& services = GetTextureServices();
  std::string text;
  // The reads run in order and stop at the first success. For example, "ui.atlas" with variant
  // "_hd" tries "ui_hd.atlas", then the page-suffix name, then "ui.atlas". An empty variant or
  // suffix skips its try.
  const bool found = (!variant.empty() && services.ReadTextFile(base + variant + "." + ext, text, false)) ||
                     (!pageSuffix.empty() && services.ReadTextFile(base + pageSuffix + "." + ext, text, false)) ||
                     services.ReadTextFile(fileName, text, false);
  if (found) ReadFromText(text);
  // A file that was read but yielded no sprites is logged. A missing file is not.
  if (found && sprites.empty())
    LogDebug("TextureAtlas: \"%s\" holds no pictures (damaged?); what draws from it is missing\n", fileName.c_str());
}
