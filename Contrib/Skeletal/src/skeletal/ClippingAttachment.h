// A polygon that masks the slots drawn after it, up to its end slot.
#pragma once

#include "skeletal/VertexAttachment.h"

struct skSlotData;

struct skClippingAttachment {
    skVertexAttachment super;
    struct skSlotData* endSlot; // not owned; null: clips to the end of the draw order
};
typedef struct skClippingAttachment skClippingAttachment;

skClippingAttachment* skClippingAttachment_create(const char* name);
