// The frame around the field, the opening drop, fall timing and idle animations, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "../common/FieldProbe.h"
#include "FieldFixtures.h"
#include "game/board/tiles/TileAnimations.h"

namespace {

// Rows of "+" (outside) and "1" (in the field) cells.
std::string Shape(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) out += std::string(c ? " " : "") + (row[c] == '#' ? "1" : "+");
    out += "\n";
  }
  out.pop_back();
  return out;
}

class FieldMotionTest : public FieldTest {};

TEST_F(FieldMotionTest, EdgeMasksOfSmallFields) {
  // One cell alone: every side and every corner open.
  Start(Shape({".......", ".......", ".......", "...#...", ".......", ".......", "......."}));
  EXPECT_EQ(field->GetFrameEdgeMask({3, 3}), 1 | 2 | 4 | 8 | 16 | 32 | 64 | 128);
  EXPECT_EQ(field->GetFrameEdgeMask({0, 0}), 0);  // outside: no frame mask
  EXPECT_EQ(field->GetOuterEdgeMask({2, 2}), 0);

  // An L: the inner corner sits in the outside cell between the arms.
  Start(Shape({"#......", "#......", "###....", ".......", ".......", ".......", "......."}));
  // The layers' edge look each cell was given at the start: 3 with the bottom-right corner open,
  // else 2 with the right side, else 1 with the bottom side.
  struct Case {
    TileIdx cell;
    int edge, outer, look;
  } cases[] = {
      {{0, 0}, 1 | 4 | 8 | 16 | 32, 0, 2},  // board top and left edges count as outside
      {{1, 0}, 4 | 8, 0, 2},
      {{2, 0}, 2 | 4 | 64, 0, 1},
      {{2, 1}, 1 | 2, 0, 1},
      {{2, 2}, 1 | 2 | 8 | 32 | 128, 0, 3},
      {{1, 1}, 0, 64, 0},  // above-left... below (2,1) and left (1,0) in the field
      {{0, 1}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(field->GetFrameEdgeMask(c.cell), c.edge) << c.cell.row << "," << c.cell.column;
    EXPECT_EQ(field->GetOuterEdgeMask(c.cell), c.outer) << c.cell.row << "," << c.cell.column;
    EXPECT_EQ(field->GetTile(c.cell)->view->edgeLook, c.look) << c.cell.row << "," << c.cell.column;
  }
  EXPECT_EQ(tile_anim::LayerNames(1, field->GetTile(2, 2)->view->edgeLook).animation, "idle_down_right");

  // A hole in a full board: its four neighbours see it; it sees them as four inner corners.
  Start(Shape({"#######", "#######", "#######", "###.###", "#######", "#######", "#######"}));
  EXPECT_EQ(field->GetFrameEdgeMask({2, 3}), 2);
  EXPECT_EQ(field->GetFrameEdgeMask({3, 2}), 8);
  EXPECT_EQ(field->GetFrameEdgeMask({2, 2}), 0);  // its diagonal neighbour: no side open
  EXPECT_EQ(field->GetOuterEdgeMask({3, 3}), 16 | 32 | 64 | 128);
  EXPECT_EQ(field->GetFrameEdgeMask({6, 6}), 2 | 8 | 128);
  EXPECT_EQ(field->GetTile(2, 3)->view->edgeLook, 1);
  EXPECT_EQ(field->GetTile(3, 2)->view->edgeLook, 2);
  EXPECT_EQ(field->GetTile(6, 6)->view->edgeLook, 3);
  EXPECT_EQ(field->GetTile(2, 2)->view->edgeLook, 0);
}

bool Inside(const FloatRect& r, float x0, float y0, float x1, float y1) {
  return r.x0 >= x0 - 0.01f && r.y0 >= y0 - 0.01f && r.x1 <= x1 + 0.01f && r.y1 <= y1 + 0.01f;
}

TEST_F(FieldMotionTest, FramePiecesComeFromTheirThirds) {
  Start(Shape({"#......", "#......", "###....", ".......", ".......", ".......", "......."}));
  const float third = 1.0f / 3;
  // Straight edges: middle thirds of an outer row or column of the image.
  ASSERT_FALSE(Probe(*field).frameQuads.empty());
  for (const PQField::FrameQuad& q : Probe(*field).frameQuads) {
    const bool horizontal = Inside(q.tex, third, 0, 2 * third, third) || Inside(q.tex, third, 2 * third, 2 * third, 1);
    const bool vertical = Inside(q.tex, 0, third, third, 2 * third) || Inside(q.tex, 2 * third, third, 1, 2 * third);
    EXPECT_TRUE(horizontal || vertical);
    EXPECT_NEAR(q.rect.Width(), field->CellSize() * field->GetTile(0, 0)->scale / 2, 2.0f);
  }
  // Corners: outer ones from the corner thirds, inner ones from quarters of the centre third.
  int outer = 0, inner = 0;
  for (const PQField::FrameQuad& q : Probe(*field).frameCorners) {
    if (Inside(q.tex, third, third, 2 * third, 2 * third)) {
      ++inner;
      EXPECT_NEAR(q.tex.Width(), 0.5f - third, 0.001f);
    } else {
      ++outer;
      EXPECT_NEAR(q.tex.Width(), third, 0.001f);
      EXPECT_TRUE(q.tex.x0 == 0 || q.tex.x1 == 1);
    }
  }
  EXPECT_EQ(outer, 5);  // (0,0) twice, (2,0), (2,2) twice
  EXPECT_EQ(inner, 1);
  // No two pieces cover the same place.
  std::vector<FloatRect> all;
  for (const auto& q : Probe(*field).frameQuads) all.push_back(q.rect);
  for (const auto& q : Probe(*field).frameCorners) all.push_back(q.rect);
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j) {
      const float w = std::min(all[i].x1, all[j].x1) - std::max(all[i].x0, all[j].x0);
      const float h = std::min(all[i].y1, all[j].y1) - std::max(all[i].y0, all[j].y0);
      EXPECT_FALSE(w > 1 && h > 1) << i << " overlaps " << j;
    }
}

