// Clips triangles against a clipping polygon. clipStart or clipStartWorld loads the polygon into
// clippingPolygon, makes it clockwise and has the triangulator split it into convex pieces, each
// closed by repeating its first point. clipTriangles then cuts every triangle against each piece
// with Clip, writing vertices, interpolated UVs and fan-triangulated indices into the clipped
// arrays, and clipEnd drops the pieces and empties those arrays. Only one clip is active at a
// time, and clipTriangles yields nothing when none is. The arrays are reused, so each
// clipTriangles result is overwritten by the next call.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\SkeletonClipping"
#include "skeletal/SkeletonClipping.h"

#include "skeletal/Slot.h"
#include "skeletal/SlotData.h"

namespace {

// Sutherland-Hodgman: clips the triangle against the convex, closed polygon `clippingArea`.
// Returns whether anything was cut; the clipped polygon (not closed) lands in `output`.
bool Clip(skSkeletonClipping* self, float x1, float y1, float x2, float y2, float x3, float y3,
          skFloatArray* clippingArea, skFloatArray* output) {
    skFloatArray* originalOutput = output;
    bool clipped = false;
    // A piece with fewer than three points clips everything away: it gives an empty output with
    // true, which clipTriangles treats as "outside this piece" and skips.
    if (clippingArea->size < 6) {
        skFloatArray_clear(output);
        return true;
    }

    // Start in whichever array makes the last edge's result land in `output`.
    skFloatArray* input;
    // Each clipping edge is one pass that swaps input and output, and a closed area of size floats
    // has (size - 2) / 2 edges. Example: a closed triangle piece has 8 floats and 3 edges, so
    // passes 1 and 3 write to output; size 10 gives 4 edges, so input starts as output and passes
    // 2 and 4 land there.
    if (clippingArea->size % 4 >= 2) {
        input = output;
        output = self->scratch;
    } else {
        input = self->scratch;
    }

    skFloatArray_clear(input);
    // The triangle is closed by repeating its first point, so each pass can read every edge as the
    // pairs at ii and ii + 2.
    const float triangle[] = {x1, y1, x2, y2, x3, y3, x1, y1};
    skFloatArray_addAllValues(input, triangle, 0, 8);
    skFloatArray_clear(output);

    const float* clippingVertices = clippingArea->items;
    // This is the index where the last edge starts; because the piece is closed, that edge ends on
    // the repeated first point.
    int clippingVerticesLast = clippingArea->size - 4;
    for (int i = 0;; i += 2) {
        float edgeX = clippingVertices[i], edgeY = clippingVertices[i + 1];
        float edgeX2 = clippingVertices[i + 2], edgeY2 = clippingVertices[i + 3];
        float deltaX = edgeX - edgeX2, deltaY = edgeY - edgeY2;

        const float* inputVertices = input->items;
        int inputVerticesLength = input->size - 2;
        int outputStart = output->size;
        for (int ii = 0; ii < inputVerticesLength; ii += 2) {
            float inputX = inputVertices[ii], inputY = inputVertices[ii + 1];
            float inputX2 = inputVertices[ii + 2], inputY2 = inputVertices[ii + 3];
            // The sign of the cross product of the clipping edge with each end point picks its
            // side; true marks the kept side.
            bool side2 = deltaX * (inputY2 - edgeY2) - deltaY * (inputX2 - edgeX2) > 0;
            bool side1 = deltaX * (inputY - edgeY2) - deltaY * (inputX - edgeX2) > 0;
            if (side1 && side2) {
                skFloatArray_add(output, inputX2);
                skFloatArray_add(output, inputY2);
                continue;
            }
            // When exactly one end is kept, the crossing point with the clipping edge's line is
            // added, followed by the end point if that end is the kept one. When both ends lie
            // outside, nothing is added.
            if (side1 || side2) {
                float c0 = inputY2 - inputY, c2 = inputX2 - inputX;
                float ua = (c2 * (edgeY - inputY) - c0 * (edgeX - inputX)) /
                           (c0 * (edgeX2 - edgeX) - c2 * (edgeY2 - edgeY));
                skFloatArray_add(output, edgeX + (edgeX2 - edgeX) * ua);
                skFloatArray_add(output, edgeY + (edgeY2 - edgeY) * ua);
                if (side2) {
                    skFloatArray_add(output, inputX2);
                    skFloatArray_add(output, inputY2);
                }
            }
            // This is set for any edge that is not wholly kept, so a false result means the
            // triangle lay inside every clipping edge.
            clipped = true;
        }

        if (outputStart == output->size) {  // all edges of the triangle were outside
            skFloatArray_clear(originalOutput);
            return true;
        }

        // The result is closed again for the next pass. Output was emptied before this pass, so
        // its first point is at index 0.
        float firstX = output->items[0], firstY = output->items[1];
        skFloatArray_add(output, firstX);
        skFloatArray_add(output, firstY);

        if (i == clippingVerticesLast) break;
        skFloatArray* temp = output;
        output = input;
        skFloatArray_clear(output);
        input = temp;
    }

    // The closing point is dropped here. The parity choice above puts the last pass in
    // originalOutput, and the copy covers the case where it is elsewhere.
    if (originalOutput != output) {
        skFloatArray_clear(originalOutput);
        skFloatArray_addAllValues(originalOutput, output->items, 0, output->size - 2);
    } else {
        skFloatArray_setSize(originalOutput, originalOutput->size - 2);
    }
    return clipped;
}

}  // namespace

