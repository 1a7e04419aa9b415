/*
 * Parses text bitmap-font files into glyph, kerning and page tables, and keeps the global font
 * registry. loadFontText reads the file line by line. The common line must come before the char
 * lines, because its page size turns glyph pixel rectangles into 0..1 texture coordinates. Page
 * lines may come anywhere, since glyphs whose page index names no page are only dropped at the
 * end. The registry functions select a font by index and store the colour and outline style on
 * that Font itself, so the style lasts until the next selection.
 */
#include "Engine/Font/Font.h"

#include <algorithm>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"

std::vector<Font*> Fonts;
int32_t CurrentFont = 0;
bool FontsLoaded = false;

namespace {
float KeyFloat(const std::string& line, const char* key) {
  std::string v;
  ReadKeyValueText(line, key, v);
  return ParseFloat(v);
}
int32_t KeyInt(const std::string& line, const char* key) {
  std::string v;
  ReadKeyValueText(line, key, v);
  return ParseInt(v);
}
}  // namespace

bool CharInfo::Parse(const std::string& line, float scaleW, float scaleH) {
  if (!(scaleW > 0) || !(scaleH > 0)) return false;
  id = (uint32_t)KeyInt(line, "id=");
  const float x = KeyFloat(line, "x="), y = KeyFloat(line, "y=");
  width = KeyFloat(line, "width=");
  height = KeyFloat(line, "height=");
  xoffset = KeyFloat(line, "xoffset=");
  yoffset = KeyFloat(line, "yoffset=");
  xadvance = KeyFloat(line, "xadvance=");
  page = KeyInt(line, "page=");
  // Example: x 10, y 20, width 30, height 40 on a 256 x 128 page give (0.039, 0.156, 0.156,
  // 0.469).
  texRect = FloatRect(x / scaleW, y / scaleH, (x + width) / scaleW, (y + height) / scaleH);
  return true;
}

void KerningPair::Parse(const std::string& line) {
  first = (uint32_t)KeyInt(line, "first=");
  second = (uint32_t)KeyInt(line, "second=");
  amount = KeyFloat(line, "amount=");
}

Font::Font() = default;

Font::Font(const std::string& fileName) {
  std::string text;
  if (!GetStore().ReadText(fileName, text, false)) {
    LogDebug("Font: cannot read %s\n", fileName.c_str());
    return;
  }
  loadFontText(text, fileName);
}

Font::~Font() = default;

void Font::AddPage(const std::string& line, const std::string& sourceName) {
  std::string file;
  ReadKeyValueText(line, "file=", file);
  Texture* texture = FindTexture(file);
  // A missing image is logged, but the null page is still pushed so that pages, pageNames and both
  // caches keep the same length and index.
  if (!texture) LogDebug("Font %s: page image %s not found\n", sourceName.c_str(), file.c_str());
  pages.push_back(texture);
  pageNames.push_back(file);
  immediateCache.emplace_back();
  batchCache.emplace_back();
  // The page loads when text first draws from it (DrawCache binds it): a face no screen shown so
  // far uses holds no texture.
}

