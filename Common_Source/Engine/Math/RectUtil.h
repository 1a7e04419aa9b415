#pragma once
// Rectangle helpers for layout code.
#include "Platform/Types.h"

// The rectangle with its corners ordered (x0 <= x1, y0 <= y1).
FloatRect Normalised(const FloatRect& r);
// No width or no height.
inline bool IsEmpty(const FloatRect& r) { return r.Width() == 0 || r.Height() == 0; }
// The rectangles share more than an edge.
bool RectsOverlap(const FloatRect& a, const FloatRect& b);
// Grows `rect` to the smallest rectangle holding itself and `other`.
void UniteRects(FloatRect& rect, const FloatRect& other);
// The rectangle shifted by `by`.
inline FloatRect Moved(const FloatRect& r, Vec2 by) { return {r.x0 + by.x, r.y0 + by.y, r.x1 + by.x, r.y1 + by.y}; }
