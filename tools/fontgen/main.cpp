// fontgen: renders the fonts of a recipe (FontRecipe.h) with FreeType into page images and
// text font files ("info", "common", "page", "char", "kerning" lines), and writes "fonts.desc"
// listing them in recipe order.
// Usage: fontgen OUT_DIR RECIPE_FILE
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <png.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FontRecipe.h"
#include "GlyphPacker.h"

namespace {

// Pages have a fixed width and grow in height, up to kMaxPageHeight, as the packer fills them.
constexpr int kPageWidth = 512;
constexpr int kMaxPageHeight = 1024;
constexpr int kPadding = 2;

// ASCII, the Latin-1 block and the typographic marks our texts use.
std::vector<uint32_t> CharacterSet() {
  std::vector<uint32_t> codes;
  // 32..126 is printable ASCII and 0xA0..0xFF is the Latin-1 block.
  for (uint32_t c = 32; c <= 126; ++c) codes.push_back(c);
  for (uint32_t c = 0xA0; c <= 0xFF; ++c) codes.push_back(c);
  for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu})
    codes.push_back(c);
  return codes;
}

// `xoffset` is measured from the pen position. `yoffset` is measured down from the top of the
// line. `page`, `x` and `y` come from the packer and stay 0 for glyphs with an empty bitmap.
struct Glyph {
  uint32_t code = 0;
  int width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0;
  int page = 0, x = 0, y = 0;
  std::vector<uint8_t> alpha;  // width * height coverage
};

// Writes an 8-bit RGBA image. `rgba` must hold width * height * 4 bytes, row after row.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by longjmp to this point, which frees the structures, closes the file
  // and returns false.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, (png_const_bytep)&rgba[(size_t)y * width * 4]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // A failed close counts as a failed write.
  return fclose(f) == 0;
}

// Renders one glyph (grown by `outline` pixels when > 0). False when the face has no glyph.
bool RenderGlyph(FT_Library lib, FT_Face face, uint32_t code, float outline, Glyph& out) {
  const FT_UInt index = FT_Get_Char_Index(face, code);
  // Index 0 means the face lacks the code. Only the space goes on in that case, and it loads glyph
  // 0.
  if (index == 0 && code != 32) return false;
  // FT_LOAD_NO_BITMAP loads the outline and not any embedded bitmap, so the stroker below has a
  // shape to grow.
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP)) return false;
  out.code = code;
  // Advances are 26.6 fixed point, so dividing by 64 gives pixels: 640 becomes 10.
  out.xadvance = (int)std::lround(face->glyph->advance.x / 64.0);
  FT_Glyph glyph;
  if (FT_Get_Glyph(face->glyph, &glyph)) return false;
  if (outline > 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Stroker stroker;
    if (FT_Stroker_New(lib, &stroker) == 0) {
      // The radius is also given in 26.6, so an outline of 3 gives 192.
      FT_Stroker_Set(stroker, (FT_Fixed)std::lround(outline * 64), FT_STROKER_LINECAP_ROUND,
                     FT_STROKER_LINEJOIN_ROUND, 0);
      // The outer border filled is the glyph grown by the radius: the shape drawn under the text.
      FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1);
      FT_Stroker_Done(stroker);
    }
  }
  // With destroy set to 1, `glyph` is replaced by its bitmap glyph, which is why the cast below is
  // valid.
  if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1)) {
    FT_Done_Glyph(glyph);
    return false;
  }
  FT_BitmapGlyph bg = (FT_BitmapGlyph)glyph;
  const int ascender = (int)(face->size->metrics.ascender >> 6);
  out.width = (int)bg->bitmap.width;
  out.height = (int)bg->bitmap.rows;
  out.xoffset = bg->left;
  // Distance from the top of the line to the top of the bitmap: an ascender of 32 and a bitmap top
  // of 25 give a yoffset of 7.
  out.yoffset = ascender - bg->top;
  // The copy goes row by row through `pitch`, because a bitmap row can be longer in memory than
  // `width`.
  out.alpha.assign((size_t)out.width * out.height, 0);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.alpha[(size_t)y * out.width + x] = bg->bitmap.buffer[y * bg->bitmap.pitch + x];
  FT_Done_Glyph(glyph);
  return true;
}

