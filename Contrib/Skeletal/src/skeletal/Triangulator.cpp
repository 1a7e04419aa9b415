// Triangulates a simple polygon by ear clipping and merges the triangles into convex polygons.
// Triangulate keeps a shrinking index list with one concavity flag per point. It cuts a convex
// point whose triangle holds no concave point, then re-tests only the two neighbours. Decompose
// first grows fans of triangles that share their first index, then attaches leftover single
// triangles to polygons across a shared edge. It recycles polygon and index arrays through two
// pools, and its results go back to those pools on the next decompose.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\Triangulator"
#include "skeletal/Triangulator.h"

namespace {

// Sign test of twice the signed area of the triangle. Collinear points count as positive, because
// of the >= comparison.
bool PositiveArea(float p1x, float p1y, float p2x, float p2y, float p3x, float p3y) {
    return p1x * (p3y - p2y) + p2x * (p1y - p3y) + p3x * (p2y - p1y) >= 0;
}

// Returns the sign of the cross product of (p3 - p1) and (p2 - p1). A zero result counts as 1.
int Winding(float p1x, float p1y, float p2x, float p2y, float p3x, float p3y) {
    float px = p2x - p1x, py = p2y - p1y;
    return p3x * py - p3y * px + px * p1y - p1x * py >= 0 ? 1 : -1;
}

// Neighbours come from the current index list, wrapping at both ends. Each index is doubled to get
// the float offset of its x.
int IsConcave(int index, int vertexCount, const float* vertices, const short* indices) {
    int previous = indices[(vertexCount + index - 1) % vertexCount] << 1;
    int current = indices[index] << 1;
    int next = indices[(index + 1) % vertexCount] << 1;
    return !PositiveArea(vertices[previous], vertices[previous + 1], vertices[current], vertices[current + 1],
                         vertices[next], vertices[next + 1]);
}

// Reuses a pooled polygon when one is available, clearing it first; otherwise creates a new one
// with room for 16 floats.
skFloatArray* ObtainPolygon(skTriangulator* self) {
    if (self->polygonPool->size > 0) {
        skFloatArray* polygon = skArrayFloatArray_pop(self->polygonPool);
        skFloatArray_clear(polygon);
        return polygon;
    }
    return skFloatArray_create(16);
}

skShortArray* ObtainIndices(skTriangulator* self) {
    if (self->polygonIndicesPool->size > 0) {
        skShortArray* indices = skArrayShortArray_pop(self->polygonIndicesPool);
        skShortArray_clear(indices);
        return indices;
    }
    return skShortArray_create(16);
}

// Cleared before pooling, so a reused array always starts empty.
void ReturnPolygon(skTriangulator* self, skFloatArray* polygon) {
    skFloatArray_clear(polygon);
    skArrayFloatArray_add(self->polygonPool, polygon);
}

void ReturnIndices(skTriangulator* self, skShortArray* indices) {
    skShortArray_clear(indices);
    skArrayShortArray_add(self->polygonIndicesPool, indices);
}

}  // namespace

skTriangulator* skTriangulator_create(void) {
    skTriangulator* self = SK_NEW(skTriangulator);
    self->convexPolygons = skArrayFloatArray_create(16);
    self->convexPolygonsIndices = skArrayShortArray_create(16);
    self->indicesArray = skShortArray_create(128);
    self->isConcaveArray = skIntArray_create(128);
    self->triangles = skShortArray_create(128);
    self->polygonPool = skArrayFloatArray_create(16);
    self->polygonIndicesPool = skArrayShortArray_create(128);
    return self;
}

