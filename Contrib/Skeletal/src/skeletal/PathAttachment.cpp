// Creates and disposes path attachments, which are vertex attachments plus an owned array of
// cumulative curve lengths. Disposal runs through the vtable, so `disposePath` must release
// everything this type owns.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\PathAttachment"
#include "skeletal/PathAttachment.h"

#include "skeletal/Extension.h"

// Deinitializes the vertex attachment base, then frees the lengths array and the struct itself.
static void disposePath(skAttachment* attachment) {
    skPathAttachment* self = (skPathAttachment*)attachment;
    _skVertexAttachment_deinit(&self->super);
    SK_FREE(self->lengths);
    SK_FREE(self);
}

static const skAttachmentVtable pathVtable = {disposePath};

skPathAttachment* skPathAttachment_create(const char* name) {
    skPathAttachment* self = SK_NEW(skPathAttachment);
    // The vtable given here is what routes later disposal to `disposePath`.
    _skVertexAttachment_init(&self->super, name, SP_ATTACHMENT_PATH, &pathVtable);
    return self;
}
