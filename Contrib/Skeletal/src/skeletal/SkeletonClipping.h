// Masks attachments with a clipping polygon: the polygon is split into convex pieces and every
// triangle drawn while clipping is active is cut against each piece.
#pragma once

#include "skeletal/Array.h"
#include "skeletal/ClippingAttachment.h"
#include "skeletal/Triangulator.h"

struct skSlot;

struct skSkeletonClipping {
    skTriangulator* triangulator;
    skFloatArray* clippingPolygon;
    skFloatArray* clipOutput;
    skFloatArray* clippedVertices;        // x, y pairs
    skFloatArray* clippedUVs;             // u, v pairs
    skUnsignedShortArray* clippedTriangles;
    skFloatArray* scratch;
    skClippingAttachment* clipAttachment;  // active clip or null (not owned)
    skArrayFloatArray* clippingPolygons;   // convex pieces, each closed; owned by the triangulator
};
typedef struct skSkeletonClipping skSkeletonClipping;

skSkeletonClipping* skSkeletonClipping_create(void);
void skSkeletonClipping_dispose(skSkeletonClipping* self);

// Starts clipping with the attachment's polygon in world space. Returns the number of convex
// pieces, or 0 when a clip is already active (nested clips are ignored).
int skSkeletonClipping_clipStart(skSkeletonClipping* self, struct skSlot* slot, skClippingAttachment* clip);
// The same with the polygon already in world space (x, y pairs).
int skSkeletonClipping_clipStartWorld(skSkeletonClipping* self, skClippingAttachment* clip, const float* worldVertices,
                                      int verticesLength);
// Ends the active clip, if any, and empties the outputs.
void skSkeletonClipping_clipEnd(skSkeletonClipping* self);
// Ends the active clip when `slot` is its end slot.
void skSkeletonClipping_clipEndAtSlot(skSkeletonClipping* self, struct skSlot* slot);
int skSkeletonClipping_isClipping(const skSkeletonClipping* self);

// Clips world-space triangles (vertices and uvs: pairs per vertex) into clippedVertices,
// clippedUVs and clippedTriangles. Triangle indices outside verticesLength / 2 are skipped.
void skSkeletonClipping_clipTriangles(skSkeletonClipping* self, const float* vertices, int verticesLength,
                                      const unsigned short* triangles, int trianglesLength, const float* uvs);

// Reverses the point order unless the polygon (x, y pairs) is already clockwise.
void skSkeletonClipping_makeClockwise(skFloatArray* polygon);
