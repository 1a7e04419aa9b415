// Base of every attachment kind. An attachment is owned by the skin it was added to.
#pragma once

struct skAttachmentLoader; // AttachmentLoader.h (loader unit)
struct skSlot;
struct skBone;

typedef enum {
    SP_ATTACHMENT_REGION = 0,
    SP_ATTACHMENT_BOUNDING_BOX = 1,
    SP_ATTACHMENT_MESH = 2,
    SP_ATTACHMENT_LINKED_MESH = 3, // records stay skMeshAttachment with type SP_ATTACHMENT_MESH
    SP_ATTACHMENT_PATH = 4,
    SP_ATTACHMENT_POINT = 5,
    SP_ATTACHMENT_CLIPPING = 6
} skAttachmentType;

typedef struct skAttachment skAttachment;

// One operation per kind; each kind keeps one static table.
struct skAttachmentVtable {
    void (*dispose)(skAttachment* self);
};

struct skAttachment {
    char* name;
    skAttachmentType type;
    const skAttachmentVtable* vtable;
    struct skAttachmentLoader* attachmentLoader; // the loader that made it, or null
};

// Disposes any kind: the making loader's disposeAttachment first (when set), then the kind's dispose.
void skAttachment_dispose(skAttachment* self);

// For the kinds' own create/dispose: copies the name; deinit frees it.
void _skAttachment_init(skAttachment* self, const char* name, skAttachmentType type,
                        const skAttachmentVtable* vtable);
void _skAttachment_deinit(skAttachment* self);

// Defined by the loader unit (AttachmentLoader.cpp): calls the loader's disposeAttachment
// operation when it has one. skAttachment_dispose calls it when attachmentLoader is set.
void _skAttachmentLoader_disposeAttachment(struct skAttachmentLoader* self, skAttachment* attachment);
