// Reads skeleton data from the text of a skeleton JSON document. Every length-like value is
// multiplied by `scale`; attachments come from the attachment loader.
#pragma once

#include "skeletal/Atlas.h"
#include "skeletal/AttachmentLoader.h"
#include "skeletal/SkeletonData.h"

struct skMeshAttachment;

// A linked mesh waiting for its parent, which may come later in the document.
struct _skLinkedMesh {
    char* parent;  // owned
    char* skin;    // owned, null: the default skin
    int slotIndex;
    struct skMeshAttachment* mesh;  // owned by its skin
};

struct skSkeletonJson {
    float scale;
    skAttachmentLoader* attachmentLoader;
    char* error;  // the last error, or null
    int linkedMeshCount;
    int linkedMeshCapacity;
    _skLinkedMesh* linkedMeshes;
    int ownsLoader;
};
typedef struct skSkeletonJson skSkeletonJson;

// A reader with its own atlas attachment loader over `atlas` (which may be null: every region
// or mesh is then "Region not found").
skSkeletonJson* skSkeletonJson_create(skAtlas* atlas);
// A reader over a loader the caller keeps.
skSkeletonJson* skSkeletonJson_createWithLoader(skAttachmentLoader* attachmentLoader);
void skSkeletonJson_dispose(skSkeletonJson* self);

// Null on failure, with `error` set (e.g. "Slot bone not found: hip").
skSkeletonData* skSkeletonJson_readSkeletonData(skSkeletonJson* self, const char* json);

// error = prefix + detail, cut to 255 characters; disposes `root` when given.
void skSkeletonJson_setError(skSkeletonJson* self, struct Json* root, const char* prefix, const char* detail);
