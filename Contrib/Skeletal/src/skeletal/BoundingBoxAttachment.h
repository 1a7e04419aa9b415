// A polygon for hit tests, in vertex form only.
#pragma once

#include "skeletal/VertexAttachment.h"

struct skBoundingBoxAttachment {
    skVertexAttachment super;
};
typedef struct skBoundingBoxAttachment skBoundingBoxAttachment;

skBoundingBoxAttachment* skBoundingBoxAttachment_create(const char* name);
