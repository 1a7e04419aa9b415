#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\VertexAttachment"
#include "skeletal/VertexAttachment.h"

#include "skeletal/Bone.h"
#include "skeletal/Extension.h"
#include "skeletal/Skeleton.h"
#include "skeletal/Slot.h"

// Process-wide, so deform property ids of different attachments never collide.
static int nextVertexAttachmentId = 0;

void _skVertexAttachment_init(skVertexAttachment* self, const char* name, skAttachmentType type,
                              const skAttachmentVtable* vtable) {
    _skAttachment_init(&self->super, name, type, vtable);
    self->id = (nextVertexAttachmentId++ & 0xffff) << 11;
}

void _skVertexAttachment_deinit(skVertexAttachment* self) {
    _skAttachment_deinit(&self->super);
    SK_FREE(self->bones);
    SK_FREE(self->vertices);
    self->bones = nullptr;
    self->vertices = nullptr;
}

void skVertexAttachment_computeWorldVertices(skVertexAttachment* self, skSlot* slot, int start, int count,
                                             float* worldVertices, int offset) {
    (void)self; (void)slot; (void)start; (void)count; (void)worldVertices; (void)offset;
}