skSkeletonClipping* skSkeletonClipping_create(void) {
    skSkeletonClipping* self = SK_NEW(skSkeletonClipping);
    self->triangulator = skTriangulator_create();
    self->clippingPolygon = skFloatArray_create(128);
    self->clipOutput = skFloatArray_create(128);
    self->clippedVertices = skFloatArray_create(128);
    self->clippedUVs = skFloatArray_create(128);
    self->clippedTriangles = skUnsignedShortArray_create(128);
    self->scratch = skFloatArray_create(128);
    return self;
}

// Null is accepted. clippingPolygons is not freed here because it belongs to the triangulator.
void skSkeletonClipping_dispose(skSkeletonClipping* self) {
    if (!self) return;
    skTriangulator_dispose(self->triangulator);
    skFloatArray_dispose(self->clippingPolygon);
    skFloatArray_dispose(self->clipOutput);
    skFloatArray_dispose(self->clippedVertices);
    skFloatArray_dispose(self->clippedUVs);
    skUnsignedShortArray_dispose(self->clippedTriangles);
    skFloatArray_dispose(self->scratch);
    SK_FREE(self);
}

void skSkeletonClipping_makeClockwise(skFloatArray* polygon) {
    float* vertices = polygon->items;
    int verticesLength = polygon->size;
    if (verticesLength < 6) return;
    // This is a shoelace sum of the signed area, starting with the closing edge from the last
    // point to the first. A negative area counts as clockwise and is left alone.
    float area = vertices[verticesLength - 2] * vertices[1] - vertices[0] * vertices[verticesLength - 1];
    for (int i = 0, n = verticesLength - 3; i < n; i += 2) {
        float p1x = vertices[i], p1y = vertices[i + 1];
        float p2x = vertices[i + 2], p2y = vertices[i + 3];
        area += p1x * p2y - p2x * p1y;
    }
    if (area < 0) return;
    // Point pairs are swapped from both ends toward the middle. Example: with three points (6
    // floats), lastX = 4 and n = 3, so i = 0 swaps with 4 and i = 2 swaps with itself.
    for (int i = 0, lastX = verticesLength - 2, n = verticesLength >> 1; i < n; i += 2) {
        float x = vertices[i], y = vertices[i + 1];
        int other = lastX - i;
        vertices[i] = vertices[other];
        vertices[i + 1] = vertices[other + 1];
        vertices[other] = x;
        vertices[other + 1] = y;
    }
}

