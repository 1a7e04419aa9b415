// The frame around the irregular field, built from a 3 x 3 frame image: its outer corner thirds,
// its edge thirds, and inner corners from the quarters of its centre third. Pieces are half a
// cell square and never overlap: horizontal edges give way to inner corners, which the cells
// outside the field place. Decorations sit on the corner points, one per point.
#include <cmath>

#include "Engine/Math/RectUtil.h"
#include "Engine/Texture/Sprite.h"
#include "Platform/Random.h"
#include "game/board/match3/PQField.h"

namespace {
constexpr float kThird = 1.0f / 3.0f;
constexpr float kDecorationSize = 0.6f;  // of the cell size
// The band the frame image shows outside the field: 40 of the 64 pixels of a third, which spans
// half a cell.
constexpr float kBandOfHalfCell = 40.0f / 64.0f;

// Texture rectangles of the frame image.
const FloatRect kEdgeTop(kThird, 0, 2 * kThird, kThird), kEdgeBottom(kThird, 2 * kThird, 2 * kThird, 1);
const FloatRect kEdgeLeft(0, kThird, kThird, 2 * kThird), kEdgeRight(2 * kThird, kThird, 1, 2 * kThird);
const FloatRect kOuterTL(0, 0, kThird, kThird), kOuterTR(2 * kThird, 0, 1, kThird);
const FloatRect kOuterBL(0, 2 * kThird, kThird, 1), kOuterBR(2 * kThird, 2 * kThird, 1, 1);
const FloatRect kInnerTL(kThird, kThird, 0.5f, 0.5f), kInnerTR(0.5f, kThird, 2 * kThird, 0.5f);
const FloatRect kInnerBL(kThird, 0.5f, 0.5f, 2 * kThird), kInnerBR(0.5f, 0.5f, 2 * kThird, 2 * kThird);

constexpr int kTop = 1, kBottom = 2, kLeft = 4, kRight = 8;
constexpr int kCornerTL = 16, kCornerTR = 32, kCornerBL = 64, kCornerBR = 128;
}  // namespace

int PQField::GetFrameEdgeMask(TileIdx cell) const {
  auto out = [this](int r, int c) {
    const Tile* t = CellAt(r, c);
    return !t || t->IsOutside();
  };
  const int r = cell.row, c = cell.column;
  if (out(r, c)) return 0;
  int mask = 0;
  if (out(r - 1, c)) mask |= kTop;
  if (out(r + 1, c)) mask |= kBottom;
  if (out(r, c - 1)) mask |= kLeft;
  if (out(r, c + 1)) mask |= kRight;
  if ((mask & kTop) && (mask & kLeft) && out(r - 1, c - 1)) mask |= kCornerTL;
  if ((mask & kTop) && (mask & kRight) && out(r - 1, c + 1)) mask |= kCornerTR;
  if ((mask & kBottom) && (mask & kLeft) && out(r + 1, c - 1)) mask |= kCornerBL;
  if ((mask & kBottom) && (mask & kRight) && out(r + 1, c + 1)) mask |= kCornerBR;
  return mask;
}

int PQField::GetOuterEdgeMask(TileIdx cell) const {
  auto in = [this](int r, int c) {
    const Tile* t = CellAt(r, c);
    return t && !t->IsOutside();
  };
  const int r = cell.row, c = cell.column;
  const Tile* self = CellAt(r, c);
  if (!self || !self->IsOutside()) return 0;
  int mask = 0;
  if (in(r - 1, c) && in(r, c - 1)) mask |= kCornerTL;
  if (in(r - 1, c) && in(r, c + 1)) mask |= kCornerTR;
  if (in(r + 1, c) && in(r, c - 1)) mask |= kCornerBL;
  if (in(r + 1, c) && in(r, c + 1)) mask |= kCornerBR;
  return mask;
}

void PQField::AddFrameCorner(Vec2 point, float size) {
  for (const Decoration& d : decorations)
    if (std::fabs(d.point.x - point.x) < 0.5f && std::fabs(d.point.y - point.y) < 0.5f) return;
  const Sprite* sheet = FindSprite("match3_decal");
  const int frames = sheet ? sheet->FrameCount() : 1;
  Decoration d;
  d.point = point;
  d.rect = FloatRect(point.x - size / 2, point.y - size / 2, point.x + size / 2, point.y + size / 2);
  d.frame = PresentationRand() % std::max(frames, 1);
  decorations.push_back(d);
}