TEST_F(FieldMotionTest, DecorationsNeverDoubledAndKeptThroughARelayout) {
  // Two cells touching at a corner share its point: one decoration there.
  Start(Shape({"#......", ".#.....", ".......", ".......", ".......", ".......", "......."}));
  std::set<std::pair<int, int>> points;
  for (const PQField::Decoration& d : Probe(*field).decorations) {
    EXPECT_TRUE(points.insert({(int)std::lround(d.point.x), (int)std::lround(d.point.y)}).second);
  }
  EXPECT_EQ(Probe(*field).decorations.size(), 2u * 4 - 0);  // every corner of the two cells, none twice
  field->AddFrameCorner(Probe(*field).decorations[0].point, 10);
  EXPECT_EQ(Probe(*field).decorations.size(), 8u);

  // A re-layout moves the frame with the board and keeps the chosen frames.
  std::vector<int> frames;
  for (const auto& d : Probe(*field).decorations) frames.push_back(d.frame);
  const FloatRect before = Probe(*field).frameCorners[0].rect;
  const Vec2 point = Probe(*field).decorations[0].point;
  field->SetCenter(Vec2(field->bounds.Center().x + 100, field->bounds.Center().y));
  field->OnLayoutChanged();
  EXPECT_NEAR(Probe(*field).frameCorners[0].rect.x0, before.x0 + 100, 0.01f);
  EXPECT_NEAR(Probe(*field).decorations[0].point.x, point.x + 100, 0.01f);
  std::vector<int> after;
  for (const auto& d : Probe(*field).decorations) after.push_back(d.frame);
  EXPECT_EQ(after, frames);
}

TEST_F(FieldMotionTest, OpeningFillsBottomRowAndCentreColumnFirst) {
  Start();
  ASSERT_EQ(field->State(), kStateOpening);
  const float s = field->CellSize();
  // Start heights: one cell above the board for the first tile, one more for each after it.
  const int order[] = {3, 2, 4, 1, 5, 0, 6};
  for (int i = 0; i < 7; ++i) {
    const Tile& t = *field->GetTile(6, order[i]);
    ASSERT_EQ(t.path.points.size(), 2u);
    EXPECT_NEAR(t.path.points[0].y, field->bounds.y0 - s * (1 + i), 0.01f) << order[i];
    const float d = t.centre.y - t.path.points[0].y;
    EXPECT_NEAR(t.path.span, std::sqrt(d / (49 * s)), 1e-4f);
  }
  EXPECT_NEAR(field->GetTile(5, 3)->path.points[0].y, field->bounds.y0 - s * 8, 0.01f);
  // The bottom centre lands first; everything has landed when the opening ends.
  float first = -1, last = -1;
  for (int frame = 0; frame < 200 && field->State() == kStateOpening; ++frame) {
    UpdateLevel(step);
    if (first < 0 && field->GetTile(6, 3)->path.points.empty()) first = frame;
    if (last < 0 && field->GetTile(0, 6)->path.points.empty()) last = frame;
  }
  EXPECT_GE(first, 0);
  EXPECT_LT(first, last);
  for (const Tile& t : Probe(*field).tiles) EXPECT_TRUE(t.path.points.empty());
}