void Font::loadFontText(const std::string& text, const std::string& sourceName) {
  // Only pages and caches start empty. Glyphs and kerning are not cleared, so loading again merges
  // into them.
  pages.clear();
  pageNames.clear();
  immediateCache.clear();
  batchCache.clear();
  // These stay 0 until the common line is read, so char lines before it fail CharInfo::Parse and
  // are counted as skipped.
  float scaleW = 0, scaleH = 0;
  int skippedChars = 0;
  for (const std::string& line : SplitLines(text)) {
    // Line kinds are found by substring anywhere in the line and tested in this order, so a line
    // goes to the first kind it contains.
    if (line.find("info ") != std::string::npos) {
      ReadKeyVec2(line, "spacing=", spacing.x, spacing.y);
      outline = KeyFloat(line, "outline=");
    } else if (line.find("common ") != std::string::npos) {
      lineHeight = KeyFloat(line, "lineHeight=");
      base = KeyFloat(line, "base=");
      scaleW = KeyFloat(line, "scaleW=");
      scaleH = KeyFloat(line, "scaleH=");
    } else if (line.find("page ") != std::string::npos) {
      AddPage(line, sourceName);
    } else if (line.find("char ") != std::string::npos) {
      CharInfo info;
      // A later char line with the same id replaces the earlier glyph.
      if (info.Parse(line, scaleW, scaleH))
        glyphs[info.id] = info;
      else
        ++skippedChars;
    } else if (line.find("kerning ") != std::string::npos) {
      KerningPair pair;
      pair.Parse(line);
      kerning.insert(pair);  // an earlier pair stays
    }
  }
  if (skippedChars)
    LogDebug("Font %s: %d glyphs before a page size skipped\n", sourceName.c_str(), skippedChars);
  // Page lines may follow the glyphs that use them, so the page check waits for the whole file.
  const size_t before = glyphs.size();
  // Example: with two pages, glyphs on page -1 or page 2 are removed.
  std::erase_if(glyphs, [this](const auto& g) { return g.second.page < 0 || (size_t)g.second.page >= pages.size(); });
  if (glyphs.size() != before)
    LogDebug("Font %s: %d glyphs on missing pages dropped\n", sourceName.c_str(), (int)(before - glyphs.size()));
}

const CharInfo* Font::GetCharInfo(uint16_t code) const {
  auto it = glyphs.find(code);
  return it == glyphs.end() ? nullptr : &it->second;
}

float Font::GetKerning(uint32_t a, uint32_t b) const {
  if (kerning.empty()) return 0;
  KerningPair key;
  // Example: GetKerning(86, 65) and GetKerning(65, 86) both look up the key (65, 86).
  key.first = std::min(a, b);
  key.second = std::max(a, b);
  auto it = kerning.find(key);
  return it == kerning.end() ? 0 : it->amount;
}

// ---- Registry ----

void LoadFonts(const std::vector<std::string>& fileNames) {
  // Every name gets a Font, even when its file cannot be read, so indices follow the list order. A
  // second call appends after the fonts already loaded.
  for (const std::string& name : fileNames) Fonts.push_back(new Font(name));
  CurrentFont = 0;
  FontsLoaded = true;
}

Font* GetFont(int32_t index) {
  // Negative and too-large indices both give null.
  return index >= 0 && (size_t)index < Fonts.size() ? Fonts[index] : nullptr;
}

Font* GetCurrentFont() { return GetFont(CurrentFont); }

void SetFont(int32_t index, const Color& colour) {
  Font* font = GetFont(index);
  if (!font) return;
  // CurrentFont changes only for an existing font, and the style set here stays on that font for
  // later draws.
  CurrentFont = index;
  font->colour = colour;
  font->outlineOn = false;
}

void SetFontWithOutline(int32_t index, const Color& colour, const Color& outlineColour, float outlineOffset) {
  Font* font = GetFont(index);
  if (!font) return;
  CurrentFont = index;
  font->colour = colour;
  font->outlineOn = true;
  font->outlineColour = outlineColour;
  font->outlineOffset = outlineOffset;
}

void SetOutlineFont(int32_t fontIndex, int32_t outlineIndex) {
  Font* font = GetFont(fontIndex);
  Font* outlineFont = GetFont(outlineIndex);
  // If either index is out of range, the existing link is left unchanged.
  if (font && outlineFont) font->outlineFont = outlineFont;
}

void DestroyFonts() {
  // CurrentFont is not reset, but with Fonts empty, GetCurrentFont returns null until fonts are
  // loaded again.
  for (Font* font : Fonts) delete font;
  Fonts.clear();
  Fonts.shrink_to_fit();
  FontsLoaded = false;
}
