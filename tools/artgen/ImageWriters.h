#pragma once
// File forms of the rendered pictures: PNG, JPEG and the multi-size cursor container.
#include <cstdint>
#include <string>
#include <vector>

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // straight RGBA, rows top to bottom
};

bool EncodePng(const RgbaImage& image, std::vector<uint8_t>& out);
// Alpha is dropped (the pictures written as JPEG are opaque).
bool EncodeJpeg(const RgbaImage& image, int quality, std::vector<uint8_t>& out);

struct CursorEntry {
  RgbaImage image;
  int hotX = 0, hotY = 0;  // pixels of this entry
};
// ICO-style container of type 2: a directory of entries, each a 32-bit DIB (BITMAPINFOHEADER,
// double height, bottom-up BGRA, then the 1-bit AND mask). Entries must be 1..256 pixels wide.
bool EncodeCursor(const std::vector<CursorEntry>& entries, std::vector<uint8_t>& out);

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
