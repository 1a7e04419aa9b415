// Implements the atlas-backed attachment loader: its vtable sends every create request to
// CreateAttachment, which looks up the attachment's path in the atlas for region and mesh kinds
// and copies that region's UVs, offsets and sizes onto the new attachment, while bounding boxes,
// paths, points and clippings are made bare. A path missing from the atlas leaves "Region not
// found: " plus the path as the loader's error and yields null. The loader keeps the atlas pointer
// without owning it, and each region or mesh attachment keeps a region pointer into that atlas, so
// the atlas must outlive both the loader and those attachments.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\AtlasAttachmentLoader"
#include "skeletal/AtlasAttachmentLoader.h"

#include "skeletal/BoundingBoxAttachment.h"
#include "skeletal/ClippingAttachment.h"
#include "skeletal/Extension.h"
#include "skeletal/MeshAttachment.h"
#include "skeletal/PathAttachment.h"
#include "skeletal/PointAttachment.h"
#include "skeletal/RegionAttachment.h"

namespace {

// The atlas region of an attachment's path; a miss sets the loader's error text.
skAtlasRegion* FindRegion(skAttachmentLoader* loader, skAtlasAttachmentLoader* self, const char* path) {
    skAtlasRegion* region = skAtlas_findRegion(self->atlas, path);
    if (!region) _skAttachmentLoader_setError(loader, "Region not found: ", path);
    return region;
}

// The skin is ignored; the switch picks the kind by type and returns the address of the new
// attachment's base record, or null after an error has been set.
skAttachment* CreateAttachment(skAttachmentLoader* loader, skSkin* skin, skAttachmentType type, const char* name,
                               const char* path) {
    (void)skin;
    skAtlasAttachmentLoader* self = (skAtlasAttachmentLoader*)loader;
    switch (type) {
    case SP_ATTACHMENT_REGION: {
        skAtlasRegion* region = FindRegion(loader, self, path);
        if (!region) return nullptr;
        skRegionAttachment* attachment = skRegionAttachment_create(name);
        // The region record itself becomes the renderer object, so the renderer reaches the page
        // and its texture through region->page; the pointer is only valid while the atlas lives.
        attachment->rendererObject = region;
        skRegionAttachment_setUVs(attachment, region->u, region->v, region->u2, region->v2, region->rotate);
        attachment->regionOffsetX = (float)region->offsetX;
        attachment->regionOffsetY = (float)region->offsetY;
        // width/height are the packed size on the page, originalWidth/originalHeight the size
        // before whitespace was stripped, and offsetX/offsetY place the packed part inside that
        // original rectangle.
        attachment->regionWidth = (float)region->width;
        attachment->regionHeight = (float)region->height;
        attachment->regionOriginalWidth = (float)region->originalWidth;
        attachment->regionOriginalHeight = (float)region->originalHeight;
        return &attachment->super;
    }
    case SP_ATTACHMENT_MESH:
    // A linked mesh gets exactly the same mesh record and region fields as a plain mesh.
    case SP_ATTACHMENT_LINKED_MESH: {
        skAtlasRegion* region = FindRegion(loader, self, path);
        if (!region) return nullptr;
        skMeshAttachment* attachment = skMeshAttachment_create(name);
        attachment->rendererObject = region;
        attachment->regionU = region->u;
        attachment->regionV = region->v;
        attachment->regionU2 = region->u2;
        attachment->regionV2 = region->v2;
        attachment->regionRotate = region->rotate;
        attachment->regionOffsetX = (float)region->offsetX;
        attachment->regionOffsetY = (float)region->offsetY;
        attachment->regionWidth = (float)region->width;
        attachment->regionHeight = (float)region->height;
        attachment->regionOriginalWidth = (float)region->originalWidth;
        attachment->regionOriginalHeight = (float)region->originalHeight;
        return &attachment->super.super;
    }
    // These kinds need no atlas region and never fail here; super.super steps from the kind
    // through its skVertexAttachment layer to the base skAttachment.
    case SP_ATTACHMENT_BOUNDING_BOX:
        return &skBoundingBoxAttachment_create(name)->super.super;
    case SP_ATTACHMENT_PATH:
        return &skPathAttachment_create(name)->super.super;
    case SP_ATTACHMENT_POINT:
        return &skPointAttachment_create(name)->super.super;
    case SP_ATTACHMENT_CLIPPING:
        return &skClippingAttachment_create(name)->super.super;
    default:
        // Any type outside the listed cases leaves "Unknown attachment type: " plus its number as
        // the error and yields null.
        _skAttachmentLoader_setUnknownTypeError(loader, (int)type);
        return nullptr;
    }
}

void DisposeLoader(skAttachmentLoader* loader) {
    (void)loader;  // the atlas is not owned
}

// Only createAttachment and dispose are set: with configureAttachment null, configuring does
// nothing, and with disposeAttachment null, skAttachmentLoader_createAttachment never stores this
// loader in an attachment, so attachments may outlive the loader.
const skAttachmentLoaderVtable kAtlasLoaderVtable = {CreateAttachment, nullptr, nullptr, DisposeLoader};

}  // namespace

// The atlas is stored as given; DisposeLoader leaves it alone, so the caller frees it after the
// loader and its attachments.
skAtlasAttachmentLoader* skAtlasAttachmentLoader_create(skAtlas* atlas) {
    skAtlasAttachmentLoader* self = SK_NEW(skAtlasAttachmentLoader);
    _skAttachmentLoader_init(&self->super, &kAtlasLoaderVtable);
    self->atlas = atlas;
    return self;
}
