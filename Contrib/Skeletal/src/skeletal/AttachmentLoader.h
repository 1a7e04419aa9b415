// Makes attachments for the skeleton reader. A failed create leaves its reason in error1 + error2.
#pragma once

#include "skeletal/Attachment.h"

struct skSkin;

typedef struct skAttachmentLoader skAttachmentLoader;

struct skAttachmentLoaderVtable {
    skAttachment* (*createAttachment)(skAttachmentLoader* self, struct skSkin* skin, skAttachmentType type,
                                      const char* name, const char* path);
    void (*configureAttachment)(skAttachmentLoader* self, skAttachment* attachment);  // may be null
    void (*disposeAttachment)(skAttachmentLoader* self, skAttachment* attachment);    // may be null
    void (*dispose)(skAttachmentLoader* self);  // frees the kind's own fields (not the record)
};

struct skAttachmentLoader {
    char* error1;
    char* error2;
    const skAttachmentLoaderVtable* vtable;
};

// Frees the loader (the kind's dispose, the error texts, the record).
void skAttachmentLoader_dispose(skAttachmentLoader* self);
// Clears the previous error, then asks the kind. Null with error1/error2 set on failure; null with
// no error means "skip this attachment".
skAttachment* skAttachmentLoader_createAttachment(skAttachmentLoader* self, struct skSkin* skin,
                                                  skAttachmentType type, const char* name, const char* path);
// Called once an attachment is fully read (linked meshes: once resolved); nothing when the kind
// has no configure operation.
void skAttachmentLoader_configureAttachment(skAttachmentLoader* self, skAttachment* attachment);

// For the kinds.
void _skAttachmentLoader_init(skAttachmentLoader* self, const skAttachmentLoaderVtable* vtable);
void _skAttachmentLoader_deinit(skAttachmentLoader* self);
// Frees the previous texts and stores copies.
void _skAttachmentLoader_setError(skAttachmentLoader* self, const char* error1, const char* error2);
// "Unknown attachment type: " + the type number.
void _skAttachmentLoader_setUnknownTypeError(skAttachmentLoader* self, int type);
