// Ear-clipping triangulation of a simple polygon and its decomposition into convex pieces, used
// by the clipper to mask attachments with a possibly concave polygon.
#pragma once

#include "skeletal/Array.h"

struct skTriangulator {
    skArrayFloatArray* convexPolygons;
    skArrayShortArray* convexPolygonsIndices;
    skShortArray* indicesArray;
    skIntArray* isConcaveArray;
    skShortArray* triangles;
    skArrayFloatArray* polygonPool;
    skArrayShortArray* polygonIndicesPool;
};
typedef struct skTriangulator skTriangulator;

skTriangulator* skTriangulator_create(void);
void skTriangulator_dispose(skTriangulator* self);

// Triangle vertex indices (three per triangle) for the x, y pairs of `vertices`. Owned by the
// triangulator and valid until its next call. Polygons of more than 32767 points give none.
skShortArray* skTriangulator_triangulate(skTriangulator* self, skFloatArray* vertices);

// Merges the triangles into convex polygons (x, y pairs). Owned by the triangulator: the
// polygons go back to its pools on the next call.
skArrayFloatArray* skTriangulator_decompose(skTriangulator* self, skFloatArray* vertices, skShortArray* triangles);
