/*
 * Implements a texture record's atlas-page redirection and UV transform, and the measurements
 * taken from decoded 32-bit pixels. These are the longest fully opaque column run, the first and
 * last visible columns, a visible bounding box with a per-cell visibility bitmap, and a
 * one-bit-per-pixel-pair alpha mask. The measurements read alpha as byte 3 of each 4-byte pixel,
 * with rows `strideBytes` apart. VisiblePartOf and HitTestAlpha then answer queries from the
 * stored results without the pixels. An atlas sprite defers its GL name, transform and hit test to
 * its page.
 */
#include "Engine/Texture/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Engine/Texture/TextureAtlas.h"
#include "Engine/Texture/TextureBinding.h"

// RGB, RGB2, RGBA, BGRA and unknown codes all fall to 32.
int TextureFormatBits(int format) {
  switch (format) {
    case kTexFormatRGBA4444: return 16;
    case kTexFormatPVRTC2: return 2;
    case kTexFormatPVRTC4: return 4;
    case kTexFormatAlpha: return 8;
    case kTexFormatGreyAlpha: return 16;
    default: return 32;
  }
}

Texture::Texture(const std::string& name_) : name(name_) {}
// A texture bound for drawing forgets the binding as it goes, so a later texture made at its
// address is bound for real and nothing reads the freed one.
Texture::~Texture() {
  if (BoundTexture == this) BoundTexture = nullptr;
}

Texture* Texture::PageTexture() {
  // The page can be null when its atlas has none. DeviceName turns that into kNoGLTexture.
  return atlas ? atlas->page : this;
}

const Texture* Texture::PageTexture() const {
  return atlas ? atlas->page : this;
}

int32_t Texture::DeviceName() const {
  const Texture* page = PageTexture();
  return page ? page->glName : kNoGLTexture;
}

void Texture::UpdateUVTransform() {
  if (atlas) {
    // The atlas recomputes this sprite together with all its others.
    atlas->UpdateSpriteUVs();
    return;
  }
  // A stand-alone image starts at the device texture's corner. For example, a 300x200 image padded
  // to 512x256 gets uvScale (300/512, 200/256) = (0.586, 0.781).
  uvOffset = Vec2(0, 0);
  // An unloaded record keeps the identity scale rather than dividing by a zero size.
  uvScale.x = textureWidth > 0 ? (float)imageWidth / (float)textureWidth : 1.0f;
  uvScale.y = textureHeight > 0 ? (float)imageHeight / (float)textureHeight : 1.0f;
}

void Texture::MeasureOpaqueColumns(const uint8_t* rgba, int strideBytes) {
  // Reset first, so every early return leaves from > to, which means none.
  opaqueColumnFrom = 0, opaqueColumnTo = -1;
  visibleColumnFrom = 0, visibleColumnTo = -1;
  if (!rgba || imageWidth <= 0 || imageHeight <= 0) return;
  // `opaque` starts true and is ANDed over every row. `visible` starts false and is ORed.
  std::vector<uint8_t> opaque((size_t)imageWidth, 1), visible((size_t)imageWidth, 0);
  for (int y = 0; y < imageHeight; ++y) {
    const uint8_t* row = rgba + (size_t)y * (size_t)strideBytes;
    for (int x = 0; x < imageWidth; ++x) {
      const uint8_t a = row[(size_t)x * 4 + 3];
      opaque[(size_t)x] &= a == 255;
      visible[(size_t)x] |= a != 0;
    }
  }
  for (int x = 0; x < imageWidth; ++x)
    if (visible[(size_t)x]) {
      // From > to holds only before the first visible column, so that column sets `from` and later
      // ones move `to`.
      if (visibleColumnFrom > visibleColumnTo) visibleColumnFrom = x;
      visibleColumnTo = x;
    }
  // Walks runs of opaque columns and keeps the longest. The initial span of -1 lets any run win,
  // and the strict `>` keeps the earlier of two equal runs. For example, runs 2..4 and 7..9 keep
  // 2..4.
  for (int x = 0; x < imageWidth;) {
    if (!opaque[(size_t)x]) {
      ++x;
      continue;
    }
    int end = x;
    while (end + 1 < imageWidth && opaque[(size_t)end + 1]) ++end;
    if (end - x > opaqueColumnTo - opaqueColumnFrom) opaqueColumnFrom = x, opaqueColumnTo = end;
    x = end + 1;
  }
}

