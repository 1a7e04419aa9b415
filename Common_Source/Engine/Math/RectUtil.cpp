/*
 * Rectangle helpers: ordering corners, a strict overlap test and a union.
 */
#include "Engine/Math/RectUtil.h"

#include <algorithm>

FloatRect Normalised(const FloatRect& r) {
  return FloatRect(std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1));
}

bool RectsOverlap(const FloatRect& a, const FloatRect& b) {
  const FloatRect na = Normalised(a), nb = Normalised(b);
  // The comparisons are strict: (0,0,2,2) and (2,0,4,2) share an edge and do not overlap.
  return na.x0 < nb.x1 && nb.x0 < na.x1 && na.y0 < nb.y1 && nb.y0 < na.y1;
}

void UniteRects(FloatRect& rect, const FloatRect& other) {
  rect.x0 = std::min(rect.x0, other.x0);
  rect.y0 = std::min(rect.y0, other.y0);
  rect.x1 = std::max(rect.x1, other.x1);
  rect.y1 = std::max(rect.y1, other.y1);
}
