/*
 * Tests the triangulator and the skeleton clipper on small hand-made polygons and judges results
 * mostly by area. PolygonArea applies the shoelace formula, and ClippedArea sums the absolute
 * areas of the clipper's output triangles. kL is a shared L-shaped polygon that decomposes into
 * two convex pieces. A clipper is used in a fixed order: clipStartWorld returns the number of
 * convex pieces, clipTriangles fills clippedVertices, clippedUVs and clippedTriangles, and clipEnd
 * stops clipping.
 */
#include "skeletal/SkeletonClipping.h"
#include "skeletal/Triangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

skFloatArray* MakeArray(const std::vector<float>& values) {
    // The array starts with capacity 16 and takes all the values; the caller disposes it.
    skFloatArray* array = skFloatArray_create(16);
    skFloatArray_addAllValues(array, values.data(), 0, (int)values.size());
    return array;
}

// This is the signed shoelace area, with sign set by winding. For {0,0, 1,0, 0,1} the terms are 0,
// 1 and 0, giving 0.5. The modulo wraps the last point back to the first.
float PolygonArea(const float* v, int floats) {
    float area = 0;
    for (int i = 0; i < floats; i += 2) {
        int j = (i + 2) % floats;
        area += v[i] * v[j + 1] - v[j] * v[i + 1];
    }
    return area / 2;
}

// Each index triple names vertex pairs at index*2. Absolute areas make the winding of output
// triangles irrelevant.
float ClippedArea(const skSkeletonClipping* clipper) {
    float area = 0;
    const float* v = clipper->clippedVertices->items;
    for (int i = 0; i < clipper->clippedTriangles->size; i += 3) {
        const unsigned short* t = clipper->clippedTriangles->items + i;
        float tri[] = {v[t[0] * 2], v[t[0] * 2 + 1], v[t[1] * 2], v[t[1] * 2 + 1], v[t[2] * 2], v[t[2] * 2 + 1]};
        area += std::fabs(PolygonArea(tri, 6));
    }
    return area;
}

// An L of area 3 given clockwise... its notch is the square (1..2, 1..2).
const std::vector<float> kL = {0, 0, 0, 2, 1, 2, 1, 1, 2, 1, 2, 0};

TEST(SkTriangulator, EarClippingCoversThePolygon) {
    skTriangulator* triangulator = skTriangulator_create();
    // A simple polygon of n points triangulates into n − 2 triangles: 3 → 1, 4 → 2, 6 → 4.
    struct Case { std::vector<float> polygon; int triangles; };
    const Case cases[] = {
        {{0, 0, 1, 0, 0, 1}, 1},
        {{0, 0, 0, 1, 1, 1, 1, 0}, 2},
        {kL, 4},
        {{0, 0, 0, 3, 1, 1, 2, 3, 3, 1, 2, 0}, 4},  // concave with a deep notch
    };
    for (const Case& c : cases) {
        skFloatArray* polygon = MakeArray(c.polygon);
        skShortArray* triangles = skTriangulator_triangulate(triangulator, polygon);
        ASSERT_EQ(triangles->size, c.triangles * 3);
        float area = 0;
        for (int i = 0; i < triangles->size; i += 3) {
            const float* v = polygon->items;
            float tri[6];
            for (int k = 0; k < 3; ++k) {
                int index = triangles->items[i + k];
                ASSERT_GE(index, 0);
                // Every index must name one of the polygon's points, that is, be less than floats
                // / 2.
                ASSERT_LT(index, polygon->size / 2);
                tri[k * 2] = v[index * 2];
                tri[k * 2 + 1] = v[index * 2 + 1];
            }
            area += std::fabs(PolygonArea(tri, 6));
        }
        // A missing or duplicated triangle would change the sum and break the equality with the
        // polygon's own area.
        EXPECT_NEAR(area, std::fabs(PolygonArea(polygon->items, polygon->size)), 1e-5);
        skFloatArray_dispose(polygon);
    }
    // Fewer than three points give nothing.
    skFloatArray* line = MakeArray({0, 0, 1, 1});
    EXPECT_EQ(skTriangulator_triangulate(triangulator, line)->size, 0);
    skFloatArray_dispose(line);
    skTriangulator_dispose(triangulator);
}

