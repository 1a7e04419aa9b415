// Base of every attachment kind but the region: vertices that may be weighted over several bones.
#pragma once

#include "skeletal/Attachment.h"

struct skVertexAttachment {
    skAttachment super;
    // Weighted: per vertex a run [bone count, bone index...]; null when unweighted. Owned.
    int bonesCount;
    int* bones;
    // Unweighted: x, y pairs; weighted: (x, y, weight) per listed bone. Owned.
    int verticesCount;
    float* vertices;
    int worldVerticesLength; // floats of world output, 2 per vertex
    int id;                  // distinct per vertex attachment; keys deform timelines
};
typedef struct skVertexAttachment skVertexAttachment;

// Writes count floats (x, y pairs) into worldVertices from index offset, for the vertices that
// begin at float index start, using the slot's bone (unweighted) or the skeleton's bones
// (weighted) and the slot's deform vertices when it has any.
void skVertexAttachment_computeWorldVertices(skVertexAttachment* self, struct skSlot* slot, int start,
                                             int count, float* worldVertices, int offset);

// For the kinds' own create/dispose. Init assigns the next id; deinit frees bones and vertices.
void _skVertexAttachment_init(skVertexAttachment* self, const char* name, skAttachmentType type,
                              const skAttachmentVtable* vtable);
void _skVertexAttachment_deinit(skVertexAttachment* self);
