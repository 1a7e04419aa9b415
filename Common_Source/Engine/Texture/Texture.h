#pragma once
// One image the game can draw: a stand-alone file or a rectangle of a texture-atlas page.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Types.h"

class TextureAtlas;

// Pixel format codes shared with the renderer's CreateTexture.
enum TextureFormat : int {
  kTexFormatNone = 0,
  kTexFormatRGB = 1,        // 3 bytes per pixel
  kTexFormatRGBA = 2,       // 4 bytes per pixel (the default)
  kTexFormatRGB2 = 3,       // 3 bytes per pixel
  kTexFormatRGBA4444 = 4,   // 2 bytes per pixel
  kTexFormatPVRTC2 = 5,     // compressed, 2 bits per pixel (not uploadable on desktop GL)
  kTexFormatPVRTC4 = 6,     // compressed, 4 bits per pixel (not uploadable on desktop GL)
  kTexFormatAlpha = 7,      // 1 byte per pixel
  kTexFormatGreyAlpha = 8,  // grey and alpha, 2 bytes per pixel (a grey RGBA picture, repacked)
  kTexFormatBGRA = 9,       // 4 bytes per pixel in the window's order (blue, green, red, alpha): screen copies
};

// Bits per pixel recorded for a format code (32 for unknown codes).
int TextureFormatBits(int format);

// GL name of a texture that is not on the device.
constexpr int32_t kNoGLTexture = -1;

struct Texture {
  explicit Texture(const std::string& name);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  std::string name;
  int32_t imageWidth = 0, imageHeight = 0;      // the image's own size (0 until loaded)
  int32_t textureWidth = 0, textureHeight = 0;  // the padded device size (0 until loaded)
  // Set when this texture is a sprite of an atlas page; then the GL name, pixels and alpha mask
  // are those of the atlas page texture.
  TextureAtlas* atlas = nullptr;
  uint32_t framebuffer = 0;                     // render-target framebuffer, 0 = none yet
  std::unique_ptr<uint8_t[]> alphaMask;         // 1 bit per horizontal pixel pair, or null
  int32_t glName = kNoGLTexture;                // -1 = not loaded
  // Set when its file was missing or did not decode: it is not tried again and draws as missing.
  bool loadFailed = false;
  int32_t bitsPerPixel = 32;
  // Asked for before loading: the widest run of image columns that are opaque in every row, and
  // the first and last column with any alpha above 0, measured from the decoded pixels (from > to
  // when not measured or none is).
  bool measureOpaqueColumns = false;
  int32_t opaqueColumnFrom = 0, opaqueColumnTo = -1;
  int32_t visibleColumnFrom = 0, visibleColumnTo = -1;
  // The image pixels with any alpha above 0, [x0, x1) x [y0, y1), measured on loading a stand-alone
  // RGBA picture made to clamp at its edges; equal corners when not measured or none is.
  int32_t visibleX0 = 0, visibleY0 = 0, visibleX1 = 0, visibleY1 = 0;
  // Measured with it: one bit per cell of kVisibleCell x kVisibleCell pixels, row by row, set when
  // the cell holds a pixel with alpha above 0 (for the parts of an atlas page).
  static constexpr int kVisibleCell = 4;
  std::vector<uint8_t> visibleCells;
  Vec2 uvOffset{0, 0};                          // maps 0..1 image coordinates into the device texture
  Vec2 uvScale{1, 1};

  // The atlas page this texture draws from (itself for a stand-alone image; null when the atlas has
  // no page).
  Texture* PageTexture();
  const Texture* PageTexture() const;
  // The GL name used when binding: own, or the atlas page's; -1 when not loaded or no page.
  int32_t DeviceName() const;
  bool IsLoaded() const { return DeviceName() != kNoGLTexture; }

  // Atlas sprites take their transform from the atlas; others map the image into the padded size.
  void UpdateUVTransform();

  // Bytes per alpha-mask row: one bit per pixel pair, ceil(width / 16).
  int AlphaMaskRowBytes() const { return imageWidth > 0 ? (imageWidth + 15) / 16 : 0; }
  // Builds the mask from 32-bit RGBA pixels (alpha in the top byte of each little-endian pixel),
  // rows `strideBytes` apart. Nothing is built for an empty image.
  void BuildAlphaMask(const uint8_t* rgba, int strideBytes);
  // Sets the opaque column run from 32-bit RGBA pixels (alpha in the top byte), rows
  // `strideBytes` apart.
  void MeasureOpaqueColumns(const uint8_t* rgba, int strideBytes);
  // Sets the visible box from 32-bit RGBA pixels, rows `strideBytes` apart.
  void MeasureVisibleBox(const uint8_t* rgba, int strideBytes);
  // The part of the image rectangle `r` (0..1 image units, x0 < x1, y0 < y1) that holds visible
  // pixels, by whole cells; false when there is none or nothing was measured (then `out` is `r`).
  bool VisiblePartOf(const FloatRect& r, FloatRect& out) const;
  // True when the point (inside `drawn`) hits a non-transparent pixel pair of the image part
  // `texRect` shown in `drawn`. Without a mask everything hits.
  bool HitTestAlpha(const FloatRect& drawn, const FloatRect& texRect, Vec2 point) const;
};