// The arrays held by the two result lists and by both pools are disposed one by one before the
// lists themselves.
void skTriangulator_dispose(skTriangulator* self) {
    if (!self) return;
    for (int i = 0; i < self->convexPolygons->size; ++i) skFloatArray_dispose(self->convexPolygons->items[i]);
    skArrayFloatArray_dispose(self->convexPolygons);
    for (int i = 0; i < self->convexPolygonsIndices->size; ++i) skShortArray_dispose(self->convexPolygonsIndices->items[i]);
    skArrayShortArray_dispose(self->convexPolygonsIndices);
    skShortArray_dispose(self->indicesArray);
    skIntArray_dispose(self->isConcaveArray);
    skShortArray_dispose(self->triangles);
    for (int i = 0; i < self->polygonPool->size; ++i) skFloatArray_dispose(self->polygonPool->items[i]);
    skArrayFloatArray_dispose(self->polygonPool);
    for (int i = 0; i < self->polygonIndicesPool->size; ++i) skShortArray_dispose(self->polygonIndicesPool->items[i]);
    skArrayShortArray_dispose(self->polygonIndicesPool);
    SK_FREE(self);
}

skShortArray* skTriangulator_triangulate(skTriangulator* self, skFloatArray* verticesArray) {
    skShortArray* triangles = self->triangles;
    skShortArray_clear(triangles);
    // Counts x, y pairs; a trailing odd float is ignored.
    int vertexCount = verticesArray->size >> 1;
    // Fewer than 3 points, or more than a short index can hold, give an empty result.
    if (vertexCount < 3 || vertexCount > 32767) return triangles;
    const float* vertices = verticesArray->items;

    short* indices = skShortArray_setSize(self->indicesArray, vertexCount)->items;
    for (int i = 0; i < vertexCount; ++i) indices[i] = (short)i;
    int* isConcave = skIntArray_setSize(self->isConcaveArray, vertexCount)->items;
    // Concavity is computed once for every point. After each cut, only the two neighbours of the
    // removed point are re-tested.
    for (int i = 0; i < vertexCount; ++i) isConcave[i] = IsConcave(i, vertexCount, vertices, indices);

    // n points produce n - 2 triangles of 3 indices each, and this reserves at least that much.
    skShortArray_ensureCapacity(triangles, (vertexCount - 2) * 4);

    while (vertexCount > 3) {
        // Each search starts at the first remaining point, with the last point as its previous
        // neighbour.
        int previous = vertexCount - 1, i = 0, next = 1;
        for (;;) {
            bool ear = false;
            if (!isConcave[i]) {
                int p1 = indices[previous] << 1, p2 = indices[i] << 1, p3 = indices[next] << 1;
                float p1x = vertices[p1], p1y = vertices[p1 + 1];
                float p2x = vertices[p2], p2y = vertices[p2 + 1];
                float p3x = vertices[p3], p3y = vertices[p3 + 1];
                ear = true;
                // Only the concave points outside the candidate triangle are tested, running from
                // after next round to before previous.
                for (int ii = (next + 1) % vertexCount; ii != previous; ii = (ii + 1) % vertexCount) {
                    if (!isConcave[ii]) continue;
                    int v = indices[ii] << 1;
                    float vx = vertices[v], vy = vertices[v + 1];
                    // A point inside the triangle or on its edges passes all three tests, which
                    // rules out the ear.
                    if (PositiveArea(p3x, p3y, p1x, p1y, vx, vy) && PositiveArea(p1x, p1y, p2x, p2y, vx, vy) &&
                        PositiveArea(p2x, p2y, p3x, p3y, vx, vy)) {
                        ear = false;
                        break;
                    }
                }
            }
            if (ear) break;
            // A next of 0 means i is the last point, so every point was tried without finding an
            // ear.
            if (next == 0) {
                // No ear found in a full turn (degenerate input): take the last convex point.
                do {
                    if (!isConcave[i]) break;
                    i--;
                } while (i > 0);
                break;
            }
            previous = i;
            i = next;
            next = (next + 1) % vertexCount;
        }

        // The cut triangle is previous, i, next in the current list.
        skShortArray_add(triangles, indices[(vertexCount + i - 1) % vertexCount]);
        skShortArray_add(triangles, indices[i]);
        skShortArray_add(triangles, indices[(i + 1) % vertexCount]);
        // Both parallel arrays drop the same position, so later points shift down by one.
        skShortArray_removeAt(self->indicesArray, i);
        skIntArray_removeAt(self->isConcaveArray, i);
        vertexCount--;

        // After removal, the old next point sits at i, or at 0 when i was the last. For example,
        // with 5 points and i = 4, the 4 remaining give a previous of 3 and a next of 0.
        int previousIndex = (vertexCount + i - 1) % vertexCount;
        int nextIndex = i == vertexCount ? 0 : i;
        isConcave[previousIndex] = IsConcave(previousIndex, vertexCount, vertices, indices);
        isConcave[nextIndex] = IsConcave(nextIndex, vertexCount, vertices, indices);
    }

    // The last three points use the same previous, current, next order as a cut at index 0.
    if (vertexCount == 3) {
        skShortArray_add(triangles, indices[2]);
        skShortArray_add(triangles, indices[0]);
        skShortArray_add(triangles, indices[1]);
    }
    return triangles;
}

