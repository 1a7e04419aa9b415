// artgen: renders the game's pictures from readable recipes (data-src/art/*.recipe).
// Usage: artgen OUT_DIR RECIPE_FILE...
// A recipe's pictures are written to OUT_DIR under their own names (".png", ".jpg" or the
// multi-size ".cur"), or, for a recipe that starts with an "atlas" line, packed into one page
// with its texture-atlas file.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AtlasPacker.h"
#include "ImageWriters.h"
#include "Lettering.h"
#include "Painter.h"
#include "Recipe.h"

namespace {
// Returns the text after the last dot in lower case, or empty without a dot: "Icon.PNG" gives
// "png".
std::string LowerExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  for (char& c : ext) c = (char)std::tolower((unsigned char)c);
  return ext;
}

// The canvas is turned into 8-bit RGBA and freed on return.
bool Render(const RecipePicture& pic, float scale, RgbaImage& out, std::string& error) {
  std::unique_ptr<Canvas> canvas;
  if (!RenderPicture(pic, scale, canvas, error)) return false;
  out.width = canvas->Width();
  out.height = canvas->Height();
  out.pixels = canvas->ToRGBA8();
  return true;
}

bool WritePicture(const std::string& outDir, const RecipePicture& pic, std::string& error) {
  const std::string ext = LowerExtension(pic.name);
  std::vector<uint8_t> bytes;
  if (ext == "cur") {
    std::vector<CursorEntry> entries;
    // Without a sizes list the cursor has one entry at the picture's own width, scale 1.
    std::vector<int> sizes = pic.sizes.empty() ? std::vector<int>{pic.width} : pic.sizes;
    for (int size : sizes) {
      CursorEntry e;
      // The scale comes from the width alone and applies to both sides: width 32 and size 48 give
      // 1.5.
      float scale = (float)size / (float)pic.width;
      if (!Render(pic, scale, e.image, error)) return false;
      // The scaled hotspot is clamped to the last pixel so it stays inside the entry.
      e.hotX = std::min(e.image.width - 1, (int)std::lround(pic.hotX * scale));
      e.hotY = std::min(e.image.height - 1, (int)std::lround(pic.hotY * scale));
      entries.push_back(std::move(e));
    }
    if (!EncodeCursor(entries, bytes)) return (error = "cursor entries must be 1..256 pixels"), false;
  } else {
    RgbaImage img;
    if (!Render(pic, 1, img, error)) return false;
    // Any extension other than png, jpg or jpeg fails, but only after rendering.
    bool ok = ext == "png" ? EncodePng(img, bytes) : (ext == "jpg" || ext == "jpeg") ? EncodeJpeg(img, pic.quality, bytes) : false;
    if (!ok) return (error = "cannot write '" + ext + "' pictures"), false;
  }
  if (!WriteFile(outDir + "/" + pic.name, bytes)) return (error = "cannot write " + outDir + "/" + pic.name), false;
  return true;
}

// Every picture is rendered at scale 1 and packed under its own name.
bool WriteAtlas(const std::string& outDir, const Recipe& recipe, std::string& error) {
  std::vector<std::pair<std::string, RgbaImage>> pictures;
  for (const RecipePicture& pic : recipe.pictures) {
    RgbaImage img;
    if (!Render(pic, 1, img, error)) return false;
    pictures.emplace_back(pic.name, std::move(img));
  }
  RgbaImage page;
  std::vector<PackedSprite> placed;
  if (!PackAtlas(pictures, recipe.atlas.width, recipe.atlas.padding, page, placed, error)) return false;
  std::vector<uint8_t> bytes;
  if (!EncodePng(page, bytes) || !WriteFile(outDir + "/" + recipe.atlas.page, bytes))
    return (error = "cannot write " + recipe.atlas.page), false;
  // The atlas name is the file name up to its last dot, or the whole name when there is none.
  std::string name = recipe.atlas.file.substr(0, recipe.atlas.file.rfind('.'));
  std::string text = AtlasText(name, recipe.atlas.page, placed);
  if (!WriteFile(outDir + "/" + recipe.atlas.file, std::vector<uint8_t>(text.begin(), text.end())))
    return (error = "cannot write " + recipe.atlas.file), false;
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  // Help is recognised only as the single argument; it prints the usage to stdout and exits 0, any
  // other short command line exits 2.
  const bool help = argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
  if (argc < 3) {
    std::fprintf(help ? stdout : stderr, "usage: artgen OUT_DIR RECIPE_FILE...\n"
                 "Makes the pictures and atlas pages of each recipe (data-src/art/*.recipe) in OUT_DIR.\n");
    return help ? 0 : 2;
  }
  const std::string outDir = argv[1];
  int status = 0;
  // The first failing recipe ends the loop, so later files are not read.
  for (int i = 2; i < argc && status == 0; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "artgen: cannot read %s\n", argv[i]);
      status = 1;
      break;
    }
    std::stringstream text;
    text << in.rdbuf();
    Recipe recipe;
    std::string error;
    bool ok = ParseRecipe(text.str(), recipe, error);
    // An atlas line sends all of a recipe's pictures into one page; otherwise each is written
    // alone, stopping at the first failure.
    if (ok && !recipe.atlas.file.empty()) {
      ok = WriteAtlas(outDir, recipe, error);
    } else if (ok) {
      for (const RecipePicture& pic : recipe.pictures)
        if (!(ok = WritePicture(outDir, pic, error))) break;
    }
    if (!ok) {
      std::fprintf(stderr, "artgen: %s: %s\n", argv[i], error.c_str());
      status = 1;
    }
  }
  // The cached font faces are released once, after every recipe.
  ShutdownLettering();
  return status;
}
