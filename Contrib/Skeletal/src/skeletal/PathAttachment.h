// A chain of cubic Bezier curves (vertices: in-handle, point, out-handle per knot) for path constraints.
#pragma once

#include "skeletal/VertexAttachment.h"

struct skPathAttachment {
    skVertexAttachment super;
    int lengthsLength;
    float* lengths; // cumulative curve lengths, owned
    int closed;
    int constantSpeed;
};
typedef struct skPathAttachment skPathAttachment;

skPathAttachment* skPathAttachment_create(const char* name);
