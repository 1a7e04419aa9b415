// A textured quad placed relative to its bone.
#pragma once

#include "skeletal/Attachment.h"
#include "skeletal/Color.h"

struct skBone;

// Corner order of offset and uvs: bottom-right, bottom-left, top-left, top-right (y up).
enum {
    SP_VERTEX_X1 = 0, SP_VERTEX_Y1, SP_VERTEX_X2, SP_VERTEX_Y2,
    SP_VERTEX_X3, SP_VERTEX_Y3, SP_VERTEX_X4, SP_VERTEX_Y4
};

struct skRegionAttachment {
    skAttachment super;
    char* path;
    float x, y, scaleX, scaleY, rotation, width, height;
    skColor color;
    void* rendererObject; // the atlas region (not owned)
    float regionOffsetX, regionOffsetY; // pixels stripped at the bottom left
    float regionWidth, regionHeight;    // stripped size
    float regionOriginalWidth, regionOriginalHeight; // size before stripping
    float offset[8]; // quad corners in bone space (skRegionAttachment_updateOffset)
    float uvs[8];
};
typedef struct skRegionAttachment skRegionAttachment;

skRegionAttachment* skRegionAttachment_create(const char* name);
void skRegionAttachment_setUVs(skRegionAttachment* self, float u, float v, float u2, float v2, int rotate);
// A quad of width x height centred at (x, y), scaled and rotated, cut down to the region's
// stripped rectangle within its original size.
void skRegionAttachment_updateOffset(skRegionAttachment* self);
// Writes the four corners (8 floats) through the bone's world matrix, stride floats apart.
void skRegionAttachment_computeWorldVertices(skRegionAttachment* self, struct skBone* bone, float* vertices,
                                             int offset, int stride);
