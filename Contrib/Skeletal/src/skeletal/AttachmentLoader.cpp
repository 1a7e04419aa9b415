// Base of every attachment loader: a vtable of kind operations plus two owned error strings that
// each create first clears and a failed create fills. The reader calls createAttachment and
// configureAttachment; setError and setUnknownTypeError are for the kinds.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\AttachmentLoader"
#include "skeletal/AttachmentLoader.h"

#include "skeletal/Extension.h"

#include <cstdio>

void _skAttachmentLoader_init(skAttachmentLoader* self, const skAttachmentLoaderVtable* vtable) {
    self->vtable = vtable;
}

void _skAttachmentLoader_deinit(skAttachmentLoader* self) {
    // Deinit only frees and nulls the error texts, so it doubles as "clear the last error" before
    // each create and each setError.
    SK_FREE(self->error1);
    SK_FREE(self->error2);
    self->error1 = nullptr;
    self->error2 = nullptr;
}

void skAttachmentLoader_dispose(skAttachmentLoader* self) {
    if (!self) return;
    // The kind's dispose frees its own fields first; the error texts and the record itself are
    // freed here afterwards.
    if (self->vtable && self->vtable->dispose) self->vtable->dispose(self);
    _skAttachmentLoader_deinit(self);
    SK_FREE(self);
}

skAttachment* skAttachmentLoader_createAttachment(skAttachmentLoader* self, struct skSkin* skin,
                                                  skAttachmentType type, const char* name, const char* path) {
    // Clearing first means error1/error2 after the call describe only this create, never an
    // earlier one.
    _skAttachmentLoader_deinit(self);
    skAttachment* attachment = self->vtable->createAttachment(self, skin, type, name, path);
    // Attachments outlive the reader and its loader, so only a loader that must see the dispose
    // is remembered (and must then outlive its attachments).
    if (attachment && self->vtable->disposeAttachment) attachment->attachmentLoader = self;
    return attachment;
}

void skAttachmentLoader_configureAttachment(skAttachmentLoader* self, skAttachment* attachment) {
    if (self->vtable->configureAttachment) self->vtable->configureAttachment(self, attachment);
}

void _skAttachmentLoader_disposeAttachment(skAttachmentLoader* self, skAttachment* attachment) {
    // Every pointer is checked, so a null loader or a loader without the hook makes this a no-op.
    if (self && self->vtable && self->vtable->disposeAttachment) self->vtable->disposeAttachment(self, attachment);
}

void _skAttachmentLoader_setError(skAttachmentLoader* self, const char* error1, const char* error2) {
    _skAttachmentLoader_deinit(self);
    self->error1 = SK_STRDUP(error1);
    self->error2 = SK_STRDUP(error2);
}

void _skAttachmentLoader_setUnknownTypeError(skAttachmentLoader* self, int type) {
    char number[16];
    // An int needs at most 11 characters plus the terminator (e.g. -2147483648), so 16 bytes
    // always fit.
    std::snprintf(number, sizeof number, "%d", type);
    _skAttachmentLoader_setError(self, "Unknown attachment type: ", number);
}