TEST_F(FieldMotionTest, OpeningRestartsOnARelayout) {
  Start();
  for (int i = 0; i < 40; ++i) UpdateLevel(step);
  ASSERT_EQ(field->State(), kStateOpening);
  field->SetCenter(Vec2(700, 500));
  field->OnLayoutChanged();
  const Tile& t = *field->GetTile(6, 3);
  ASSERT_EQ(t.path.points.size(), 2u);
  EXPECT_NEAR(t.path.points[0].y, field->bounds.y0 - field->CellSize(), 0.01f);
  EXPECT_FLOAT_EQ(t.path.points[1].x, t.centre.x);
}

TEST_F(FieldMotionTest, SettleLengthColumnAndItemFactors) {
  Start(kPlainRows, 20, true);
  ASSERT_TRUE(RunTo(kStateWaitInput));
  const float s = field->CellSize();
  struct Case {
    float cells;  // longest fall
    float settle;
  } cases[] = {{0, 350}, {0.5f, 350}, {1, 350}, {2, 400}, {4, 500}};
  for (const Case& c : cases) {
    for (Tile& t : Probe(*field).tiles) t.path.points.clear(), t.fell = 0;
    if (c.cells > 0) {
      Tile& t = *Probe(*field).GetTile(3, 2);
      t.path.points.push_back(Vec2(t.centre.x, t.centre.y - c.cells * s));
      t.fell = 1;
    }
    Probe(*field).state = kStateSettle;
    field->StartFallAnimations();
    EXPECT_FLOAT_EQ(Probe(*field).stateTimeLeft, c.settle) << c.cells;
    EXPECT_FLOAT_EQ(Probe(*field).stateDurations[kStateSettle], c.settle);
  }
  // Half the longest fall takes sqrt(1/2) of the settle in a column with a new cell; a column
  // without one runs at a random 0.8..1.0; an item that fell takes 0.45.
  for (Tile& t : Probe(*field).tiles) t.path.points.clear(), t.fell = 0;
  Tile& a = *Probe(*field).GetTile(4, 1);
  a.path.points.push_back(Vec2(a.centre.x, a.centre.y - 4 * s));
  a.fell = 1;
  Tile& b = *Probe(*field).GetTile(4, 1 - 1);
  b.path.points.push_back(Vec2(b.centre.x, b.centre.y - 2 * s));
  Tile& item = *Probe(*field).GetTile(3, 5);
  item.kind = kKindItem;
  item.fell = 1;
  item.path.points.push_back(Vec2(item.centre.x, item.centre.y - s));
  field->StartFallAnimations();
  EXPECT_FLOAT_EQ(a.path.span, 1.0f);
  EXPECT_GE(b.path.span, 0.8f * std::sqrt(0.5f) - 1e-4f);
  EXPECT_LE(b.path.span, std::sqrt(0.5f) + 1e-4f);
  EXPECT_FLOAT_EQ(item.path.span, 0.45f);
  EXPECT_EQ(a.path.points.back(), a.centre);
}

TEST_F(FieldMotionTest, IdleAnimationsSkipChainAndBonusCells) {
  Start(kPlainRows, 20, true);
  ASSERT_TRUE(RunTo(kStateWaitInput));
  // Everything but one cell is in the chain or carries a bonus: only that cell ever plays.
  for (Tile& t : Probe(*field).tiles) t.bonusBits = 2;
  Probe(*field).GetTile(6, 6)->bonusBits = 0;
  Probe(*field).GetTile(5, 6)->bonusBits = 0;
  Probe(*field).GetTile(5, 6)->chainState = kChainIn;
  for (Tile& t : Probe(*field).tiles) t.view->look = kLookStand;
  for (int i = 0; i < 20000; ++i) field->PlayIdleAnimations(16);
  for (int r = 0; r < kBoardSize; ++r)
    for (int c = 0; c < kBoardSize; ++c)
      EXPECT_EQ(field->GetTile(r, c)->view->look != kLookStand, r == 6 && c == 6) << r << "," << c;
}

}  // namespace