namespace {

// The polygon is in clippingPolygon: split it into closed, clockwise convex pieces.
int BuildConvexPieces(skSkeletonClipping* self) {
    // Triangulation is given the polygon in clockwise order. Each convex piece is then made
    // clockwise too and closed by appending its first point, which is the form Clip reads.
    skSkeletonClipping_makeClockwise(self->clippingPolygon);
    skShortArray* triangles = skTriangulator_triangulate(self->triangulator, self->clippingPolygon);
    self->clippingPolygons = skTriangulator_decompose(self->triangulator, self->clippingPolygon, triangles);
    for (int i = 0; i < self->clippingPolygons->size; ++i) {
        skFloatArray* polygon = self->clippingPolygons->items[i];
        skSkeletonClipping_makeClockwise(polygon);
        float x = polygon->items[0], y = polygon->items[1];
        skFloatArray_add(polygon, x);
        skFloatArray_add(polygon, y);
    }
    return self->clippingPolygons->size;
}

}  // namespace

int skSkeletonClipping_clipStart(skSkeletonClipping* self, skSlot* slot, skClippingAttachment* clip) {
    // A second start while a clip is active is ignored, leaving the active clip as it is.
    if (self->clipAttachment) return 0;
    // Odd lengths round down to whole pairs; for example, 7 floats give 6, which is three points.
    int n = clip->super.worldVerticesLength & ~1;
    if (n < 6) return 0;  // not a polygon: nothing to clip with
    self->clipAttachment = clip;
    // setSize makes room so that computeWorldVertices can write the n floats in place.
    float* vertices = skFloatArray_setSize(self->clippingPolygon, n)->items;
    skVertexAttachment_computeWorldVertices(&clip->super, slot, 0, n, vertices, 0);
    return BuildConvexPieces(self);
}

int skSkeletonClipping_clipStartWorld(skSkeletonClipping* self, skClippingAttachment* clip, const float* worldVertices,
                                      int verticesLength) {
    if (self->clipAttachment) return 0;
    int n = verticesLength & ~1;
    if (n < 6) return 0;
    self->clipAttachment = clip;
    skFloatArray_clear(self->clippingPolygon);
    skFloatArray_addAllValues(self->clippingPolygon, worldVertices, 0, n);
    return BuildConvexPieces(self);
}

void skSkeletonClipping_clipEnd(skSkeletonClipping* self) {
    if (!self->clipAttachment) return;
    // Only the pointer is dropped here; the pieces themselves stay with the triangulator.
    self->clipAttachment = nullptr;
    self->clippingPolygons = nullptr;
    skFloatArray_clear(self->clippedVertices);
    skFloatArray_clear(self->clippedUVs);
    skUnsignedShortArray_clear(self->clippedTriangles);
    skFloatArray_clear(self->clippingPolygon);
}

void skSkeletonClipping_clipEndAtSlot(skSkeletonClipping* self, skSlot* slot) {
    if (self->clipAttachment && self->clipAttachment->endSlot == slot->data) skSkeletonClipping_clipEnd(self);
}

int skSkeletonClipping_isClipping(const skSkeletonClipping* self) {
    return self->clipAttachment != nullptr;
}

