#pragma once
// Packs pictures into one page and writes the texture-atlas description of the page.
#include <string>
#include <vector>

#include "ImageWriters.h"

struct PackedSprite {
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;  // the rectangle in the page
};

// Shelf packing, tallest first, `padding` pixels around every picture (filled by repeating its
// edge, so filtering at the rim does not pull in a neighbour). The page is `pageWidth` wide and as
// tall as needed, rounded up to a power of two. False when a picture is wider than the page.
bool PackAtlas(const std::vector<std::pair<std::string, RgbaImage>>& pictures, int pageWidth, int padding,
               RgbaImage& page, std::vector<PackedSprite>& placed, std::string& error);

// The atlas file: a "<TextureAtlas>" block with "Name", "Texture" and one "<Sprite>" block per
// picture; every value in braces.
std::string AtlasText(const std::string& atlasName, const std::string& pageName, const std::vector<PackedSprite>& placed);
