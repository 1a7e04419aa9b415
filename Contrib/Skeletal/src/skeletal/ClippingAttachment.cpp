// Clipping attachment built on the vertex-attachment base; disposeClipping, reached through
// skAttachment_dispose, frees the vertex data and the record but not endSlot.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\ClippingAttachment"
#include "skeletal/ClippingAttachment.h"

#include "skeletal/Extension.h"

static void disposeClipping(skAttachment* attachment) {
    skClippingAttachment* self = (skClippingAttachment*)attachment;
    _skVertexAttachment_deinit(&self->super);
    SK_FREE(self);
}

static const skAttachmentVtable clippingVtable = {disposeClipping};

skClippingAttachment* skClippingAttachment_create(const char* name) {
    skClippingAttachment* self = SK_NEW(skClippingAttachment);
    _skVertexAttachment_init(&self->super, name, SP_ATTACHMENT_CLIPPING, &clippingVtable);
    return self;
}
