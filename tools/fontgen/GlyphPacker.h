#pragma once
// Shelf packing of glyph bitmaps into fixed-width pages.
#include <cstdint>
#include <vector>

class GlyphPacker {
 public:
  GlyphPacker(int pageWidth, int maxPageHeight, int padding);
  // Places a w x h box; false when it can never fit a page.
  bool Place(int w, int h, int& page, int& x, int& y);
  int PageCount() const { return (int)heights_.size(); }
  // Used height of a page rounded up to a power of two.
  int PageHeight(int page) const;

 private:
  int width_, maxHeight_, pad_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  std::vector<int> heights_;
};