TEST(SkTriangulator, DecomposeMergesIntoConvexPieces) {
    skTriangulator* triangulator = skTriangulator_create();
    skFloatArray* square = MakeArray({0, 0, 0, 1, 1, 1, 1, 0});
    // The decomposition takes a polygon together with its triangulation. The square's two
    // triangles merge back into one piece of 4 points (8 floats).
    skArrayFloatArray* pieces = skTriangulator_decompose(triangulator, square, skTriangulator_triangulate(triangulator, square));
    ASSERT_EQ(pieces->size, 1);
    EXPECT_EQ(pieces->items[0]->size, 8);

    skFloatArray* l = MakeArray(kL);
    pieces = skTriangulator_decompose(triangulator, l, skTriangulator_triangulate(triangulator, l));
    // The L is not convex, so it needs at least two pieces, and their areas must still add up to
    // 3.
    ASSERT_EQ(pieces->size, 2);
    float total = 0;
    for (int i = 0; i < pieces->size; ++i) total += std::fabs(PolygonArea(pieces->items[i]->items, pieces->items[i]->size));
    EXPECT_NEAR(total, 3.f, 1e-5);
    skFloatArray_dispose(square);
    skFloatArray_dispose(l);
    skTriangulator_dispose(triangulator);
}

TEST(SkClipping, MakeClockwiseReversesCounterClockwise) {
    skFloatArray* ccw = MakeArray({0, 0, 1, 0, 1, 1, 0, 1});
    // The counter-clockwise square (positive shoelace area) is reversed in place, while the
    // clockwise one below is left as given.
    skSkeletonClipping_makeClockwise(ccw);
    EXPECT_EQ(std::vector<float>(ccw->items, ccw->items + 8), (std::vector<float>{0, 1, 1, 1, 1, 0, 0, 0}));
    skFloatArray* cw = MakeArray({0, 0, 0, 1, 1, 1, 1, 0});
    skSkeletonClipping_makeClockwise(cw);
    EXPECT_EQ(std::vector<float>(cw->items, cw->items + 8), (std::vector<float>{0, 0, 0, 1, 1, 1, 1, 0}));
    skFloatArray_dispose(ccw);
    skFloatArray_dispose(cw);
}

struct ClipCase {
    const char* what;
    std::vector<float> polygon;
    std::vector<float> triangle;
    // When this is −1, the test counts on expectedArea alone, as for the cases that split a
    // triangle.
    int expectedTriangles;  // -1: only the area is checked
    float expectedArea;
};

TEST(SkClipping, TrianglesAgainstPolygons) {
    const std::vector<float> ccwSquare = {0, 0, 4, 0, 4, 4, 0, 4};
    const ClipCase cases[] = {
        {"inside a square", ccwSquare, {1, 1, 2, 1, 1, 2}, 1, 0.5f},
        {"outside", ccwSquare, {5, 5, 6, 5, 5, 6}, 0, 0},
        {"inside one piece of the L", kL, {0.1f, 0.5f, 0.5f, 1.5f, 0.1f, 1.8f}, 1, 0.26f},
        {"outside the L, in its notch", kL, {1.2f, 1.2f, 1.8f, 1.2f, 1.2f, 1.8f}, 0, 0},
        // Covers the whole 2x2 box: the pieces of both convex parts add up to the L's area.
        {"across the notch", kL, {-1, -1, 5, -1, -1, 5}, -1, 3},
        {"half across an edge", ccwSquare, {2, 1, 6, 1, 2, 3}, -1, 3},
    };
    for (const ClipCase& c : cases) {
        skSkeletonClipping* clipper = skSkeletonClipping_create();
        skClippingAttachment* clip = skClippingAttachment_create("clip");
        // The polygon is given in world space, and a positive return means clipping is active.
        ASSERT_GT(skSkeletonClipping_clipStartWorld(clipper, clip, c.polygon.data(), (int)c.polygon.size()), 0) << c.what;
        const unsigned short triangles[] = {0, 1, 2};
        // The triangle's coordinates are also passed in the UV position; only the vertices matter
        // to these checks.
        skSkeletonClipping_clipTriangles(clipper, c.triangle.data(), 6, triangles, 3, c.triangle.data());
        if (c.expectedTriangles >= 0) {
            EXPECT_EQ(clipper->clippedTriangles->size, c.expectedTriangles * 3) << c.what;
        }
        EXPECT_NEAR(ClippedArea(clipper), c.expectedArea, 1e-4) << c.what;
        // A triangle wholly inside one piece must come out with its vertices unchanged.
        if (c.expectedTriangles == 1) {  // emitted unchanged
            EXPECT_EQ(std::vector<float>(clipper->clippedVertices->items, clipper->clippedVertices->items + 6), c.triangle)
                << c.what;
        }
        // Each case ends clipping so the next start is not treated as nested.
        skSkeletonClipping_clipEnd(clipper);
        EXPECT_FALSE(skSkeletonClipping_isClipping(clipper));
        skAttachment_dispose(&clip->super.super);
        skSkeletonClipping_dispose(clipper);
    }
}