void Texture::MeasureVisibleBox(const uint8_t* rgba, int strideBytes) {
  visibleX0 = visibleY0 = visibleX1 = visibleY1 = 0;
  visibleCells.clear();
  // A stride below width*4 means rows shorter than the image width. The box is left empty.
  if (!rgba || imageWidth <= 0 || imageHeight <= 0 || strideBytes < imageWidth * 4) return;
  // Ceiling division: for example, width 10 with 4-pixel cells gives 3 cell columns.
  const int cellsX = (imageWidth + kVisibleCell - 1) / kVisibleCell;
  const int cellsY = (imageHeight + kVisibleCell - 1) / kVisibleCell;
  // One bit per cell, rounded up to whole bytes.
  std::vector<uint8_t> cells(((size_t)cellsX * cellsY + 7) / 8, 0);
  int x0 = imageWidth, y0 = imageHeight, x1 = 0, y1 = 0;
  for (int y = 0; y < imageHeight; ++y) {
    const uint8_t* row = rgba + (size_t)y * (size_t)strideBytes;
    for (int x = 0; x < imageWidth; ++x)
      if (row[(size_t)x * 4 + 3] != 0) {
        x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
        // Rows are scanned in increasing order, so the latest visible row is always the bottom.
        y0 = std::min(y0, y), y1 = y + 1;
        const size_t cell = (size_t)(y / kVisibleCell) * cellsX + (size_t)(x / kVisibleCell);
        cells[cell / 8] |= (uint8_t)(1u << (cell % 8));
      }
  }
  // `x0` starts at the width and `x1` at 0, so x1 > x0 only once a visible pixel was found.
  if (x1 > x0) {
    visibleX0 = x0, visibleY0 = y0, visibleX1 = x1, visibleY1 = y1;
    visibleCells = std::move(cells);
  }
}

bool Texture::VisiblePartOf(const FloatRect& r, FloatRect& out) const {
  out = r;
  if (visibleCells.empty() || imageWidth <= 0 || imageHeight <= 0) return false;
  const int cellsX = (imageWidth + kVisibleCell - 1) / kVisibleCell;
  const int cellsY = (imageHeight + kVisibleCell - 1) / kVisibleCell;
  const float w = (float)imageWidth, h = (float)imageHeight;
  // `r` becomes a cell range: start cells floored, end cells rounded up, clamped to the grid. For
  // example, width 64 with x0 = 0.3 gives pixel 19 and cell 4, and x1 = 0.5 gives pixel 32 and
  // exclusive cell 8.
  const int cx0 = std::clamp((int)std::floor(r.x0 * w) / kVisibleCell, 0, cellsX);
  const int cy0 = std::clamp((int)std::floor(r.y0 * h) / kVisibleCell, 0, cellsY);
  const int cx1 = std::clamp(((int)std::ceil(r.x1 * w) + kVisibleCell - 1) / kVisibleCell, 0, cellsX);
  const int cy1 = std::clamp(((int)std::ceil(r.y1 * h) + kVisibleCell - 1) / kVisibleCell, 0, cellsY);
  // The box starts inverted, so the first visible cell sets both ends.
  int bx0 = cx1, by0 = cy1, bx1 = cx0, by1 = cy0;
  for (int y = cy0; y < cy1; ++y)
    for (int x = cx0; x < cx1; ++x) {
      const size_t cell = (size_t)y * cellsX + (size_t)x;
      if (!(visibleCells[cell / 8] & (1u << (cell % 8)))) continue;
      bx0 = std::min(bx0, x), bx1 = std::max(bx1, x + 1);
      by0 = std::min(by0, y), by1 = std::max(by1, y + 1);
    }
  if (bx1 <= bx0) return false;
  // The cell box is intersected with `r`, so the result never reaches past the rectangle asked
  // about.
  out = FloatRect(std::max(r.x0, (float)(bx0 * kVisibleCell) / w), std::max(r.y0, (float)(by0 * kVisibleCell) / h),
                  std::min(r.x1, (float)(bx1 * kVisibleCell) / w), std::min(r.y1, (float)(by1 * kVisibleCell) / h));
  return true;
}