// One amount per unordered pair, since the game looks pairs up as (smaller code, larger code):
// the ordered pair (smaller, larger) when the face kerns it, else the reverse order.
std::map<std::pair<uint32_t, uint32_t>, int> KerningPairs(FT_Face face, const std::vector<Glyph>& glyphs) {
  std::map<std::pair<uint32_t, uint32_t>, int> pairs;
  if (!FT_HAS_KERNING(face)) return pairs;
  auto amount = [&](uint32_t a, uint32_t b) {
    FT_Vector k{0, 0};
    // Unfitted kerning is unrounded 26.6, so it is rounded to whole pixels like the advances.
    FT_Get_Kerning(face, FT_Get_Char_Index(face, a), FT_Get_Char_Index(face, b), FT_KERNING_UNFITTED, &k);
    return (int)std::lround(k.x / 64.0);
  };
  for (const Glyph& ga : glyphs)
    for (const Glyph& gb : glyphs) {
      // Each unordered pair is visited once, with `ga` holding the smaller code.
      if (ga.code >= gb.code) continue;
      int k = amount(ga.code, gb.code);
      if (k == 0) k = amount(gb.code, ga.code);
      if (k != 0) pairs[{ga.code, gb.code}] = k;
    }
  return pairs;
}

bool MakeFont(FT_Library lib, const FontRecipe& r, const std::string& outDir) {
  FT_Face face;
  if (FT_New_Face(lib, r.face.c_str(), 0, &face)) {
    fprintf(stderr, "fontgen: cannot open face %s\n", r.face.c_str());
    return false;
  }
  // A width of 0 takes the same value as the height.
  FT_Set_Pixel_Sizes(face, 0, (FT_UInt)r.size);
  std::vector<Glyph> glyphs;
  GlyphPacker packer(kPageWidth, kMaxPageHeight, kPadding);
  for (uint32_t code : CharacterSet()) {
    Glyph g;
    if (!RenderGlyph(lib, face, code, r.outline, g)) continue;
    // Glyphs with an empty bitmap, such as the space, are kept for their advance but never placed.
    if (g.width > 0 && g.height > 0 && !packer.Place(g.width, g.height, g.page, g.x, g.y)) {
      fprintf(stderr, "fontgen: %s: glyph %u does not fit a page\n", r.name.c_str(), code);
      FT_Done_Face(face);
      return false;
    }
    glyphs.push_back(std::move(g));
  }
  // At least one page is made, so a font whose glyphs are all empty still writes a page image.
  const int pageCount = packer.PageCount() > 0 ? packer.PageCount() : 1;
  std::vector<std::vector<uint8_t>> pages(pageCount);
  // 16 matches the smallest height PageHeight returns, for the page that was never packed.
  std::vector<int> pageHeights(pageCount, 16);
  for (int p = 0; p < packer.PageCount(); ++p) pageHeights[p] = packer.PageHeight(p);
  for (int p = 0; p < pageCount; ++p) {
    // White everywhere so that filtering at glyph edges never pulls in a dark fringe.
    pages[p].assign((size_t)kPageWidth * pageHeights[p] * 4, 255);
    // Every pixel starts as fully transparent white, and glyph coverage only ever writes the alpha
    // byte.
    for (size_t i = 3; i < pages[p].size(); i += 4) pages[p][i] = 0;
  }
  for (const Glyph& g : glyphs)
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        pages[g.page][((size_t)(g.y + y) * kPageWidth + g.x + x) * 4 + 3] = g.alpha[(size_t)y * g.width + x];

  // Metrics are 26.6, and the shift truncates them to whole pixels.
  const int lineHeight = (int)(face->size->metrics.height >> 6);
  const int base = (int)(face->size->metrics.ascender >> 6);
  std::ostringstream fnt;
  fnt << "info face=\"" << face->family_name << "\" size=" << r.size << " bold=0 italic=0 charset=\"\""
      << " unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=0,0 outline=" << r.outline << "\n";
  for (int p = 0; p < pageCount; ++p) {
    if (p == 0)
      fnt << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << kPageWidth
          << " scaleH=" << pageHeights[0] << " pages=" << pageCount << " packed=0\n";
    fnt << "page id=" << p << " file=\"" << r.name << "_" << p << ".png\"\n";
  }
  // Glyph rectangles are normalised by one page size; all pages share the first page's height.
  for (int p = 1; p < pageCount; ++p)
    if (pageHeights[p] != pageHeights[0]) {
      pageHeights[p] = pageHeights[0];
      // The resize pads a shorter page with zero bytes, or cuts a taller one, so that it matches
      // page 0.
      pages[p].resize((size_t)kPageWidth * pageHeights[0] * 4, 0);
    }
  // The count includes glyphs that were never placed.
  fnt << "chars count=" << glyphs.size() << "\n";
  for (const Glyph& g : glyphs)
    fnt << "char id=" << g.code << " x=" << g.x << " y=" << g.y << " width=" << g.width << " height=" << g.height
        << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset << " xadvance=" << g.xadvance << " page=" << g.page
        << " chnl=15\n";
  // Kerning is read before FT_Done_Face because it queries the face.
  const auto kerning = KerningPairs(face, glyphs);
  fnt << "kernings count=" << kerning.size() << "\n";
  for (const auto& [pair, amount] : kerning)
    fnt << "kerning first=" << pair.first << " second=" << pair.second << " amount=" << amount << "\n";
  FT_Done_Face(face);

  // If a page image fails, the function returns before the .fnt file is written.
  for (int p = 0; p < pageCount; ++p) {
    const std::string path = outDir + "/" + r.name + "_" + std::to_string(p) + ".png";
    if (!WritePng(path, kPageWidth, pageHeights[p], pages[p])) {
      fprintf(stderr, "fontgen: cannot write %s\n", path.c_str());
      return false;
    }
  }
  std::ofstream out(outDir + "/" + r.name + ".fnt", std::ios::binary);
  out << fnt.str();
  // The flush result reports whether the .fnt file was written.
  return (bool)out.flush();
}

}  // namespace

