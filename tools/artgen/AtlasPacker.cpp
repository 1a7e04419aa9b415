/*
 * Places named pictures on one atlas page by shelf packing, then writes the text that describes
 * where each one landed. PackAtlas works in two passes: it first computes every position, visiting
 * pictures tallest first, and only then sizes the page and copies pixels. Results are written back
 * in the input order, so `placed[i]` always belongs to `pictures[i]`. AtlasText needs only those
 * placements and the page's name.
 */
#include "AtlasPacker.h"

#include <algorithm>
#include <cstring>
#include <numeric>

bool PackAtlas(const std::vector<std::pair<std::string, RgbaImage>>& pictures, int pageWidth, int padding,
               RgbaImage& page, std::vector<PackedSprite>& placed, std::string& error) {
  placed.clear();
  std::vector<size_t> order(pictures.size());
  std::iota(order.begin(), order.end(), 0);
  // Sorting indices rather than the pictures keeps input order available for the results, and the
  // stable sort leaves pictures of equal height in their input order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return pictures[a].second.height > pictures[b].second.height;
  });
  std::vector<PackedSprite> byIndex(pictures.size());
  int x = 0, y = 0, shelf = 0;
  for (size_t i : order) {
    const RgbaImage& img = pictures[i].second;
    int w = img.width + 2 * padding, h = img.height + 2 * padding;
    if (w > pageWidth) {
      error = pictures[i].first + " is wider than the atlas page";
      return false;
    }
    // The picture does not fit in what is left of this shelf, so a new shelf starts below the
    // tallest padded picture of the one just closed.
    if (x + w > pageWidth) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    // The stored rectangle is the picture itself, inside its padding ring.
    byIndex[i] = {pictures[i].first, x + padding, y + padding, img.width, img.height};
    x += w;
    shelf = std::max(shelf, h);
  }
  // The page height is the smallest power of two, from 8 up, that holds the last shelf: a used
  // height of 70 goes 8, 16, 32, 64, 128.
  int height = 8;
  while (height < y + shelf) height *= 2;
  page.width = pageWidth;
  page.height = height;
  page.pixels.assign((size_t)pageWidth * height * 4, 0);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const RgbaImage& img = pictures[i].second;
    const PackedSprite& s = byIndex[i];
    for (int py = -padding; py < img.height + padding; ++py)
      for (int px = -padding; px < img.width + padding; ++px) {
        // Clamping the source coordinate fills the padding ring with the nearest edge texel; with
        // padding 2, px = -2 and px = -1 both read column 0.
        int sx = std::clamp(px, 0, img.width - 1), sy = std::clamp(py, 0, img.height - 1);
        std::memcpy(&page.pixels[((size_t)(s.y + py) * pageWidth + s.x + px) * 4],
                    &img.pixels[((size_t)sy * img.width + sx) * 4], 4);
      }
  }
  // On the early failure return, `placed` stays empty because it was cleared on entry, and `page`
  // is left untouched.
  placed = byIndex;
  return true;
}

std::string AtlasText(const std::string& atlasName, const std::string& pageName, const std::vector<PackedSprite>& placed) {
  std::string t = "<TextureAtlas>\n{\n   Name = {" + atlasName + "}\n   Texture = {" + pageName + "}\n";
  for (const PackedSprite& s : placed) {
    t += "   <Sprite>\n   {\n";
    t += "      Texture = {" + s.name + "}\n";
    t += "      OffsetX = {" + std::to_string(s.x) + "}\n";
    t += "      OffsetY = {" + std::to_string(s.y) + "}\n";
    t += "      Width = {" + std::to_string(s.width) + "}\n";
    t += "      Height = {" + std::to_string(s.height) + "}\n";
    t += "   }\n";
  }
  t += "}\n";
  return t;
}
