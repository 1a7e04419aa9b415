// Bounding-box attachment: create sets up the vertex-attachment base with this kind's one-entry
// vtable, and disposeBoundingBox, reached through skAttachment_dispose, frees the vertex data and
// then the record.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\BoundingBoxAttachment"
#include "skeletal/BoundingBoxAttachment.h"

#include "skeletal/Extension.h"

static void disposeBoundingBox(skAttachment* attachment) {
    skBoundingBoxAttachment* self = (skBoundingBoxAttachment*)attachment;
    _skVertexAttachment_deinit(&self->super);
    SK_FREE(self);
}

static const skAttachmentVtable boundingBoxVtable = {disposeBoundingBox};

skBoundingBoxAttachment* skBoundingBoxAttachment_create(const char* name) {
    skBoundingBoxAttachment* self = SK_NEW(skBoundingBoxAttachment);
    _skVertexAttachment_init(&self->super, name, SP_ATTACHMENT_BOUNDING_BOX, &boundingBoxVtable);
    return self;
}