skArrayFloatArray* skTriangulator_decompose(skTriangulator* self, skFloatArray* verticesArray, skShortArray* triangles) {
    const float* vertices = verticesArray->items;
    int vertexCount = verticesArray->size >> 1;
    skArrayFloatArray* convexPolygons = self->convexPolygons;
    skArrayShortArray* convexPolygonsIndices = self->convexPolygonsIndices;
    // The polygons from the previous call go back to the pools before the lists are cleared.
    for (int i = 0; i < convexPolygons->size; ++i) ReturnPolygon(self, convexPolygons->items[i]);
    skArrayFloatArray_clear(convexPolygons);
    for (int i = 0; i < convexPolygonsIndices->size; ++i) ReturnIndices(self, convexPolygonsIndices->items[i]);
    skArrayShortArray_clear(convexPolygonsIndices);

    skShortArray* polygonIndices = ObtainIndices(self);
    skFloatArray* polygon = ObtainPolygon(self);

    // Merge fans of consecutive triangles sharing a base point while the result stays convex.
    int fanBaseIndex = -1, lastWinding = 0;
    // Triangles are read in triples. An incomplete trailing triple is ignored.
    for (int i = 0; i + 2 < triangles->size; i += 3) {
        int t1 = triangles->items[i], t2 = triangles->items[i + 1], t3 = triangles->items[i + 2];
        // A triangle with any index outside the vertex list is skipped entirely.
        if (t1 < 0 || t2 < 0 || t3 < 0 || t1 >= vertexCount || t2 >= vertexCount || t3 >= vertexCount) continue;
        float x1 = vertices[t1 << 1], y1 = vertices[(t1 << 1) + 1];
        float x2 = vertices[t2 << 1], y2 = vertices[(t2 << 1) + 1];
        float x3 = vertices[t3 << 1], y3 = vertices[(t3 << 1) + 1];

        bool merged = false;
        // Only a triangle whose first index matches the fan's base can extend the current polygon.
        if (fanBaseIndex == t1) {
            const float* p = polygon->items;
            // o is the offset of the polygon's last two points, which take four floats.
            int o = polygon->size - 4;
            int winding1 = Winding(p[o], p[o + 1], p[o + 2], p[o + 3], x3, y3);
            int winding2 = Winding(x3, y3, p[0], p[1], p[2], p[3]);
            // x3 is appended only if both new corners turn the same way as the fan's first
            // triangle, which keeps the polygon convex.
            if (winding1 == lastWinding && winding2 == lastWinding) {
                skFloatArray_add(polygon, x3);
                skFloatArray_add(polygon, y3);
                skShortArray_add(polygonIndices, (short)t3);
                merged = true;
            }
        }
        // The finished polygon is stored, and this triangle starts a new one that becomes the
        // fan's base.
        if (!merged) {
            if (polygon->size > 0) {
                skArrayFloatArray_add(convexPolygons, polygon);
                skArrayShortArray_add(convexPolygonsIndices, polygonIndices);
                polygon = ObtainPolygon(self);
                polygonIndices = ObtainIndices(self);
            }
            skFloatArray_add(polygon, x1);
            skFloatArray_add(polygon, y1);
            skFloatArray_add(polygon, x2);
            skFloatArray_add(polygon, y2);
            skFloatArray_add(polygon, x3);
            skFloatArray_add(polygon, y3);
            skShortArray_add(polygonIndices, (short)t1);
            skShortArray_add(polygonIndices, (short)t2);
            skShortArray_add(polygonIndices, (short)t3);
            lastWinding = Winding(x1, y1, x2, y2, x3, y3);
            fanBaseIndex = t1;
        }
    }
    // A trailing empty polygon, left when no triangle was valid, goes back to the pools instead of
    // into the results.
    if (polygon->size > 0) {
        skArrayFloatArray_add(convexPolygons, polygon);
        skArrayShortArray_add(convexPolygonsIndices, polygonIndices);
    } else {
        ReturnPolygon(self, polygon);
        ReturnIndices(self, polygonIndices);
    }

    // Go through the list of polygons and try to merge the remaining triangles with the found
    // convex polygons.
    for (int i = 0, n = convexPolygons->size; i < n; ++i) {
        // Polygons emptied by an earlier merge have no indices and are skipped.
        polygonIndices = convexPolygonsIndices->items[i];
        if (polygonIndices->size == 0) continue;
        int firstIndex = polygonIndices->items[0];
        int lastIndex = polygonIndices->items[polygonIndices->size - 1];

        polygon = convexPolygons->items[i];
        int o = polygon->size - 4;
        float prevPrevX = polygon->items[o], prevPrevY = polygon->items[o + 1];
        float prevX = polygon->items[o + 2], prevY = polygon->items[o + 3];
        float firstX = polygon->items[0], firstY = polygon->items[1];
        float secondX = polygon->items[2], secondY = polygon->items[3];
        // Winding at the closing corner, from the last two points to the first, which new points
        // must match.
        int winding = Winding(prevPrevX, prevPrevY, prevX, prevY, firstX, firstY);

        for (int ii = 0; ii < n; ++ii) {
            if (ii == i) continue;
            skShortArray* otherIndices = convexPolygonsIndices->items[ii];
            // Only triangles not yet merged into anything can be absorbed. One must start with
            // this polygon's closing edge, from its first index to its last.
            if (otherIndices->size != 3) continue;
            int otherFirstIndex = otherIndices->items[0];
            int otherSecondIndex = otherIndices->items[1];
            int otherLastIndex = otherIndices->items[2];
            if (otherFirstIndex != firstIndex || otherSecondIndex != lastIndex) continue;

            skFloatArray* otherPolygon = convexPolygons->items[ii];
            float x3 = otherPolygon->items[otherPolygon->size - 2], y3 = otherPolygon->items[otherPolygon->size - 1];
            int winding1 = Winding(prevPrevX, prevPrevY, prevX, prevY, x3, y3);
            int winding2 = Winding(x3, y3, firstX, firstY, secondX, secondY);
            // The merge needs the same winding at both corners it creates, on either side of the
            // new point.
            if (winding1 == winding && winding2 == winding) {
                // The absorbed triangle stays in the list with size 0. Both size checks above skip
                // it, and it is removed at the end.
                skFloatArray_clear(otherPolygon);
                skShortArray_clear(otherIndices);
                skFloatArray_add(polygon, x3);
                skFloatArray_add(polygon, y3);
                skShortArray_add(polygonIndices, (short)otherLastIndex);
                prevPrevX = prevX;
                prevPrevY = prevY;
                prevX = x3;
                prevY = y3;
                lastIndex = otherLastIndex;
                ii = -1;  // start over: the grown polygon may now take another triangle
            }
        }
    }

    // Drop the emptied triangles.
    for (int i = convexPolygons->size - 1; i >= 0; --i) {
        // The list is walked backward, so removing an entry does not shift the ones not yet
        // visited. Both lists lose the same position, which keeps them parallel.
        polygon = convexPolygons->items[i];
        if (polygon->size == 0) {
            skArrayFloatArray_removeAt(convexPolygons, i);
            ReturnPolygon(self, polygon);
            polygonIndices = convexPolygonsIndices->items[i];
            skArrayShortArray_removeAt(convexPolygonsIndices, i);
            ReturnIndices(self, polygonIndices);
        }
    }
    return convexPolygons;
}