void PQField::BuildFrameGeometry() {
  frameQuads.clear();
  frameCorners.clear();
  const float s = CellSize();
  // On a re-layout the decorations keep their frames and only move with their points.
  std::vector<Decoration> kept;
  kept.swap(decorations);
  auto in = [this](int r, int c) {
    const Tile* t = CellAt(r, c);
    return t && !t->IsOutside();
  };
  auto rectOf = [&](const Tile& t) {
    const float h = t.scale * s / 2;
    return FloatRect(t.centre.x - h, t.centre.y - h, t.centre.x + h, t.centre.y + h);
  };
  auto piece = [](std::vector<FrameQuad>& list, float x0, float y0, float x1, float y1, const FloatRect& tex) {
    list.push_back({FloatRect(x0, y0, x1, y1), tex});
  };

  for (int r = 0; r < kBoardSize; ++r)
    for (int c = 0; c < kBoardSize; ++c) {
      const Tile& tile = *CellAt(r, c);
      if (tile.IsOutside()) {
        // Inner corners, in the quarter of this outside cell between its two in-field neighbours.
        const int outer = GetOuterEdgeMask({r, c});
        if (!outer) continue;
        if (outer & kCornerTL) {
          const FloatRect a = rectOf(*CellAt(r - 1, c));
          const float t = a.Width() / 2;
          piece(frameCorners, a.x0, a.y1, a.x0 + t, a.y1 + t, kInnerTL);
          AddFrameCorner(Vec2(a.x0, a.y1), kDecorationSize * s);
        }
        if (outer & kCornerTR) {
          const FloatRect a = rectOf(*CellAt(r - 1, c));
          const float t = a.Width() / 2;
          piece(frameCorners, a.x1 - t, a.y1, a.x1, a.y1 + t, kInnerTR);
          AddFrameCorner(Vec2(a.x1, a.y1), kDecorationSize * s);
        }
        if (outer & kCornerBL) {
          const FloatRect b = rectOf(*CellAt(r + 1, c));
          const float t = b.Width() / 2;
          piece(frameCorners, b.x0, b.y0 - t, b.x0 + t, b.y0, kInnerBL);
          AddFrameCorner(Vec2(b.x0, b.y0), kDecorationSize * s);
        }
        if (outer & kCornerBR) {
          const FloatRect b = rectOf(*CellAt(r + 1, c));
          const float t = b.Width() / 2;
          piece(frameCorners, b.x1 - t, b.y0 - t, b.x1, b.y0, kInnerBR);
          AddFrameCorner(Vec2(b.x1, b.y0), kDecorationSize * s);
        }
        continue;
      }
      const int mask = GetFrameEdgeMask({r, c});
      if (!mask) continue;
      const FloatRect q = rectOf(tile);
      const float t = q.Width() / 2;
      // Straight edges in two halves; a half next to an in-field diagonal is an inner corner.
      if (mask & kTop) {
        if (!in(r - 1, c - 1)) piece(frameQuads, q.x0, q.y0 - t, q.x0 + t, q.y0, kEdgeTop);
        if (!in(r - 1, c + 1)) piece(frameQuads, q.x0 + t, q.y0 - t, q.x1, q.y0, kEdgeTop);
      }
      if (mask & kBottom) {
        if (!in(r + 1, c - 1)) piece(frameQuads, q.x0, q.y1, q.x0 + t, q.y1 + t, kEdgeBottom);
        if (!in(r + 1, c + 1)) piece(frameQuads, q.x0 + t, q.y1, q.x1, q.y1 + t, kEdgeBottom);
      }
      if (mask & kLeft) {
        if (!in(r - 1, c - 1)) piece(frameQuads, q.x0 - t, q.y0, q.x0, q.y0 + t, kEdgeLeft);
        if (!in(r + 1, c - 1)) piece(frameQuads, q.x0 - t, q.y0 + t, q.x0, q.y1, kEdgeLeft);
      }
      if (mask & kRight) {
        if (!in(r - 1, c + 1)) piece(frameQuads, q.x1, q.y0, q.x1 + t, q.y0 + t, kEdgeRight);
        if (!in(r + 1, c + 1)) piece(frameQuads, q.x1, q.y0 + t, q.x1 + t, q.y1, kEdgeRight);
      }
      // Outer corners.
      if (mask & kCornerTL) {
        piece(frameCorners, q.x0 - t, q.y0 - t, q.x0, q.y0, kOuterTL);
        AddFrameCorner(Vec2(q.x0 - t / 2, q.y0 - t / 2), kDecorationSize * s);
      }
      if (mask & kCornerTR) {
        piece(frameCorners, q.x1, q.y0 - t, q.x1 + t, q.y0, kOuterTR);
        AddFrameCorner(Vec2(q.x1 + t / 2, q.y0 - t / 2), kDecorationSize * s);
      }
      if (mask & kCornerBL) {
        piece(frameCorners, q.x0 - t, q.y1, q.x0, q.y1 + t, kOuterBL);
        AddFrameCorner(Vec2(q.x0 - t / 2, q.y1 + t / 2), kDecorationSize * s);
      }
      if (mask & kCornerBR) {
        piece(frameCorners, q.x1, q.y1, q.x1 + t, q.y1 + t, kOuterBR);
        AddFrameCorner(Vec2(q.x1 + t / 2, q.y1 + t / 2), kDecorationSize * s);
      }
    }

  // The corners come in the same order on every build of a level: the first build chose the
  // frames, later ones keep them.
  if (kept.size() == decorations.size())
    for (size_t i = 0; i < kept.size(); ++i) decorations[i].frame = kept[i].frame;
}

FloatRect PQField::FrameBounds() const {
  FloatRect out;
  bool any = false;
  const float s = CellSize();
  for (const Tile& tile : tiles) {
    if (tile.IsOutside()) continue;
    const float h = tile.scale * s / 2, reach = h * (1 + kBandOfHalfCell);
    const FloatRect r(tile.centre.x - reach, tile.centre.y - reach, tile.centre.x + reach, tile.centre.y + reach);
    if (any)
      UniteRects(out, r);
    else
      out = r;
    any = true;
  }
  return out;
}
