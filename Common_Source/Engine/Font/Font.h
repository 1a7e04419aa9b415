#pragma once
// Bitmap fonts: text font files ("info", "common", "page", "char", "kerning" lines) with their
// page images, the program-wide font registry and the per-draw style, and text layout.
//
//   LoadFonts(names);  SetOutlineFont(0, 1);                    // once, while loading
//   SetFontWithOutline(0, white, black, 8.0f);                  // before each draw
//   if (Font* f = GetCurrentFont()) f->DrawText(u"Play", {400, 300}, s, s, true, true, false);
//
// Measuring works on the parsed tables only, so it needs neither a window nor page images.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Engine/Font/RenderCache.h"
#include "Platform/Types.h"

struct Texture;

struct CharInfo {
  uint32_t id = 0;
  float width = 0, height = 0;
  float xoffset = 0, yoffset = 0;  // from the pen and from the top of the line box
  float xadvance = 0;
  int32_t page = 0;
  FloatRect texRect;  // 0..1 in the page image

  // False (nothing filled) when the page size is not positive: the texture rectangle would divide
  // by zero.
  bool Parse(const std::string& line, float scaleW, float scaleH);
};

struct KerningPair {
  uint32_t first = 0, second = 0;
  float amount = 0;

  void Parse(const std::string& line);
  bool operator==(const KerningPair& o) const { return first == o.first && second == o.second; }
};

struct KerningPairHash {
  size_t operator()(const KerningPair& k) const {
    return std::hash<uint64_t>()(((uint64_t)k.first << 32) | k.second);
  }
};

class Font {
 public:
  Font();
  // Reads the font file through the store; a missing file leaves an empty font.
  explicit Font(const std::string& fileName);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Parses a whole font file. `sourceName` only names the font in log lines.
  void loadFontText(const std::string& text, const std::string& sourceName = "");

  const CharInfo* GetCharInfo(uint16_t code) const;
  // The amount of the pair (min(a, b), max(a, b)), so both orders kern alike; 0 when none.
  float GetKerning(uint32_t a, uint32_t b) const;

  // ---- Layout (TextLayout.cpp) ----
  float GetLineWidth(const WString& line, float sx) const;
  float GetTextHeight(const WString& text, float sy) const;
  void MeasureText(const WString& text, float scale, float& width, float& height) const;
  // The rectangle the glyph quads of DrawText(text, {0, 0}, sx, sy, true, true, ...) cover with
  // the current style: the outline companion's wider glyphs and its shadow copy included. All
  // zero when no glyph is drawn.
  FloatRect GetDrawnBox(const WString& text, float sx, float sy) const;
  void DrawText(const WString& text, Vec2 pos, float sx, float sy, bool centreX, bool centreY, bool batch);
  void DrawLine(const WString& line, Vec2 pos, float sx, float sy, bool centreX);
  void AddLineQuads(const WString& line, const Color& colour, Vec2 pos, float sx, float sy);
  void ClearCache(bool immediate);
  // Draws the chosen cache, one draw call per page that holds quads; the cache is kept.
  void DrawCache(bool immediate);

  std::vector<Texture*> pages;  // null where the page image is unknown (such a page never draws)
  std::vector<std::string> pageNames;
  std::vector<RenderCache> immediateCache;
  std::vector<RenderCache> batchCache;
  std::unordered_map<uint32_t, CharInfo> glyphs;
  std::unordered_set<KerningPair, KerningPairHash> kerning;
  Color colour;
  float lineHeight = 0;
  float base = 0;
  Vec2 spacing;
  float outline = 0;
  bool outlineOn = false;
  Color outlineColour;
  float outlineOffset = 0;  // percent of the line height; 0 = no shadow copy
  Font* outlineFont = nullptr;

 private:
  void AddPage(const std::string& line, const std::string& sourceName);
  // Grows `box` (`any` tells whether it holds anything yet) by the quads AddLineQuads would add.
  void AddLineBox(const WString& line, Vec2 pos, float sx, float sy, FloatRect& box, bool& any) const;
};

// ---- Registry ----
extern std::vector<Font*> Fonts;
extern int32_t CurrentFont;
extern bool FontsLoaded;

void LoadFonts(const std::vector<std::string>& fileNames);
// Out-of-range indices are ignored (nothing changes).
void SetFont(int32_t index, const Color& colour);
void SetFontWithOutline(int32_t index, const Color& colour, const Color& outlineColour, float outlineOffset);
void SetOutlineFont(int32_t fontIndex, int32_t outlineIndex);
void DestroyFonts();
// Fonts[CurrentFont], or null when there is no such font.
Font* GetCurrentFont();
Font* GetFont(int32_t index);

// ---- Layout helpers on the current font ----
// Lines at line feeds and at the two characters '\' 'n'; never an empty line; trailing blanks cut.
void SplitTextLines(const WString& text, std::vector<WString>& lines);
void ClearFontBatches();
// The scale at which the text fills `r` (also above 1). Negative for the empty text; 0 when a
// size involved is zero or there is no current font.
float GetTextScaleToFit(const WString& text, const FloatRect& r);
// The longest start of `text` that fits `r` at the scale `probe` gets there, with "..." when cut.
WString EllipsizeTextToFit(const WString& text, const WString& probe, const FloatRect& r, float& scale);
