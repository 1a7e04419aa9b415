// Shared init, deinit and dispose for the attachment base record; dispose lets the making loader
// see the attachment before the kind's own dispose frees it.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\Attachment"
#include "skeletal/Attachment.h"

#include "skeletal/Extension.h"

void _skAttachment_init(skAttachment* self, const char* name, skAttachmentType type,
                        const skAttachmentVtable* vtable) {
    self->name = SK_STRDUP(name);
    self->type = type;
    self->vtable = vtable;
}

void _skAttachment_deinit(skAttachment* self) {
    SK_FREE(self->name);
    self->name = nullptr;
}

void skAttachment_dispose(skAttachment* self) {
    if (!self) return;
    // The loader hook runs first, while all of the kind's fields still exist.
    if (self->attachmentLoader) _skAttachmentLoader_disposeAttachment(self->attachmentLoader, self);
    self->vtable->dispose(self);
}