void skSkeletonClipping_clipTriangles(skSkeletonClipping* self, const float* vertices, int verticesLength,
                                      const unsigned short* triangles, int trianglesLength, const float* uvs) {
    skFloatArray* clipOutput = self->clipOutput;
    skFloatArray* clippedVertices = self->clippedVertices;
    skFloatArray* clippedUVs = self->clippedUVs;
    skUnsignedShortArray* clippedTriangles = self->clippedTriangles;
    // The outputs are emptied first, so when no clip is active the call leaves them empty.
    skFloatArray_clear(clippedVertices);
    skFloatArray_clear(clippedUVs);
    skUnsignedShortArray_clear(clippedTriangles);
    if (!self->clippingPolygons) return;
    skFloatArray** polygons = self->clippingPolygons->items;
    int polygonsCount = self->clippingPolygons->size;
    int vertexCount = verticesLength >> 1;

    // index counts the vertices already in clippedVertices, and the emitted triangle indices refer
    // to it.
    int index = 0;
    // The condition i + 2 < trianglesLength drops a trailing partial triangle, and an index at or
    // past vertexCount skips the whole triangle. UVs are read at the same offsets as the vertices.
    for (int i = 0; i + 2 < trianglesLength; i += 3) {
        if (triangles[i] >= vertexCount || triangles[i + 1] >= vertexCount || triangles[i + 2] >= vertexCount) continue;
        int vertexOffset = triangles[i] << 1;
        float x1 = vertices[vertexOffset], y1 = vertices[vertexOffset + 1];
        float u1 = uvs[vertexOffset], v1 = uvs[vertexOffset + 1];
        vertexOffset = triangles[i + 1] << 1;
        float x2 = vertices[vertexOffset], y2 = vertices[vertexOffset + 1];
        float u2 = uvs[vertexOffset], v2 = uvs[vertexOffset + 1];
        vertexOffset = triangles[i + 2] << 1;
        float x3 = vertices[vertexOffset], y3 = vertices[vertexOffset + 1];
        float u3 = uvs[vertexOffset], v3 = uvs[vertexOffset + 1];

        for (int p = 0; p < polygonsCount; ++p) {
            // A false result means the triangle lies inside this piece, so it is copied once and
            // the remaining pieces are not tried. Otherwise the triangle is clipped against every
            // piece and can add vertices for several of them.
            if (!Clip(self, x1, y1, x2, y2, x3, y3, polygons[p], clipOutput)) {
                // Wholly inside this piece: emit it once as it is.
                const float xy[] = {x1, y1, x2, y2, x3, y3};
                const float uv[] = {u1, v1, u2, v2, u3, v3};
                skFloatArray_addAllValues(clippedVertices, xy, 0, 6);
                skFloatArray_addAllValues(clippedUVs, uv, 0, 6);
                skUnsignedShortArray_add(clippedTriangles, (unsigned short)index);
                skUnsignedShortArray_add(clippedTriangles, (unsigned short)(index + 1));
                skUnsignedShortArray_add(clippedTriangles, (unsigned short)(index + 2));
                index += 3;
                break;
            }
            int clipOutputLength = clipOutput->size;
            // An empty output means the triangle lies outside this piece.
            if (clipOutputLength == 0) continue;

            // Barycentric weights of each new point within the source triangle give its UV.
            float d0 = y2 - y3, d1 = x3 - x2, d2 = x1 - x3, d4 = y3 - y1;
            // a and b are the weights of the first and second source points, and c is the weight
            // of the third. Example: for source (0,0), (1,0), (0,1) and point (0.5,0), the
            // denominator is 1, a = 0.5, b = 0.5 and c = 0, so the UV falls halfway between (u1,
            // v1) and (u2, v2).
            float denominator = d0 * d2 + d1 * (y1 - y3);
            float d = denominator != 0 ? 1 / denominator : 0;
            int clipOutputCount = clipOutputLength >> 1;
            const float* out = clipOutput->items;
            for (int ii = 0; ii < clipOutputLength; ii += 2) {
                float x = out[ii], y = out[ii + 1];
                skFloatArray_add(clippedVertices, x);
                skFloatArray_add(clippedVertices, y);
                float c0 = x - x3, c1 = y - y3;
                float a = (d0 * c0 + d1 * c1) * d;
                float b = (d4 * c0 + d2 * c1) * d;
                if (denominator == 0) a = 1, b = 0;  // degenerate source: take the first UV
                float c = 1 - a - b;
                skFloatArray_add(clippedUVs, u1 * a + u2 * b + u3 * c);
                skFloatArray_add(clippedUVs, v1 * a + v2 * b + v3 * c);
            }
            // The clipped polygon is convex, so a fan from its first point covers it, and k points
            // give k - 2 triangles. For example, 4 points give (0,1,2) and (0,2,3), each offset by
            // index.
            for (int ii = 1; ii < clipOutputCount - 1; ++ii) {
                skUnsignedShortArray_add(clippedTriangles, (unsigned short)index);
                skUnsignedShortArray_add(clippedTriangles, (unsigned short)(index + ii));
                skUnsignedShortArray_add(clippedTriangles, (unsigned short)(index + ii + 1));
            }
            index += clipOutputCount;
        }
    }
}
