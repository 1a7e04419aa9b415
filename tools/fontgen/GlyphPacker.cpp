/*
 * Places boxes left to right on shelves. A new shelf opens when the current one is full, and a new
 * page opens when a shelf would pass the maximum height. `heights_` holds one used height per
 * page.
 */
#include "GlyphPacker.h"

GlyphPacker::GlyphPacker(int pageWidth, int maxPageHeight, int padding)
    : width_(pageWidth), maxHeight_(maxPageHeight), pad_(padding) {}

bool GlyphPacker::Place(int w, int h, int& page, int& x, int& y) {
  const int bw = w + pad_, bh = h + pad_;
  // Padding comes before every box and once more at the far edge, so the fit test adds `pad_`
  // twice.
  if (bw + pad_ > width_ || bh + pad_ > maxHeight_) return false;
  if (heights_.empty()) {
    heights_.push_back(0);
    shelfX_ = shelfY_ = pad_;
    shelfH_ = 0;
  }
  if (shelfX_ + bw > width_) {  // next shelf
    shelfY_ += shelfH_;
    shelfX_ = pad_;
    shelfH_ = 0;
  }
  if (shelfY_ + bh > maxHeight_) {  // next page
    heights_.push_back(0);
    shelfX_ = shelfY_ = pad_;
    shelfH_ = 0;
  }
  page = (int)heights_.size() - 1;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += bw;
  if (bh > shelfH_) shelfH_ = bh;
  if (shelfY_ + shelfH_ > heights_.back()) heights_.back() = shelfY_ + shelfH_;
  return true;
}

int GlyphPacker::PageHeight(int page) const {
  // The height doubles from 16, so a used height of 100 gives 128.
  int h = 16;
  while (h < heights_[page]) h *= 2;
  return h;
}