TEST(SkClipping, LShapeCutsATriangleAcrossBothPieces) {
    skSkeletonClipping* clipper = skSkeletonClipping_create();
    skClippingAttachment* clip = skClippingAttachment_create("clip");
    // The L yields exactly two convex pieces.
    ASSERT_EQ(skSkeletonClipping_clipStartWorld(clipper, clip, kL.data(), (int)kL.size()), 2);
    // A nested clip is ignored while one is active.
    EXPECT_EQ(skSkeletonClipping_clipStartWorld(clipper, clip, kL.data(), (int)kL.size()), 0);
    const std::vector<float> triangle = {-1, -1, 5, -1, -1, 5};
    const unsigned short triangles[] = {0, 1, 2};
    skSkeletonClipping_clipTriangles(clipper, triangle.data(), 6, triangles, 3, triangle.data());
    // Both pieces are wholly covered: each emits its own fan.
    EXPECT_GE(clipper->clippedTriangles->size, 2 * 3);
    for (int i = 0; i < clipper->clippedVertices->size; i += 2) {
        float x = clipper->clippedVertices->items[i], y = clipper->clippedVertices->items[i + 1];
        // A point is in the L when it is non-negative and lies either in the column x ≤ 1 or the
        // band y ≤ 1; any point in the notch fails both.
        EXPECT_TRUE(x >= -1e-4f && y >= -1e-4f && (x <= 1 + 1e-4f || y <= 1 + 1e-4f)) << x << "," << y;
    }
    skAttachment_dispose(&clip->super.super);
    skSkeletonClipping_dispose(clipper);
}

TEST(SkClipping, ClippedUVsAreBarycentric) {
    skSkeletonClipping* clipper = skSkeletonClipping_create();
    skClippingAttachment* clip = skClippingAttachment_create("clip");
    const std::vector<float> square = {1, 1, 3, 1, 3, 3, 1, 3};
    // A square is already convex, so there is one piece.
    ASSERT_EQ(skSkeletonClipping_clipStartWorld(clipper, clip, square.data(), (int)square.size()), 1);
    // uv = (x / 8, 1 - y / 8): linear over the plane, so every clipped point must match it.
    const float vertices[] = {0, 0, 8, 0, 0, 8};
    // These UVs match the formula at each corner: (0,0) → (0,1), (8,0) → (1,1), (0,8) → (0,0).
    const float uvs[] = {0, 1, 1, 1, 0, 0};
    const unsigned short triangles[] = {0, 1, 2};
    skSkeletonClipping_clipTriangles(clipper, vertices, 6, triangles, 3, uvs);
    // The square lies wholly inside the triangle (3 + 3 ≤ 8), so its corners come out as new
    // points and give more than 6 floats.
    ASSERT_GT(clipper->clippedVertices->size, 6);
    ASSERT_EQ(clipper->clippedUVs->size, clipper->clippedVertices->size);
    for (int i = 0; i < clipper->clippedVertices->size; i += 2) {
        float x = clipper->clippedVertices->items[i], y = clipper->clippedVertices->items[i + 1];
        EXPECT_NEAR(clipper->clippedUVs->items[i], x / 8, 1e-5);
        EXPECT_NEAR(clipper->clippedUVs->items[i + 1], 1 - y / 8, 1e-5);
    }
    // A triangle index beyond the vertices is skipped, not read.
    const unsigned short bad[] = {0, 1, 7};
    skSkeletonClipping_clipTriangles(clipper, vertices, 6, bad, 3, uvs);
    // The zero also shows that the earlier call's output does not carry into this one.
    EXPECT_EQ(clipper->clippedTriangles->size, 0);
    skAttachment_dispose(&clip->super.super);
    skSkeletonClipping_dispose(clipper);
}

}  // namespace