int main(int argc, char** argv) {
  // Help applies only to a single `-h` or `--help` argument: it prints the usage to stdout and
  // exits 0. Any other wrong argument count prints it to stderr and exits 2.
  const bool help = argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
  if (argc != 3) {
    fprintf(help ? stdout : stderr, "usage: fontgen OUT_DIR RECIPE_FILE\n"
            "Makes the bitmap fonts of the recipe (data-src/fonts/*) in OUT_DIR: pages and .fnt files.\n");
    return help ? 0 : 2;
  }
  const std::string outDir = argv[1];
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    fprintf(stderr, "fontgen: cannot read %s\n", argv[2]);
    return 1;
  }
  std::stringstream text;
  // The whole recipe file is read into memory and parsed as one string.
  text << in.rdbuf();
  std::vector<FontRecipe> recipes;
  std::string error;
  if (!ParseFontRecipes(text.str(), recipes, error)) {
    fprintf(stderr, "fontgen: %s: %s\n", argv[2], error.c_str());
    return 1;
  }
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) {
    fprintf(stderr, "fontgen: FreeType did not start\n");
    return 1;
  }
  int rc = 0;
  std::string list;
  for (const FontRecipe& r : recipes) {
    // The first font that fails stops the run. Files already written for earlier fonts stay, and
    // fonts.desc is not written.
    if (!MakeFont(lib, r, outDir)) {
      rc = 1;
      break;
    }
    // Names are joined with ", ", for example "a.fnt, b.fnt".
    list += (list.empty() ? "" : ", ") + r.name + ".fnt";
  }
  FT_Done_FreeType(lib);
  if (rc) return rc;
  std::ofstream desc(outDir + "/fonts.desc", std::ios::binary);
  // Fonts by index: 0 text, 1 its outline, 2 alternate, 3 its outline. No comment in the file:
  // the loader reads descriptions as one line, where "//" would hide everything after it.
  desc << "Fonts = { " << list << " }\n";
  // The exit code is 1 when fonts.desc could not be written.
  return desc.flush() ? 0 : 1;
}