void Texture::BuildAlphaMask(const uint8_t* rgba, int strideBytes) {
  alphaMask.reset();
  if (!rgba || imageWidth <= 0 || imageHeight <= 0 || strideBytes < imageWidth * 4) return;
  // For example, width 33 gives (33+15)/16 = 3 bytes per row, holding 17 pairs.
  const int rowBytes = AlphaMaskRowBytes();
  const size_t size = (size_t)rowBytes * (size_t)imageHeight;
  alphaMask.reset(new uint8_t[size]);
  std::memset(alphaMask.get(), 0, size);
  for (int y = 0; y < imageHeight; ++y) {
    const uint8_t* row = rgba + (size_t)y * (size_t)strideBytes;
    uint8_t* out = alphaMask.get() + (size_t)y * rowBytes;
    for (int x = 0; x < imageWidth; x += 2) {
      // An odd last pixel pairs with itself.
      const int x2 = x + 1 < imageWidth ? x + 1 : x;
      // A pair is set when either of its pixels has any alpha.
      if (row[x * 4 + 3] != 0 || row[x2 * 4 + 3] != 0) {
        const int pair = x / 2;
        // The pair index divided by 8 picks the byte, and the remainder picks the bit, lowest
        // first.
        out[pair / 8] |= (uint8_t)(1u << (pair % 8));
      }
    }
  }
}

bool Texture::HitTestAlpha(const FloatRect& drawn, const FloatRect& texRect, Vec2 point) const {
  if (atlas) {
    // A sprite of an atlas with no page counts as hit everywhere.
    if (!atlas->page) return true;
    // The sprite's own rectangle on the page takes the place of `texRect`, so the page's mask is
    // read.
    const FloatRect own(uvOffset.x, uvOffset.y, uvOffset.x + uvScale.x, uvOffset.y + uvScale.y);
    return atlas->page->HitTestAlpha(drawn, own, point);
  }
  if (!alphaMask || imageWidth <= 0 || imageHeight <= 0) return true;
  const float drawnH = std::fabs(drawn.y0 - drawn.y1);
  const float drawnW = std::fabs(drawn.x0 - drawn.x1);
  // A drawn rectangle of zero width or height never hits.
  if (drawnH <= 0 || drawnW <= 0) return false;
  // The point becomes a fraction of `drawn`, then a position in `texRect`, then pixels. For
  // example, drawn x 100..200, texRect 0..1, width 64 and point.x 150 give 0.5 and then column 32.
  const float fy = ((point.y - drawn.y0) * (texRect.y1 - texRect.y0) / drawnH + texRect.y0) * imageHeight;
  const float fx = ((point.x - drawn.x0) * (texRect.x1 - texRect.x0) / drawnW + texRect.x0) * imageWidth;
  // Guards against NaN or infinity from the divisions before the int conversion.
  if (!std::isfinite(fx) || !std::isfinite(fy)) return false;
  // Clamp into the image so a point on or past the edge never reads outside the mask.
  auto clampTo = [](float v, int limit) {
    if (v < 0) return 0;
    if (v >= (float)limit) return limit - 1;
    return (int)v;
  };
  const int row = clampTo(fy, imageHeight);
  const int col = clampTo(fx, imageWidth);
  // Column `col` is in pair col/2, stored in byte col/16 at bit (col/2)%8. For example, column 37
  // is pair 18, byte 2, bit 2.
  return (alphaMask[(size_t)row * AlphaMaskRowBytes() + col / 16] >> ((col / 2) % 8)) & 1;
}
