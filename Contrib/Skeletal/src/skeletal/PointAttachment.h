// A single point with a direction, placed relative to its bone.
#pragma once

#include "skeletal/VertexAttachment.h"
#include "skeletal/Color.h"

struct skBone;

struct skPointAttachment {
    skVertexAttachment super;
    float x, y, rotation;
    skColor color;
};
typedef struct skPointAttachment skPointAttachment;

skPointAttachment* skPointAttachment_create(const char* name);
void skPointAttachment_computeWorldPosition(skPointAttachment* self, struct skBone* bone, float* x, float* y);
// World rotation in degrees.
float skPointAttachment_computeWorldRotation(skPointAttachment* self, struct skBone* bone);
